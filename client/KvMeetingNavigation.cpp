/*
 * Builds the left column of the meeting pages: a clickable logo above three picture buttons, each
 * with its translated word drawn over the picture by a style sheet. The constructor creates the
 * widgets, forwards their clicks through the class's own signals, stacks them in a vertical layout
 * and then calls rescale once. Each button carries two dynamic properties, set in addButton:
 * whether it is the chosen one, and its picture-only style sheet. rescale reads both to rebuild
 * the whole sheet at the current screen scale, so resizing the word never loses the pictures.
 */
#include "KvMeetingNavigation.h"

#include "KvSVGLabel.h"
#include "KvSVGPushButton.h"
#include "KvScreen.h"
#include "KvStyleSheet.h"
#include "state/KvNavigationState.h"

#include <QVBoxLayout>
#include <QVariant>

namespace {
// Below the title bar, which lies over the top of every page.
constexpr int kTopMargin = 90;
constexpr int kLeftMargin = 40;
constexpr int kLogoToButtons = 70;
constexpr int kButtonSpacing = 24;

// The pictures carry the button's glyph on their left; its translated word goes to the right of it.
constexpr int kTextLeft = 76;
constexpr int kFontPixelSize = 22;

// Used for all four border-image slices, so each picture is stretched whole over its widget.
const QString kNoSlice = QStringLiteral("0");
constexpr const char *kChosenProperty = "kvChosen";
constexpr const char *kPictureStyleProperty = "kvPictureStyle";

// The word of a button, bright on the chosen one and on hover, dimmed otherwise. The size is part
// of the sheet: the application's button rule (padding, min-height) would otherwise undo the fixed
// size when it polishes the button.
QString textStyle(const QString &objectName, bool chosen, QSize size)
{
    // Padding and font size are scaled on every call, so each rescale produces a rule that fits
    // the current screen scale.
    KvStyleSheet::WordButtonLook look;
    look.leftPadding = scaled(kTextLeft);
    look.fontPixelSize = scaled(kFontPixelSize);
    look.bold = true;
    look.lightOnHover = true;
    return KvStyleSheet::wordButtonRule(objectName, chosen, size, look);
}
} // namespace

KvMeetingNavigation::KvMeetingNavigation(int currentPage, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingNavigation"));
    m_logo = new KvSVGLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    KvStyleSheet::setBorderImageStyleSheet(QStringLiteral("QLabel"), m_logo, m_logo->objectName(),
                                           QString::fromLatin1(kLogoImage), kNoSlice, kNoSlice, kNoSlice, kNoSlice);
    m_logo->setCursor(Qt::PointingHandCursor);
    connect(m_logo, &KvSVGLabel::sinnalLabelClicked, this, &KvMeetingNavigation::logoClicked);

    m_videoMeeting = addButton("videoMeetingBtn", QT_TR_NOOP("Video Meeting"), ":/images/videoMeeting_left.svg",
                               ":/images/videoMeeting_left_check.svg",
                               currentPage == KvNavigationState::StartMeetingPage);
    m_joinMeeting = addButton("joinMeetingBtn", QT_TR_NOOP("Join Meeting"), ":/images/joinmeeting_left.svg",
                              ":/images/joinmeeting_left_check.svg",
                              currentPage == KvNavigationState::JoinMeetingPage);
    m_myMeetings = addButton("myMeetingsBtn", QT_TR_NOOP("My Meetings"), ":/images/mymeeting_left.svg",
                             ":/images/mymeeting_left_check.svg",
                             currentPage == KvNavigationState::MyMeetingsPage);
    connect(m_videoMeeting, &QPushButton::clicked, this, &KvMeetingNavigation::videoMeetingClicked);
    connect(m_joinMeeting, &QPushButton::clicked, this, &KvMeetingNavigation::joinMeetingClicked);
    connect(m_myMeetings, &QPushButton::clicked, this, &KvMeetingNavigation::myMeetingsClicked);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(scaled(kLeftMargin), scaled(kTopMargin), 0, 0);
    column->setSpacing(scaled(kButtonSpacing));
    column->addWidget(m_logo, 0, Qt::AlignLeft);
    // The layout's spacing is already added between the logo and the first button, so only the
    // difference is added here. At scale 1 that is 70 - 24 = 46 extra pixels, which makes the
    // total gap 70.
    column->addSpacing(scaled(kLogoToButtons - kButtonSpacing));
    for (QPushButton *button : {m_videoMeeting, m_joinMeeting, m_myMeetings})
        column->addWidget(button, 0, Qt::AlignLeft);
    column->addStretch(1);
    // Sizes everything once at construction; pages call rescale again on each resize.
    rescale();
}

KvMeetingNavigation::~KvMeetingNavigation() = default;

QPushButton *KvMeetingNavigation::addButton(const char *objectName, const char *text, const char *image,
                                            const char *chosenImage, bool chosen)
{
    auto *button = new KvSVGPushButton(this);
    button->setText(tr(text));
    button->setToolTip(tr(text));
    button->setAccessibleName(tr(text));
    // rescale reads this to draw the word bright on the chosen button.
    button->setProperty(kChosenProperty, chosen);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // A chosen button shows its chosen picture even at rest. The others show the plain picture and
    // take the chosen one in the two states that are passed lit.
    const QString normal = QString::fromLatin1(chosen ? chosenImage : image);
    const QString lit = QString::fromLatin1(chosenImage);
    KvStyleSheet::setPushButtonStyleSheet(QString::fromLatin1(objectName), button, normal, lit, lit, kNoSlice,
                                          kNoSlice, kNoSlice, kNoSlice);
    // Saved before any text rule is added, so rescale can rebuild from the pictures alone instead
    // of appending to its own earlier output.
    button->setProperty(kPictureStyleProperty, button->styleSheet());
    return button;
}

void KvMeetingNavigation::rescale()
{
    m_logo->setFixedSize(scaledSize(kLogoWidth, kLogoHeight));
    for (QPushButton *button : {m_videoMeeting, m_joinMeeting, m_myMeetings}) {
        const QSize size = scaledSize(kButtonWidth, kButtonHeight);
        button->setFixedSize(size);
        // The sheet is replaced, not extended: pictures first, then the text rule for this size
        // and chosen state.
        button->setStyleSheet(button->property(kPictureStyleProperty).toString()
                              + textStyle(button->objectName(), button->property(kChosenProperty).toBool(), size));
    }
}
