// The engine message dispatch, the conference tasks waiting for the engine's sign-in, and the
// meeting-time reports, with recorders for the screen and the engine.
#include "conference/KvConferenceBookkeeping.h"
#include "conference/KvConferenceController.h"
#include "state/KvConferenceState.h"
#include "engine/KvEngineMessage.h"
#include "engine/KvMeetingAgentNotify.h"
#include "KvNetwork.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "session/KvSessionController.h"
#include "KvSessionFakes.h"
#include "state/KvSettings.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "web/KvWebRequests.h"

#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <cstring>

// Lets KvPendingTask be used as a QTest data column in firstPendingTask_data.
Q_DECLARE_METATYPE(KvPendingTask)

class tst_KvConferenceController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void callbacksReachTheSession_data();
    void callbacksReachTheSession();
    void notificationsReachTheSession();
    void firstPendingTask_data();
    void firstPendingTask();
    void engineSignInRunsTheFirstTask();
    void meetingTimeTimer_data();
    void meetingTimeTimer();

private:
    void makeControllers();

    // Lives for the whole run; the HTTPS server is built from it once and reused.
    KvTestCertificates m_certs;
    // Created lazily in the first init and reused afterwards, with its request log cleared before
    // each test.
    std::unique_ptr<KvTestHttpsServer> m_server;
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    // Held by value, unlike the other doubles, so the same caches object survives every
    // makeControllers call.
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
};

void tst_KvConferenceController::init()
{
    // Runs before anything else so each test starts from process state reset for tests, before the
    // session user is adopted again.
    KvProcessState::resetForTests();
    if (!m_server)
        m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    m_server->clearRequests();
    // Any path without its own reply answers success, so background requests such as the
    // meeting-time report succeed.
    m_server->setDefaultReply(KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})"));
    // The client is pointed at the local server and given the test certificate authority to check
    // it against.
    KvSettings::instance().caFile = m_certs.caFile();
    KvSettings::instance().serverAddress = m_server->baseUrl();
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.userName = QStringLiteral("Alice");
    user.meetingAccountVo.account = QStringLiteral("sip-alice");
    user.meetingAccountVo.password = QStringLiteral("pw");
    user.meetingAccountVo.sip = QStringLiteral("8001");
    // The session gets a user with a meeting account, so the controllers built next can sign the
    // engine in with sip-alice/pw.
    KvSession::instance().adoptUser(user);
    makeControllers();
}

void tst_KvConferenceController::makeControllers()
{
    // The conference controller is destroyed before the session controller it was built on, then
    // both are rebuilt on fresh view and engine doubles.
    m_conference.reset();
    m_session.reset();
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    // Zero delays keep repeated engine calls from slowing the tests.
    m_session->setRetryDelays(0, 0);
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
}

void tst_KvConferenceController::cleanup()
{
    // Same order as in makeControllers: the conference controller goes before the session
    // controller.
    m_conference.reset();
    m_session.reset();
}

void tst_KvConferenceController::callbacksReachTheSession_data()
{
    // Columns: the engine message id, its result code, the engine calls expected afterwards, and
    // the exit status, where -1 means the process was not asked to exit.
    QTest::addColumn<int>("id");
    QTest::addColumn<uint>("result");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("exitStatus");

    using namespace KvEngineMessage;
    // An init result configures the engine and signs it in with the meeting account and password
    // set in init.
    QTest::newRow("initialised") << int(InitResult) << 0u << QStringList{"config", "login:sip-alice/pw"} << -1;
    QTest::newRow("exit done") << int(ExitResult) << 0u << QStringList() << 0;
    // A failed exit result still ends the process with status 0.
    QTest::newRow("exit failed still ends") << int(ExitResult) << 7u << QStringList() << 0;
    // A sign-in result renames the engine user to the session's display name.
    QTest::newRow("signed in") << int(LoginResult) << 0u << QStringList{"rename:Alice"} << -1;
    QTest::newRow("signed out") << int(LogoutResult) << 0u << QStringList() << -1;
    // Results without a handler leave engine and view untouched.
    QTest::newRow("language set: ignored") << int(SetLanguageResult) << 0u << QStringList() << -1;
    QTest::newRow("hands up: ignored") << int(HandsUpResult) << 1u << QStringList() << -1;
}

void tst_KvConferenceController::callbacksReachTheSession()
{
    QFETCH(int, id);
    QFETCH(uint, result);
    // The sign-in result carries its reason text as a heap copy the dispatcher frees.
    KvMessageParam param = 0;
    if (id == KvEngineMessage::LoginResult) {
        // Eight bytes hold the short reason text with its terminator.
        char *copy = static_cast<char *>(std::malloc(8));
        std::strcpy(copy, "OK");
        param = reinterpret_cast<KvMessageParam>(copy);
    }
    m_conference->sdkCallbackMessageSlot(id, result, param);
    QTEST(m_engine->calls, "engineCalls");
    QTEST(m_view->exitStatus, "exitStatus");
}

void tst_KvConferenceController::notificationsReachTheSession()
{
    KvSession &session = KvSession::instance();
    // Both engine flags start set so the disconnect notification visibly clears both of them.
    session.markEngineInitialised(true);
    session.markEngineSignedIn(true);
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::EngineDisconnected, 0, 0);
    QCOMPARE(m_view->toasts, QStringList{"Sdk Disconnected"});
    QVERIFY(!session.sdkInitialised());
    QVERIFY(!session.sdkSignedIn());

    // Sign-in elsewhere is observed through the conference state the session controller sets.
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::SignedInElsewhere, 0, 0);
    QCOMPARE(KvConferenceState::instance().state, int(KvConferenceState::SignedInElsewhere));

    // A record-carrying notification this dispatcher does not handle is still freed.
    void *record = std::calloc(1, meetingsdkagent::notifyRecordSize(KvEngineMessage::ConfState));
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfState, 0, reinterpret_cast<KvMessageParam>(record));
    // No engine call shows the notification was only released, not acted on.
    QCOMPARE(m_engine->calls, QStringList());
}

void tst_KvConferenceController::firstPendingTask_data()
{
    // tasksLeft counts the queue after one run; each row queues its task ahead of an untouched
    // default task, so 2 means the first task stayed and 1 means it was removed.
    QTest::addColumn<KvPendingTask>("task");
    QTest::addColumn<bool>("withMeetingAccount");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("tasksLeft");

    // A default-constructed task is type 0, which is removed without any engine call.
    KvPendingTask nothing;
    KvPendingTask create;
    create.type = KvPendingTask::CreateMeeting;
    create.subject = QStringLiteral("Weekly");
    create.kind = 1;
    KvPendingTask join;
    join.type = KvPendingTask::JoinMeeting;
    join.conferenceId = QStringLiteral("900100");
    join.password = QStringLiteral("123456");
    join.displayName = QStringLiteral("Alice");
    KvPendingTask webCreate;
    webCreate.type = KvPendingTask::WebCreate;
    KvPendingTask webJoin;
    webJoin.type = KvPendingTask::WebJoin;
    KvPendingTask webSignIn;
    webSignIn.type = KvPendingTask::WebSignIn;

    QTest::newRow("0 leaves at once") << nothing << true << QStringList() << 1;
    // The member map holds one entry, the user's sip number mapped to the display name, and the
    // trailing 1 is the flag passed to creatMeetingWithMembers.
    QTest::newRow("1 creates, stays") << create << true << QStringList{"create:Weekly/1/8001=Alice/1"} << 2;
    // Without a meeting account the create task neither calls the engine nor leaves the queue.
    QTest::newRow("1 without meeting account waits") << create << false << QStringList() << 2;
    QTest::newRow("2 joins, leaves") << join << true << QStringList{"join:900100/123456/Alice"} << 1;
    // Web tasks take their details from KvWebRequests: the create request supplies subject Web and
    // kind 0, the join request conference 700, password pp and name Guest.
    QTest::newRow("3 creates the web meeting, stays") << webCreate << true << QStringList{"create:Web/0/8001=Alice/1"} << 2;
    QTest::newRow("4 joins the web meeting, leaves") << webJoin << true << QStringList{"join:700/pp/Guest"} << 1;
    // The web sign-in task is dropped from the queue and also clears the stored web sign-in
    // request.
    QTest::newRow("5 discards the web sign-in") << webSignIn << true << QStringList() << 1;
}

void tst_KvConferenceController::firstPendingTask()
{
    QFETCH(KvPendingTask, task);
    QFETCH(bool, withMeetingAccount);
    if (!withMeetingAccount)
        KvSession::instance().currentUser()->meetingAccountVo.account.clear();
    KvWebRequests &web = KvWebRequests::instance();
    // Only the subject Web and kind 0 show up in the expected create call.
    web.create = KvWebRequests::Create{QString(), QString(), QString(), {}, {}, QStringLiteral("Web"), 0};
    web.join = KvWebRequests::Join{QString(), QString(), QString(), QStringLiteral("Guest"), QStringLiteral("700"),
                                   QStringLiteral("pp")};
    // An engaged but empty sign-in request, so the end of the test can see whether the run cleared
    // it.
    web.signIn = KvWebRequests::SignIn{};
    auto &tasks = KvConferenceState::instance().pendingTasks;
    tasks.push_back(task);
    tasks.push_back(KvPendingTask{}); // the next one stays untouched

    m_conference->runFirstPendingTask();

    QTEST(m_engine->calls, "engineCalls");
    QTEST(int(tasks.size()), "tasksLeft");
    // Every task type except WebSignIn leaves the stored web sign-in request in place.
    QCOMPARE(web.signIn.has_value(), task.type != KvPendingTask::WebSignIn);
}

void tst_KvConferenceController::engineSignInRunsTheFirstTask()
{
    // Only the conference id is set, so password and display name reach the engine empty, as in
    // join:900100//.
    KvPendingTask join;
    join.type = KvPendingTask::JoinMeeting;
    join.conferenceId = QStringLiteral("900100");
    KvConferenceState::instance().pendingTasks.push_back(join);
    // A zero param means no reason text; the sign-in result renames first, then runs the queued
    // join, which empties the queue.
    m_conference->sdkCallbackMessageSlot(KvEngineMessage::LoginResult, 0, 0);
    QCOMPARE(m_engine->calls, (QStringList{"rename:Alice", "join:900100//"}));
    QVERIFY(KvConferenceState::instance().pendingTasks.empty());
}

void tst_KvConferenceController::meetingTimeTimer_data()
{
    QTest::addColumn<QString>("recoveryMode");
    QTest::addColumn<bool>("runsFromStart");

    // Mode 1 starts the timer as soon as the controller is built; mode 2 and any other value leave
    // it stopped at construction.
    QTest::newRow("1: from start") << "1" << true;
    QTest::newRow("2: only in conferences") << "2" << false;
    QTest::newRow("other: never") << "0" << false;
}

void tst_KvConferenceController::meetingTimeTimer()
{
    QFETCH(QString, recoveryMode);
    KvSettings::instance().recoveryMode = recoveryMode;
    // Rebuilt after setting the mode, because the timer's start is decided when the controller is
    // constructed.
    makeControllers();
    QTEST(m_conference->meetingTimeTimer()->isActive(), "runsFromStart");
    // The interval is 180000 ms, three minutes, in every mode.
    QCOMPARE(m_conference->meetingTimeTimer()->interval(), 180000);

    // Reported only while signed in.
    m_conference->bookkeeping()->slotUpdateMeetingTime();
    KvSession::instance().markSignedIn(true);
    m_conference->bookkeeping()->slotUpdateMeetingTime();
    // Counts update-time requests in the server log; QTRY_COMPARE keeps the event loop running
    // until the asynchronous request has arrived.
    const auto updates = [this] {
        int count = 0;
        for (const KvTestRequest &request : m_server->requests())
            count += request.path == QLatin1String("/api/oauth/v01/updateTime.do") ? 1 : 0;
        return count;
    };
    QTRY_COMPARE(updates(), 1);
}

QTEST_GUILESS_MAIN(tst_KvConferenceController)
#include "tst_KvConferenceController.moc"
