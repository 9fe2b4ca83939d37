// The start page with recorders for the engine and the main window: the form, the type switch, the
// date picker in its popup with its bounds and what a pick does to the field and the button, the
// one-second clock, the attendee chips and their presses, and a press that a running meeting
// refuses without losing the chosen attendees.
#include "../KvOnScreenFeedback.h"
#include "conference/KvConferenceController.h"
#include "CustomTimeEdit/BackPaintWidget.h"
#include "CustomTimeEdit/QCustomCalendarTimeWidget.h"
#include "directory/KvAttendeeSelection.h"
#include "KvInviteFrame.h"
#include "KvLineEdit.h"
#include "KvMeetingNavigation.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSessionFakes.h"
#include "KvToast.h"
#include "KvVideoMeetingFrame.h"
#include "items/KvHeadPortrait.h"
#include "records/DepartmentInfo.h"
#include "screens/KvStartMeetingFlow.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvDirectoryLists.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {
// Fixed start time that the page's clock reports until a test moves m_now. It sits 30 s into the
// minute, so the form shows "2026-03-05 09:00", the picker's lower bound is 09:02:30, and picks at
// 09:02 and 09:03 lie 90 s and 150 s ahead.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 0, 30));

// Adds each name to the shared attendee selection as a confirmed person whose id is "id-" plus the
// name, so "Bob" becomes the chip data "id-Bob". The confirmed flag is what makes a person count
// as chosen, as the unconfirmed entry in chips shows.
void choose(const QStringList &names)
{
    for (const QString &name : names) {
        UserInfo person;
        person.id = QStringLiteral("id-") + name;
        person.userName = name;
        person.confirmed = true;
        KvAttendeeSelection::shared().insertCopy(person);
    }
}
} // namespace

// Drives one KvVideoMeetingFrame per test. Each is built fresh in init on top of controllers and
// the shared session and selection singletons, and cleanup returns those singletons to their reset
// state.
class tst_KvVideoMeetingFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void typeSwitch();
    void pickerPopup_data();
    void pickerPopup();
    void clockFollowsThePickedTime();
    void chips();
    void chipPressOpensThePicker_data();
    void chipPressOpensThePicker();
    void meetingInProgressKeepsTheChips();
    void pressSendsThePlanRequest();

private:
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
    std::unique_ptr<QStackedWidget> m_stack;
    // Owned by m_stack once it is added, so this is only a borrowed pointer; cleanup nulls it
    // after the stack has deleted the page.
    KvVideoMeetingFrame *m_page = nullptr;
    // Value the page's clock returns; tests move time by assigning it and then calling the timer
    // slot by hand.
    QDateTime m_now;
    // Gets one "plan" entry each time the page's plan sender is called, so a test sees whether a
    // press reached the request.
    QStringList m_sent;
};

void tst_KvVideoMeetingFrame::initTestCase()
{
    // Toast timing is set once for the whole run, before any page exists.
    KvToast::setTiming({0, 60000, 0});
}

// Order matters here. The process state and the selection are reset, and the session gets a user
// with a meeting account and an initialised, signed-in engine, before the controllers are built on
// top of it. The page takes Alice's name for its default theme.
void tst_KvVideoMeetingFrame::init()
{
    KvProcessState::resetForTests();
    KvAttendeeSelection::shared().clear();
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.userName = QStringLiteral("Alice");
    user.meetingAccountVo.account = QStringLiteral("kv1");
    user.meetingAccountVo.password = QStringLiteral("pw1");
    user.meetingAccountVo.sip = QStringLiteral("801");
    KvSession::instance().adoptUser(user);
    KvSession::instance().markEngineInitialised(true);
    KvSession::instance().markEngineSignedIn(true);
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    m_stack = std::make_unique<QStackedWidget>();
    // Blank pages fill every index below StartMeetingPage and every index after the page up to
    // AttendeePickerPage. A stack index then equals the KvNavigationState page number that
    // chipPressOpensThePicker compares with currentIndex.
    for (int page = KvNavigationState::HomePage; page < KvNavigationState::StartMeetingPage; ++page)
        m_stack->addWidget(new QWidget);
    m_page = new KvVideoMeetingFrame(*m_conference, *m_engine);
    m_stack->addWidget(m_page);
    for (int page = KvNavigationState::JoinMeetingPage; page <= KvNavigationState::AttendeePickerPage; ++page)
        m_stack->addWidget(new QWidget);
    m_page->setPageStack(m_stack.get());
    m_now = kNow;
    // The page reads the time only through this clock, so every date it shows or checks follows
    // m_now.
    m_page->setClock([this] { return m_now; });
    m_sent.clear();
    // Replaces the real request with a recorder, so a press that gets through leaves exactly one
    // "plan" in m_sent.
    m_page->flow()->setServicePlanSender([this] { m_sent << QStringLiteral("plan"); });
    m_stack->resize(1400, 900);
    m_stack->setCurrentWidget(m_page);
    m_stack->show();
    // Drains the toasts raised while the page was built, so each test counts only its own.
    takeToasts();
}

// The busy overlay is a singleton that outlives the page, so it is hidden first; otherwise its
// text would show up in the next test's busyText. The stack goes before the controllers because
// deleting it deletes the page, which holds a reference to the conference controller.
void tst_KvVideoMeetingFrame::cleanup()
{
    KvProgressIndicatorHUD::instance()->hideHUD();
    takeToasts();
    m_stack.reset();
    m_page = nullptr;
    m_conference.reset();
    m_session.reset();
    KvAttendeeSelection::shared().clear();
    KvProcessState::resetForTests();
}

// The default theme is the user's name followed by " 's Conference". The start time is kNow cut to
// the minute and zero-padded, unlike the unpadded text that a pick writes.
void tst_KvVideoMeetingFrame::form()
{
    for (const char *name : {"logo", "videoMeetingBtn", "joinMeetingBtn", "myMeetingsBtn", "videoMeetingPushButton",
                             "audioPushButton", "meetingThemeLineEdit", "startTimeLineEdit", "label", "listWidget",
                             "okPushButton"})
        QVERIFY2(m_page->findChild<QWidget *>(QString::fromLatin1(name)), name);
    QCOMPARE(m_page->themeEdit()->text(), QStringLiteral("Alice 's Conference"));
    QCOMPARE(m_page->startTimeEdit()->text(), QStringLiteral("2026-03-05 09:00"));
    QVERIFY(m_page->startTimeEdit()->editor()->isReadOnly());
    QCOMPARE(m_page->okButton()->text(), QStringLiteral("Start Conference"));
    // Building the page alone sets the navigation state to StartMeetingPage.
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::StartMeetingPage));
    QVERIFY(!m_page->navigation()->videoMeetingButton()->styleSheet().contains(QLatin1String("videoMeeting_left.svg")));
    // The navigation buttons surface only as the page's own signals, each emitted once per press.
    QSignalSpy join(m_page, &KvVideoMeetingFrame::joinMeetingClicked);
    QSignalSpy mine(m_page, &KvVideoMeetingFrame::myMeetingsClicked);
    QTest::mouseClick(m_page->navigation()->joinMeetingButton(), Qt::LeftButton);
    QTest::mouseClick(m_page->navigation()->myMeetingsButton(), Qt::LeftButton);
    QCOMPARE(join.count(), 1);
    QCOMPARE(mine.count(), 1);
    // The one-second clock runs from construction, with no pick needed.
    QVERIFY(m_page->clockTimer()->isActive());
    QCOMPARE(m_page->clockTimer()->interval(), 1000);
}

// Video is the default type. The selected button carries the image ending in "2" and the other the
// one ending in "1". A click on audio swaps both images and clears the flow's video flag, and a
// click on video sets the flag again.
void tst_KvVideoMeetingFrame::typeSwitch()
{
    QVERIFY(m_page->videoButton()->styleSheet().contains(QLatin1String("type_video_meeting2.png")));
    QVERIFY(m_page->audioButton()->styleSheet().contains(QLatin1String("type_audio_meeting1.png")));
    QTest::mouseClick(m_page->audioButton(), Qt::LeftButton);
    QVERIFY(!m_page->flow()->video());
    QVERIFY(m_page->videoButton()->styleSheet().contains(QLatin1String("type_video_meeting1.png")));
    QVERIFY(m_page->audioButton()->styleSheet().contains(QLatin1String("type_audio_meeting2.png")));
    QTest::mouseClick(m_page->videoButton(), Qt::LeftButton);
    QVERIFY(m_page->flow()->video());
}

// The field shows a pick unpadded, as "2026-3-5 9:2". With the clock at 09:00:30, a pick 90 s
// ahead keeps "Start Conference", while a pick 150 s ahead or on a later day turns the button into
// "Conference Reservation".
void tst_KvVideoMeetingFrame::pickerPopup_data()
{
    QTest::addColumn<QDateTime>("picked");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button");
    QTest::newRow("100 s ahead") << QDateTime(QDate(2026, 3, 5), QTime(9, 2)) << "2026-3-5 9:2" << "Start Conference";
    QTest::newRow("150 s ahead") << QDateTime(QDate(2026, 3, 5), QTime(9, 3)) << "2026-3-5 9:3"
                                 << "Conference Reservation";
    QTest::newRow("a later day") << QDateTime(QDate(2026, 4, 1), QTime(14, 5)) << "2026-4-1 14:5"
                                 << "Conference Reservation";
}

// Opens the popup through the edit's button and checks its bounds. The earliest time is two
// minutes after now (09:02:30), the latest is a hundred years on, and the popup is exactly the
// picker's size.
void tst_KvVideoMeetingFrame::pickerPopup()
{
    QFETCH(QDateTime, picked);
    QFETCH(QString, field);
    QFETCH(QString, button);
    QTest::mouseClick(m_page->startTimeEdit()->button(), Qt::LeftButton);
    BackPaintWidget *popup = m_page->calendarPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->objectName(), QStringLiteral("calendarFramWidget"));
    auto *picker = popup->findChild<QCustomCalendarTimeWidget *>();
    QVERIFY(picker);
    QCOMPARE(picker->minimumDateTime(), kNow.addSecs(120));
    QCOMPARE(picker->maximumDateTime(), kNow.addYears(100));
    QCOMPARE(popup->size(), picker->size());
    QSignalSpy year(m_page, &KvVideoMeetingFrame::yearChanged);
    // Emitting the picker's signal plays a pick without clicking through the calendar. The popup
    // then closes, yearChanged fires once, and the page keeps the minute as a string property, so
    // 9:03 gives "3".
    emit picker->signalSetCalendarTime(picked);
    QVERIFY(!m_page->calendarPopup());
    QCOMPARE(year.count(), 1);
    QCOMPARE(m_page->property("m_current_minutes").toString(), QString::number(picked.time().minute()));
    QCOMPARE(m_page->startTimeEdit()->text(), field);
    QCOMPARE(m_page->okButton()->text(), button);
    // Cancel closes a new popup and changes nothing.
    QTest::mouseClick(m_page->startTimeEdit()->button(), Qt::LeftButton);
    // Each press builds a new popup, so the picker is looked up again rather than reused from
    // above.
    emit m_page->calendarPopup()->findChild<QCustomCalendarTimeWidget *>()->signalClearDateTime();
    QVERIFY(!m_page->calendarPopup());
    QCOMPARE(m_page->startTimeEdit()->text(), field);
}

// Calls the timer slot by hand instead of waiting a second. A pick at 09:03 with now at 09:00:30
// is 150 s ahead, which makes it a reservation. At 09:01:00 it is 120 s ahead, and the tick sets
// the start text, with its leading space, while keeping the picked field. At 09:10:30 the picked
// time has passed, and the tick replaces the field with the current padded minute.
void tst_KvVideoMeetingFrame::clockFollowsThePickedTime()
{
    m_page->slotGetDateTime(2026, 3, 5, 9, 3);
    QCOMPARE(m_page->okButton()->text(), QStringLiteral("Conference Reservation"));
    m_now = kNow.addSecs(30);
    m_page->slotDateTimeWidgetTimer();
    QCOMPARE(m_page->okButton()->text(), QStringLiteral(" Start Conference"));
    QCOMPARE(m_page->startTimeEdit()->text(), QStringLiteral("2026-3-5 9:3"));
    m_now = kNow.addSecs(600);
    m_page->slotDateTimeWidgetTimer();
    QCOMPARE(m_page->startTimeEdit()->text(), QStringLiteral("2026-03-05 09:10"));
}

// The list starts with the add and delete chips. Only the confirmed Bob and Carol become chips,
// placed after the two fixed ones, each carrying its id under Qt::UserRole. The refresh also hides
// an overlay opened with the add-attendee tag, so busyText is empty afterwards.
void tst_KvVideoMeetingFrame::chips()
{
    QCOMPARE(m_page->chipList()->count(), 2);
    choose({"Bob", "Carol"});
    UserInfo picked;
    picked.id = QStringLiteral("id-Dave");
    picked.userName = QStringLiteral("Dave");
    KvAttendeeSelection::shared().insertCopy(picked); // selected, not confirmed: not chosen
    KvProgressIndicatorHUD::instance()->showHUD(QStringLiteral("x"), QString::fromLatin1(KvInviteFrame::kAddAttendeeTag));
    m_page->updateMeetingUserListSlot();
    QCOMPARE(busyText(), QString());
    QStringList data;
    for (int i = 0; i < m_page->chipList()->count(); ++i)
        data << m_page->chipList()->item(i)->data(Qt::UserRole).toString();
    QCOMPARE(data, (QStringList{"add", "delete", "id-Bob", "id-Carol"}));
}

// Rows 0 and 1 are the fixed add and delete chips; row 2 is Bob's chip from choose.
void tst_KvVideoMeetingFrame::chipPressOpensThePicker_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("opens");
    QTest::newRow("add") << 0 << true;
    QTest::newRow("delete") << 1 << true;
    QTest::newRow("a person") << 2 << false;
}

// The department pushed beforehand shows whether the picker was opened. Opening clears the
// department list, switches the stack to AttendeePickerPage, shows "Loading..." and records the
// page in the navigation state; a press on a person changes none of these.
void tst_KvVideoMeetingFrame::chipPressOpensThePicker()
{
    QFETCH(int, row);
    QFETCH(bool, opens);
    choose({"Bob"});
    m_page->updateMeetingUserListSlot();
    KvDirectoryLists::instance().departments.push_back(std::make_unique<DepartmentInfo>());
    m_page->listItemPressedSlot(m_page->chipList()->item(row));
    QCOMPARE(KvDirectoryLists::instance().departments.empty(), opens);
    QCOMPARE(m_stack->currentIndex(), int(opens ? KvNavigationState::AttendeePickerPage : KvNavigationState::StartMeetingPage));
    QCOMPARE(busyText(), opens ? QStringLiteral("Loading...") : QString());
    if (opens)
        QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::AttendeePickerPage));
}

// With a conference already running, the press is refused with a single toast and no plan request.
// The four chips (add, delete, Bob, Carol) and both chosen ids stay as they were.
void tst_KvVideoMeetingFrame::meetingInProgressKeepsTheChips()
{
    choose({"Bob", "Carol"});
    m_page->updateMeetingUserListSlot();
    KvConferenceState::instance().state = KvConferenceState::InConference;
    QTest::mouseClick(m_page->okButton(), Qt::LeftButton);
    QCOMPARE(takeToasts().size(), 1);
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_page->chipList()->count(), 4);
    QCOMPARE(KvAttendeeSelection::shared().chosenIds().size(), 2);
}

// A press with the default theme sends the request once and shows the "Starting..." overlay. The
// empty-theme check is only reached after that overlay is hidden.
void tst_KvVideoMeetingFrame::pressSendsThePlanRequest()
{
    QTest::mouseClick(m_page->okButton(), Qt::LeftButton);
    QCOMPARE(m_sent, QStringList{"plan"});
    QCOMPARE(busyText(), QStringLiteral("Starting..."));
    // Ignored while the overlay is up.
    QTest::mouseClick(m_page->okButton(), Qt::LeftButton);
    QCOMPARE(m_sent.size(), 1);
    // An empty theme is refused.
    KvProgressIndicatorHUD::instance()->hideHUD();
    m_page->themeEdit()->setText(QString());
    QTest::mouseClick(m_page->okButton(), Qt::LeftButton);
    QCOMPARE(takeToasts(), QStringList{"The conference theme cannot be empty."});
}

QTEST_MAIN(tst_KvVideoMeetingFrame)
#include "tst_KvVideoMeetingFrame.moc"
