/*
 * Builds the home page: a logo row above a row of three square picture buttons, with vertical
 * stretches that place both rows in proportion to the page. Each button's click is passed on as
 * the frame's own signal, so the frame's owner decides what happens. The logo size, button sizes
 * and button font are recalculated from the design constants on every resize. The constructor runs
 * that pass once itself, so the first layout already uses scaled sizes.
 */
#include "KvMainFrame.h"

#include "KvSVGLabel.h"
#include "KvScreen.h"

#include "KvHomeButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

KvMainFrame::KvMainFrame(QWidget *parent)
    : KvFrameBase(parent)
    , m_logo(new KvSVGLabel(this))
{
    setObjectName(QStringLiteral("KvMainFrame"));
    resize(1400, 900);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setSvg(QStringLiteral(":/images/logo.svg"));
    // The pictures carry no words: the words are the buttons' texts and follow the translation.
    m_videoMeeting = makeButton(QStringLiteral("videoMeetingButton"), QStringLiteral(":/images/video_meeting.svg"),
                                tr("Video Meeting"));
    m_joinMeeting = makeButton(QStringLiteral("joinMeetingButton"), QStringLiteral(":/images/join_meeting.svg"),
                               tr("Join Meeting"));
    m_myMeetings = makeButton(QStringLiteral("myMeetingsButton"), QStringLiteral(":/images/my_meeting.svg"),
                              tr("My Meetings"));
    connect(m_videoMeeting, &QPushButton::clicked, this, &KvMainFrame::videoMeetingClicked);
    connect(m_joinMeeting, &QPushButton::clicked, this, &KvMainFrame::joinMeetingClicked);
    connect(m_myMeetings, &QPushButton::clicked, this, &KvMainFrame::myMeetingsClicked);

    auto *logoRow = new QGridLayout;
    logoRow->addWidget(m_logo, 0, 1, Qt::AlignCenter);
    // 737 + 446 + 737 = 1920, so the logo's column gets 446/1920 of the row's spare width; a
    // 1920-pixel row gives it 446 pixels.
    logoRow->setColumnStretch(0, 737);
    logoRow->setColumnStretch(1, 446);
    logoRow->setColumnStretch(2, 737);

    // Stretches 160, then 320 five times (button, gap, button, gap, button), then 160.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(160);
    buttonRow->addWidget(m_videoMeeting, 320);
    buttonRow->addStretch(320);
    buttonRow->addWidget(m_joinMeeting, 320);
    buttonRow->addStretch(320);
    buttonRow->addWidget(m_myMeetings, 320);
    buttonRow->addStretch(160);

    // Spare height is split 1:1:2 around the two rows; 400 spare pixels give 100 above the logo,
    // 100 between the rows and 200 below the buttons.
    auto *page = new QVBoxLayout(this);
    page->addStretch(1);
    page->addLayout(logoRow);
    page->addStretch(1);
    page->addLayout(buttonRow);
    page->addStretch(2);
    resizeEvent(nullptr);
}

KvMainFrame::~KvMainFrame() = default;

// The button's parent is the frame, which owns it. The style sheet removes the push button's
// border and background, so only the picture and the text show.
QPushButton *KvMainFrame::makeButton(const QString &objectName, const QString &image, const QString &text)
{
    auto *button = new KvHomeButton(image, this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return button;
}

void KvMainFrame::resizeEvent(QResizeEvent *event)
{
    m_logo->setFixedSize(scaledSize(kLogoWidth, kLogoHeight));
    const int side = scaled(kButtonSize);
    QFont font(QString::fromLatin1(KvHomeButton::kFontFamily));
    // qMax keeps the pixel size at least 1, because QFont::setPixelSize ignores sizes of zero or
    // less.
    font.setPixelSize(qMax(1, scaled(KvHomeButton::kFontPixelSize)));
    font.setWeight(QFont::DemiBold);
    for (QPushButton *button : {m_videoMeeting, m_joinMeeting, m_myMeetings}) {
        button->setFixedSize(side, side);
        button->setFont(font);
    }
    // A null event comes only from the constructor's direct call, and there is nothing to pass to
    // the base handler.
    if (event)
        KvFrameBase::resizeEvent(event);
}
