/*
 * Builds the start-meeting page (a navigation column beside a centred form with the video and
 * audio switches, the theme, the start time, a row of attendee chips and one button) and hands
 * every decision to KvStartMeetingFlow. The constructor wires the flow with senders for the
 * network singletons and a redraw callback. It also passes the page itself as the KvScreenView
 * through which the flow shows pages, toasts and the busy overlay. The network answers, a
 * one-second timer and the calendar popup's pick all come back here and are forwarded to the flow.
 * The chip row is rebuilt from the shared attendee selection, and its Add and Delete chips open
 * the attendee picker page.
 */
#include "KvVideoMeetingFrame.h"

#include "CustomTimeEdit/BackPaintWidget.h"
#include "caches/KvCacheFilesManagerment.h"
#include "KvGetMeetingAccountNetwork.h"
#include "KvGetUserServicePlanNetwork.h"
#include "KvInviteFrame.h"
#include "KvLineEdit.h"
#include "KvMeetingNavigation.h"
#include "KvProgressIndicatorHUD.h"
#include "KvStyleSheet.h"
#include "KvQueryMyMeetingListNetwork.h"
#include "KvScreen.h"
#include "KvSdkLoginNotifyKiravoNetwork.h"
#include "KvSubscribeConferencesNetwork.h"
#include "KvToast.h"
#include "CustomTimeEdit/QCustomCalendarTimeWidget.h"
#include "caches/KvBackgroundCache.h"
#include "directory/KvAttendeeSelection.h"
#include "items/KvHeadPortrait.h"
#include "screens/KvStartMeetingFlow.h"
#include "state/KvDirectoryLists.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>

namespace {
// Designed for the 1400x900 page: the navigation column, then the form centred in the rest.
constexpr int kNavigationStretch = 330;
// The two stretches sum to 1400, so at the designed width the column takes about 330 px and the
// form about 1070 px.
constexpr int kFormAreaStretch = 1070;
// Used both as the fixed height of the fields and the button and as their row stretch in the form
// grid, so the rows keep the designed proportions.
constexpr int kFieldHeight = 80;
constexpr int kTypeButtonWidth = 200;
constexpr int kTypeButtonHeight = 120;
// Like kFieldHeight, this is both the chip list's fixed height and its row stretch.
constexpr int kChipRowHeight = 110;
// The switch pictures carry the glyph on their left; the word goes to the right of it.
constexpr int kTypeTextLeft = 84;
constexpr int kTypeFontPixelSize = 24;
// Marked for translation in this class's context, so tr() in the class translates these words at
// run time.
constexpr const char *kVideoWord = QT_TRANSLATE_NOOP("KvVideoMeetingFrame", "Video");
constexpr const char *kAudioWord = QT_TRANSLATE_NOOP("KvVideoMeetingFrame", "Audio");

// The word of a type switch: bright when chosen. The size is in the sheet, so the application's
// button rule cannot change it when it polishes the button.
QString typeWordStyle(const QString &objectName, bool chosen, QSize size)
{
    KvStyleSheet::WordButtonLook look;
    // The padding is scaled with the page, so the word stays right of the picture's glyph at any
    // screen scale.
    look.leftPadding = scaled(kTypeTextLeft);
    look.fontPixelSize = scaled(kTypeFontPixelSize);
    return KvStyleSheet::wordButtonRule(objectName, chosen, size, look);
}

QFont pixelFont(int designedPx)
{
    // QFont::setPixelSize ignores sizes below 1, so the scaled size is held at 1 or more in case a
    // small scale rounds it to 0.
    QFont font(QString::fromLatin1(KvVideoMeetingFrame::kFontFamily));
    font.setPixelSize(std::max(1, scaled(designedPx)));
    return font;
}
} // namespace

KvVideoMeetingFrame::KvVideoMeetingFrame(KvConferenceController &conference, KvEngineCalls &engine, QWidget *parent)
    : KvFrameBase(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("KvVideoMeetingFrame"));
    // The directory's picture cache lives as long as the process; the page only makes sure it exists.
    KvBackgroundCache::instance();
    // The page is passed through its private KvScreenView base, so the flow can only reach the
    // view calls, not the widget.
    KvScreenView &view = *this;
    m_flow = std::make_unique<KvStartMeetingFlow>(view, engine, conference);
    // The lambda reads m_clock at each call, so a later setClock reaches the flow without setting
    // it again.
    m_flow->setClock([this] { return m_clock(); });
    // The senders only send; the answers return through the signal connections at the end of this
    // constructor.
    m_flow->setServicePlanSender([] { KvGetUserServicePlanNetwork::instance()->send(KvNetwork::Post); });
    m_flow->setMeetingAccountSender(
        [](const QString &query) { KvGetMeetingAccountNetwork::instance()->send(KvNetwork::Post, query); });
    m_flow->setReservationSender([](const KvStartMeetingFlow::ReservationRequest &request) {
        KvSubscribeConferencesNetwork::instance()->send(KvNetwork::Post, request.startTime, request.subject,
                                                        request.mediaTypes, request.attendeeIds);
    });
    m_flow->setListQuerySender([] { KvQueryMyMeetingListNetwork::instance()->send(KvNetwork::Post); });
    // The callback touches m_startTime and m_okButton, which buildForm creates below. An empty
    // start-time text leaves the field as it is.
    m_flow->setRedraw([this](const KvStartMeetingFlow::Display &display) {
        if (!display.startTimeText.isEmpty())
            m_startTime->setText(display.startTimeText);
        m_okButton->setText(display.buttonText);
    });
    m_flow->setAttendeesChanged([this] { updateMeetingUserListSlot(); });
    buildForm();
    // applyMeetingType reads the type from m_flow, so the flow must exist before the switches are
    // first styled.
    applyMeetingType();
    updateMeetingUserListSlot();

    // Each timeout calls the flow's tick once a second, so its time-dependent state follows the
    // clock.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(kClockIntervalMs);
    connect(m_clockTimer, &QTimer::timeout, this, &KvVideoMeetingFrame::slotDateTimeWidgetTimer);
    m_clockTimer->start();

    connect(KvGetUserServicePlanNetwork::instance(), &KvNetwork::requstSuccessSig, this,
            &KvVideoMeetingFrame::slotGetServicePlanSuccess);
    connect(KvGetUserServicePlanNetwork::instance(), &KvNetwork::requstFailedSig, this,
            &KvVideoMeetingFrame::slotGetServicePlanFailed);
    connect(KvGetMeetingAccountNetwork::instance(), &KvNetwork::requstSuccessSig, this,
            &KvVideoMeetingFrame::slotGetMeetingAccountSuccess);
    connect(KvGetMeetingAccountNetwork::instance(), &KvNetwork::requstFailedSig, this,
            &KvVideoMeetingFrame::slotGetMeetingAccountFailed);
    connect(KvSubscribeConferencesNetwork::instance(), &KvNetwork::requstSuccessSig, this,
            &KvVideoMeetingFrame::slotSubscribeConferencesSuccess);
    connect(KvSubscribeConferencesNetwork::instance(), &KvNetwork::requstFailedSig, this,
            &KvVideoMeetingFrame::slotSubscribeConferencesFailed);
    // Only this notice's failure matters to the flow; its success slot does nothing.
    connect(KvSdkLoginNotifyKiravoNetwork::instance(), &KvNetwork::requstSuccessSig, this,
            &KvVideoMeetingFrame::slotNotifyKiravoSuccess);
    connect(KvSdkLoginNotifyKiravoNetwork::instance(), &KvNetwork::requstFailedSig, this,
            &KvVideoMeetingFrame::slotNotifyKiravoFailed);
}

KvVideoMeetingFrame::~KvVideoMeetingFrame()
{
    // The popup is created without a parent, so it would outlive the page unless closed here.
    closeCalendar();
}

void KvVideoMeetingFrame::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The flow is reset after the clock changes, so its state is rebuilt against the new "now".
    m_flow->reset();
}

void KvVideoMeetingFrame::buildForm()
{
    setBorderImageStyleSheet(QStringLiteral("QFrame"), this, objectName(), QString::fromLatin1(kBorderImage),
                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));

    m_navigation = new KvMeetingNavigation(KvNavigationState::StartMeetingPage, this);
    connect(m_navigation, &KvMeetingNavigation::logoClicked, this, &KvVideoMeetingFrame::logoClicked);
    connect(m_navigation, &KvMeetingNavigation::joinMeetingClicked, this,
            &KvVideoMeetingFrame::joinMeetingPushButtonClicked);
    connect(m_navigation, &KvMeetingNavigation::myMeetingsClicked, this,
            &KvVideoMeetingFrame::myMeetingsPushButtonClicked);

    m_videoButton = new QPushButton(this);
    m_videoButton->setObjectName(QStringLiteral("videoMeetingPushButton"));
    m_audioButton = new QPushButton(this);
    m_audioButton->setObjectName(QStringLiteral("audioPushButton"));
    for (QPushButton *button : {m_videoButton, m_audioButton}) {
        // Both switches get the same scaled size, which applyMeetingType also passes to the word
        // rule.
        button->setFixedSize(scaledSize(kTypeButtonWidth, kTypeButtonHeight));
        button->setCursor(Qt::PointingHandCursor);
    }
    m_videoButton->setText(tr(kVideoWord));
    m_audioButton->setText(tr(kAudioWord));
    connect(m_videoButton, &QPushButton::clicked, this, &KvVideoMeetingFrame::videoMeetingSwitchSlot);
    connect(m_audioButton, &QPushButton::clicked, this, &KvVideoMeetingFrame::audioMeetingSwitchSlot);

    m_theme = new KvLineEdit(this);
    m_theme->setObjectName(QStringLiteral("meetingThemeLineEdit"));
    m_theme->setButtonHidden(true);
    m_theme->setLabelText(tr(kThemeLabel));
    m_theme->setLabelFont(scaled(kFieldFontPixelSize));
    m_theme->setLabelAlignment(Qt::AlignCenter);
    m_theme->setFont(scaled(kFieldFontPixelSize));
    m_theme->setAlignment(Qt::AlignCenter);
    // Refilled on every show while a user is signed in.
    m_theme->setText(KvStartMeetingFlow::defaultTheme());

    m_startTime = new KvLineEdit(this);
    m_startTime->setObjectName(QStringLiteral("startTimeLineEdit"));
    m_startTime->setButtonHidden(false);
    m_startTime->setButtonImages(QString::fromLatin1(kCalendarImage));
    m_startTime->button()->setToolTip(tr("Pick the start time"));
    m_startTime->button()->setAccessibleName(tr("Pick the start time"));
    m_startTime->setLabelText(tr(kStartTimeLabel));
    m_startTime->setLabelFont(scaled(kFieldFontPixelSize));
    m_startTime->setLabelAlignment(Qt::AlignCenter);
    // Read-only: the text changes only through the calendar popup or the flow's redraw.
    m_startTime->setReadOnly(true);
    m_startTime->setFont(scaled(kFieldFontPixelSize));
    m_startTime->setAlignment(Qt::AlignCenter);
    // The first text uses the flow's field format, the same one the flow later writes through the
    // redraw callback.
    m_startTime->setText(m_clock().toString(QString::fromLatin1(KvStartMeetingFlow::kFieldFormat)));
    connect(m_startTime, &KvLineEdit::pushButtonClickedSig, this, &KvVideoMeetingFrame::calendarButtonClicked);
    for (KvLineEdit *edit : {m_theme, m_startTime})
        edit->setFixedHeight(scaled(kFieldHeight));

    m_participants = new QLabel(tr(kParticipantsLabel), this);
    m_participants->setObjectName(QStringLiteral("label"));
    m_participants->setFont(pixelFont(kFieldFontPixelSize));
    m_participants->setStyleSheet(QString::fromLatin1(kParticipantsStyle));

    // One horizontal, unselectable, unfocused row of chips; a press is handled by
    // listItemPressedSlot.
    m_chips = new QListWidget(this);
    m_chips->setObjectName(QStringLiteral("listWidget"));
    m_chips->setViewMode(QListView::ListMode);
    m_chips->setFlow(QListView::LeftToRight);
    m_chips->setMovement(QListView::Static);
    m_chips->setIconSize(scaledSize(kChipWidth, kChipHeight));
    m_chips->setSpacing(0);
    m_chips->setSortingEnabled(false);
    m_chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chips->setFrameShape(QFrame::NoFrame);
    m_chips->setStyleSheet(QString::fromLatin1(kChipListStyle));
    m_chips->setSelectionMode(QAbstractItemView::NoSelection);
    m_chips->setFocusPolicy(Qt::NoFocus);
    m_chips->setFixedHeight(scaled(kChipRowHeight));
    connect(m_chips, &QListWidget::itemPressed, this, &KvVideoMeetingFrame::listItemPressedSlot);

    // The button starts with the flow's start text; the redraw callback changes it later.
    m_okButton = new QPushButton(KvStartMeetingFlow::tr(KvStartMeetingFlow::kStartText), this);
    m_okButton->setObjectName(QStringLiteral("okPushButton"));
    m_okButton->setFont(pixelFont(kButtonFontPixelSize));
    m_okButton->setStyleSheet(QString::fromLatin1(kButtonStyle));
    m_okButton->setFixedHeight(scaled(kFieldHeight));
    connect(m_okButton, &QPushButton::clicked, this, &KvVideoMeetingFrame::okPushButtonClicked);

    auto *types = new QHBoxLayout;
    // Equal stretches before, between and after the switches centre them with equal gaps.
    types->addStretch(1);
    types->addWidget(m_videoButton);
    types->addStretch(1);
    types->addWidget(m_audioButton);
    types->addStretch(1);

    // The column stretches 185, 700 and 185 sum to 1070, kFormAreaStretch, so the form sits in a
    // 700-wide middle column at the designed width.
    auto *form = new QGridLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addLayout(types, 1, 1);
    form->addWidget(m_theme, 3, 1);
    form->addWidget(m_startTime, 5, 1);
    form->addWidget(m_participants, 7, 1);
    form->addWidget(m_chips, 8, 1);
    form->addWidget(m_okButton, 10, 1);
    // Twelve stretches for rows 0 to 11. The even rows 0, 2, 4, 6 and 9 and the last row 11 hold
    // no widget and only set the gaps; rows 7 and 8 (label and chips) sit together.
    const int rowStretches[] = {100, kTypeButtonHeight, 40, kFieldHeight, 30, kFieldHeight, 30, 30, kChipRowHeight,
                                40, kFieldHeight, 150};
    for (int row = 0; row < int(std::size(rowStretches)); ++row)
        form->setRowStretch(row, rowStretches[row]);
    form->setColumnStretch(0, 185);
    form->setColumnStretch(1, 700);
    form->setColumnStretch(2, 185);

    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_navigation, kNavigationStretch);
    page->addLayout(form, kFormAreaStretch);
}

void KvVideoMeetingFrame::showEvent(QShowEvent *event)
{
    // Only when a user is signed in is the theme set back to the default, which discards an edited
    // theme on each show.
    if (KvSession::instance().currentUser())
        m_theme->setText(KvStartMeetingFlow::defaultTheme());
    // Recorded before the base class handles the show event.
    KvNavigationState::instance().currentPage = KvNavigationState::StartMeetingPage;
    KvFrameBase::showEvent(event);
}

void KvVideoMeetingFrame::resizeEvent(QResizeEvent *event)
{
    // The navigation column is rescaled on every resize, before the base class handles it.
    m_navigation->rescale();
    KvFrameBase::resizeEvent(event);
}

int KvVideoMeetingFrame::screenScaleInt()
{
    // The scale is truncated, for example 1.5 gives 1. The read stores it without emitting
    // screenScaleChanged.
    m_screenScale = int(screenScale());
    return m_screenScale;
}

void KvVideoMeetingFrame::setScreenScaleInt(int scale)
{
    // Emits only on a change, so setting the same scale twice notifies once.
    if (m_screenScale == scale)
        return;
    m_screenScale = scale;
    emit screenScaleChanged();
}

void KvVideoMeetingFrame::joinMeetingPushButtonClicked()
{
    emit joinMeetingClicked();
}

void KvVideoMeetingFrame::myMeetingsPushButtonClicked()
{
    emit myMeetingsClicked();
}

void KvVideoMeetingFrame::videoMeetingSwitchSlot()
{
    // The flow holds the meeting type; the page only redraws the switches from it.
    m_flow->setVideo(true);
    applyMeetingType();
}

void KvVideoMeetingFrame::audioMeetingSwitchSlot()
{
    m_flow->setVideo(false);
    applyMeetingType();
}

void KvVideoMeetingFrame::applyMeetingType()
{
    const bool video = m_flow->video();
    const QString videoImage = QString::fromLatin1(video ? kVideoChosenImage : kVideoImage);
    const QString audioImage = QString::fromLatin1(video ? kAudioImage : kAudioChosenImage);
    // The same border widths and the same picture go to both switches; only the chosen or unchosen
    // picture differs.
    const QString t = QStringLiteral("5"), r = QStringLiteral("10"), b = QStringLiteral("5"), l = QStringLiteral("10");
    setPushButtonStyleSheet(m_videoButton->objectName(), m_videoButton, videoImage, videoImage, videoImage, t, r, b, l);
    setPushButtonStyleSheet(m_audioButton->objectName(), m_audioButton, audioImage, audioImage, audioImage, t, r, b, l);
    const QSize size = scaledSize(kTypeButtonWidth, kTypeButtonHeight);
    // The chosen switch gets the bright word: video when video is true, audio otherwise.
    m_videoButton->setStyleSheet(m_videoButton->styleSheet() + typeWordStyle(m_videoButton->objectName(), video, size));
    m_audioButton->setStyleSheet(m_audioButton->styleSheet() + typeWordStyle(m_audioButton->objectName(), !video, size));
}

// ---- start time ----

void KvVideoMeetingFrame::calendarButtonClicked()
{
    // Any popup already open is closed first, so at most one exists.
    closeCalendar();
    // No parent: the popup is its own frameless window kept on top, and closeCalendar owns its
    // deletion.
    auto *popup = new BackPaintWidget;
    popup->setObjectName(QStringLiteral("calendarFramWidget"));
    popup->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QFile css(QString::fromLatin1(kCalendarStyleFile));
    // When the calendar style file cannot be opened, neither it nor the host rule is added.
    if (css.open(QIODevice::ReadOnly))
        popup->setStyleSheet(popup->styleSheet() + QString::fromUtf8(css.readAll()) +
                             QString::fromLatin1(kCalendarHostStyle));
    auto *picker = new QCustomCalendarTimeWidget(popup);
    // The picker fills the popup from its corner, and the popup is resized to the picker's fixed
    // size below.
    picker->move(0, 0);
    popup->setPartnerWidget(picker);
    picker->setStyleSheet(QString::fromLatin1(kCalendarStyle));
    picker->setFixedSize(scaledSize(kPickerWidth, kPickerHeight));
    picker->setFont(pixelFont(kPickerFontPixelSize));
    // The picker reads the page's clock, so a test clock reaches it too.
    picker->setClock([this] { return m_clock(); });
    const QDateTime now = m_clock();
    // The earliest pick is already a reservation.
    picker->setMinimumDateTime(now.addSecs(KvStartMeetingFlow::kReservationLeadSeconds));
    // Picks run up to 100 years after now.
    picker->setMaximumDateTime(now.addYears(kPickerYears));
    popup->resize(picker->size());
    connect(picker, &QCustomCalendarTimeWidget::signalSetCalendarTime, this, [this](const QDateTime &chosen) {
        // The popup is closed before the pick is forwarded, so a pick leaves no popup open.
        closeCalendar();
        slotGetDateTime(chosen.date().year(), chosen.date().month(), chosen.date().day(), chosen.time().hour(),
                        chosen.time().minute());
    });
    connect(picker, &QCustomCalendarTimeWidget::signalClearDateTime, this, [this] { closeCalendar(); });
    m_calendarPopup = popup;
    // The button's top-left is mapped into the page and then to screen coordinates, because the
    // parentless popup is placed in screen coordinates.
    popup->move(mapToGlobal(m_videoButton->mapTo(this, QPoint(0, 0))));
    popup->show();
}

void KvVideoMeetingFrame::closeCalendar()
{
    // Does nothing when no popup is open, so the destructor and repeated presses can call it
    // freely.
    if (!m_calendarPopup)
        return;
    m_calendarPopup->hide();
    // deleteLater, because this runs from the picker's own signal and deleting at once would
    // destroy the emitting widget. The pointer is cleared so a later call finds nothing to close.
    m_calendarPopup->deleteLater();
    m_calendarPopup = nullptr;
}

void KvVideoMeetingFrame::slotGetDateTime(int year, int month, int day, int hour, int min)
{
    // Stored as strings for the properties, without leading zeros: month 3 becomes "3", and toInt
    // gives 3 back in calendarOKButtonClicked.
    m_current_year = QString::number(year);
    m_current_month = QString::number(month);
    m_current_day = QString::number(day);
    m_current_hour = QString::number(hour);
    m_current_minutes = QString::number(min);
    emit yearChanged();
    emit monthChanged();
    emit dayChanged();
    emit hourChanged();
    emit minutesChanged();
    // All five properties are set and announced before the flow gets the pick.
    calendarOKButtonClicked();
}

void KvVideoMeetingFrame::calendarOKButtonClicked()
{
    m_flow->pick(m_current_year.toInt(), m_current_month.toInt(), m_current_day.toInt(), m_current_hour.toInt(),
                 m_current_minutes.toInt());
}

void KvVideoMeetingFrame::calendarCancelButtonClicked()
{
}

void KvVideoMeetingFrame::slotDateTimeWidgetTimer()
{
    // Called by the one-second timer; the flow updates the field and button through the redraw
    // callback.
    m_flow->tick();
}

// ---- the press and its answers ----

void KvVideoMeetingFrame::okPushButtonClicked()
{
    // Presses are ignored while the busy overlay is shown, so one press cannot start a second
    // request.
    if (busy())
        return;
    // The flow receives the field texts as typed and shown; it validates and chooses between
    // starting and reserving.
    m_flow->press(m_theme->text(), m_startTime->text());
}

void KvVideoMeetingFrame::slotGetServicePlanSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    // A plan fetched for another user is not this page's.
    if (KvGetUserServicePlanNetwork::instance()->forOther())
        return;
    m_flow->servicePlanArrived();
}

// The failure text is passed on unchanged; the flow decides what to show.
void KvVideoMeetingFrame::slotGetServicePlanFailed(QString strFailedResponse)
{
    m_flow->servicePlanFailed(strFailedResponse);
}

void KvVideoMeetingFrame::slotGetMeetingAccountSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    m_flow->meetingAccountsArrived();
}

void KvVideoMeetingFrame::slotGetMeetingAccountFailed(QString strFailedResponse)
{
    m_flow->meetingAccountsFailed(strFailedResponse);
}

void KvVideoMeetingFrame::slotSubscribeConferencesSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    m_flow->reserved();
}

void KvVideoMeetingFrame::slotSubscribeConferencesFailed(QString strFailedResponse)
{
    m_flow->reservationFailed(strFailedResponse);
}

void KvVideoMeetingFrame::slotNotifyKiravoSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvVideoMeetingFrame::slotNotifyKiravoFailed(QString strFailedResponse)
{
    m_flow->engineNoticeFailed(strFailedResponse);
}

// ---- attendee chips ----

void KvVideoMeetingFrame::addToolChip(const char *name, const char *image, const char *data)
{
    auto *item = new QListWidgetItem(m_chips);
    item->setSizeHint(scaledSize(kChipWidth, kChipHeight));
    // The role data marks the chip as a tool ("add" or "delete"); listItemPressedSlot reacts only
    // to these.
    item->setData(Qt::UserRole, QString::fromLatin1(data));
    auto *chip = new KvHeadPortrait;
    chip->setName(tr(name));
    chip->setAvatar(QString::fromLatin1(image), QString());
    chip->setCheckBoxHidden(true);
    chip->setDeleteButtonHidden(true);
    // Tool chips hide the chairman icon; attendee chips show it.
    chip->setChairmanIconHidden(true);
    chip->setNameFont(scaled(kToolChipFontPixelSize));
    chip->setNameColor(QString::fromLatin1(kChipNameColor));
    chip->setNameAlignment(Qt::AlignCenter);
    m_chips->setItemWidget(item, chip);
}

void KvVideoMeetingFrame::updateMeetingUserListSlot()
{
    // After clearing, the two tool chips are added first, so they always lead the row.
    m_chips->clear();
    addToolChip(kAddName, kAddImage, kAddData);
    addToolChip(kDeleteName, kDeleteImage, kDeleteData);
    QSet<QString> shown;
    for (const auto &entry : KvAttendeeSelection::shared().entries()) {
        const UserInfo &person = *entry.second;
        // Only chosen people are shown, each id once, even if the selection lists it more than
        // once.
        if (!person.isChosen() || shown.contains(person.id))
            continue;
        shown.insert(person.id);
        auto *item = new QListWidgetItem(m_chips);
        item->setSizeHint(scaledSize(kChipWidth, kChipHeight));
        item->setData(Qt::UserRole, person.id);
        auto *chip = new KvHeadPortrait;
        // Falls back to the account when the user name is empty.
        chip->setName(person.userName.isEmpty() ? person.account : person.userName);
        chip->setAvatar(QString::fromLatin1(kAvatarImage),
                        person.icon.isEmpty() ? QString() : KvCacheFilesManagerment::userPicturePath(person.id));
        chip->setCheckBoxHidden(true);
        chip->setDeleteButtonHidden(true);
        chip->setChairmanIconHidden(false);
        chip->setNameFont(scaled(kPersonChipFontPixelSize));
        chip->setNameColor(QString::fromLatin1(kChipNameColor));
        chip->setNameAlignment(Qt::AlignCenter);
        m_chips->setItemWidget(item, chip);
    }
    // The picker's OK left the overlay up until the chips are redrawn here.
    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance();
    // The overlay is hidden only when it carries the add-attendee tag, so an overlay raised for
    // another reason stays up.
    if (hud->tag() == QLatin1String(KvInviteFrame::kAddAttendeeTag))
        hud->hideHUD();
}

void KvVideoMeetingFrame::listItemPressedSlot(QListWidgetItem *item)
{
    // A press is ignored while the overlay is up or when the item is null.
    if (busy() || !item)
        return;
    const QString data = item->data(Qt::UserRole).toString();
    // Presses on attendee chips do nothing; Add and Delete both open the same picker.
    if (data != QLatin1String(kAddData) && data != QLatin1String(kDeleteData))
        return;
    // The picker loads the directory afresh.
    KvDirectoryLists &lists = KvDirectoryLists::instance();
    // The three lists are emptied before the picker opens, so it starts from empty lists.
    lists.departments.clear();
    lists.meetingGroups.clear();
    lists.relationUsers.clear();
    // The picker's views are cleared only when an invite frame has been set.
    if (m_inviteFrame)
        m_inviteFrame->clearViews();
    openPage(KvNavigationState::AttendeePickerPage);
    // The overlay goes up after the page switch, with the flow's loading text.
    showBusy(KvStartMeetingFlow::tr(KvStartMeetingFlow::kLoadingText));
}

QStringList KvVideoMeetingFrame::chosenAttendeeIds() const
{
    // The picker holds the confirmed choice; this page only passes it on.
    return KvInviteFrame::chosenAttendeeIds();
}

bool KvVideoMeetingFrame::busy() const
{
    // "Busy" means the shared progress overlay is visible, whoever raised it.
    return KvProgressIndicatorHUD::instance()->isShown();
}

// ---- what the flow shows ----

void KvVideoMeetingFrame::showPage(int index)
{
    // Without a page stack set by the main window, page changes requested by the flow do nothing.
    if (m_pageStack)
        m_pageStack->setCurrentIndex(index);
}

void KvVideoMeetingFrame::showToast(const QString &text)
{
    KvToast::showTip(text);
}

void KvVideoMeetingFrame::showBusy(const QString &text)
{
    // The overlay is tied to this page's top-level window.
    KvProgressIndicatorHUD::instance(window())->showHUD(text);
}

void KvVideoMeetingFrame::hideBusy()
{
    KvProgressIndicatorHUD::instance(window())->hideHUD();
}
