// The web command handler with a real page (QWebSocket on loopback), the real session controller
// against a local backend, and recorders for the screen and the engine: every command and notice,
// the token rules, the refusals during a conference, the exact bytes sent, garbage, two pages, the
// origin rules and the second port.
#include "KvSessionFakes.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvWebSocketServerManager.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "config/KvSysConfig.h"
#include "web/KvWebAndWindowsKiravoInteractiveHandler.h"
#include "web/KvWebBridgeOptions.h"
#include "web/KvWebRequests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <memory>

namespace {
// Drives the web command handler through real loopback WebSockets and checks each outcome in
// several places at once: the JSON the page receives, the calls m_engine records, the pending
// conference tasks, the requests waiting in KvWebRequests, and the KvSession flags. init starts
// each test from KvProcessState::resetForTests and builds a new session controller and handler,
// with both ports set to 0. cleanup destroys the handler before the controller it refers to. A
// test opens a Page, waits until KvSession counts it as connected, sets the client state with
// arrange, and then calls exchange. exchange follows each command with a probe, so the end of the
// replies is found without fixed sleeps. The KvSession, KvConferenceState, KvWebRequests and
// KvSettings singletons carry the state that the helpers read and write.
constexpr int kWaitMs = 10000;
// The path whose handler init installs on the backend; commands() searches the backend's request
// log for it to prove that an adopted token was checked.
const QString kTokenCheck = QStringLiteral("/api/oauth/v01/checkAccessToken.do");
// Command 1 is the probe because it is answered whatever the client's state, and its reply carries
// "cmd":1, which lets exchange recognise the last message.
const QByteArray kProbe = R"({"cmd":1})";

using Handler = KvWebAndWindowsKiravoInteractiveHandler;

// A page: a client socket that records what it receives.
struct Page {
    // Held by unique_ptr so the socket keeps one address for the connections and spies that point
    // at it.
    std::unique_ptr<QWebSocket> socket;
    QStringList received;

    // The origin goes to the QWebSocket constructor; the default empty string is the "no origin"
    // row of origins().
    explicit Page(const QString &origin = QString())
        : socket(std::make_unique<QWebSocket>(origin))
    {
        // The lambda captures this, so a Page must stay where it was built; moving it would leave
        // the slot appending to the old object. Each test keeps its pages as locals.
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [this](const QString &message) { received << message; });
    }
    // Waits for whichever comes first: connected, disconnected or an error. A refused handshake
    // therefore returns false as soon as it ends instead of running out the full kWaitMs.
    bool open(quint16 port)
    {
        QSignalSpy connected(socket.get(), &QWebSocket::connected);
        QSignalSpy disconnected(socket.get(), &QWebSocket::disconnected);
        // QOverload picks the signal out of the overloaded name error, which is also the name of
        // the getter.
        QSignalSpy failed(socket.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        QTest::qWaitFor([&] { return !connected.isEmpty() || !disconnected.isEmpty() || !failed.isEmpty(); },
                        kWaitMs);
        // Only a connected signal counts as success; a disconnect or an error that arrives first
        // yields false.
        return !connected.isEmpty();
    }
};

// One line per notice: its JSON without the indentation.
QString compact(const QString &notice)
{
    // Parsing and re-serialising puts each notice on one line with its keys in the order
    // QJsonObject keeps them (ascending), which is why the expected rows list keys alphabetically.
    return QString::fromUtf8(QJsonDocument::fromJson(notice.toUtf8()).toJson(QJsonDocument::Compact));
}

// Joins the type of each pending conference task with commas, e.g. "3" after a queued create. It
// is empty when nothing is queued, which the rows write as "".
QString tasks()
{
    QStringList types;
    for (const KvPendingTask &task : KvConferenceState::instance().pendingTasks)
        types << QString::number(task.type);
    return types.join(QLatin1Char(','));
}

// What waits in KvWebRequests, one word per kind.
QString requests()
{
    const KvWebRequests &web = KvWebRequests::instance();
    QStringList parts;
    // Field order matches the expected strings in commands_data: token, account, password,
    // subject, kind, user ids, then members written as key=value.
    if (web.create) {
        QStringList members;
        // Members are read in the container's own iteration order, so the "[2=D,3=C]" form in
        // createRequestFromTheCommand depends on that order and not on the order of the command's
        // array.
        for (auto it = web.create->members.cbegin(); it != web.create->members.cend(); ++it)
            members << it.key() + QLatin1Char('=') + it.value();
        // The first arg fills %1–%4 with strings, the int kind then fills %5, and the last arg
        // fills %6 and %7. An empty field leaves an empty slot, as in "create:tok-a///S/0/[]/[]".
        parts << QStringLiteral("create:%1/%2/%3/%4/%5/[%6]/[%7]")
                     .arg(web.create->userToken, web.create->meetingAccount, web.create->password,
                          web.create->subject)
                     .arg(web.create->kind)
                     .arg(web.create->userIds.join(QLatin1Char(',')), members.join(QLatin1Char(',')));
    }
    // Six fields for a join: token, account, password, nick name, meeting id and meeting password.
    if (web.join) {
        parts << QStringLiteral("join:%1/%2/%3/%4/%5/%6")
                     .arg(web.join->userToken, web.join->meetingAccount, web.join->password, web.join->nickName,
                          web.join->meetingId, web.join->meetingPassword);
    }
    if (web.signIn) {
        parts << QStringLiteral("signIn:%1/%2/%3/%4")
                     .arg(web.signIn->userToken, web.signIn->meetingAccount, web.signIn->password,
                          web.signIn->nickName);
    }
    // Kinds are separated by spaces; with no waiting requests the result is an empty string.
    return parts.join(QLatin1Char(' '));
}

// The client's state before a command, as one word list: "token=X", "init", "signedIn" (engine),
// "backend" (backend sign-in), "user" (current user with a meeting account), "meeting" (conference
// state 1), "pendingCreate" (the running meeting's create request).
void arrange(const QStringList &state)
{
    // Words apply in list order, and any unrecognised word is skipped silently. "tokenValid" and
    // "conference=…" are accepted besides the words in the comment above.
    KvSession &session = KvSession::instance();
    for (const QString &word : state) {
        if (word.startsWith(QLatin1String("token=")))
            session.adoptToken(word.mid(6));
        else if (word == QLatin1String("init"))
            session.markEngineInitialised(true);
        else if (word == QLatin1String("signedIn"))
            session.markEngineSignedIn(true);
        else if (word == QLatin1String("backend"))
            session.markSignedIn(true);
        else if (word == QLatin1String("user"))
            session.adoptUser(kvFakeSignedInUser());
        else if (word == QLatin1String("tokenValid"))
            session.markTokenValid(true);
        else if (word == QLatin1String("meeting"))
            KvConferenceState::instance().state = KvConferenceState::InConference;
        else if (word.startsWith(QLatin1String("conference=")))
            KvConferenceState::instance().currentConferenceId = word.mid(11);
        else if (word == QLatin1String("pendingCreate"))
            KvWebRequests::instance().create = KvWebRequests::Create{"tok-a", "kv8001", "pw8001", {}, {}, "running", 0};
    }
}
} // namespace

// QtTest runs each slot as one test; a slot ending in _data supplies the rows for the slot of the
// same name, and init and cleanup wrap every row.
class tst_KvWebAndWindowsKiravoInteractiveHandler final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row.
    void init();
    void cleanup();
    void commands_data();
    void commands();
    void notices_data();
    void notices();
    void garbageIsIgnored_data();
    void garbageIsIgnored();
    void createRequestFromTheCommand();
    void oversizedMessageClosesOnlyThatPage();
    void repliesGoToThePageThatConnectedLast();
    void aPageLeavingStopsTheNotices();
    void origins_data();
    void origins();
    void webPortValues_data();
    void webPortValues();
    void bridgeSettingsFromKiravoCfg_data();
    void bridgeSettingsFromKiravoCfg();
    void secondPortSpeaksTheSameProtocol();
    void serversListenOnLoopbackOnly();

private:
    // Replaces the running handler with one built from options, over the same engine and session
    // controller.
    void makeHandler(const KvWebBridgeOptions &options);
    // Sends the command, then a probe (command 1); returns what arrived before the probe's answer, which
    // comes after at least `expected` notices (a shortfall fails after the wait, a surplus shows).
    QStringList exchange(Page &page, const QByteArray &command, int expected = 0);

    KvTestCertificates m_certs;
    std::unique_ptr<KvTestHttpsServer> m_backend;
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    std::unique_ptr<KvFakeCaches> m_caches;
    // Members are destroyed in reverse order of declaration, so m_handler goes first and m_backend
    // last, after everything that talks to it.
    std::unique_ptr<KvSessionController> m_session;
    // Holds references to *m_engine and *m_session, so it must never outlive them; cleanup and the
    // declaration order both keep this.
    std::unique_ptr<Handler> m_handler;
};

void tst_KvWebAndWindowsKiravoInteractiveHandler::init()
{
    KvProcessState::resetForTests();
    // The backend and its certificates are built once and reused by every test; only its log and
    // handlers are reset here.
    if (!m_backend)
        m_backend = std::make_unique<KvTestHttpsServer>(m_certs);
    QVERIFY(m_backend->isListening());
    // Clearing the log makes the token-check search in commands() see only requests made during
    // the current row.
    m_backend->clearRequests();
    // Any path without its own handler gets this success reply.
    m_backend->setDefaultReply(KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})"));
    // The backend accepts every token it is asked about, for a user without a meeting account, so its
    // answer leaves what a row checks as it was, whenever it arrives.
    m_backend->setHandler(kTokenCheck, [](const KvTestRequest &request) {
        // Echoes the request's userToken header back as accessToken, so the check confirms
        // whichever token the client sends.
        return KvTestReply::json(R"({"resultCode":"200","resultMessage":"ok","id":"u9","account":"page","accessToken":")"
                                 + request.header("userToken") + R"("})");
    });
    // Points the client at the test server and its CA, so the session controller's backend calls
    // reach m_backend.
    KvSettings::instance().caFile = m_certs.caFile();
    KvSettings::instance().serverAddress = m_backend->baseUrl();
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_caches = std::make_unique<KvFakeCaches>();
    // A new controller every test, over a view, engine and caches that are also new, so no call
    // record carries over.
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, *m_caches);
    KvWebBridgeOptions options;
    // Port 0 lets the system pick a free port; the tests read it back through
    // serverManager()->serverPort(). webPort 0 disables the second server, as webPortValues shows.
    options.port = 0;
    options.webPort = 0;
    makeHandler(options);
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::cleanup()
{
    // The handler goes first because it holds a reference to *m_session.
    m_handler.reset();
    m_session.reset();
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::makeHandler(const KvWebBridgeOptions &options)
{
    // Resetting first destroys the old handler before the new one is built, so the old listening
    // sockets are closed before the new handler binds its ports.
    m_handler.reset();
    m_handler = std::make_unique<Handler>(*m_engine, *m_session, options);
    // Registers the new handler with KvWebPageNotices; the notices() test sends through that
    // singleton.
    KvWebPageNotices::install(m_handler.get());
    // A failing QVERIFY here returns only from makeHandler; the test is already marked as failed,
    // but its caller keeps running.
    QVERIFY(m_handler->serverManager()->isRunning());
}

QStringList tst_KvWebAndWindowsKiravoInteractiveHandler::exchange(Page &page, const QByteArray &command, int expected)
{
    // Counts the messages that reach the server, so the command and the probe can be told apart:
    // one arrival for the command, two once the probe is in.
    QSignalSpy arrived(m_handler->serverManager(), &KvWebSocketServerManager::signal_textMessageReceived);
    const int before = page.received.size();
    page.socket->sendTextMessage(QString::fromUtf8(command));
    // Waiting for the command to arrive first means the flag read next is the value the command
    // left, e.g. false after command 15.
    if (!QTest::qWaitFor([&] { return arrived.size() == 1; }, kWaitMs))
        return {QStringLiteral("command never arrived")};
    // A page released by command 15 hears nothing more; the probe needs the page counted again.
    const bool connected = KvSession::instance().webPageConnected();
    // The probe must be answered even after command 15 released the page, so the page is counted
    // again just for the probe.
    KvSession::instance().markWebPageConnected(true);
    page.socket->sendTextMessage(QString::fromUtf8(kProbe));
    const bool answered = QTest::qWaitFor(
        [&] {
            // Example: with before 0 and expected 1, at least two messages must be present and the
            // last must be cmd 1. Then the cmd 1 reply of the row "1: engine not initialised" is
            // not taken for the probe's answer.
            return page.received.size() > before + expected
                && QJsonDocument::fromJson(page.received.last().toUtf8()).object().value("cmd").toInt() == 1
                && arrived.size() == 2;
        },
        kWaitMs);
    // Restores the flag the command left, so pageConnectedAfter in commands() checks the command's
    // effect and not the probe's.
    KvSession::instance().markWebPageConnected(connected);
    // The returned text makes the caller's QCOMPARE fail with a readable reason instead of a
    // timeout.
    if (!answered)
        return {QStringLiteral("probe never answered")};
    QStringList notices;
    // Everything before the last message, i.e. all but the probe's answer; an extra notice appears
    // here as a surplus entry.
    for (int i = before; i < page.received.size() - 1; ++i)
        notices << compact(page.received.at(i));
    return notices;
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::commands_data()
{
    // The starting words for arrange.
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QStringList>("engine");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("requests");
    // An empty string means the token must be the one arrange left.
    QTest::addColumn<QString>("tokenAfter");
    QTest::addColumn<bool>("engineSignedInAfter");
    QTest::addColumn<bool>("pageConnectedAfter");
    // How often signal_need_logout_kiravo fires.
    QTest::addColumn<int>("logouts");

    const QStringList none;
    // The full ready state: token tok-a, engine initialised and signed in, backend sign-in and a
    // user who has a meeting account.
    const QStringList ready{"token=tok-a", "init", "signedIn", "backend", "user"};
    // meetingType 17 gives kind 1; the userList yields the id list [u2] and the member 8002=Bob;
    // the extra cmdType is ignored.
    const QByteArray create4 = R"({"cmd":4,"cmdType":1,"userToken":"tok-a","meetingAccount":"kv9","password":"pw9",
        "userList":[{"userName":"Bob","sip":"8002","id":"u2"}],"meetingSubject":"Plan","meetingType":17})";
    // No userList and meetingType 19 give kind 0 with empty lists, and the token is tok-b.
    const QByteArray create4b = R"({"cmd":4,"userToken":"tok-b","meetingAccount":"kv9","password":"pw9",
        "meetingSubject":"Plan","meetingType":19})";
    const QByteArray join5 = R"({"cmd":5,"userToken":"tok-a","meetingAccount":"kv9","password":"pw9",
        "nickName":"Nick","meetingID":"m77","meetingPassword":"p77"})";
    const QByteArray join5b = R"({"cmd":5,"userToken":"tok-b","meetingAccount":"kv9","password":"pw9",
        "nickName":"Nick","meetingID":"m77","meetingPassword":"p77"})";
    const QByteArray sign14 = R"({"cmd":14,"userToken":"tok-a","meetingAccount":"kv9","password":"pw9","nickName":"Nick"})";
    const QByteArray sign14b = R"({"cmd":14,"userToken":"tok-b","meetingAccount":"kv9","password":"pw9","nickName":"Nick"})";
    // The request create4 leaves behind in KvWebRequests, in the format of requests().
    const QString createA = "create:tok-a/kv9/pw9/Plan/1/[u2]/[8002=Bob]";
    // The request create4b leaves behind: kind 0, no ids, no members.
    const QString createB = "create:tok-b/kv9/pw9/Plan/0/[]/[]";
    const QString joinA = "join:tok-a/kv9/pw9/Nick/m77/p77";
    const QString joinB = "join:tok-b/kv9/pw9/Nick/m77/p77";
    const QString signA = "signIn:tok-a/kv9/pw9/Nick";
    const QString signB = "signIn:tok-b/kv9/pw9/Nick";

    // Queries.
    QTest::newRow("1: engine not initialised") << none << QByteArray(R"({"cmd":1,"cmdType":0})")
        << QStringList{R"({"cmd":1,"cmdType":1,"sdkInitStatus":1})"} << none << "" << "" << "" << false << true << 0;
    // Even when the command has no cmdType, the reply has cmdType 1; sdkInitStatus is 0 once the
    // engine is initialised and 1 without "init".
    QTest::newRow("1: engine initialised") << QStringList{"init"} << QByteArray(R"({"cmd":1})")
        << QStringList{R"({"cmd":1,"cmdType":1,"sdkInitStatus":0})"} << none << "" << "" << "" << false << true << 0;
    // The accountInfo comes from the user that arrange adopted. Since the token stays tok-a, this
    // row adopts nothing, and no token check is expected.
    QTest::newRow("2: signed in") << QStringList{"token=tok-a", "backend", "user"} << QByteArray(R"({"cmd":2})")
        << QStringList{R"({"accountInfo":{"accessToken":"tok-a","account":"alice","id":"u1","userName":"Alice"},"cmd":2,"cmdType":1,"kiravoLoginStatus":false})"}
        << none << "" << "" << "tok-a" << false << true << 0;
    QTest::newRow("2: user known but not signed in") << QStringList{"user"} << QByteArray(R"({"cmd":2})")
        << QStringList{R"({"accountInfo":{},"cmd":2,"cmdType":1,"kiravoLoginStatus":true})"}
        << none << "" << "" << "tok-a" << false << true << 0;
    QTest::newRow("3: engine signed in") << QStringList{"init", "signedIn"} << QByteArray(R"({"cmd":3})")
        << QStringList{R"({"cmd":3,"cmdType":1,"errorCode":4001,"sdkLoginStatus":0})"} << none << "" << "" << ""
        << true << true << 0;
    QTest::newRow("3: engine not signed in") << none << QByteArray(R"({"cmd":3})")
        << QStringList{R"({"cmd":3,"cmdType":1,"errorCode":4001,"sdkLoginStatus":1})"} << none << "" << "" << ""
        << false << true << 0;
    QTest::newRow("6: in a meeting") << QStringList{"meeting", "conference=c42"} << QByteArray(R"({"cmd":6})")
        << QStringList{R"({"cmd":6,"cmdType":1,"errorCode":4001,"meetingID":"c42","meetingStatus":1})"} << none << ""
        << "" << "" << false << true << 0;
    // The only query that changes the client: afterwards the page no longer counts as connected,
    // and one logout signal fires.
    QTest::newRow("15: released") << none << QByteArray(R"({"cmd":15})")
        << QStringList{R"({"cmd":15,"cmdType":1,"errorCode":4017})"} << none << "" << "" << "" << false << false << 1;
    // Command 7 exists only as a notice; sent as a command it gets no reply and changes nothing.
    QTest::newRow("unknown command") << none << QByteArray(R"({"cmd":7})") << none << none << "" << "" << ""
        << false << true << 0;

    // Command 4: the three token cases.
    QTest::newRow("4: another user's engine is signed out first") << QStringList{"token=tok-x", "init", "signedIn"}
        << create4 << none << QStringList{"logout"} << "3" << createA << "tok-a" << false << true << 0;
    // In every row, the engine performs the first missing step: logout when another user is signed
    // in, login with the command's account and password when it is initialised but not signed in,
    // otherwise init. Task type 3 queues the create until the engine is ready.
    QTest::newRow("4: another token, engine not signed in") << QStringList{"token=tok-x", "init"} << create4 << none
        << QStringList{"login:kv9/pw9"} << "3" << createA << "tok-a" << false << true << 0;
    // With the engine not started, only init is called; the create still waits as task 3, and the
    // command's token is adopted.
    QTest::newRow("4: another token, engine not started") << QStringList{"token=tok-x"} << create4 << none
        << QStringList{"init"} << "3" << createA << "tok-a" << false << true << 0;
    QTest::newRow("4: no token, engine initialised") << QStringList{"init"} << create4 << none
        << QStringList{"login:kv9/pw9"} << "3" << createA << "tok-a" << false << true << 0;
    QTest::newRow("4: no token, engine not started") << none << create4b << none << QStringList{"init"} << "3"
        << createB << "tok-b" << false << true << 0;
    QTest::newRow("4: same token, engine not started") << QStringList{"token=tok-a"} << create4 << none
        << QStringList{"init"} << "3" << createA << "tok-a" << false << true << 0;
    QTest::newRow("4: same token, engine not signed in") << QStringList{"token=tok-a", "init"} << create4 << none
        << QStringList{"login:kv9/pw9"} << "3" << createA << "tok-a" << false << true << 0;
    // Ready and same token: the meeting is created at once with the client's own member
    // 8001=Alice, so no task is queued, and the request is kept.
    QTest::newRow("4: same token, engine ready: created with the own member") << ready << create4 << none
        << QStringList{"create:Plan/1/8001=Alice/1"} << "3" << createA << "tok-a" << true << true << 0;
    // Without "backend" and "user" there is no meeting account, so nothing reaches the engine and
    // nothing is queued, yet the request is still stored.
    QTest::newRow("4: same token, engine ready, no meeting account") << QStringList{"token=tok-a", "init", "signedIn"}
        << create4 << none << none << "" << createA << "tok-a" << true << true << 0;
    // During a meeting the handler answers with a cmd 6 notice of cmdType 0. The meetingID is
    // empty because no conference id was arranged, and the running meeting's create stays in place
    // of the new one.
    QTest::newRow("4: refused during a meeting, its request kept") << (ready + QStringList{"meeting", "pendingCreate"})
        << create4 << QStringList{R"({"cmd":6,"cmdType":0,"errorCode":4001,"meetingID":"","meetingStatus":1})"} << none
        << "" << "create:tok-a/kv8001/pw8001/running/0/[]/[]" << "tok-a" << true << true << 0;

    // Command 5.
    QTest::newRow("5: another user's engine is signed out first") << QStringList{"token=tok-x", "init", "signedIn"}
        << join5 << none << QStringList{"logout"} << "4" << joinA << "tok-a" << false << true << 0;
    // The same ladder as command 4, but a join waits as task type 4.
    QTest::newRow("5: another token, engine not signed in") << QStringList{"token=tok-x", "init"} << join5 << none
        << QStringList{"login:kv9/pw9"} << "4" << joinA << "tok-a" << false << true << 0;
    QTest::newRow("5: no token, engine not started") << none << join5b << none << QStringList{"init"} << "4" << joinB
        << "tok-b" << false << true << 0;
    QTest::newRow("5: same token, engine not started") << QStringList{"token=tok-a"} << join5 << none
        << QStringList{"init"} << "4" << joinA << "tok-a" << false << true << 0;
    QTest::newRow("5: same token, engine not signed in") << QStringList{"token=tok-a", "init"} << join5 << none
        << QStringList{"login:kv9/pw9"} << "4" << joinA << "tok-a" << false << true << 0;
    // Ready and same token: the engine joins with the meeting id, password and nick name at once,
    // so no task waits.
    QTest::newRow("5: same token, engine ready: joined at once") << ready << join5 << none
        << QStringList{"join:m77/p77/Nick"} << "" << joinA << "tok-a" << true << true << 0;
    // A join with another token is refused during a meeting with the same cmd 6 notice; no join is
    // stored, and the running create is kept.
    QTest::newRow("5: refused during a meeting, its request kept") << (ready + QStringList{"meeting", "pendingCreate"})
        << join5b << QStringList{R"({"cmd":6,"cmdType":0,"errorCode":4001,"meetingID":"","meetingStatus":1})"} << none
        << "" << "create:tok-a/kv8001/pw8001/running/0/[]/[]" << "tok-a" << true << true << 0;

    // Command 14.
    QTest::newRow("14: another user's engine is signed out first") << QStringList{"token=tok-x", "init", "signedIn"}
        << sign14 << none << QStringList{"logout"} << "5" << signA << "tok-a" << false << true << 0;
    QTest::newRow("14: another token, engine not signed in") << QStringList{"token=tok-x", "init"} << sign14 << none
        << QStringList{"login:kv9/pw9"} << "5" << signA << "tok-a" << false << true << 0;
    QTest::newRow("14: no token, engine initialised") << QStringList{"init"} << sign14b << none
        << QStringList{"login:kv9/pw9"} << "5" << signB << "tok-b" << false << true << 0;
    QTest::newRow("14: same token, engine not started") << QStringList{"token=tok-a"} << sign14 << none
        << QStringList{"init"} << "5" << signA << "tok-a" << false << true << 0;
    // Sign-in waits as task 5 in the other rows; here the engine already has everything, so
    // nothing is called or queued.
    QTest::newRow("14: same token, engine ready: nothing to do") << ready << sign14 << none << none << "" << signA
        << "tok-a" << true << true << 0;
    // The same token is accepted even during a meeting: the sign-in request is stored, with no
    // notice and no engine call.
    QTest::newRow("14: same token during a meeting: accepted") << (ready + QStringList{"meeting"}) << sign14 << none
        << none << "" << signA << "tok-a" << true << true << 0;
    // Another token during a meeting is refused with a different errorCode than the create and
    // join refusals. The reply carries the arranged conference id c42, and the running create
    // stays.
    QTest::newRow("14: another user during a meeting: refused")
        << (ready + QStringList{"meeting", "conference=c42", "pendingCreate"}) << sign14b
        << QStringList{R"({"cmd":6,"cmdType":0,"errorCode":4003,"meetingID":"c42","meetingStatus":1})"} << none << ""
        << "create:tok-a/kv8001/pw8001/running/0/[]/[]" << "tok-a" << true << true << 0;
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::commands()
{
    QFETCH(QStringList, state);
    QFETCH(QByteArray, command);
    QFETCH(QStringList, notices);
    QFETCH(QStringList, engine);
    QFETCH(QString, tasks);
    QFETCH(QString, requests);
    QFETCH(QString, tokenAfter);
    QFETCH(bool, engineSignedInAfter);
    QFETCH(bool, pageConnectedAfter);
    QFETCH(int, logouts);

    QSignalSpy hide(m_handler.get(), &Handler::signal_need_hide_window);
    QSignalSpy logout(m_handler.get(), &Handler::signal_need_logout_kiravo);
    Page page;
    QVERIFY(page.open(m_handler->serverManager()->serverPort()));
    // The page is counted only after the server has handled the handshake, so the test waits for
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    QCOMPARE(hide.size(), 1);
    // The state is arranged only after the page is counted, so what the command meets is exactly
    // the row's state.
    arrange(state);
    // These snapshots decide what "unchanged" means at the token and sign-in checks below.
    const bool backendBefore = KvSession::instance().signedIn();
    const QString tokenBefore = KvSession::instance().userToken();

    // notices.size() tells exchange how many notices must come before the probe's answer.
    QCOMPARE(exchange(page, command, notices.size()), notices);
    QCOMPARE(m_engine->calls, engine);
    QCOMPARE(::tasks(), tasks);
    QCOMPARE(::requests(), requests);
    // An empty tokenAfter stands for "unchanged", compared against the snapshot taken after
    // arrange.
    QCOMPARE(KvSession::instance().userToken(), tokenAfter.isEmpty() ? tokenBefore : tokenAfter);
    QCOMPARE(KvSession::instance().sdkSignedIn(), engineSignedInAfter);
    QCOMPARE(KvSession::instance().webPageConnected(), pageConnectedAfter);
    QCOMPARE(logout.size(), logouts);
    // A token handed over counts as a backend sign-in and is checked with the backend.
    const bool adopted = tokenAfter != tokenBefore && !tokenAfter.isEmpty();
    // The backend sign-in flag is set if it was set before or if this command adopted a new token.
    QCOMPARE(KvSession::instance().signedIn(), backendBefore || adopted);
    if (adopted) {
        // Searches the backend's log for a token check whose userToken header equals the adopted
        // token.
        const auto checked = [this, &tokenAfter] {
            for (const KvTestRequest &request : m_backend->requests()) {
                if (request.path == kTokenCheck && request.header("userToken") == tokenAfter.toUtf8())
                    return true;
            }
            return false;
        };
        // The check travels to the backend asynchronously, so the search is retried until it
        // succeeds or kWaitMs runs out.
        QTRY_VERIFY_WITH_TIMEOUT(checked(), kWaitMs);
    }
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::notices_data()
{
    QTest::addColumn<QStringList>("state");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("bytes");

    // The exact text each notice is sent as: indented, keys in ascending order.
    QTest::newRow("1") << QStringList{"init"} << 1 << QByteArray("{\n    \"cmd\": 1,\n    \"cmdType\": 1,\n    \"sdkInitStatus\": 0\n}\n");
    QTest::newRow("2 signed in") << QStringList{"backend", "user"} << 2
        << QByteArray("{\n    \"accountInfo\": {\n        \"accessToken\": \"tok-a\",\n        \"account\": \"alice\",\n"
                      "        \"id\": \"u1\",\n        \"userName\": \"Alice\"\n    },\n    \"cmd\": 2,\n"
                      "    \"cmdType\": 0,\n    \"kiravoLoginStatus\": false\n}\n");
    // Without a signed-in user, accountInfo is an empty object, written over two lines as "{" and
    // an indented "}".
    QTest::newRow("2 not signed in") << QStringList{} << 2
        << QByteArray("{\n    \"accountInfo\": {\n    },\n    \"cmd\": 2,\n    \"cmdType\": 0,\n    \"kiravoLoginStatus\": true\n}\n");
    QTest::newRow("3") << QStringList{} << 3
        << QByteArray("{\n    \"cmd\": 3,\n    \"cmdType\": 1,\n    \"errorCode\": 4001,\n    \"sdkLoginStatus\": 1\n}\n");
    QTest::newRow("6") << QStringList{"meeting", "conference=c42"} << 6
        << QByteArray("{\n    \"cmd\": 6,\n    \"cmdType\": 0,\n    \"errorCode\": 4001,\n    \"meetingID\": \"c42\",\n    \"meetingStatus\": 1\n}\n");
    QTest::newRow("7") << QStringList{"init"} << 7 << QByteArray("{\n    \"cmd\": 7,\n    \"cmdType\": 0,\n    \"sdkInitStatus\": 0\n}\n");
    // userTokenIsInvalid follows markTokenValid: false when nothing was arranged, true after
    // "tokenValid".
    QTest::newRow("8 token refused") << QStringList{} << 8
        << QByteArray("{\n    \"cmd\": 8,\n    \"cmdType\": 0,\n    \"errorCode\": 4001,\n    \"userTokenIsInvalid\": false\n}\n");
    QTest::newRow("8 token valid") << QStringList{"tokenValid"} << 8
        << QByteArray("{\n    \"cmd\": 8,\n    \"cmdType\": 0,\n    \"errorCode\": 4001,\n    \"userTokenIsInvalid\": true\n}\n");
    // 80 is only a selector in notices(): it sends through KvWebNotices with kTokenExpiredCode and
    // must give the same bytes as the first command-8 row.
    QTest::newRow("8 through the request core") << QStringList{} << 80
        << QByteArray("{\n    \"cmd\": 8,\n    \"cmdType\": 0,\n    \"errorCode\": 4001,\n    \"userTokenIsInvalid\": false\n}\n");
    QTest::newRow("9") << QStringList{"init", "signedIn"} << 9
        << QByteArray("{\n    \"cmd\": 9,\n    \"cmdType\": 0,\n    \"errorCode\": 4001,\n    \"sdkLoginStatus\": 0\n}\n");
    // The meetingID in the create and join error notices is the arranged current conference id.
    QTest::newRow("10") << QStringList{"conference=c42"} << 10
        << QByteArray("{\n    \"cmd\": 10,\n    \"cmdType\": 0,\n    \"createMeetingStatus\": -1,\n    \"errorCode\": 4005,\n    \"meetingID\": \"c42\"\n}\n");
    QTest::newRow("11") << QStringList{"conference=c42"} << 11
        << QByteArray("{\n    \"cmd\": 11,\n    \"cmdType\": 0,\n    \"errorCode\": 4016,\n    \"joinMeetingStatus\": -1,\n    \"meetingID\": \"c42\"\n}\n");
    QTest::newRow("15") << QStringList{} << 15 << QByteArray("{\n    \"cmd\": 15,\n    \"cmdType\": 1,\n    \"errorCode\": 4017\n}\n");
    QTest::newRow("16") << QStringList{} << 16
        << QByteArray("{\n    \"cmd\": 16,\n    \"cmdType\": 0,\n    \"conferenceid\": \"c9\",\n    \"errorCode\": 4019,\n    \"mediaType\": 1\n}\n");
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::notices()
{
    QFETCH(QStringList, state);
    QFETCH(int, cmd);
    QFETCH(QByteArray, bytes);

    Page page;
    QVERIFY(page.open(m_handler->serverManager()->serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    arrange(state);
    Handler &h = *m_handler;
    // The event type that the KvWebPageNotices calls below pass on; it gives cmdType 0 in the
    // bytes.
    const int event = KvWebPageNotices::kEventType;
    switch (cmd) {
    case 1: h.sendSdkInitStatus(Handler::kReplyType); break;
    case 2: KvWebPageNotices::instance().sendLoginStatus(event); break;
    case 3: h.sendSdkLoginStatus(Handler::kReplyType, KvWebPageNotices::kStatusCode); break;
    case 6: KvWebPageNotices::instance().sendMeetingStatus(event, KvWebPageNotices::kStatusCode); break;
    case 7: KvWebPageNotices::instance().sendSdkInitialised(event); break;
    case 8: KvWebPageNotices::instance().sendTokenInvalid(event, KvWebPageNotices::kStatusCode); break;
    // The same command-8 text reached through the KvWebNotices path instead of KvWebPageNotices.
    case 80: KvWebNotices::instance().sendStatusNotice(KvWebNotices::kTokenExpiredCode); break;
    case 9: KvWebPageNotices::instance().sendSdkSignedIn(event, KvWebPageNotices::kStatusCode); break;
    case 10: KvWebPageNotices::instance().sendCreateError(event, 4005); break;
    case 11: KvWebPageNotices::instance().sendJoinError(event, 4016); break;
    case 15: h.sendReleased(Handler::kReplyType, Handler::kReleasedCode); break;
    case 16: KvWebPageNotices::instance().sendCallBusy(event, 4019, "c9", 1); break;
    default: QFAIL("no such notice");
    }
    // Exactly one message must arrive; a second notice from the same call would fail this
    // comparison.
    QTRY_COMPARE_WITH_TIMEOUT(page.received.size(), 1, kWaitMs);
    // The raw bytes are compared without compact, so indentation, key order and the trailing
    // newline all count.
    QCOMPARE(page.received.first().toUtf8(), bytes);

    // Without a connected page nothing goes out: the next notice the page sees is the probe's.
    KvSession::instance().markWebPageConnected(false);
    // Both calls run while the page is not counted, so they must send nothing.
    KvWebPageNotices::instance().sendMeetingStatus(event, KvWebPageNotices::kStatusCode);
    h.sendReleased(Handler::kReplyType, Handler::kReleasedCode);
    KvSession::instance().markWebPageConnected(true);
    // "{}" is ignored as garbage, so only the probe is answered; a notice that leaked from the two
    // calls above would show up ahead of the probe's reply.
    QCOMPARE(exchange(page, "{}"), QStringList());
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::garbageIsIgnored_data()
{
    QTest::addColumn<QByteArray>("text");

    // Text that is not JSON, is cut short, or parses to something other than an object gets no
    // reply.
    QTest::newRow("not JSON") << QByteArray("cmd=1");
    QTest::newRow("cut short") << QByteArray(R"({"cmd":1)");
    QTest::newRow("array") << QByteArray(R"([{"cmd":1}])");
    QTest::newRow("text") << QByteArray(R"("cmd")");
    QTest::newRow("number") << QByteArray("1");
    QTest::newRow("empty object") << QByteArray("{}");
    // A cmd field that is present but is not a whole number (text, boolean, fraction or object)
    // counts as no command at all.
    QTest::newRow("cmd as text") << QByteArray(R"({"cmd":"1"})");
    QTest::newRow("cmd as boolean") << QByteArray(R"({"cmd":true})");
    QTest::newRow("cmd not whole") << QByteArray(R"({"cmd":1.5})");
    QTest::newRow("cmd as object") << QByteArray(R"({"cmd":{"cmd":1}})");
    // An empty text message.
    QTest::newRow("empty") << QByteArray();
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::garbageIsIgnored()
{
    QFETCH(QByteArray, text);
    Page page;
    QVERIFY(page.open(m_handler->serverManager()->serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    // Nothing is answered, the engine is not called, and no task or request is left behind.
    QCOMPARE(exchange(page, text), QStringList());
    QCOMPARE(m_engine->calls, QStringList());
    QCOMPARE(tasks(), QString());
    QCOMPARE(requests(), QString());
    // And the next command is answered as ever.
    QCOMPARE(exchange(page, R"({"cmd":3})", 1), QStringList{R"({"cmd":3,"cmdType":1,"errorCode":4001,"sdkLoginStatus":1})"});
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::createRequestFromTheCommand()
{
    // One command, the request it should leave in requests() form, and the single engine call it
    // should cause.
    struct Case {
        QByteArray command;
        QString request;
        QString engine;
    };
    // Kinds: 17 voice, 19 and anything else video (the page's 19 is the engine's kind 0); members in
    // array order, a later equal SIP number replacing the earlier; wrong types read as empty.
    const QList<Case> cases{
        {R"({"cmd":4,"userToken":"tok-a","meetingType":17,"meetingSubject":"S","userList":[{"userName":"B","sip":"2","id":"u2"},{"userName":"C","sip":"3","id":"u3"},{"userName":"D","sip":"2","id":"u4"}]})",
         "create:tok-a///S/1/[u2,u3,u4]/[2=D,3=C]", "create:S/1/8001=Alice/1"},
        {R"({"cmd":4,"userToken":"tok-a","meetingType":19,"meetingSubject":"S"})", "create:tok-a///S/0/[]/[]",
         "create:S/0/8001=Alice/1"},
        {R"({"cmd":4,"userToken":"tok-a","meetingType":18,"meetingSubject":"S"})", "create:tok-a///S/2/[]/[]",
         "create:S/2/8001=Alice/1"},
        {R"({"cmd":4,"userToken":"tok-a","meetingSubject":"S"})", "create:tok-a///S/2/[]/[]", "create:S/2/8001=Alice/1"},
        {R"({"cmd":4,"userToken":"tok-a","meetingType":"17","meetingSubject":7,"userList":{"sip":"2"}})",
         "create:tok-a////2/[]/[]", "create:/2/8001=Alice/1"},
    };
    Page page;
    QVERIFY(page.open(m_handler->serverManager()->serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    // The ready state, so each create goes to the engine at once. Each command replaces the
    // previous request, and requests() shows only the latest.
    arrange({"token=tok-a", "init", "signedIn", "backend", "user"});
    for (const Case &c : cases) {
        // Cleared for each case so that only this command's engine call is compared.
        m_engine->calls.clear();
        // A successful create sends no notice.
        QCOMPARE(exchange(page, c.command), QStringList());
        QCOMPARE(requests(), c.request);
        // The engine always gets only the client's own member 8001=Alice, whatever the userList
        // holds; the listed members stay in the request.
        QCOMPARE(m_engine->calls, QStringList{c.engine});
    }
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::oversizedMessageClosesOnlyThatPage()
{
    Page big;
    QVERIFY(big.open(m_handler->serverManager()->serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    // A command padded to 1 MB: refused unread, that page is closed.
    QByteArray padded = R"({"cmd":15,"pad":")";
    // About 1 MB of padding plus the JSON wrapper, so the text is more than 1 MB long.
    padded += QByteArray(1024 * 1024, 'x') + R"("})";
    // The padded command is number 15, so if it were read, the page would be released and a logout
    // signalled; the checks below confirm that it had no effect.
    big.socket->sendTextMessage(QString::fromUtf8(padded));
    // The server closes this socket, so the page ends in the unconnected state.
    QTRY_COMPARE_WITH_TIMEOUT(big.socket->state(), QAbstractSocket::UnconnectedState, kWaitMs);
    QVERIFY(big.received.isEmpty());
    // Nothing was answered and the engine was never reached.
    QVERIFY(m_engine->calls.isEmpty());

    // The server keeps running after the close: a new page connects, and its command is answered
    // as usual.
    Page next;
    QVERIFY(next.open(m_handler->serverManager()->serverPort()));
    // The flag drops when the big page leaves and rises again when this one connects.
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    QCOMPARE(exchange(next, R"({"cmd":3})", 1), QStringList{R"({"cmd":3,"cmdType":1,"errorCode":4001,"sdkLoginStatus":1})"});
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::repliesGoToThePageThatConnectedLast()
{
    Page first;
    Page second;
    QVERIFY(first.open(m_handler->serverManager()->serverPort()));
    // The reply target is the port of the page that connected last: first the first page's port,
    // then the second's.
    QTRY_COMPARE_WITH_TIMEOUT(m_handler->replyPort(), int(first.socket->localPort()), kWaitMs);
    QVERIFY(second.open(m_handler->serverManager()->serverPort()));
    QTRY_COMPARE_WITH_TIMEOUT(m_handler->replyPort(), int(second.socket->localPort()), kWaitMs);
    QCOMPARE(m_handler->replyIp(), QStringLiteral("127.0.0.1"));

    // The command comes from the first page, but the reply goes to the second, which connected
    // last.
    first.socket->sendTextMessage(R"({"cmd":3})");
    QTRY_COMPARE_WITH_TIMEOUT(second.received.size(), 1, kWaitMs);
    QCOMPARE(compact(second.received.first()), QStringLiteral(R"({"cmd":3,"cmdType":1,"errorCode":4001,"sdkLoginStatus":1})"));
    // The page that sent the command hears nothing.
    QVERIFY(first.received.isEmpty());
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::aPageLeavingStopsTheNotices()
{
    Page page;
    QVERIFY(page.open(m_handler->serverManager()->serverPort()));
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    // Recorded while the page is still connected, to compare after it leaves.
    const int port = m_handler->replyPort();
    page.socket->close();
    // Closing the page clears the connected flag, so notices stop going out.
    QTRY_VERIFY_WITH_TIMEOUT(!KvSession::instance().webPageConnected(), kWaitMs);
    // The reply target stays that of the page that left.
    QCOMPARE(m_handler->replyPort(), port);
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::origins_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");

    // kiravo.cfg lists "http://Pages.Example:8080" and "https://other.example"; the backend is the
    // test server (https://127.0.0.1:<port>).
    QTest::newRow("no origin") << QString() << true;
    QTest::newRow("backend origin") << "BACKEND" << true;
    // The letter case of the listed entry is ignored, and its explicit port must match.
    QTest::newRow("listed origin") << "http://pages.example:8080" << true;
    QTest::newRow("listed origin, other letter case") << "HTTP://PAGES.EXAMPLE:8080" << true;
    // An entry listed without a port gets the default port of its scheme, 443 for https, so an
    // origin that names that port also matches.
    QTest::newRow("listed origin with its default port") << "https://other.example:443" << true;
    // The host alone is not enough: scheme, host and port must all match.
    QTest::newRow("listed host on another port") << "http://pages.example:8081" << false;
    QTest::newRow("listed host with another scheme") << "https://pages.example:8080" << false;
    QTest::newRow("foreign origin") << "https://evil.example" << false;
    // The backend is accepted over https only; the same host and port over plain http is refused.
    QTest::newRow("backend host, plain http") << "BACKEND_HTTP" << false;
    // The literal "null" origin, which is what the row names a file page, is refused.
    QTest::newRow("file page") << "null" << false;
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::origins()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    // The backend's URL provides the port that the BACKEND placeholders need.
    const QUrl backend(m_backend->baseUrl());
    if (origin == QLatin1String("BACKEND"))
        origin = QStringLiteral("https://127.0.0.1:%1").arg(backend.port());
    else if (origin == QLatin1String("BACKEND_HTTP"))
        origin = QStringLiteral("http://127.0.0.1:%1").arg(backend.port());

    // Builds options from a server address, a list of origins and a webPort of 0, as if read from
    // kiravo.cfg.
    KvWebBridgeOptions options = KvWebBridgeOptions::fromConfig(
        m_backend->baseUrl(), QJsonArray{"http://Pages.Example:8080", "https://other.example"}, QJsonValue(0));
    // fromConfig sets the main port; 0 overrides it with a free one.
    options.port = 0;
    QCOMPARE(options.webPort, 0);
    makeHandler(options);
    QSignalSpy hide(m_handler.get(), &Handler::signal_need_hide_window);
    // A snapshot of the reply target, which a refused handshake must leave untouched.
    const QString replyIp = m_handler->replyIp();
    const int replyPort = m_handler->replyPort();

    Page page(origin);
    // open returns false when the handshake is refused, so its result is the accepted column.
    QCOMPARE(page.open(m_handler->serverManager()->serverPort()), accepted);
    if (accepted) {
        QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
        QCOMPARE(hide.size(), 1);
        // Command 15 proves the page is fully served: it gets its reply and releases the page.
        QCOMPARE(exchange(page, R"({"cmd":15})", 1), QStringList{R"({"cmd":15,"cmdType":1,"errorCode":4017})"});
    } else {
        // Refused before anything else: the browser sees 403 and the client does not change.
        QVERIFY(!KvSession::instance().webPageConnected());
        QCOMPARE(hide.size(), 0);
        QCOMPARE(m_handler->replyIp(), replyIp);
        QCOMPARE(m_handler->replyPort(), replyPort);
        // No client was registered for the refused page.
        QVERIFY(m_handler->serverManager()->clientKeys().isEmpty());
    }
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::webPortValues_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("port");

    // Any missing or unusable value falls back to 10081.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 10081;
    QTest::newRow("number") << QJsonValue(20000) << 20000;
    QTest::newRow("digits") << QJsonValue("20001") << 20001;
    // 0, as a number or as text, turns the second port off.
    QTest::newRow("zero turns it off") << QJsonValue(0) << 0;
    QTest::newRow("zero as text") << QJsonValue("0") << 0;
    // 10080, which the row names the main port, is rejected in either form and falls back to
    // 10081.
    QTest::newRow("the main port") << QJsonValue(10080) << 10081;
    QTest::newRow("the main port as text") << QJsonValue("10080") << 10081;
    // Out of range: negative, or above the largest TCP port.
    QTest::newRow("negative") << QJsonValue(-5) << 10081;
    QTest::newRow("too large") << QJsonValue(70000) << 10081;
    QTest::newRow("not whole") << QJsonValue(2000.5) << 10081;
    // Text must be plain digits: a sign, letters or an empty string all fall back.
    QTest::newRow("signed text") << QJsonValue("+2000") << 10081;
    QTest::newRow("text with letters") << QJsonValue("20a") << 10081;
    QTest::newRow("empty text") << QJsonValue("") << 10081;
    QTest::newRow("boolean") << QJsonValue(true) << 10081;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 10081;
    QTest::newRow("array") << QJsonValue(QJsonArray{20000}) << 10081;
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::webPortValues()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, port);
    // The parser on its own.
    QCOMPARE(KvWebBridgeOptions::webPortFrom(value), port);
    // The same value passed through fromConfig with no server address and no origins still gives
    // the same webPort.
    QCOMPARE(KvWebBridgeOptions::fromConfig(QString(), QJsonValue(), value).webPort, port);
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::bridgeSettingsFromKiravoCfg_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<QStringList>("origins");

    // The backend origin comes from serverAddr: the host is lowercased, the path dropped and the
    // explicit port kept.
    QTest::newRow("neither") << QByteArray(R"({"serverAddr":"https://Backend.example:8443/api"})") << 10081
                             << QStringList{"https://backend.example:8443"};
    // webPort arrives as text. Origins are normalised to lower case, a default port is added and a
    // trailing slash is dropped; invalid entries and the number 7 are skipped. The backend comes
    // first and its duplicate entry is dropped.
    QTest::newRow("both") << QByteArray(R"({"serverAddr":"https://backend.example","webPort":"20002",
        "webOrigins":["HTTPS://Pages.Example","http://127.0.0.1:8080/","not an origin",7,"https://backend.example:443"]})")
        << 20002 << QStringList{"https://backend.example:443", "https://pages.example:443", "http://127.0.0.1:8080"};
    QTest::newRow("second port off") << QByteArray(R"({"serverAddr":"https://backend.example","webPort":0})") << 0
                                     << QStringList{"https://backend.example:443"};
    // A webOrigins that is not an array is ignored. With no serverAddr, the backend origin comes
    // from the address KvSettings holds after reset.
    QTest::newRow("origins not an array") << QByteArray(R"({"webOrigins":"https://pages.example"})") << 10081
                                          << QStringList{"https://127.0.0.1:8443"};
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::bridgeSettingsFromKiravoCfg()
{
    QFETCH(QByteArray, config);
    QFETCH(int, webPort);
    QFETCH(QStringList, origins);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file takes the name that KvSysConfig reads.
    QFile file(dir.filePath(KvSysConfig::kConfigFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(config);
    file.close();
    const QString before = QDir::currentPath();
    // loadSystemConfig runs with the temporary directory as the current directory, so it reads the
    // file written there.
    QVERIFY(QDir::setCurrent(dir.path()));
    // Reset clears the test backend's address that init stored, so a config without serverAddr
    // sees the address that reset leaves.
    KvSettings::instance().reset();
    KvSysConfig::loadSystemConfig();
    // The old directory is restored before any check can return early and before dir is removed at
    // the end of the scope.
    QDir::setCurrent(before);

    // Builds the options from the freshly loaded settings, the way a client would at start-up.
    const KvWebBridgeOptions options = KvWebBridgeOptions::fromConfig(
        KvSettings::instance().serverAddress, KvSysConfig::webOrigins(), KvSysConfig::webPort());
    // fromConfig always sets the main port to kMainPort; only webPort and the origins come from
    // the file.
    QCOMPARE(options.port, KvWebBridgeOptions::kMainPort);
    QCOMPARE(options.webPort, webPort);
    QCOMPARE(options.allowedOrigins, origins);
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::secondPortSpeaksTheSameProtocol()
{
    // The handler needs a known port for the second server, so a port is borrowed from the system
    // and released again.
    quint16 free = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // The probe server closes when its scope ends, freeing the port for the handler to bind.
        free = probe.serverPort();
    }
    KvWebBridgeOptions options;
    options.port = 0;
    // The main server still takes any free port; the second server gets the port that was found.
    options.webPort = free;
    makeHandler(options);
    QVERIFY(m_handler->webServerManager());
    QCOMPARE(m_handler->webServerManager()->serverPort(), free);

    Page page;
    // The page connects to the second port, and this alone makes it count as connected.
    QVERIFY(page.open(free));
    QTRY_VERIFY_WITH_TIMEOUT(KvSession::instance().webPageConnected(), kWaitMs);
    // The reply has the same shape as on the main port; meetingStatus is 0 because no meeting was
    // arranged.
    page.socket->sendTextMessage(R"({"cmd":6})");
    QTRY_COMPARE_WITH_TIMEOUT(page.received.size(), 1, kWaitMs);
    QCOMPARE(compact(page.received.first()),
             QStringLiteral(R"({"cmd":6,"cmdType":1,"errorCode":4001,"meetingID":"","meetingStatus":0})"));

    // Turned off: only the main port.
    options.webPort = 0;
    // With webPort 0 the rebuilt handler creates no second server manager.
    makeHandler(options);
    QVERIFY(!m_handler->webServerManager());
}

void tst_KvWebAndWindowsKiravoInteractiveHandler::serversListenOnLoopbackOnly()
{
    // Every address the main server listens on must be a loopback address.
    for (const QHostAddress &address : m_handler->serverManager()->listenAddresses())
        QVERIFY2(address.isLoopback(), qPrintable(address.toString()));
    // A server with no addresses would pass the loop above without checking anything, so the list
    // must not be empty.
    QVERIFY(!m_handler->serverManager()->listenAddresses().isEmpty());
}

// Runs with a QCoreApplication and no GUI; its event loop delivers the socket traffic that
// qWaitFor and the QTRY macros wait for.
QTEST_GUILESS_MAIN(tst_KvWebAndWindowsKiravoInteractiveHandler)
#include "tst_KvWebAndWindowsKiravoInteractiveHandler.moc"
