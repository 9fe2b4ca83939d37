// The life of a conference as the engine reports it: results of creating and joining, the retry of
// "Common failed.", the engine's notifications, and the backend bookkeeping they cause, with
// recorders for the screen, the engine and the web page and a local backend.
#include "conference/KvConferenceBookkeeping.h"
#include "conference/KvConferenceController.h"
#include "conference/KvInvitationText.h"
#include "engine/KvEngineMessage.h"
#include "engine/KvMeetingAgentNotify.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvDirectoryLists.h"
#include "state/KvMeetingLists.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "web/KvWebRequests.h"
#include "KvSessionFakes.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvQueryMyMeetingListNetwork.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <cstring>

using namespace meetingsdkagent;

namespace {
// Backend paths whose requests the tests count and whose JSON bodies they read back.
const QString kSave = QStringLiteral("/api/oauth/v01/conferencesave.do");
const QString kAttendees = QStringLiteral("/api/oauth/v01/hparticipants.do");
const QString kTip = QStringLiteral("/api/oauth/v01/sendMeetingTip.do");
const QString kSize = QStringLiteral("/api/oauth/v01/refreshConferenceSize.do");
const QString kFinish = QStringLiteral("/api/oauth/v01/conferencefinish.do");
const QString kList = QStringLiteral("/api/oauth/v01/engineMeeting/list.do");
const QString kPlan = QStringLiteral("/api/oauth/v01/userserviceplan.do");

// A heap copy of a record, as the bridge posts it; the dispatcher frees it.
template <typename Record>
KvMessageParam posted(const Record &record)
{
    // A byte-for-byte copy, so only plain records that were value-initialised and filled with fill
    // or memset are passed here.
    void *copy = std::malloc(sizeof(Record));
    std::memcpy(copy, &record, sizeof(Record));
    return reinterpret_cast<KvMessageParam>(copy);
}

// Every other field of the state record stays zero. Tests vary only the state and the reason.
KvMessageParam stateRecord(int state, int reason)
{
    MeetingAgentConfStateInfo record{};
    record.state = state;
    record.reason = reason;
    return posted(record);
}

// Zeroes the whole field, then copies at most N - 1 characters, so the field is always terminated
// and longer text is cut. For a 16-byte field, "Weekly" leaves ten zero bytes after it.
template <std::size_t N>
void fill(char (&field)[N], const char *text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// The fixed values show up in the expected engine call strings: subject "Weekly" and kind 2 in
// "create:Weekly/2/8001=Alice/1", and id, password and name in "join:900100/123456/Alice". Any
// other type leaves the task's fields as constructed.
KvPendingTask task(int type)
{
    KvPendingTask pending;
    pending.type = type;
    if (type == KvPendingTask::CreateMeeting) {
        pending.subject = QStringLiteral("Weekly");
        pending.kind = 2;
    } else if (type == KvPendingTask::JoinMeeting) {
        pending.conferenceId = QStringLiteral("900100");
        pending.password = QStringLiteral("123456");
        pending.displayName = QStringLiteral("Alice");
    }
    return pending;
}
} // namespace

// Drives the conference controller with engine results and notifications and checks what the fake
// view, fake engine, fake web notices and local backend record. Process state is reset before each
// test.
class tst_KvConferenceLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void successResults_data();
    void successResults();
    void reportedResults_data();
    void reportedResults();
    void retryRule_data();
    void retryRule();
    void invitationResult_data();
    void invitationResult();
    void conferenceInformation();
    void conferenceState_data();
    void conferenceState();
    void meetingTip_data();
    void meetingTip();
    void meetingTimeTimerFollowsConferences_data();
    void meetingTimeTimerFollowsConferences();
    void saveSuccessByTask_data();
    void saveSuccessByTask();
    void saveFailureDropsTheCreate();
    void finishSuccessShowsTheList();
    void inviteButton_data();
    void inviteButton();
    void callInformation();
    void createOrQueue_data();
    void createOrQueue();
    void joinOrQueue_data();
    void joinOrQueue();
    void signOutForgetsQueuedConferences();
    void invitationText();

private:
    // Counts recorded requests whose path matches exactly, since init cleared the list.
    int requestsTo(const QString &path) const;
    // Returns the JSON body of the last request to the path. The result is an empty object when
    // there was none or when the body is not a JSON object.
    QJsonObject lastBodyTo(const QString &path) const;
    // Switches the session between desktop mode, where results show as toasts, and web-page mode,
    // where they are sent as notices.
    void connectWebPage(bool connected);

    KvTestCertificates m_certs;
    // Created on the first init and reused afterwards, because the certificates it serves live for
    // the whole test object.
    std::unique_ptr<KvTestHttpsServer> m_server;
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    std::unique_ptr<KvFakeWebNotices> m_web;
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
    // Each retry pause the controller asks for, in milliseconds, recorded instead of actually
    // waited.
    QList<int> m_waits;
};

void tst_KvConferenceLifecycle::init()
{
    // Clears conference state, queued tasks, navigation and web requests left by the previous
    // test.
    KvProcessState::resetForTests();
    if (!m_server)
        m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    m_server->clearRequests();
    // By default every backend call succeeds, unless a test installs a failing reply for its path.
    m_server->setDefaultReply(KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})"));
    KvSettings::instance().caFile = m_certs.caFile();
    KvSettings::instance().serverAddress = m_server->baseUrl();
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.userName = QStringLiteral("Alice");
    user.accessToken = QStringLiteral("tok");
    // The meeting account gives the engine sign-in its "login:sip-alice/pw" call, and the sip
    // number 8001 appears in the expected create calls.
    user.meetingAccountVo.account = QStringLiteral("sip-alice");
    user.meetingAccountVo.password = QStringLiteral("pw");
    user.meetingAccountVo.sip = QStringLiteral("8001");
    KvSession::instance().adoptUser(user);
    KvSession::instance().markSignedIn(true);
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_web = std::make_unique<KvFakeWebNotices>();
    // The fake is installed before the controllers are built, so every notice they send lands in
    // m_web->sent.
    KvWebPageNotices::install(m_web.get());
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    // The conference controller takes the session controller by reference, so it is built after it
    // and torn down before it.
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    m_waits.clear();
    // Replaces the blocking pause before a retry, so retry tests run at once and can count the
    // pauses.
    m_conference->setRetryWait([this](int ms) { m_waits << ms; });
}

void tst_KvConferenceLifecycle::cleanup()
{
    // The conference controller goes first because it refers to the session controller. The notice
    // fake is then uninstalled, so nothing refers to it once the next init replaces it.
    m_conference.reset();
    m_session.reset();
    KvWebPageNotices::install(nullptr);
}

int tst_KvConferenceLifecycle::requestsTo(const QString &path) const
{
    int count = 0;
    for (const KvTestRequest &request : m_server->requests())
        count += request.path == path ? 1 : 0;
    return count;
}

// Later matches overwrite earlier ones, so the last request to the path wins.
QJsonObject tst_KvConferenceLifecycle::lastBodyTo(const QString &path) const
{
    QJsonObject body;
    for (const KvTestRequest &request : m_server->requests()) {
        if (request.path == path)
            body = QJsonDocument::fromJson(request.body).object();
    }
    return body;
}

void tst_KvConferenceLifecycle::connectWebPage(bool connected)
{
    KvSession::instance().markWebPageConnected(connected);
}

// Creating or joining succeeded: the list of the user's meetings comes up, behind "Loading..." on
// the desktop.
void tst_KvConferenceLifecycle::successResults_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<bool>("listAsked");
    QTest::addColumn<int>("state");

    using namespace KvEngineMessage;
    // listAsked is false only for a create with attendees. The state column is the conference
    // state value expected afterwards.
    QTest::newRow("created") << int(CreateConfResult) << false << true << 0;
    QTest::newRow("created with attendees") << int(CreateConfWithAttendeeResult) << false << false << 0;
    QTest::newRow("joined") << int(JoinConfByIdResult) << false << true << 1;
    QTest::newRow("joined by link") << int(JoinConfByLinkResult) << false << true << 0;
    QTest::newRow("joined, web page") << int(JoinConfByIdResult) << true << true << 1;
}

void tst_KvConferenceLifecycle::successResults()
{
    QFETCH(int, id);
    QFETCH(bool, webPage);
    QFETCH(bool, listAsked);
    connectWebPage(webPage);
    // The count starts at 2, so the rows that reset it can be seen dropping to 1.
    KvConferenceState::instance().theSameTaskCount = 2;
    m_view->showBusy(QStringLiteral("Joining the meeting..."));
    // Watches the meeting list's own success signal, to prove the list answer arrived while the
    // overlay stayed as it was.
    QSignalSpy listAnswered(KvQueryMyMeetingListNetwork::instance(), &KvNetwork::requstSuccessSig);

    // A result of 0 is the success case in every row here.
    m_conference->sdkCallbackMessageSlot(id, 0, 0);

    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::MyMeetingsPage));
    QCOMPARE(m_view->page, int(KvNavigationState::MyMeetingsPage));
    QCOMPARE(m_view->busyText, webPage ? QString() : QStringLiteral("Loading..."));
    QTEST(KvConferenceState::instance().state, "state");
    if (id == KvEngineMessage::CreateConfWithAttendeeResult || id == KvEngineMessage::JoinConfByIdResult)
        QCOMPARE(KvConferenceState::instance().theSameTaskCount, 1);
    // QTRY because the list request reaches the server asynchronously. Rows that do not ask must
    // leave the count at 0.
    QTRY_COMPARE(requestsTo(kList), listAsked ? 1 : 0);
    const QJsonObject query = lastBodyTo(kList);
    if (listAsked)
        QCOMPARE(query.value(QStringLiteral("pageSize")).toInt(), 1000);
    // The list's arrival is the my-meetings page's business: the page redraws the list and ends
    // "Loading..." itself, so the controller leaves the overlay alone.
    if (listAsked) {
        QTRY_COMPARE(listAnswered.count(), 1);
        QCOMPARE(m_view->busyText, webPage ? QString() : QStringLiteral("Loading..."));
    }
    // Success shows no toast in either mode.
    QVERIFY(m_view->toasts.isEmpty());
}

// The result table: a toast on the desktop, a notice with the web error code while a page drives
// the client; codes outside the table say nothing. A create reported as failed leaves no task.
void tst_KvConferenceLifecycle::reportedResults_data()
{
    QTest::addColumn<int>("id");
    // The result is the engine's error code. The expected toasts and notices are those the fakes
    // record.
    QTest::addColumn<uint>("result");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<QStringList>("notices");

    using namespace KvEngineMessage;
    QTest::newRow("join 90001, desktop") << int(JoinConfByIdResult) << 90001u << false
                                         << QStringList{"Wait callback timeout."} << QStringList();
    QTest::newRow("join 90001, web page") << int(JoinConfByIdResult) << 90001u << true << QStringList()
                                          << QStringList{"11/0/4014"};
    QTest::newRow("join wrong password") << int(JoinConfByIdResult) << 20001u << false
                                         << QStringList{"Join conference with wrong id or password."} << QStringList();
    QTest::newRow("create 2, desktop") << int(CreateConfResult) << 2u << false << QStringList{"The param is error."}
                                       << QStringList();
    QTest::newRow("create with attendees locked, web page")
        << int(CreateConfWithAttendeeResult) << 10007u << true << QStringList() << QStringList{"10/0/4007"};
    QTest::newRow("create 90003") << int(CreateConfWithAttendeeResult) << 90003u << false
                                  << QStringList{"Valid when not login."} << QStringList();
    QTest::newRow("unknown code says nothing") << int(JoinConfByIdResult) << 12345u << false << QStringList()
                                               << QStringList();
    QTest::newRow("join by link fails") << int(JoinConfByLinkResult) << 7u << false
                                        << QStringList{"Failed to join meeting"} << QStringList();
    QTest::newRow("join by link fails, web page") << int(JoinConfByLinkResult) << 7u << true << QStringList()
                                                  << QStringList();
}

void tst_KvConferenceLifecycle::reportedResults()
{
    QFETCH(int, id);
    QFETCH(uint, result);
    QFETCH(bool, webPage);
    QFETCH(QStringList, toasts);
    connectWebPage(webPage);
    KvConferenceState &state = KvConferenceState::instance();
    // The conference starts out in a conference with one create queued, so the tests can see
    // whether a failure resets the state and drops the task.
    state.state = KvConferenceState::InConference;
    state.pendingTasks.push_back(task(KvPendingTask::CreateMeeting));
    m_view->showBusy(QStringLiteral("Starting..."));

    m_conference->sdkCallbackMessageSlot(id, result, 0);

    // Every reported result ends the busy overlay, whether or not a message is shown.
    QVERIFY(m_view->busyText.isEmpty());
    QCOMPARE(m_view->toasts, toasts);
    QTEST(m_web->sent, "notices");
    if (id == KvEngineMessage::JoinConfByIdResult)
        QCOMPARE(state.state, int(KvConferenceState::Idle));
    // A create-type result that produced a toast or a notice drops the queued create. Joins and
    // silent codes keep it: "create 2, desktop" leaves 0 tasks, and "unknown code says nothing"
    // leaves 1.
    const bool reportedCreate = id != KvEngineMessage::JoinConfByIdResult && id != KvEngineMessage::JoinConfByLinkResult
        && (!toasts.isEmpty() || !m_web->sent.isEmpty());
    QCOMPARE(state.pendingTasks.size(), reportedCreate ? std::size_t(0) : std::size_t(1));
    // No engine call is made, so none of these codes is retried.
    QVERIFY(m_engine->calls.isEmpty());
}

// "Common failed." is repeated once after a blocking pause; a second one, and every later one
// until a success, is reported. With nothing to repeat it is reported at once.
void tst_KvConferenceLifecycle::retryRule_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("countBefore");
    QTest::addColumn<int>("firstTask"); // -1: none
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<QString>("callConference");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<int>("tasksLeft");
    QTest::addColumn<int>("waits");

    const int create = KvEngineMessage::CreateConfWithAttendeeResult;
    const int join = KvEngineMessage::JoinConfByIdResult;
    const QString none;
    const QStringList nothing;
    // With the count at 1 and a create queued, the create is sent again with the task's fields,
    // the count goes to 2, the task stays queued, and one pause is taken.
    QTest::newRow("create repeated once") << create << 1 << int(KvPendingTask::CreateMeeting) << false << none
                                          << QStringList{"create:Weekly/2/8001=Alice/1"} << nothing << nothing << 2 << 1
                                          << 1;
    QTest::newRow("create at 2 reported, task dropped")
        << create << 2 << int(KvPendingTask::CreateMeeting) << false << none << nothing
        << QStringList{"Common failed."} << nothing << 2 << 0 << 0;
    QTest::newRow("create at 2, web page") << create << 2 << int(KvPendingTask::CreateMeeting) << true << none
                                           << nothing << nothing << QStringList{"10/0/4004"} << 2 << 0 << 0;
    QTest::newRow("create, nothing queued: reported at once")
        << create << 1 << -1 << false << none << nothing << QStringList{"Common failed."} << nothing << 2 << 0 << 1;
    QTest::newRow("create, a nothing task is taken out") << create << 1 << int(KvPendingTask::Nothing) << false
                                                         << none << nothing << QStringList{"Common failed."} << nothing
                                                         << 2 << 0 << 1;
    // A join retry goes to the engine too, but its task is taken out of the list, so none are
    // left.
    QTest::newRow("join repeated once") << join << 1 << int(KvPendingTask::JoinMeeting) << false << none
                                        << QStringList{"join:900100/123456/Alice"} << nothing << nothing << 2 << 0 << 1;
    QTest::newRow("join, nothing queued: reported at once")
        << join << 1 << -1 << false << none << nothing << QStringList{"Common failed."} << nothing << 2 << 0 << 1;
    QTest::newRow("join, nothing queued, a call runs") << join << 1 << -1 << false << QStringLiteral("555") << nothing
                                                       << QStringList{"There is currently a call."} << nothing << 2 << 0
                                                       << 1;
    QTest::newRow("join at 2, web page") << join << 2 << -1 << true << none << nothing << nothing
                                         << QStringList{"11/0/4004"} << 2 << 0 << 0;
    // The trailing 2 in the notice is the callMediaType set in the test, and 555 is the running
    // call's conference id.
    QTest::newRow("join at 2, web page, a call runs") << join << 2 << -1 << true << QStringLiteral("555") << nothing
                                                      << nothing << QStringList{"16/0/4019/555/2"} << 2 << 0 << 0;
    QTest::newRow("join at 2 leaves a create alone") << join << 2 << int(KvPendingTask::CreateMeeting) << false
                                                     << none << nothing << QStringList{"Common failed."} << nothing << 2
                                                     << 1 << 0;
}

void tst_KvConferenceLifecycle::retryRule()
{
    QFETCH(int, id);
    QFETCH(int, countBefore);
    QFETCH(int, firstTask);
    QFETCH(bool, webPage);
    QFETCH(QString, callConference);
    QFETCH(QStringList, toasts);
    connectWebPage(webPage);
    KvConferenceState &state = KvConferenceState::instance();
    // The count is set before the result arrives: 1 means no retry has happened yet, and 2 means
    // one already has.
    state.theSameTaskCount = countBefore;
    state.callConferenceId = callConference;
    state.callMediaType = 2;
    if (firstTask >= 0)
        state.pendingTasks.push_back(task(firstTask));

    // Result 1 is the "Common failed." code in every row.
    m_conference->sdkCallbackMessageSlot(id, 1, 0);

    QTEST(m_engine->calls, "engineCalls");
    QCOMPARE(m_view->toasts, toasts);
    QTEST(m_web->sent, "notices");
    QTEST(state.theSameTaskCount, "countAfter");
    QTEST(int(state.pendingTasks.size()), "tasksLeft");
    QTEST(int(m_waits.size()), "waits");
    // Every recorded pause is 2000 ms, including the pauses taken before reporting at once.
    for (int wait : qAsConst(m_waits))
        QCOMPARE(wait, 2000);
}

void tst_KvConferenceLifecycle::invitationResult_data()
{
    QTest::addColumn<uint>("result");
    QTest::addColumn<QString>("toast");
    QTest::newRow("sent") << 0u << "Invitation sent";
    QTest::newRow("failed") << 3u << "Invitation failed";
}

void tst_KvConferenceLifecycle::invitationResult()
{
    QFETCH(uint, result);
    QFETCH(QString, toast);
    // The web page is connected, yet the invitation result still shows as a toast.
    connectWebPage(true); // shown in either case
    m_view->showBusy(QStringLiteral("Loading..."));
    m_conference->sdkCallbackMessageSlot(KvEngineMessage::InviteResult, result, 0);
    // The invitation result clears the busy overlay in both rows.
    QVERIFY(m_view->busyText.isEmpty());
    QCOMPARE(m_view->toasts, QStringList{toast});
}

// The conference information is read field by field, each up to its terminator or its end, and
// the conference is saved with the backend.
void tst_KvConferenceLifecycle::conferenceInformation()
{
    MeetingAgentConfInfo record{};
    fill(record.subject, "Weekly");
    std::memset(record.confId, '7', sizeof record.confId); // all 16 bytes used, no terminator
    record.mediaType = 2;
    fill(record.chairPassword, "chair");
    // The guest password field is filled completely, with no terminator, like the conference id.
    std::memset(record.guestPassword, '3', sizeof record.guestPassword);
    fill(record.joinLink, "https://meet/7");

    // The record goes through the same posted-message path as the engine's notifications.
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfInfo, 0, posted(record));

    const KvConferenceState &state = KvConferenceState::instance();
    // All 16 bytes are read even though no terminator follows. The next field's contents must not
    // leak into the id.
    QCOMPARE(state.conferenceInfo.conferenceId, QString(16, QLatin1Char('7')));
    QCOMPARE(state.conferenceInfo.guestPassword, QString(32, QLatin1Char('3')));
    QCOMPARE(state.conferenceInfo.subject, QStringLiteral("Weekly"));
    QCOMPARE(state.conferenceInfo.chairPassword, QStringLiteral("chair"));
    QCOMPARE(state.conferenceInfo.mediaType, 2);
    QCOMPARE(state.currentConferenceId, QString(16, QLatin1Char('7')));
    // The conference information minimises the client's window, as the fake records.
    QVERIFY(m_view->calls.contains(QStringLiteral("minimize")));
    // The save request carries the conference id read from the record, and a refresh of the
    // meeting list follows it.
    QTRY_COMPARE(requestsTo(kSave), 1);
    QCOMPARE(lastBodyTo(kSave).value(QStringLiteral("conferenceid")).toString(), QString(16, QLatin1Char('7')));
    QTRY_COMPARE(requestsTo(kList), 1);
}

// The engine's conference state record, by state and reason.
void tst_KvConferenceLifecycle::conferenceState_data()
{
    QTest::addColumn<int>("engineState");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<QStringList>("notices");
    // The request column names the one backend call expected: the size refresh when the user left,
    // the finish when the conference ended, none otherwise.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("viewCalls");

    const QStringList none;
    QTest::newRow("connected") << 1 << 0 << false << 1 << none << none << QString()
                               << QStringList{"minimize"};
    QTest::newRow("left") << 0 << 0 << false << 3 << none << none << kSize << QStringList{"showWindow", "page:4"};
    QTest::newRow("left, web page") << 0 << 0 << true << 3 << none << QStringList{"6/0/4001"} << kSize
                                    << QStringList{"page:4"};
    QTest::newRow("ended") << 0 << 1 << false << 4 << none << none << kFinish
                           << QStringList{"showWindow", "busy:Loading..."};
    QTest::newRow("hung up by chairman") << 0 << 2 << false << 6 << QStringList{"Hang up by chairman."} << none
                                         << QString() << none;
    QTest::newRow("session timer") << 0 << 3 << false << 7 << QStringList{"Session timer timeout."} << none
                                   << QString() << none;
    QTest::newRow("no stream") << 0 << 4 << false << 8 << QStringList{"No stream."} << none << QString() << none;
    QTest::newRow("resources run out, web page") << 0 << 5 << true << 9 << none << QStringList{"6/0/4001"}
                                                 << QString() << none;
    // Reason 7 changes nothing: the state stays at 1 and no message, request or view call follows.
    QTest::newRow("reason 7: nothing") << 0 << 7 << false << 1 << none << none << QString() << none;
}

void tst_KvConferenceLifecycle::conferenceState()
{
    QFETCH(int, engineState);
    QFETCH(int, reason);
    QFETCH(bool, webPage);
    QFETCH(QString, request);
    connectWebPage(webPage);
    KvConferenceState &state = KvConferenceState::instance();
    state.state = KvConferenceState::InConference;
    state.currentConferenceId = QStringLiteral("777");
    // A running call's id is set beforehand, so the test can check that every state record clears
    // it.
    state.callConferenceId = QStringLiteral("555");

    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfState, 0, stateRecord(engineState, reason));

    QTEST(state.state, "state");
    QTEST(m_view->toasts, "toasts");
    QTEST(m_web->sent, "notices");
    QTEST(m_view->calls, "viewCalls");
    QVERIFY(state.callConferenceId.isEmpty());
    // The requested path carries the current conference id "777" in its body.
    for (const QString &path : {kSize, kFinish}) {
        if (path == request) {
            QTRY_COMPARE(requestsTo(path), 1);
            QCOMPARE(lastBodyTo(path).value(QStringLiteral("conferenceid")).toString(), QStringLiteral("777"));
        }
    }
    // A short wait, so that a stray request to the other path would have time to arrive and be
    // counted.
    QTest::qWait(50);
    for (const QString &path : {kSize, kFinish})
        QCOMPARE(requestsTo(path), path == request ? 1 : 0);
}

// The tip tells the invited about a connected conference: the meeting accounts on the desktop, the
// page's people for a web create, nobody for a web join (the page only hears of it).
void tst_KvConferenceLifecycle::meetingTip_data()
{
    // pending chooses the setup: "none" is the desktop with meeting accounts, "create" and "join"
    // are web requests, and "empty" has neither accounts nor a web request.
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QStringList>("userIds");
    QTest::addColumn<QStringList>("notices");

    QTest::newRow("desktop") << "none" << QStringList{"a1", "a2"} << QStringList{"6/1/4001"};
    QTest::newRow("web create") << "create" << QStringList{"w1", "w2", "w3"} << QStringList{"6/1/4001"};
    QTest::newRow("web join: notice only") << "join" << QStringList() << QStringList{"6/1/4001"};
    QTest::newRow("nobody to tell") << "empty" << QStringList() << QStringList();
}

void tst_KvConferenceLifecycle::meetingTip()
{
    QFETCH(QString, pending);
    QFETCH(QStringList, userIds);
    // The web page counts as connected only for a web create or a web join.
    connectWebPage(pending == QLatin1String("create") || pending == QLatin1String("join"));
    // The two meeting accounts a1 and a2 are the desktop's people to tell. They are added in the
    // web rows too, but there the page's request decides.
    if (pending != QLatin1String("empty")) {
        for (const char *id : {"a1", "a2"}) {
            auto account = std::make_unique<MeetingAccountVo>();
            account->userId = QString::fromLatin1(id);
            KvMeetingLists::instance().meetingAccounts.push_back(std::move(account));
        }
    }
    KvWebRequests &web = KvWebRequests::instance();
    if (pending == QLatin1String("create")) {
        web.create = KvWebRequests::Create{};
        web.create->userIds = QStringList{"w1", "w2", "w3"};
    } else if (pending == QLatin1String("join")) {
        web.join = KvWebRequests::Join{};
    }
    // The conference id and the guest password become the tip's meetingId and meetingPassword.
    KvConferenceState::ConferenceInfo &info = KvConferenceState::instance().conferenceInfo;
    info.conferenceId = QStringLiteral("777");
    info.guestPassword = QStringLiteral("guest");

    // State 1 with reason 0 is the connected record.
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfState, 0, stateRecord(1, 0));

    QTEST(m_web->sent, "notices");
    // The meeting list is asked in every row.
    QTRY_COMPARE(requestsTo(kList), 1);
    // The two requests may reach the server in either order.
    if (userIds.isEmpty()) {
        // Waits briefly, so a tip sent by mistake would have reached the server and shown in the
        // count.
        QTest::qWait(50);
        QCOMPARE(requestsTo(kTip), 0);
    } else {
        QTRY_COMPARE(requestsTo(kTip), 1);
        const QJsonObject tip = lastBodyTo(kTip);
        QCOMPARE(tip.value(QStringLiteral("userIdList")).toArray(), QJsonArray::fromStringList(userIds));
        QCOMPARE(tip.value(QStringLiteral("meetingId")).toString(), QStringLiteral("777"));
        QCOMPARE(tip.value(QStringLiteral("meetingPassword")).toString(), QStringLiteral("guest"));
    }
}

void tst_KvConferenceLifecycle::meetingTimeTimerFollowsConferences_data()
{
    QTest::addColumn<QString>("recoveryMode");
    QTest::addColumn<int>("endReason");
    QTest::addColumn<bool>("runsAtStart");
    QTest::addColumn<bool>("runsInConference");
    QTest::addColumn<bool>("runsAfter");

    // Under "2" the timer starts with the conference and stops when it ends, whether the user left
    // or the conference ended. "1" runs from construction and is never stopped, "0" never runs.
    QTest::newRow("2, left") << "2" << 0 << false << true << false;
    QTest::newRow("2, ended") << "2" << 1 << false << true << false;
    QTest::newRow("1: from start, never stopped") << "1" << 1 << true << true << true;
    QTest::newRow("0: never") << "0" << 0 << false << false << false;
}

void tst_KvConferenceLifecycle::meetingTimeTimerFollowsConferences()
{
    QFETCH(QString, recoveryMode);
    QFETCH(int, endReason);
    // The mode is set before a new controller is built, since the row "1: from start, never
    // stopped" expects the timer already running right after construction.
    KvSettings::instance().recoveryMode = recoveryMode;
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    QTimer *timer = m_conference->meetingTimeTimer();
    QTEST(timer->isActive(), "runsAtStart");
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfState, 0, stateRecord(1, 0));
    QTEST(timer->isActive(), "runsInConference");
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfState, 0, stateRecord(0, endReason));
    QTEST(timer->isActive(), "runsAfter");
}

// A saved conference gets its attendees: the picked ones for the start page's create, the page's
// people for a web create; the create then leaves the list.
void tst_KvConferenceLifecycle::saveSuccessByTask_data()
{
    QTest::addColumn<int>("firstTask"); // -1: none
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("sentIds");
    QTest::addColumn<int>("tasksLeft");

    QTest::newRow("start page, two picked") << int(KvPendingTask::CreateMeeting) << QStringList{"p1", "p2"}
                                            << QStringList{"p1", "p2"} << 0;
    QTest::newRow("start page, nobody picked") << int(KvPendingTask::CreateMeeting) << QStringList() << QStringList()
                                               << 0;
    QTest::newRow("web create") << int(KvPendingTask::WebCreate) << QStringList() << QStringList{"w1"} << 0;
    QTest::newRow("a join waits: nothing") << int(KvPendingTask::JoinMeeting) << QStringList{"p1"} << QStringList()
                                           << 1;
    QTest::newRow("empty list: nothing") << -1 << QStringList{"p1"} << QStringList() << 0;
}

void tst_KvConferenceLifecycle::saveSuccessByTask()
{
    QFETCH(int, firstTask);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, sentIds);
    KvConferenceState &state = KvConferenceState::instance();
    // The current conference id is the one the attendees request must carry.
    state.currentConferenceId = QStringLiteral("777");
    if (firstTask >= 0)
        state.pendingTasks.push_back(task(firstTask));
    m_view->chosenIds = chosen;
    // A web create with w1 is set in every row, but its people are sent only when a WebCreate task
    // is first in the list.
    KvWebRequests::instance().create = KvWebRequests::Create{};
    KvWebRequests::instance().create->userIds = QStringList{"w1"};

    // Calls the save-success slot directly, without going through a backend answer.
    m_conference->bookkeeping()->slotConferenceSaveSuccess(QStringLiteral("Conference save successed."));

    QTEST(int(state.pendingTasks.size()), "tasksLeft");
    // Rows that send nothing wait briefly and then require that no attendee request reached the
    // server.
    if (sentIds.isEmpty()) {
        QTest::qWait(50);
        QCOMPARE(requestsTo(kAttendees), 0);
        return;
    }
    QTRY_COMPARE(requestsTo(kAttendees), 1);
    const QJsonObject body = lastBodyTo(kAttendees);
    QCOMPARE(body.value(QStringLiteral("participants")).toArray(), QJsonArray::fromStringList(sentIds));
    QCOMPARE(body.value(QStringLiteral("conferenceid")).toString(), QStringLiteral("777"));
    // The attendees' answer clears the selection.
    QTRY_VERIFY(m_view->calls.contains(QStringLiteral("clearSelection")));
}

void tst_KvConferenceLifecycle::saveFailureDropsTheCreate()
{
    // The save answers with a result code of 300, which the controller treats as a failure.
    m_server->setReply(kSave, KvTestReply::json(R"({"resultCode":300,"resultMessage":"no such conference"})"));
    KvConferenceState::instance().pendingTasks.push_back(task(KvPendingTask::CreateMeeting));
    MeetingAgentConfInfo record{};
    fill(record.confId, "777");
    m_view->showBusy(QStringLiteral("Starting..."));
    // The conference information triggers the save, and the failing answer drops the queued create
    // and clears the busy overlay.
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::ConfInfo, 0, posted(record));
    QTRY_VERIFY(KvConferenceState::instance().pendingTasks.empty());
    QVERIFY(m_view->busyText.isEmpty());
    // The next engine sign-in creates nothing.
    m_conference->runFirstPendingTask();
    // With the create gone, running the first pending task calls nothing on the engine.
    QCOMPARE(m_engine->calls, QStringList());
}

void tst_KvConferenceLifecycle::finishSuccessShowsTheList()
{
    // In web-page mode a finished conference sends the same notice as leaving one, and the
    // my-meetings page comes up with a fresh list.
    connectWebPage(true);
    m_conference->bookkeeping()->slotConferenceFinishSuccess(QStringLiteral("ok"));
    QCOMPARE(m_web->sent, QStringList{"6/0/4001"});
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::MyMeetingsPage));
    QCOMPARE(m_view->page, int(KvNavigationState::MyMeetingsPage));
    QTRY_COMPARE(requestsTo(kList), 1);
}

// The engine toolbar's invite button carries two numbers, not a record: nothing is freed.
void tst_KvConferenceLifecycle::inviteButton_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("opens");
    QTest::newRow("invite") << 0u << true;
    QTest::newRow("another button") << 1u << false;
}

void tst_KvConferenceLifecycle::inviteButton()
{
    QFETCH(uint, value);
    QFETCH(bool, opens);
    KvDirectoryLists &directory = KvDirectoryLists::instance();
    // One relation user is present beforehand, so that clearing the list on opening can be seen.
    directory.relationUsers.push_back(std::make_unique<UserInfo>());

    // Value 0 is the invite button in these rows. 0x1234 is passed in the place of a record
    // pointer.
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::CustomButtonClicked, value, 0x1234);

    QCOMPARE(m_view->calls.contains(QStringLiteral("inviteDialog")), opens);
    QCOMPARE(directory.relationUsers.empty(), opens);
    // Opening the invite dialog also asks the service plan, with an empty JSON body. Other buttons
    // ask nothing.
    QTRY_COMPARE(requestsTo(kPlan), opens ? 1 : 0);
    if (opens)
        QCOMPARE(lastBodyTo(kPlan), QJsonObject());
}

void tst_KvConferenceLifecycle::callInformation()
{
    connectWebPage(true);
    MeetingAgentCallInfo record{};
    record.mediaType = 1;
    // Fills all 16 bytes of the call's conference id, with no terminator.
    std::memset(record.confId, '5', sizeof record.confId);
    m_conference->sdkPostNotifyMessageSlot(KvEngineMessage::CallInfo, 0, posted(record));
    const QString id(16, QLatin1Char('5'));
    QCOMPARE(KvConferenceState::instance().callConferenceId, id);
    QCOMPARE(KvConferenceState::instance().callMediaType, 1);
    // The notice carries the whole 16-character id and the media type 1 from the record.
    QCOMPARE(m_web->sent, QStringList{QStringLiteral("16/0/4019/%1/1").arg(id)});
    QTRY_COMPARE(requestsTo(kList), 1);
}

// "Create now or queue": the create always waits in the list for its save.
void tst_KvConferenceLifecycle::createOrQueue_data()
{
    QTest::addColumn<bool>("engineSignedIn");
    QTest::addColumn<bool>("meetingAccount");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("tasks");

    // Signed in with an account, the create goes to the engine and still waits in the list.
    // Without an account nothing is queued. Not signed in, the engine sign-in starts and the
    // create waits for it, and with no account the create still waits.
    QTest::newRow("engine signed in") << true << true << QStringList{"create:Weekly/1/8001=Alice/1"} << 1;
    QTest::newRow("engine signed in, no meeting account") << true << false << QStringList() << 0;
    QTest::newRow("engine not signed in") << false << true << QStringList{"login:sip-alice/pw"} << 1;
    QTest::newRow("engine not signed in, no meeting account") << false << false << QStringList() << 1;
}

void tst_KvConferenceLifecycle::createOrQueue()
{
    QFETCH(bool, engineSignedIn);
    QFETCH(bool, meetingAccount);
    KvSession::instance().markEngineSignedIn(engineSignedIn);
    // Clearing only the account name is enough for the controller to treat the user as having no
    // meeting account.
    if (!meetingAccount)
        KvSession::instance().currentUser()->meetingAccountVo.account.clear();
    // Kind 1 appears as the "/1/" after the subject in the expected create call.
    m_conference->createOrQueue(QStringLiteral("Weekly"), 1);
    QTEST(m_engine->calls, "engineCalls");
    QTEST(int(KvConferenceState::instance().pendingTasks.size()), "tasks");
    if (!KvConferenceState::instance().pendingTasks.empty())
        QCOMPARE(KvConferenceState::instance().pendingTasks.front().type, int(KvPendingTask::CreateMeeting));
}

// "Join now or queue": exactly one task and one engine sign-in when the engine is not signed in.
void tst_KvConferenceLifecycle::joinOrQueue_data()
{
    QTest::addColumn<bool>("engineSignedIn");
    QTest::addColumn<bool>("meetingAccount");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("tasks");

    QTest::newRow("engine signed in") << true << true << QStringList{"join:900100/123456/Alice"} << 0;
    QTest::newRow("engine not signed in") << false << true << QStringList{"login:sip-alice/pw"} << 1;
    // Without a meeting account no engine sign-in is tried, and the join goes to the engine at
    // once with nothing queued.
    QTest::newRow("no meeting account: tried at once") << false << false << QStringList{"join:900100/123456/Alice"}
                                                       << 0;
}

void tst_KvConferenceLifecycle::joinOrQueue()
{
    QFETCH(bool, engineSignedIn);
    QFETCH(bool, meetingAccount);
    KvSession::instance().markEngineSignedIn(engineSignedIn);
    if (!meetingAccount)
        KvSession::instance().currentUser()->meetingAccountVo.account.clear();
    m_conference->joinOrQueue(QStringLiteral("900100"), QStringLiteral("123456"), QStringLiteral("Alice"));
    QTEST(m_engine->calls, "engineCalls");
    QTEST(int(KvConferenceState::instance().pendingTasks.size()), "tasks");
    if (KvConferenceState::instance().pendingTasks.empty())
        return;
    // The sign-in result runs the queued join.
    m_engine->calls.clear();
    // A successful sign-in result renames the engine user to the queued display name before
    // joining, then takes the join out of the list.
    m_conference->sdkCallbackMessageSlot(KvEngineMessage::LoginResult, 0, 0);
    QCOMPARE(m_engine->calls, (QStringList{"rename:Alice", "join:900100/123456/Alice"}));
    QVERIFY(KvConferenceState::instance().pendingTasks.empty());
}

void tst_KvConferenceLifecycle::signOutForgetsQueuedConferences()
{
    auto &tasks = KvConferenceState::instance().pendingTasks;
    tasks.push_back(task(KvPendingTask::CreateMeeting));
    tasks.push_back(task(KvPendingTask::JoinMeeting));
    // Signing out locally empties the list of queued creates and joins, so a later sign-in runs
    // none of them.
    m_session->signOutLocally();
    QVERIFY(tasks.empty());
}

// The copied invitation reads back to its meeting; a subject with markers stays as typed.
void tst_KvConferenceLifecycle::invitationText()
{
    // The "%1" and "%2" in the subject are not filled in. The subject is followed directly by the
    // invitation text with no separator, as the expected string shows.
    const QString text = KvInvitationText::build(QStringLiteral("Plan %1 and %2"), QStringLiteral("900100"),
                                                 QStringLiteral("4321"));
    QCOMPARE(text, QStringLiteral("Plan %1 and %2Invite you to the meeting:\nID:900100\npassword:4321\n"
                                  "Copy this description and go to the [join meeting] page to open it"));
    const auto meeting = KvInvitationText::parse(text);
    QVERIFY(meeting);
    QCOMPARE(meeting->conferenceId, QStringLiteral("900100"));
    QCOMPARE(meeting->password, QStringLiteral("4321"));
    // A bare id without the invitation lines parses to nothing.
    QVERIFY(!KvInvitationText::parse(QStringLiteral("900100")));
    // A subject that looks like an ID line does not take the ID's place.
    const auto tricky = KvInvitationText::parse(
        KvInvitationText::build(QStringLiteral("ID:42 review"), QStringLiteral("900100"), QStringLiteral("4321")));
    QVERIFY(tricky);
    QCOMPARE(tricky->conferenceId, QStringLiteral("900100"));
    QCOMPARE(tricky->password, QStringLiteral("4321"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_KvConferenceLifecycle)
#include "tst_KvConferenceLifecycle.moc"
