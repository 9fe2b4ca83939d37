/*
 * Lays out one meeting row as a horizontal box of spacers, an icon, three labels and two buttons,
 * whose widths come from kStretches rather than from their texts. The setters forward text, fonts
 * and style sheets to the children, and the icon is drawn through the inherited style-sheet helper
 * from an image path. Both click handlers check the button's text first; the join handler also
 * blanks its button and applies kSpentButtonStyle before emitting, so the row keeps its
 * once-pressed state until the owner resets text and style. The conference id and list state are
 * held only to be passed out with the signals.
 */
#include "KvListItemWidget.h"

#include "KvScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kZero = QStringLiteral("0");

QFont pixelFont(int pixelSize)
{
    QFont font(QString::fromLatin1(KvListItemWidget::kFontFamily));
    // Clamped to one pixel, since QFont ignores a pixel size of zero or less.
    font.setPixelSize(qMax(1, pixelSize));
    return font;
}
} // namespace

KvListItemWidget::KvListItemWidget(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
    , m_videoIcon(new QLabel(this))
    , m_nameLabel(new QLabel(this))
    , m_timeLabel(new QLabel(this))
    , m_meetingStatusLabel(new QLabel(this))
    , m_detailsBtn(new QPushButton(this))
    , m_joinBtn(new QPushButton(this))
{
    setObjectName(QString::fromLatin1(kObjectName));
    m_videoIcon->setObjectName(QStringLiteral("videoIcon"));
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_meetingStatusLabel->setObjectName(QStringLiteral("meetingStatusLabel"));
    m_detailsBtn->setObjectName(QStringLiteral("detailsBtn"));
    m_joinBtn->setObjectName(QStringLiteral("joinBtn"));
    // Labels share the row by its stretches, whatever their texts' lengths.
    for (QLabel *label : {m_nameLabel, m_timeLabel, m_meetingStatusLabel})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The buttons get the Ignored horizontal policy too, so a long caption never widens its column
    // beyond its stretch share.
    for (QPushButton *button : {m_detailsBtn, m_joinBtn}) {
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        button->setCursor(Qt::PointingHandCursor);
    }

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto spacer = [] { return new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    // Layout items are added in the exact order of kStretches, ten in all, because setStretch
    // below addresses them by index.
    m_layout->addItem(spacer());
    m_layout->addWidget(m_videoIcon);
    m_layout->addItem(spacer());
    m_layout->addWidget(m_nameLabel);
    m_layout->addWidget(m_timeLabel);
    m_layout->addWidget(m_meetingStatusLabel);
    m_layout->addWidget(m_detailsBtn);
    m_layout->addItem(spacer());
    m_layout->addWidget(m_joinBtn);
    m_layout->addItem(spacer());
    // Adding or removing an item above without editing kStretches shifts every stretch onto the
    // wrong item. The entries sum to 900, so a row 900 pixels wide gives the subject about 326 of
    // them and the time and state about 162 each.
    for (int i = 0; i < int(std::size(kStretches)); ++i)
        m_layout->setStretch(i, kStretches[i]);

    // A plain resize rather than a minimum size, so the list that holds the row may give it
    // another size.
    resize(scaledSize(kWidth, kHeight));
    // Called again from resizeEvent and showEvent, so the icon is put back to its scaled square
    // after every resize and every show.
    fixIconSize();

    connect(m_detailsBtn, &QPushButton::clicked, this, &KvListItemWidget::on_detailsBtn_clicked);
    connect(m_joinBtn, &QPushButton::clicked, this, &KvListItemWidget::on_joinBtn_clicked);
}

void KvListItemWidget::setMediaIcon(const QString &path)
{
    // Passes the label's class and object name to the helper along with the image, so the icon
    // relies on the name set in the constructor staying unchanged.
    setBorderImageStyleSheet(QStringLiteral("QLabel"), m_videoIcon, m_videoIcon->objectName(), path, kZero, kZero,
                             kZero, kZero);
}

void KvListItemWidget::setSubject(const QString &text)
{
    m_nameLabel->setText(text);
}

void KvListItemWidget::setSubjectFont(int pixelSize)
{
    m_nameLabel->setFont(pixelFont(pixelSize));
}

void KvListItemWidget::setSubjectStyleSheet(const QString &styleSheet)
{
    m_nameLabel->setStyleSheet(styleSheet);
}

void KvListItemWidget::setSubjectAlignment(Qt::Alignment alignment)
{
    m_nameLabel->setAlignment(alignment);
}

void KvListItemWidget::setTime(const QString &text)
{
    m_timeLabel->setText(text);
}

void KvListItemWidget::setTimeFont(int pixelSize)
{
    m_timeLabel->setFont(pixelFont(pixelSize));
}

void KvListItemWidget::setTimeStyleSheet(const QString &styleSheet)
{
    m_timeLabel->setStyleSheet(styleSheet);
}

void KvListItemWidget::setTimeAlignment(Qt::Alignment alignment)
{
    m_timeLabel->setAlignment(alignment);
}

void KvListItemWidget::setState(const QString &text)
{
    m_meetingStatusLabel->setText(text);
}

void KvListItemWidget::setStateFont(int pixelSize)
{
    m_meetingStatusLabel->setFont(pixelFont(pixelSize));
}

void KvListItemWidget::setStateStyleSheet(const QString &styleSheet)
{
    m_meetingStatusLabel->setStyleSheet(styleSheet);
}

void KvListItemWidget::setStateAlignment(Qt::Alignment alignment)
{
    m_meetingStatusLabel->setAlignment(alignment);
}

void KvListItemWidget::setDetailsButtonText(const QString &text)
{
    m_detailsBtn->setText(text);
}

void KvListItemWidget::setDetailsButtonStyleSheet(const QString &styleSheet)
{
    m_detailsBtn->setStyleSheet(styleSheet);
}

void KvListItemWidget::setDetailsButtonFont(int pixelSize)
{
    m_detailsBtn->setFont(pixelFont(pixelSize));
}

void KvListItemWidget::setJoinButtonText(const QString &text)
{
    m_joinBtn->setText(text);
}

void KvListItemWidget::setJoinButtonStyleSheet(const QString &styleSheet)
{
    m_joinBtn->setStyleSheet(styleSheet);
}

void KvListItemWidget::setJoinButtonFont(int pixelSize)
{
    m_joinBtn->setFont(pixelFont(pixelSize));
}

void KvListItemWidget::on_detailsBtn_clicked()
{
    // An empty caption means there is no details action for this meeting, so the press is dropped.
    if (!m_detailsBtn->text().isEmpty())
        emit sinnal_detailsBtn_clicked(m_conferenceId);
}

void KvListItemWidget::on_joinBtn_clicked()
{
    // An empty caption marks a button that is either unused or already pressed; a second press
    // before the owner restores the text sends nothing.
    if (m_joinBtn->text().isEmpty())
        return;
    // Blanked and restyled before the emit, so a receiver that refuses the request at once and
    // restores text and style is not overwritten afterwards.
    m_joinBtn->setText(QString());
    m_joinBtn->setStyleSheet(QString::fromLatin1(kSpentButtonStyle));
    // Passes the row itself so the owner knows which button to restore, along with the id and the
    // owner's state number.
    emit sinnal_joinBtn_clicked(this, m_conferenceId, m_listState);
}

void KvListItemWidget::fixIconSize()
{
    // A fixed square at the scaled icon size, so the icon's stretch in the row can neither grow
    // nor shrink it.
    m_videoIcon->setFixedSize(scaledSize(kIconSize, kIconSize));
}

void KvListItemWidget::resizeEvent(QResizeEvent *event)
{
    // Re-fixed before the base handler runs, so the new size is in place for the rest of the
    // resize handling.
    fixIconSize();
    QFrame::resizeEvent(event);
}

void KvListItemWidget::showEvent(QShowEvent *event)
{
    fixIconSize();
    QFrame::showEvent(event);
}
