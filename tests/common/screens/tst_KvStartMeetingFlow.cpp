// The start page without widgets, on an injected clock: instant or reservation by the picked time
// and by the passing clock (the 120-second edge), the press's checks, the plan's checks and their
// texts, the reservation's body, the instant road to the engine, and the answers it shares.
#include "conference/KvConferenceController.h"
#include "directory/KvAttendeeSelection.h"
#include "KvSessionFakes.h"
#include "records/UserServicePlan.h"
#include "screens/KvStartMeetingFlow.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"

#include <QTimeZone>
#include <QtTest>

using Flow = KvStartMeetingFlow;

namespace {
// Thirty seconds into the minute, so a pick of 09:03 lies 150 s ahead and the 120-second edge
// falls between whole seconds of the tests.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 0, 30));

// Arguments map in order to plan id, minutes left, minutes in all, people left, people in all and
// rooms.
UserServicePlan plan(const QString &id, int duration, int durationAll, int people, int peopleAll, int rooms)
{
    UserServicePlan plan;
    plan.id = id;
    plan.callDuration = duration;
    plan.callDurationAll = durationAll;
    plan.peopleNumber = people;
    plan.peopleNumberAll = peopleAll;
    plan.roomQuantity = rooms;
    return plan;
}

// Adds confirmed people to the shared attendee selection, each with its id also as its name, so
// ids stand for attendees in the expected lists.
void choose(const QStringList &ids)
{
    for (const QString &id : ids) {
        UserInfo person;
        person.id = id;
        person.userName = id;
        person.confirmed = true;
        KvAttendeeSelection::shared().insertCopy(person);
    }
}
} // namespace

class tst_KvStartMeetingFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modeFor_data();
    void modeFor();
    void pick_data();
    void pick();
    void clock_data();
    void clock();
    void planChecks_data();
    void planChecks();
    void planCheckStopsThePress();
    void reservationBody_data();
    void reservationBody();
    void pressChecks_data();
    void pressChecks();
    void meetingInProgressKeepsTheAttendees();
    void pressedModeIsActedOn();
    void instantRoad_data();
    void instantRoad();
    void reservationRoad();
    void answersForOthersIgnored();

private:
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
    std::unique_ptr<Flow> m_flow;
    // The injected clock reads this value, so a test moves time by assigning it and then calling
    // tick.
    QDateTime m_now;
    QStringList m_sent;
    // Every display the flow asks to redraw, in order.
    QList<Flow::Display> m_drawn;
    // The last reservation request handed to the reservation sender, for reservationBody to
    // inspect.
    Flow::ReservationRequest m_request;
};

// The plan set here passes every check (100 minutes left, 10 of 10 people, 3 rooms), and the
// current page is the start page, so the flow acts on the answers it receives.
void tst_KvStartMeetingFlow::init()
{
    KvProcessState::resetForTests();
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.account = QStringLiteral("alice");
    user.userName = QStringLiteral("Alice");
    user.meetingAccountVo.account = QStringLiteral("kv1");
    user.meetingAccountVo.password = QStringLiteral("pw1");
    user.meetingAccountVo.sip = QStringLiteral("801");
    KvSession::instance().adoptUser(user);
    KvSession::instance().currentUser()->userServicePlan = plan(QStringLiteral("p"), 100, 1000, 10, 10, 3);
    KvSession::instance().markEngineInitialised(true);
    KvSession::instance().markEngineSignedIn(true);
    KvNavigationState::instance().currentPage = KvNavigationState::StartMeetingPage;
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    m_flow = std::make_unique<Flow>(*m_view, *m_engine, *m_conference);
    m_now = kNow;
    // The flow reads time only through this clock, so the 120-second edge can be crossed without
    // waiting.
    m_flow->setClock([this] { return m_now; });
    m_sent.clear();
    m_drawn.clear();
    m_request = {};
    // Each sender writes one word into m_sent: plan, accounts: with its query, reserve, list, and
    // chips when the attendees change.
    m_flow->setServicePlanSender([this] { m_sent << QStringLiteral("plan"); });
    m_flow->setMeetingAccountSender([this](const QString &query) { m_sent << QStringLiteral("accounts:") + query; });
    m_flow->setReservationSender([this](const Flow::ReservationRequest &request) {
        m_sent << QStringLiteral("reserve");
        m_request = request;
    });
    m_flow->setListQuerySender([this] { m_sent << QStringLiteral("list"); });
    m_flow->setRedraw([this](const Flow::Display &display) { m_drawn << display; });
    m_flow->setAttendeesChanged([this] { m_sent << QStringLiteral("chips"); });
}

// The attendee selection is cleared here separately, since the tests fill it through choose.
void tst_KvStartMeetingFlow::cleanup()
{
    m_flow.reset();
    m_conference.reset();
    m_session.reset();
    KvProcessState::resetForTests();
    KvAttendeeSelection::shared().clear();
}

void tst_KvStartMeetingFlow::modeFor_data()
{
    // Instant up to and including 120 s ahead, reservation from 121 s; an invalid time or one in
    // the past is instant.
    QTest::addColumn<QDateTime>("selected");
    QTest::addColumn<int>("mode");
    QTest::newRow("nothing picked") << QDateTime() << int(Flow::Instant);
    QTest::newRow("in the past") << kNow.addSecs(-600) << int(Flow::Instant);
    QTest::newRow("now") << kNow << int(Flow::Instant);
    QTest::newRow("100 s ahead") << kNow.addSecs(100) << int(Flow::Instant);
    QTest::newRow("120 s ahead") << kNow.addSecs(120) << int(Flow::Instant);
    QTest::newRow("121 s ahead") << kNow.addSecs(121) << int(Flow::Reservation);
    QTest::newRow("150 s ahead") << kNow.addSecs(150) << int(Flow::Reservation);
    QTest::newRow("next year") << kNow.addYears(1) << int(Flow::Reservation);
}

void tst_KvStartMeetingFlow::modeFor()
{
    QFETCH(QDateTime, selected);
    QFETCH(int, mode);
    QCOMPARE(int(Flow::modeFor(selected, kNow)), mode);
}

// pick takes whole minutes while now carries seconds, so the seconds of now decide how far ahead
// the pick lies.
void tst_KvStartMeetingFlow::pick_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("picked");
    QTest::addColumn<QString>("field"); // empty: refused
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    const QDateTime nine(QDate(2026, 3, 5), QTime(9, 0, 0));
    // At 09:00:20 a pick of 09:02 is 100 s ahead: instant, and the field is written without
    // leading zeros.
    QTest::newRow("100 s ahead: instant") << nine.addSecs(20) << nine.addSecs(120) << "2026-3-5 9:2"
                                          << "Start Conference" << int(Flow::Instant);
    // 09:01:00 to 09:03:00 is exactly 120 s, still instant.
    QTest::newRow("120 s ahead: instant") << nine.addSecs(60) << nine.addSecs(180) << "2026-3-5 9:3"
                                          << "Start Conference" << int(Flow::Instant);
    // 09:00:30 to 09:03:00 is 150 s, over the edge, so a reservation.
    QTest::newRow("150 s ahead: reservation") << nine.addSecs(30) << nine.addSecs(180) << "2026-3-5 9:3"
                                              << "Conference Reservation" << int(Flow::Reservation);
    // At 09:00:59 the pick 09:00 is 59 s behind yet accepted, since it is the current minute.
    QTest::newRow("this minute: instant") << nine.addSecs(59) << nine << "2026-3-5 9:0" << "Start Conference"
                                          << int(Flow::Instant);
    QTest::newRow("no leading zeros") << QDateTime(QDate(2026, 3, 1), QTime(8, 0))
                                      << QDateTime(QDate(2026, 3, 5), QTime(9, 7)) << "2026-3-5 9:7"
                                      << "Conference Reservation" << int(Flow::Reservation);
    // 08:59 is a minute before 09:00:30: refused with a toast, nothing drawn, and the mode stays
    // instant.
    QTest::newRow("last minute: refused") << nine.addSecs(30) << nine.addSecs(-60) << "" << "" << int(Flow::Instant);
}

// An accepted pick redraws exactly once with its field and button text; a refused one draws
// nothing and only toasts.
void tst_KvStartMeetingFlow::pick()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, picked);
    QFETCH(QString, field);
    QFETCH(QString, button);
    QFETCH(int, mode);
    m_now = now;
    const bool accepted = m_flow->pick(picked.date().year(), picked.date().month(), picked.date().day(),
                                       picked.time().hour(), picked.time().minute());
    QCOMPARE(accepted, !field.isEmpty());
    QCOMPARE(int(m_flow->mode()), mode);
    if (field.isEmpty()) {
        QVERIFY(m_drawn.isEmpty());
        QCOMPARE(m_view->toasts, QStringList{"The selected time cannot be later than the current time."});
        return;
    }
    QCOMPARE(m_drawn.size(), 1);
    QCOMPARE(m_drawn.first().startTimeText, field);
    QCOMPARE(m_drawn.first().buttonText, button);
    QVERIFY(m_view->toasts.isEmpty());
}

void tst_KvStartMeetingFlow::clock_data()
{
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QString>("field"); // empty: left as it was
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    // Picked 09:03:00 at 09:00:30 (150 s ahead).
    QTest::newRow("still 150 s ahead") << 0 << "" << "conference reservation" << int(Flow::Reservation);
    // Twenty-nine seconds on is 09:00:59, still 121 s before 09:03.
    QTest::newRow("121 s ahead") << 29 << "" << "conference reservation" << int(Flow::Reservation);
    // At 09:01:00 the pick is exactly 120 s ahead, so the tick turns the page to instant.
    QTest::newRow("120 s ahead") << 30 << "" << " Start Conference" << int(Flow::Instant);
    // At 09:03:00 the pick equals now, so the field is still left as it was.
    QTest::newRow("at the time") << 150 << "" << " Start Conference" << int(Flow::Instant);
    // At 09:03:01 the pick has been passed, so the field shows now's minute, this time
    // zero-padded.
    QTest::newRow("overtaken: now shown") << 151 << "2026-03-05 09:03" << " Start Conference" << int(Flow::Instant);
    // At 10:00:30 the field shows 10:00.
    QTest::newRow("long overtaken") << 3600 << "2026-03-05 10:00" << " Start Conference" << int(Flow::Instant);
}

// The tick texts are pinned exactly as drawn, which are not the same strings pick draws for the
// same modes.
void tst_KvStartMeetingFlow::clock()
{
    QFETCH(int, secondsLater);
    QFETCH(QString, field);
    QFETCH(QString, button);
    QFETCH(int, mode);
    // Nothing picked: the clock leaves the page alone.
    m_flow->tick();
    QVERIFY(m_drawn.isEmpty());
    // Picks 09:03 on the fixed day, 150 s after kNow.
    QVERIFY(m_flow->pick(2026, 3, 5, 9, 3));
    // Clearing the pick's redraw leaves only the tick's draw to count.
    m_drawn.clear();
    m_now = kNow.addSecs(secondsLater);
    m_flow->tick();
    QCOMPARE(m_drawn.size(), 1);
    QCOMPARE(m_drawn.first().startTimeText, field);
    QCOMPARE(m_drawn.first().buttonText, button);
    QCOMPARE(int(m_flow->mode()), mode);
}

// Order shown by the rows: a missing plan id is reported before rooms, and people before rooms.
void tst_KvStartMeetingFlow::planChecks_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("durationAll");
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("peopleAll");
    QTest::addColumn<int>("rooms");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("text");
    const QString expired = QStringLiteral("The current meeting package has expired, please renew or purchase in time.");
    const QString minutes = QStringLiteral("The meeting duration allowed by the current service plan is insufficient.");
    const QString rooms = QStringLiteral(
        "The number of meeting rooms allowed to be created for the current package has been exceeded.");
    QTest::newRow("passes") << "p" << 100 << 1000 << 10 << 10 << 3 << 2 << int(Flow::PlanCheck::Passed) << "";
    QTest::newRow("no plan") << "" << 100 << 1000 << 10 << 10 << 3 << 0 << int(Flow::PlanCheck::Expired) << expired;
    QTest::newRow("no plan comes before no rooms")
        << "" << 0 << 1000 << 0 << 10 << 0 << 0 << int(Flow::PlanCheck::Expired) << expired;
    // Four minutes left is too few, five pass.
    QTest::newRow("4 minutes left") << "p" << 4 << 1000 << 10 << 10 << 3 << 0 << int(Flow::PlanCheck::NoMinutes)
                                    << minutes;
    QTest::newRow("5 minutes left") << "p" << 5 << 1000 << 10 << 10 << 3 << 0 << int(Flow::PlanCheck::Passed) << "";
    // Zero minutes left with zero in all passes, so a total of zero means no limit.
    QTest::newRow("minutes not limited") << "p" << 0 << 0 << 10 << 10 << 3 << 0 << int(Flow::PlanCheck::Passed) << "";
    // Five chosen against five people hits the limit; four pass.
    QTest::newRow("five of five people") << "p" << 100 << 1000 << 5 << 5 << 3 << 5
                                         << int(Flow::PlanCheck::PeopleLimit)
                                         << "The current meeting has reached the maximum number of 5 people.";
    QTest::newRow("four of five people") << "p" << 100 << 1000 << 5 << 5 << 3 << 4 << int(Flow::PlanCheck::Passed)
                                         << "";
    // With zero people left the limit is hit even with nobody chosen, and the text names the
    // total, here -1.
    QTest::newRow("no people at all") << "p" << 100 << 1000 << 0 << -1 << 3 << 0
                                      << int(Flow::PlanCheck::PeopleLimit)
                                      << "The current meeting has reached the maximum number of -1 people.";
    // A total of -1 lets ten chosen through three people left.
    QTest::newRow("people without limit") << "p" << 100 << 1000 << 3 << -1 << 3 << 10
                                          << int(Flow::PlanCheck::Passed) << "";
    // The text names the total (50), not the number left (2).
    QTest::newRow("the limit's total is named") << "p" << 100 << 1000 << 2 << 50 << 3 << 2
                                                << int(Flow::PlanCheck::PeopleLimit)
                                                << "The current meeting has reached the maximum number of 50 people.";
    QTest::newRow("no rooms") << "p" << 100 << 1000 << 10 << 10 << 0 << 0 << int(Flow::PlanCheck::NoRooms) << rooms;
    QTest::newRow("people before rooms") << "p" << 100 << 1000 << 0 << 10 << 0 << 0
                                         << int(Flow::PlanCheck::PeopleLimit)
                                         << "The current meeting has reached the maximum number of 10 people.";
}

// checkPlan and planCheckText are static; the text takes the plan too because the people message
// names the plan's total.
void tst_KvStartMeetingFlow::planChecks()
{
    QFETCH(QString, id);
    QFETCH(int, duration);
    QFETCH(int, durationAll);
    QFETCH(int, people);
    QFETCH(int, peopleAll);
    QFETCH(int, rooms);
    QFETCH(int, chosen);
    QFETCH(int, check);
    QFETCH(QString, text);
    const UserServicePlan servicePlan = plan(id, duration, durationAll, people, peopleAll, rooms);
    const Flow::PlanCheck result = Flow::checkPlan(servicePlan, chosen);
    QCOMPARE(int(result), check);
    QCOMPARE(Flow::planCheckText(result, servicePlan), text);
}

// The press only asks for the plan and shows Starting...; the check runs when the plan arrives,
// and a failure there hides the overlay, toasts and sends nothing more.
void tst_KvStartMeetingFlow::planCheckStopsThePress()
{
    KvSession::instance().currentUser()->userServicePlan = plan(QStringLiteral("p"), 100, 1000, 5, 5, 3);
    // Five attendees against a plan that allows five people.
    choose({"a", "b", "c", "d", "e"});
    QCOMPARE(m_flow->press(QStringLiteral("T"), QStringLiteral("x")), Flow::Outcome::Sent);
    QCOMPARE(m_view->busyText, QStringLiteral("Starting..."));
    m_flow->servicePlanArrived();
    QVERIFY(m_view->busyText.isEmpty());
    QCOMPARE(m_view->toasts, QStringList{"The current meeting has reached the maximum number of 5 people."});
    QCOMPARE(m_sent, QStringList{"plan"});
    // Without a plan the checks are skipped.
    KvSession::instance().currentUser()->userServicePlan.reset();
    m_flow->press(QStringLiteral("T"), QStringLiteral("x"));
    m_flow->servicePlanArrived();
    // Second round: plan, plan again, then the instant start's meeting-account query.
    QCOMPARE(m_sent.size(), 3);
    QVERIFY(m_sent.last().startsWith(QLatin1String("accounts:")));
}

// The request's start time is the picked local time in UTC as yyyy-MM-dd HH:mm; the attendee ids
// end with the user's own id only when she has a meeting account.
void tst_KvStartMeetingFlow::reservationBody_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("ownAccount");
    QTest::addColumn<QString>("startTime");
    QTest::addColumn<QString>("mediaTypes");
    QTest::addColumn<QStringList>("attendees");
    // A fixed UTC+8 offset, so 07:30 on 6 March becomes 23:30 on 5 March in UTC.
    const QTimeZone shanghai(8 * 3600);
    QTest::newRow("UTC+8 morning, video") << QDateTime(QDate(2026, 3, 6), QTime(7, 30), shanghai) << true
                                          << QStringList{"u3", "u2"} << true << "2026-03-05 23:30"
                                          << "HDVideo,Data,Voice" << QStringList{"u2", "u3", "u1"};
    // 00:05 on 1 January at UTC+8 is 16:05 on 31 December in UTC; audio media is Voice,Data.
    QTest::newRow("new year, audio, no meeting account")
        << QDateTime(QDate(2027, 1, 1), QTime(0, 5), shanghai) << false << QStringList{"u9"} << false
        << "2026-12-31 16:05" << "Voice,Data" << QStringList{"u9"};
    QTest::newRow("nobody chosen") << QDateTime(QDate(2026, 3, 6), QTime(12, 0), Qt::UTC) << true << QStringList()
                                   << true << "2026-03-06 12:00" << "HDVideo,Data,Voice" << QStringList{"u1"};
}

void tst_KvStartMeetingFlow::reservationBody()
{
    QFETCH(QDateTime, start);
    QFETCH(bool, video);
    QFETCH(QStringList, chosen);
    QFETCH(bool, ownAccount);
    QFETCH(QString, startTime);
    QFETCH(QString, mediaTypes);
    QFETCH(QStringList, attendees);
    // Clearing the meeting account leaves u1 out of the attendees.
    if (!ownAccount)
        KvSession::instance().currentUser()->meetingAccountVo = MeetingAccountVo();
    choose(chosen);
    // A picked start time in the local zone: the page's own road, from the press to the request.
    m_now = start.toLocalTime().addSecs(-3600);
    // pick takes local fields, so the fixed-offset start is converted to local time first.
    const QDateTime local = start.toLocalTime();
    QVERIFY(m_flow->pick(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
                         local.time().minute()));
    m_flow->setVideo(video);
    QCOMPARE(m_flow->press(QStringLiteral("Board"), QStringLiteral("x")), Flow::Outcome::Sent);
    QCOMPARE(m_view->busyText, QStringLiteral("Reserving..."));
    m_flow->servicePlanArrived();
    // A reservation sends plan then reserve, with no meeting-account query.
    QCOMPARE(m_sent, (QStringList{"plan", "reserve"}));
    QCOMPARE(m_request.startTime, startTime);
    QCOMPARE(m_request.subject, QStringLiteral("Board"));
    QCOMPARE(m_request.mediaTypes, mediaTypes);
    QCOMPARE(m_request.attendeeIds, attendees);
}

// The checks run in this order: engine initialised, then theme, then start time.
void tst_KvStartMeetingFlow::pressChecks_data()
{
    QTest::addColumn<bool>("initialised");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QStringList>("engine");
    // With the engine not initialised the press also calls the engine's init, and it does so
    // before looking at the empty theme.
    QTest::newRow("engine not initialised first") << false << "" << "" << int(Flow::Outcome::EngineNotInitialised)
                                                  << "Initialization is not complete. Please try again later."
                                                  << QStringList{"init"};
    QTest::newRow("empty theme") << true << "" << "" << int(Flow::Outcome::EmptyTheme)
                                 << "The conference theme cannot be empty." << QStringList();
    QTest::newRow("empty start time") << true << "T" << "" << int(Flow::Outcome::EmptyStartTime)
                                      << "The conference start time cannot be empty." << QStringList();
    QTest::newRow("sent") << true << "T" << "x" << int(Flow::Outcome::Sent) << "" << QStringList();
}

// A press that gets through its checks sends only the plan request; the rest waits for the plan.
void tst_KvStartMeetingFlow::pressChecks()
{
    QFETCH(bool, initialised);
    QFETCH(QString, theme);
    QFETCH(QString, start);
    QFETCH(int, outcome);
    QFETCH(QString, toast);
    QFETCH(QStringList, engine);
    KvSession::instance().markEngineInitialised(initialised);
    QCOMPARE(int(m_flow->press(theme, start)), outcome);
    QCOMPARE(m_view->toasts, toast.isEmpty() ? QStringList() : QStringList{toast});
    QCOMPARE(m_engine->calls, engine);
    QCOMPARE(m_sent, outcome == int(Flow::Outcome::Sent) ? QStringList{"plan"} : QStringList());
}

// An instant start is refused while a conference is in progress, yet the chosen attendees stay
// chosen.
void tst_KvStartMeetingFlow::meetingInProgressKeepsTheAttendees()
{
    choose({"a", "b"});
    KvConferenceState::instance().state = KvConferenceState::InConference;
    QCOMPARE(m_flow->press(QStringLiteral("T"), QStringLiteral("x")), Flow::Outcome::MeetingInProgress);
    QCOMPARE(m_view->toasts.size(), 1);
    QVERIFY(m_view->toasts.first().startsWith(QLatin1String("You currently have a meeting in progress.")));
    QCOMPARE(KvAttendeeSelection::shared().chosenIds(), (QStringList{"a", "b"}));
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_view->busyText.isEmpty());
    // A reservation is still allowed.
    QVERIFY(m_flow->pick(2026, 3, 6, 9, 0));
    QCOMPARE(m_flow->press(QStringLiteral("T"), QStringLiteral("x")), Flow::Outcome::Sent);
}

void tst_KvStartMeetingFlow::pressedModeIsActedOn()
{
    // Pressed as a reservation 150 s ahead; the clock turns the page to instant before the plan comes.
    QVERIFY(m_flow->pick(2026, 3, 5, 9, 3));
    QCOMPARE(m_flow->press(QStringLiteral("T"), QStringLiteral("x")), Flow::Outcome::Sent);
    // At 09:01:30 the pick is 90 s ahead, so the page turns instant, but the reservation pressed
    // earlier is still what gets sent.
    m_now = kNow.addSecs(60);
    m_flow->tick();
    QCOMPARE(m_flow->mode(), Flow::Instant);
    m_flow->servicePlanArrived();
    QCOMPARE(m_sent, (QStringList{"plan", "reserve"}));
    // A meeting-account answer now (another page asked) starts nothing.
    m_flow->meetingAccountsArrived();
    QVERIFY(m_engine->calls.isEmpty());

    // Pressed as an instant start; a new pick meanwhile does not make it a reservation.
    m_sent.clear();
    // reset drops the pick, so the page is back to an instant start.
    m_flow->reset();
    QCOMPARE(m_flow->press(QStringLiteral("T"), QStringLiteral("x")), Flow::Outcome::Sent);
    // A reservation pick after the press does not change what was pressed.
    QVERIFY(m_flow->pick(2026, 3, 6, 9, 0));
    m_flow->servicePlanArrived();
    QCOMPARE(m_sent.size(), 2);
    QVERIFY(m_sent.last().startsWith(QLatin1String("accounts:")));
}

// The create call's middle number is 2 for video and 1 for audio; an engine not signed in gets a
// login with the meeting account first, and each case leaves one pending task.
void tst_KvStartMeetingFlow::instantRoad_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QStringList>("engine");
    QTest::addColumn<int>("queued");
    QTest::newRow("engine signed in, video") << true << true << QStringList{"create:Alice 's Conference/2/801=Alice/1"}
                                             << 1;
    QTest::newRow("engine signed in, audio") << true << false
                                             << QStringList{"create:Alice 's Conference/1/801=Alice/1"} << 1;
    QTest::newRow("engine signs in first") << false << true << QStringList{"login:kv1/pw1"} << 1;
}

// The default theme is the user's name followed by " 's Conference".
void tst_KvStartMeetingFlow::instantRoad()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, video);
    QFETCH(QStringList, engine);
    QFETCH(int, queued);
    KvSession::instance().markEngineSignedIn(signedIn);
    choose({"a", "b"});
    m_flow->setVideo(video);
    QCOMPARE(Flow::defaultTheme(), QStringLiteral("Alice 's Conference"));
    QCOMPARE(m_flow->press(Flow::defaultTheme(), QStringLiteral("x")), Flow::Outcome::Sent);
    m_flow->servicePlanArrived();
    // The meeting-account query is a pretty-printed JSON object with needself set to 1.
    QCOMPARE(m_sent, (QStringList{"plan", "accounts:{\n    \"needself\": 1\n}\n"}));
    // Clearing earlier draws isolates the redraw that follows the accounts answer.
    m_drawn.clear();
    m_flow->meetingAccountsArrived();
    QCOMPARE(m_engine->calls, engine);
    QCOMPARE(int(KvConferenceState::instance().pendingTasks.size()), queued);
    // The page is back to an instant start now; the overlay waits for the conference.
    QCOMPARE(m_drawn.size(), 1);
    // The page is redrawn for now's minute, 09:00 from 09:00:30, with the instant button.
    QCOMPARE(m_drawn.first().startTimeText, QStringLiteral("2026-03-05 09:00"));
    QCOMPARE(m_drawn.first().buttonText, QStringLiteral("Start Conference"));
    QCOMPARE(m_view->busyText, QStringLiteral("Starting..."));
    // The attendees stay chosen for the backend's attendee list.
    QCOMPARE(KvAttendeeSelection::shared().chosenIds(), (QStringList{"a", "b"}));
}

// After a reservation succeeds: a toast, a chips signal, a list query, the selection emptied, the
// page moved to my meetings with Loading..., and the pick cleared back to instant.
void tst_KvStartMeetingFlow::reservationRoad()
{
    choose({"a"});
    QVERIFY(m_flow->pick(2026, 3, 6, 9, 0));
    m_flow->press(QStringLiteral("T"), QStringLiteral("x"));
    m_flow->servicePlanArrived();
    m_flow->reserved();
    QCOMPARE(m_view->toasts, QStringList{"Appointment meeting succeeded."});
    QCOMPARE(m_sent, (QStringList{"plan", "reserve", "chips", "list"}));
    QVERIFY(KvAttendeeSelection::shared().isEmpty());
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::MyMeetingsPage));
    QCOMPARE(m_view->page, int(KvNavigationState::MyMeetingsPage));
    QCOMPARE(m_view->busyText, QStringLiteral("Loading..."));
    QVERIFY(!m_flow->selectedStartTime().isValid());
    QCOMPARE(m_flow->mode(), Flow::Instant);
}

void tst_KvStartMeetingFlow::answersForOthersIgnored()
{
    // No press of this page: nothing to act on.
    m_flow->servicePlanArrived();
    m_flow->meetingAccountsArrived();
    m_flow->reserved();
    QCOMPARE(m_sent, QStringList());
    // Pressed, but another page is current when the answers come.
    m_flow->press(QStringLiteral("T"), QStringLiteral("x"));
    // Another page is current, so the plan answer and the failure are both ignored.
    KvNavigationState::instance().currentPage = KvNavigationState::JoinMeetingPage;
    m_flow->servicePlanArrived();
    m_flow->servicePlanFailed(QStringLiteral("odd"));
    // Only the press's own plan request was sent.
    QCOMPARE(m_sent, QStringList{"plan"});
    QVERIFY(m_view->toasts.isEmpty());
    // A failure on this page hides the overlay and shows the text.
    KvNavigationState::instance().currentPage = KvNavigationState::StartMeetingPage;
    m_flow->servicePlanFailed(QStringLiteral("odd"));
    QVERIFY(m_view->busyText.isEmpty());
    QCOMPARE(m_view->toasts, QStringList{"odd"});
    // A web page drives the client: no overlay.
    KvSession::instance().markWebPageConnected(true);
    m_flow->press(QStringLiteral("T"), QStringLiteral("x"));
    QVERIFY(m_view->busyText.isEmpty());
}

QTEST_MAIN(tst_KvStartMeetingFlow)
#include "tst_KvStartMeetingFlow.moc"
