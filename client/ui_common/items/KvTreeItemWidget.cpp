/*
 * Builds a directory-tree header row of an arrow button, a clickable title label and a select-all
 * button in a horizontal box, with margins, spacing and arrow size all scaled from the designed
 * constants. A style sheet on the row itself removes both buttons' faces by object name, so the
 * names set in the constructor must stay in step with it. Title and arrow clicks are forwarded as
 * signals without arguments, while the select-all click toggles m_selectAll first and then reports
 * this row with its tree item.
 */
#include "KvTreeItemWidget.h"

#include "KvSVGLabel.h"
#include "KvScreen.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
const QString kZero = QStringLiteral("0");

QFont pixelFont(int pixelSize)
{
    QFont font(QString::fromLatin1(KvTreeItemWidget::kFontFamily));
    // Clamped to one pixel, since QFont ignores a pixel size of zero or less.
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}
} // namespace

KvTreeItemWidget::KvTreeItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_arrowBtn(new QPushButton(this))
    , m_nameLabel(new KvSVGLabel(this))
    , m_selectAllLabel(new QPushButton(this))
{
    setObjectName(QStringLiteral("KvTreeItemWidget"));
    m_arrowBtn->setObjectName(QStringLiteral("arrowBtn"));
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_selectAllLabel->setObjectName(QStringLiteral("selectAllLabel"));
    // The select-all button reads as a link: the owner's style gives its colour, this keeps the
    // application's button face off both buttons. The arrow's size is given here too, since an
    // application style with a button min-height would otherwise override a fixed size.
    const QString arrow = QString::number(scaled(kArrowSize));
    // QString::arg fills every %1 with the same value, so the arrow is locked on all four limits;
    // with a scale of 2 each one reads 32px.
    setStyleSheet(QStringLiteral("QPushButton#selectAllLabel{background:transparent;border:none;}"
                                 "QPushButton#arrowBtn{background:transparent;border:none;padding:0;"
                                 "min-width:%1px;max-width:%1px;min-height:%1px;max-height:%1px;}")
                      .arg(arrow));

    // The fixed size repeats the style sheet's limits, so both agree on the arrow's size whichever
    // of them takes effect.
    m_arrowBtn->setFixedSize(scaledSize(kArrowSize, kArrowSize));
    m_arrowBtn->setCursor(Qt::PointingHandCursor);
    m_selectAllLabel->setCursor(Qt::PointingHandCursor);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The expanding title, given stretch 1 in the layout below, takes all spare width and pushes
    // the select-all button to the right end.
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_layout->setContentsMargins(scaled(kSideMargin), 0, scaled(kSideMargin), 0);
    m_layout->setSpacing(scaled(kSpacing));
    m_layout->addWidget(m_arrowBtn);
    m_layout->addWidget(m_nameLabel, 1);
    m_layout->addWidget(m_selectAllLabel);

    connect(m_nameLabel, &KvSVGLabel::sinnalLabelClicked, this, &KvTreeItemWidget::slotNameLabelClicked);
    connect(m_arrowBtn, &QPushButton::clicked, this, &KvTreeItemWidget::onArrowBtnClicked);
    connect(m_selectAllLabel, &QPushButton::clicked, this, &KvTreeItemWidget::slotSelectAllClicked);
}

void KvTreeItemWidget::setArrowImage(const QString &path)
{
    // One image is passed for all three button states, so the arrow looks the same whether normal,
    // hovered or pressed.
    setPushButtonStyleSheet(m_arrowBtn->objectName(), m_arrowBtn, path, path, path, kZero, kZero, kZero, kZero);
}

void KvTreeItemWidget::setTitle(const QString &title)
{
    m_nameLabel->setText(title);
}

QString KvTreeItemWidget::title() const
{
    return m_nameLabel->text();
}

void KvTreeItemWidget::setTitleFont(int pixelSize)
{
    m_nameLabel->setFont(pixelFont(pixelSize));
}

void KvTreeItemWidget::setTitleStyle(const QString &styleSheet)
{
    m_nameLabel->setStyleSheet(styleSheet);
}

void KvTreeItemWidget::setTitleAlignment(Qt::Alignment alignment)
{
    m_nameLabel->setAlignment(alignment);
}

void KvTreeItemWidget::setSelectAllText(const QString &text)
{
    m_selectAllLabel->setText(text);
}

void KvTreeItemWidget::setSelectAllStyle(const QString &styleSheet)
{
    m_selectAllLabel->setStyleSheet(styleSheet);
}

void KvTreeItemWidget::setSelectAllFont(int pixelSize)
{
    m_selectAllLabel->setFont(pixelFont(pixelSize));
}

void KvTreeItemWidget::slotNameLabelClicked()
{
    emit sinnalNameLabelClicked();
}

void KvTreeItemWidget::onArrowBtnClicked()
{
    emit sinnalArrowBtnClicked();
}

void KvTreeItemWidget::slotSelectAllClicked()
{
    // Flipped before the emit, so a receiver reading selectAllState() already sees the new state;
    // the tree item sent is null unless setTreeItem() was called.
    m_selectAll = !m_selectAll;
    emit sinnalSelectAllClicked(this, m_treeItem);
}
