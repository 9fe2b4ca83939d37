/*
 * Builds a two-line day header: a day label above a date label in a grid, with a push button
 * spanning both rows at the right that starts hidden. Every size comes from the designed constants
 * passed through the screen-scaling helpers, and the button's margin is written into its style
 * sheet. The setters only forward text, fonts, style sheets and alignment to the two labels. A
 * press on the button is re-emitted as headItemButtonClicked(), and showButton() is the only
 * member here that makes the button visible.
 */
#include "KvListHeadWidget.h"

#include "KvScreen.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Clamps the size to at least one pixel, because QFont ignores a pixel size of zero or less and
// warns; a caller passing 0 gets a 1-pixel font instead of an unchanged one.
QFont pixelFont(int pixelSize)
{
    QFont font(QString::fromLatin1(KvListHeadWidget::kFontFamily));
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(QFont::Normal);
    return font;
}
} // namespace

KvListHeadWidget::KvListHeadWidget(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QGridLayout(this))
    , m_dateLabelTop(new QLabel(this))
    , m_dateLabelBottom(new QLabel(this))
    , m_pushButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("KvListHeadWidget"));
    m_dateLabelTop->setObjectName(QStringLiteral("dateLabelTop"));
    m_dateLabelBottom->setObjectName(QStringLiteral("dateLabelBottom"));
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    setMinimumSize(scaledSize(kWidth, kHeight));
    m_dateLabelTop->setMinimumSize(scaledSize(kLabelWidth, kLabelHeight));
    m_dateLabelBottom->setMinimumSize(scaledSize(kLabelWidth, kLabelHeight));

    // Both %1 and %2 of kButtonStyle receive this one value, so the vertical and horizontal
    // margins always match; with a scale of 2 the rule reads margin:8px 8px.
    const QString margin = QString::number(kButtonMargin * screenScale());
    m_pushButton->setStyleSheet(QString::fromLatin1(kButtonStyle).arg(margin, margin));
    m_pushButton->setFont(pixelFont(scaled(kButtonFontPixelSize)));
    m_pushButton->setCursor(Qt::PointingHandCursor);
    // Stays hidden until showButton(); setting the button text does not show it.
    m_pushButton->hide();

    // The labels take the whole width the row is designed for; the button, when shown, sits over
    // the right end of their cell, where the short day and date texts never reach.
    m_layout->setContentsMargins(scaled(kWidth) - scaled(kLabelWidth), 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_dateLabelTop, 0, 0);
    m_layout->addWidget(m_dateLabelBottom, 1, 0);
    // Spanning both rows with vertical centring puts the button midway between the two labels
    // rather than on the day line.
    m_layout->addWidget(m_pushButton, 0, 0, 2, 1, Qt::AlignRight | Qt::AlignVCenter);

    connect(m_pushButton, &QPushButton::clicked, this, &KvListHeadWidget::slotPushButtonClick);
}

void KvListHeadWidget::setDayText(const QString &text)
{
    m_dateLabelTop->setText(text);
}

QString KvListHeadWidget::dayText() const
{
    return m_dateLabelTop->text();
}

void KvListHeadWidget::setDateText(const QString &text)
{
    m_dateLabelBottom->setText(text);
}

QString KvListHeadWidget::dateText() const
{
    return m_dateLabelBottom->text();
}

void KvListHeadWidget::setDayFont(int pixelSize)
{
    m_dateLabelTop->setFont(pixelFont(pixelSize));
}

void KvListHeadWidget::setDateFont(int pixelSize)
{
    m_dateLabelBottom->setFont(pixelFont(pixelSize));
}

void KvListHeadWidget::setDayStyleSheet(const QString &styleSheet)
{
    m_dateLabelTop->setStyleSheet(styleSheet);
}

void KvListHeadWidget::setDateStyleSheet(const QString &styleSheet)
{
    m_dateLabelBottom->setStyleSheet(styleSheet);
}

void KvListHeadWidget::setDayAlignment(Qt::Alignment alignment)
{
    m_dateLabelTop->setAlignment(alignment);
}

void KvListHeadWidget::setDateAlignment(Qt::Alignment alignment)
{
    m_dateLabelBottom->setAlignment(alignment);
}

void KvListHeadWidget::setButtonText(const QString &text)
{
    // The fixed size is applied only here, so a button whose text is never set keeps its default
    // size.
    m_pushButton->setFixedSize(scaledSize(kButtonWidth, kButtonHeight));
    m_pushButton->setText(text);
}

QString KvListHeadWidget::buttonText() const
{
    return m_pushButton->text();
}

void KvListHeadWidget::showButton()
{
    m_pushButton->show();
}

void KvListHeadWidget::slotPushButtonClick()
{
    // Carries no arguments, so a receiver connected to several headers must tell them apart by the
    // connection it made.
    emit headItemButtonClicked();
}
