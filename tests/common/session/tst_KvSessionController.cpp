// The session controller against a local backend, with recorders for the screen and the engine.
#include "KvCheckAccessTokenNetwork.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "KvNetwork.h"
#include "state/KvProcessState.h"
#include "session/KvRetryPause.h"
#include "state/KvSession.h"
#include "session/KvSessionController.h"
#include "KvSessionFakes.h"
#include "state/KvSettings.h"
#include "config/KvSysConfig.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "web/KvWebRequests.h"

#include <QtTest>

namespace {
// Backend paths the tests look for in the server's request log.
const QString kTokenCheck = QStringLiteral("/api/oauth/v01/checkAccessToken.do");
const QString kLogout = QStringLiteral("/api/oauth/v01/logout.do");
const QString kEngineNotice = QStringLiteral("/api/oauth/v01/hloginSuccess.do");
const QString kSaveLog = QStringLiteral("/api/oauth/v01/saveLog.do");

// A successful token-check answer carrying a new token tok-1, the user with display name and icon,
// and a meeting account; used wherever the controller must learn the user from the backend.
const QByteArray kUserAnswer = R"({"resultCode":200,"resultMessage":"ok","accessToken":"tok-1","id":"u1",
    "account":"alice","userName":"Alice Wang","icon":"pic/alice.png",
    "meetingAccountVo":{"account":"sip-alice","password":"pw","sip":"8001"}})";

// Builds a user with the given meeting account; an empty account gives a user without one.
UserInfo userWithAccount(const QString &account)
{
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.account = QStringLiteral("alice");
    user.userName = QStringLiteral("Alice Wang");
    user.meetingAccountVo.account = account;
    user.meetingAccountVo.password = QStringLiteral("pw");
    user.meetingAccountVo.sip = QStringLiteral("8001");
    return user;
}

// Counts logged requests whose path matches exactly; init clears the log before each test.
int requestsTo(const KvTestHttpsServer &server, const QString &path)
{
    int count = 0;
    for (const KvTestRequest &request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}
} // namespace

class tst_KvSessionController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void meetingAccountAndDisplayName_data();
    void meetingAccountAndDisplayName();
    void tokenCheckAndInitialisationInEitherOrder_data();
    void tokenCheckAndInitialisationInEitherOrder();
    void tokenCheckFailureToasts_data();
    void tokenCheckFailureToasts();
    void signInFromThePageStartsTheEngine_data();
    void signInFromThePageStartsTheEngine();
    void signOut_data();
    void signOut();
    void transitionsForPagesAndTheWebBridge();
    void signedInElsewhere_data();
    void signedInElsewhere();
    void reportFailure_data();
    void reportFailure();
    void exitPaths_data();
    void exitPaths();
    void engineResultsWithAWebPage();
    void failedEngineCallsAreRepeatedAfterAPause_data();
    void failedEngineCallsAreRepeatedAfterAPause();
    void retryPauseGrowsAndFallsBack();
    void personalButtonPicture_data();
    void personalButtonPicture();

private:
    KvTestCertificates m_certs;
    std::unique_ptr<KvTestHttpsServer> m_server;
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    std::unique_ptr<KvFakeCaches> m_caches;
    std::unique_ptr<KvFakeWebNotices> m_web;
    std::unique_ptr<KvSessionController> m_session;
};

void tst_KvSessionController::init()
{
    KvProcessState::resetForTests();
    if (!m_server)
        m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    // Every test fails early if the local HTTPS server could not listen.
    QVERIFY(m_server->isListening());
    m_server->clearRequests();
    m_server->setDefaultReply(KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})"));
    // Replies set for the token check and logout by an earlier test are dropped, so both fall back
    // to the default success answer unless a test sets its own.
    m_server->removeReply(kTokenCheck);
    m_server->removeReply(kLogout);
    KvSettings::instance().caFile = m_certs.caFile();
    KvSettings::instance().serverAddress = m_server->baseUrl();
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_caches = std::make_unique<KvFakeCaches>();
    m_web = std::make_unique<KvFakeWebNotices>();
    // The notice recorder becomes the global receiver, so the controller's web notices land in
    // m_web; cleanup uninstalls it.
    KvWebPageNotices::install(m_web.get());
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, *m_caches);
    // Zero delays let failed engine calls repeat without slowing the tests.
    m_session->setRetryDelays(0, 0);
}

void tst_KvSessionController::cleanup()
{
    // The controller goes first, then the global notice receiver is cleared.
    m_session.reset();
    KvWebPageNotices::install(nullptr);
}

void tst_KvSessionController::meetingAccountAndDisplayName_data()
{
    QTest::addColumn<bool>("hasUser");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("meetingAccount");
    QTest::addColumn<bool>("expectAccount");
    QTest::addColumn<QString>("expectName");

    // Without a user there is no meeting account and the display name is empty.
    QTest::newRow("no user") << false << QString() << QString() << false << QString();
    QTest::newRow("user without meeting account") << true << "Alice Wang" << QString() << false << "Alice Wang";
    // An empty user name falls back to the sign-in account for display.
    QTest::newRow("user name empty: account shown") << true << QString() << "sip-alice" << true << "alice";
}

void tst_KvSessionController::meetingAccountAndDisplayName()
{
    QFETCH(bool, hasUser);
    QFETCH(QString, userName);
    QFETCH(QString, meetingAccount);
    if (hasUser) {
        UserInfo user = userWithAccount(meetingAccount);
        user.userName = userName;
        KvSession::instance().adoptUser(user);
    }
    // Both are static and read the session singleton, so no controller state is involved.
    QTEST(KvSessionController::hasMeetingAccount(), "expectAccount");
    QTEST(KvSessionController::displayName(), "expectName");
}

// Whichever of the two results comes last signs the engine in; the backend then learns of it.
void tst_KvSessionController::tokenCheckAndInitialisationInEitherOrder_data()
{
    QTest::addColumn<bool>("initFirst");
    QTest::addColumn<QStringList>("engineCalls");

    // When the token check answers before the init result, the controller asks the engine to
    // initialise a second time, which is why that row lists init twice.
    QTest::newRow("initialisation first")
        << true << QStringList{"init", "config", "login:sip-alice/pw"};
    QTest::newRow("token check first")
        << false << QStringList{"init", "init", "config", "login:sip-alice/pw"};
}

void tst_KvSessionController::tokenCheckAndInitialisationInEitherOrder()
{
    QFETCH(bool, initFirst);
    // A stored token lets start run the token check against the local server.
    KvSession::instance().adoptToken(QStringLiteral("tok-1"));
    m_server->setReply(kTokenCheck, KvTestReply::json(kUserAnswer));

    m_session->start();
    // The answer needs the event loop, so a result fed now comes first.
    if (initFirst)
        m_session->onInitResult(0);
    // Waits for the token-check answer to mark the session signed in.
    QTRY_VERIFY(KvSession::instance().signedIn());
    if (!initFirst)
        m_session->onInitResult(0);

    QTEST(m_engine->calls, "engineCalls");
    QVERIFY(KvSession::instance().sdkInitialised());
    // Every token check carries the stored token in the userToken header.
    for (const KvTestRequest &request : m_server->requests()) {
        if (request.path == kTokenCheck)
            QCOMPARE(request.header("userToken"), QByteArray("tok-1"));
    }
    QCOMPARE(m_view->personalText, QStringLiteral("Alice Wang"));
    // The directory cache starts exactly once, whichever result came last.
    QCOMPARE(m_caches->calls.count(QStringLiteral("start")), 1);
    // Signing in also sends exactly one log-save request.
    QTRY_COMPARE(requestsTo(*m_server, kSaveLog), 1);

    // The spy is created only now, so it counts just the sign-in result fed next.
    QSignalSpy signedIn(m_session.get(), &KvSessionController::engineSignedIn);
    m_session->onLoginResult(0, QStringLiteral("OK"));
    // The engine user is renamed to the display name taken from the token-check answer.
    QCOMPARE(m_engine->calls.last(), QStringLiteral("rename:Alice Wang"));
    QVERIFY(KvSession::instance().sdkSignedIn());
    QCOMPARE(signedIn.count(), 1);
    // The backend then hears of the engine sign-in through one notice request.
    QTRY_COMPARE(requestsTo(*m_server, kEngineNotice), 1);
}

void tst_KvSessionController::tokenCheckFailureToasts_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("toasts");

    const QString timeout = QStringLiteral("The network request timed out. Please check the network connection.");
    // A 401 answer and a plain refusal fail without any toast; only 504 in the message text raises
    // the time-out toast.
    QTest::newRow("expired token: quiet") << QByteArray(R"({"resultCode":401,"resultMessage":"x"})") << QStringList();
    QTest::newRow("refused: quiet") << QByteArray(R"({"resultCode":300,"resultMessage":"bad token"})")
                                    << QStringList();
    // The message text is searched for 504, so "gateway 504" counts as a time-out even with result
    // code 300.
    QTest::newRow("504 anywhere in the text") << QByteArray(R"({"resultCode":300,"resultMessage":"gateway 504"})")
                                              << QStringList{timeout};
}

void tst_KvSessionController::tokenCheckFailureToasts()
{
    QFETCH(QByteArray, answer);
    m_server->setReply(kTokenCheck, KvTestReply::json(answer));
    // Waits on the token-check client's failure signal instead of a fixed delay.
    QSignalSpy failed(KvCheckAccessTokenNetwork::instance(), &KvNetwork::requstFailedSig);
    m_session->start();
    QTRY_COMPARE(failed.count(), 1);
    QTEST(m_view->toasts, "toasts");
    QVERIFY(!KvSession::instance().signedIn());
    // The engine is only initialised; a failed check never signs it in.
    QCOMPARE(m_engine->calls, QStringList{"init"});
}

void tst_KvSessionController::signInFromThePageStartsTheEngine_data()
{
    QTest::addColumn<QString>("meetingAccount");
    QTest::addColumn<bool>("initialised");
    QTest::addColumn<bool>("engineSignedIn");
    QTest::addColumn<QStringList>("engineCalls");

    // Not initialised: the engine is initialised; initialised but signed out: it signs in; already
    // signed in or without a meeting account: no engine call.
    QTest::newRow("engine not started") << "sip-alice" << false << false << QStringList{"init"};
    QTest::newRow("engine started") << "sip-alice" << true << false << QStringList{"login:sip-alice/pw"};
    QTest::newRow("engine signed in") << "sip-alice" << true << true << QStringList();
    QTest::newRow("no meeting account") << QString() << true << false << QStringList();
}

void tst_KvSessionController::signInFromThePageStartsTheEngine()
{
    QFETCH(QString, meetingAccount);
    KvSession &session = KvSession::instance();
    session.adoptUser(userWithAccount(meetingAccount));
    QFETCH(bool, initialised);
    QFETCH(bool, engineSignedIn);
    session.markEngineInitialised(initialised);
    session.markEngineSignedIn(engineSignedIn);
    // Starting on the sign-in page makes the move to the home page visible.
    KvNavigationState::instance().currentPage = KvNavigationState::SignInPage;

    // In every row the page-side sign-in marks the session signed in, shows the home page, clears
    // the attendee selection, starts the directory cache and labels the personal button.
    m_session->loginSuccessedSlot();

    QTEST(m_engine->calls, "engineCalls");
    QVERIFY(session.signedIn());
    QCOMPARE(m_view->page, int(KvNavigationState::HomePage));
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::HomePage));
    QVERIFY(m_view->calls.contains(QStringLiteral("clearSelection")));
    // The cache start is the first cache call, before any picture request.
    QCOMPARE(m_caches->calls.first(), QStringLiteral("start"));
    QCOMPARE(m_view->personalText, QStringLiteral("Alice Wang"));
}

// Signing out works locally whether the backend agrees or not; the engine signs out only when it
// is signed in, and the remembered token is forgotten.
void tst_KvSessionController::signOut_data()
{
    QTest::addColumn<bool>("engineSignedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("engineCalls");

    // Status 502 makes the logout request fail, yet signing out still completes locally.
    QTest::newRow("engine signed in, backend agrees") << true << 200 << QStringList{"logout"};
    QTest::newRow("engine not signed in, backend agrees") << false << 200 << QStringList();
    QTest::newRow("engine signed in, backend unreachable") << true << 502 << QStringList{"logout"};
}

void tst_KvSessionController::signOut()
{
    QFETCH(bool, engineSignedIn);
    QFETCH(int, status);
    KvSession &session = KvSession::instance();
    session.adoptUser(userWithAccount(QStringLiteral("sip-alice")));
    session.adoptToken(QStringLiteral("tok-1"));
    session.markSignedIn(true);
    session.markEngineInitialised(true);
    session.markEngineSignedIn(engineSignedIn);
    // A token is stored on disk so the test can see it forgotten afterwards.
    QVERIFY(KvSysConfig::writeUserData(QStringLiteral("userToken"), QStringLiteral("tok-1")));
    m_server->setReply(kLogout, KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})", status));

    // The busy text shows at once; the rest happens once the logout request has answered.
    m_session->slotExitLogin();
    QCOMPARE(m_view->busyText, QStringLiteral("Logouting..."));
    QTRY_VERIFY(!session.signedIn());

    QCOMPARE(requestsTo(*m_server, kLogout), 1);
    QTEST(m_engine->calls, "engineCalls");
    // The personal button returns to its signed-out label and default icon.
    QCOMPARE(m_view->personalText, QStringLiteral("Not Log In"));
    QCOMPARE(m_view->personalIcon, QStringLiteral(":/images/touxiang2.svg"));
    QCOMPARE(m_view->page, int(KvNavigationState::HomePage));
    QVERIFY(m_view->calls.contains(QStringLiteral("resetPages")));
    QVERIFY(m_view->busyText.isEmpty());
    QVariant token;
    // The stored entry still exists but holds an empty string.
    QVERIFY(KvSysConfig::readUserData(QStringLiteral("userToken"), token));
    QCOMPARE(token.toString(), QString());
    // The directory cache is rearmed only when the backend accepted the logout.
    QCOMPARE(m_caches->calls.contains(QStringLiteral("rearm")), status == 200);

    // The engine's sign-out result, outside an exit, only clears its flag.
    m_session->onLogoutResult(0);
    QVERIFY(!session.sdkSignedIn());
    // -1 shows the process was not asked to exit.
    QCOMPARE(m_view->exitStatus, -1);
}

// What a web page's hand-over does to the session, step by step, as the bridge will ask for it.
void tst_KvSessionController::transitionsForPagesAndTheWebBridge()
{
    KvSession &session = KvSession::instance();
    m_server->setReply(kTokenCheck, KvTestReply::json(kUserAnswer));

    // The page connection is a flag on the session singleton.
    m_session->setWebPageConnected(true);
    QVERIFY(session.webPageConnected());

    // Adopting a token marks the session signed in at once and starts a token check with that
    // token.
    m_session->adoptToken(QStringLiteral("tok-web"));
    QCOMPARE(session.userToken(), QStringLiteral("tok-web"));
    QVERIFY(session.signedIn());
    QTRY_COMPARE(requestsTo(*m_server, kTokenCheck), 1);
    for (const KvTestRequest &request : m_server->requests()) {
        if (request.path == kTokenCheck)
            QCOMPARE(request.header("userToken"), QByteArray("tok-web"));
    }
    // The check's answer names the user and his token.
    QTRY_VERIFY(session.currentUser());
    QCOMPARE(session.currentUser()->id, QStringLiteral("u1"));
    // The token from the answer replaces the one the page handed over.
    QCOMPARE(session.userToken(), QStringLiteral("tok-1"));

    session.markEngineInitialised(true);
    session.markEngineSignedIn(true);
    m_engine->calls.clear();
    // Signs the engine out but keeps it initialised.
    m_session->dropEngineSignIn();
    QCOMPARE(m_engine->calls, QStringList{QStringLiteral("logout")});
    QVERIFY(!session.sdkSignedIn());
    QVERIFY(session.sdkInitialised());

    // Forgetting clears the session's token, leaving the signed-in user in place.
    m_session->forgetToken();
    QVERIFY(session.userToken().isEmpty());

    m_session->setWebPageConnected(false);
    QVERIFY(!session.webPageConnected());
}

void tst_KvSessionController::signedInElsewhere_data()
{
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<bool>("engineSignedIn");

    // The desktop rows differ only in whether the engine signs out; the web row expects no local
    // change at all.
    QTest::newRow("desktop, engine signed in") << false << true;
    QTest::newRow("desktop, engine signed out") << false << false;
    QTest::newRow("web page connected") << true << true;
}

void tst_KvSessionController::signedInElsewhere()
{
    QFETCH(bool, webPage);
    QFETCH(bool, engineSignedIn);
    KvSession &session = KvSession::instance();
    session.markSignedIn(true);
    session.markEngineSignedIn(engineSignedIn);
    session.markWebPageConnected(webPage);

    m_session->onSignedInElsewhere();

    QCOMPARE(KvConferenceState::instance().state, int(KvConferenceState::SignedInElsewhere));
    // With a web page connected the page is told instead: one meeting-status notice, while the
    // session stays signed in with no toast and no engine call.
    if (webPage) {
        QCOMPARE(m_web->sent, QStringList{"6/0/4001"});
        QVERIFY(session.signedIn());
        QVERIFY(m_view->toasts.isEmpty());
        QVERIFY(m_engine->calls.isEmpty());
        return;
    }
    // On the desktop the session is signed out and the window shown on the sign-in page; the
    // engine signs out only if it was signed in.
    QVERIFY(!session.signedIn());
    QCOMPARE(m_view->page, int(KvNavigationState::SignInPage));
    QVERIFY(m_view->calls.contains(QStringLiteral("showWindow")));
    QCOMPARE(m_view->personalText, QStringLiteral("Not Log In"));
    QCOMPARE(m_view->toasts, QStringList{"Your account has been signed in elsewhere."});
    QCOMPARE(m_engine->calls, engineSignedIn ? QStringList{"logout"} : QStringList());
}

void tst_KvSessionController::reportFailure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("showOther");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<bool>("inConference");
    QTest::addColumn<QStringList>("toasts");
    // -1 means the view was never asked to change page.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<QStringList>("notices");

    const QString invalid = QStringLiteral("Login is invalid. Please login again");
    const QString timeout = QStringLiteral("The network request timed out. Please check the network connection.");
    const QString lost = QStringLiteral("The network connection has been disconnected.");
    const QString expired = QStringLiteral("Token has expired.");
    // An expired token toasts the invalid-login message and moves to page 1; the engine signs out
    // only inside a meeting.
    QTest::newRow("expired token") << expired << false << false << false << QStringList{invalid} << 1
                                   << QStringList() << QStringList();
    QTest::newRow("expired token in a meeting") << expired << false << false << true << QStringList{invalid} << 1
                                                << QStringList{"logout"} << QStringList();
    // With a web page connected the expired token still toasts, but the page gets a token-invalid
    // notice while view and engine stay as they are.
    QTest::newRow("expired token, web page") << expired << true << true << true << QStringList{invalid} << -1
                                             << QStringList() << QStringList{"8/0/4001"};
    // error_code=504 in the text toasts the time-out message; error_code=0 with reply_error=1
    // toasts the disconnection message.
    QTest::newRow("time-out") << "network error_code=504,reply_error=5\n" << false << false << false
                              << QStringList{timeout} << -1 << QStringList() << QStringList();
    QTest::newRow("disconnected") << "network error_code=0,reply_error=1\n" << false << false << false
                                  << QStringList{lost} << -1 << QStringList() << QStringList();
    // A bare 504 without the network error prefix is an ordinary failure, toasted as-is only when
    // showOther is true.
    QTest::newRow("504 alone, others hidden") << "code 504" << false << false << false << QStringList() << -1
                                              << QStringList() << QStringList();
    QTest::newRow("504 alone, others shown") << "code 504" << true << false << false << QStringList{"code 504"} << -1
                                             << QStringList() << QStringList();
    // Ordinary failures stay silent while a web page is connected, even with showOther.
    QTest::newRow("other, web page: silent") << "refused" << true << true << false << QStringList() << -1
                                             << QStringList() << QStringList();
}

void tst_KvSessionController::reportFailure()
{
    QFETCH(QString, text);
    QFETCH(bool, showOther);
    QFETCH(bool, webPage);
    QFETCH(bool, inConference);
    KvSession::instance().markWebPageConnected(webPage);
    // The engine counts as signed in in every row, so only the meeting state decides the logout.
    KvSession::instance().markEngineSignedIn(true);
    if (inConference)
        KvConferenceState::instance().state = KvConferenceState::InConference;

    m_session->reportFailure(text, showOther);

    QTEST(m_view->toasts, "toasts");
    QTEST(m_view->page, "page");
    QTEST(m_engine->calls, "engineCalls");
    QTEST(m_web->sent, "notices");
    // Whenever the view switched to the sign-in page, the navigation state must agree.
    if (m_view->page == KvNavigationState::SignInPage)
        QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::SignInPage));
}

// The tray's "Exit" and the confirmed close box, with the engine in each of its states; signed-in
// engines leave through their sign-out and exit results.
void tst_KvSessionController::exitPaths_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<QString>("engineState");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QStringList>("toasts");

    const QString inUse = QStringLiteral("The account is in use and cannot stop the service.");
    // Each engine state is tried from both the tray and the close box, with the same expected
    // engine calls and exit status.
    for (bool closeBox : {false, true}) {
        const char *how = closeBox ? "close box" : "tray";
        // A signed-in engine first signs out and the process does not exit yet; an initialised one
        // exits the engine and the process with 0; a never-started one exits the process with 0
        // directly.
        QTest::addRow("%s, engine signed in", how) << closeBox << "signedIn" << QStringList{"logout"} << -1
                                                   << QStringList();
        QTest::addRow("%s, engine initialised", how) << closeBox << "initialised" << QStringList{"exit"} << 0
                                                     << QStringList();
        QTest::addRow("%s, engine not started", how) << closeBox << "none" << QStringList() << 0 << QStringList();
    }
    // With a web page connected the exit is refused with a toast, though exitRequested still
    // reports true.
    QTest::newRow("tray, web page connected") << false << "web" << QStringList() << -1 << QStringList{inUse};
}

void tst_KvSessionController::exitPaths()
{
    QFETCH(bool, closeBox);
    QFETCH(QString, engineState);
    KvSession &session = KvSession::instance();
    session.markEngineInitialised(engineState != QLatin1String("none"));
    // The web state also marks the engine signed in, yet no sign-out is asked for.
    session.markEngineSignedIn(engineState == QLatin1String("signedIn") || engineState == QLatin1String("web"));
    session.markWebPageConnected(engineState == QLatin1String("web"));

    if (closeBox)
        m_session->confirmClose();
    else
        m_session->requestExit();

    QVERIFY(m_session->exitRequested());
    QTEST(m_engine->calls, "engineCalls");
    QTEST(m_view->exitStatus, "exitStatus");
    QTEST(m_view->toasts, "toasts");
    // The close box shows the closing text only when the engine was initialised.
    if (closeBox && session.sdkInitialised())
        QVERIFY(m_view->calls.contains(QStringLiteral("busy:Closing...")));
    if (engineState != QLatin1String("signedIn"))
        return;

    // The sign-out result during an exit asks the engine to exit; only the exit result then ends
    // the process and hides the busy text.
    m_session->onLogoutResult(0);
    QCOMPARE(m_engine->calls, (QStringList{"logout", "exit"}));
    QCOMPARE(m_view->exitStatus, -1);
    m_session->onExitResult(0);
    QCOMPARE(m_view->exitStatus, 0);
    QVERIFY(m_view->busyText.isEmpty());
}

void tst_KvSessionController::engineResultsWithAWebPage()
{
    KvSession &session = KvSession::instance();
    session.markWebPageConnected(true);
    session.adoptUser(userWithAccount(QStringLiteral("sip-alice")));
    // A waiting sign-in request from the page, with a meeting account of its own that wins over
    // the session user's.
    KvWebRequests::SignIn request;
    request.meetingAccount = QStringLiteral("sip-web");
    request.password = QStringLiteral("wpw");
    KvWebRequests::instance().signIn = request;

    // The page's account goes first, and the page hears of every step.
    m_session->onInitResult(0);
    QCOMPARE(m_engine->calls, (QStringList{"config", "login:sip-web/wpw"}));
    m_session->onLoginResult(0, QString());
    // The page gets one notice per step, first initialisation, then sign-in.
    QCOMPARE(m_web->sent, (QStringList{"7/0", "9/0/4001"}));

    // The engine's sign-out while a request waits signs the page's account in again.
    m_engine->calls.clear();
    m_session->onLogoutResult(0);
    QCOMPARE(m_engine->calls, QStringList{"login:sip-web/wpw"});
    QVERIFY(session.sdkSignedIn());
}

void tst_KvSessionController::failedEngineCallsAreRepeatedAfterAPause_data()
{
    // callback only selects which result handler fails; any value other than 0, 2 and 5 reaches
    // the rename handler.
    QTest::addColumn<int>("callback");
    QTest::addColumn<QString>("repeated");

    QTest::newRow("initialisation") << 0 << "init";
    QTest::newRow("configuration") << 2 << "config";
    QTest::newRow("sign-in") << 5 << "login:sip-alice/pw";
    QTest::newRow("rename") << 19 << "rename:Alice Wang";
}

void tst_KvSessionController::failedEngineCallsAreRepeatedAfterAPause()
{
    QFETCH(int, callback);
    QFETCH(QString, repeated);
    KvSession::instance().adoptUser(userWithAccount(QStringLiteral("sip-alice")));
    // Each handler gets a non-zero result, which counts as a failure.
    auto fail = [&] {
        switch (callback) {
        case 0: m_session->onInitResult(1); break;
        case 2: m_session->onConfigResult(1); break;
        case 5: m_session->onLoginResult(1, QStringLiteral("busy")); break;
        default: m_session->onRenameResult(1); break;
        }
    };
    fail();
    // Never inside the result itself: the repetition waits for its pause.
    QVERIFY(m_engine->calls.isEmpty());
    // QTRY_COMPARE keeps the event loop running until the pause elapses and the single repeated
    // call appears.
    QTRY_COMPARE(m_engine->calls, QStringList{repeated});
}

void tst_KvSessionController::retryPauseGrowsAndFallsBack()
{
    KvRetryPause pause;
    QList<int> delays;
    // nextDelay is read before each schedule: it starts at 1000 ms and doubles up to a 30000 ms
    // cap, so the sixth and seventh reads are both 30000.
    for (int i = 0; i < 7; ++i) {
        delays << pause.nextDelay();
        // The task is empty; only the growing delay matters here.
        pause.schedule([] {});
    }
    QCOMPARE(delays, (QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    // The last scheduled task has not run yet, so the pause is still pending.
    QVERIFY(pause.isPending());
    // Success clears the pending repetition and drops the delay back to 1000 ms.
    pause.succeeded();
    QVERIFY(!pause.isPending());
    QCOMPARE(pause.nextDelay(), 1000);
}

void tst_KvSessionController::personalButtonPicture_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("cached");
    QTest::addColumn<QString>("shownAtOnce");

    // Without an icon the built-in default picture shows and the cache is never asked.
    QTest::newRow("no picture") << QString() << QString() << ":/images/touxiang2.png";
    // A cached picture shows at once, whether the icon is a relative path or a whole URL.
    QTest::newRow("cached picture") << "pic/alice.png" << "/cache/alice.png" << "/cache/alice.png";
    QTest::newRow("cached picture by whole URL") << "https://cdn.test/pic/alice.png" << "/cache/alice.png"
                                                 << "/cache/alice.png";
    // While the picture downloads nothing is shown until the callback delivers the file path.
    QTest::newRow("picture still downloading") << "pic/alice.png" << QString() << QString();
}

void tst_KvSessionController::personalButtonPicture()
{
    QFETCH(QString, icon);
    QFETCH(QString, cached);
    UserInfo user = userWithAccount(QStringLiteral("sip-alice"));
    user.icon = icon;
    KvSession::instance().adoptUser(user);
    m_caches->cachedPicture = cached;
    // The fake answers with the cached path only for this exact address.
    m_caches->cachedAddress = icon;

    m_session->updatePersonalButton();

    QTEST(m_view->personalIcon, "shownAtOnce");
    QCOMPARE(m_view->personalText, QStringLiteral("Alice Wang"));
    if (icon.isEmpty()) {
        QVERIFY(m_caches->calls.isEmpty());
        return;
    }
    // The cache is asked once, with the user id and the icon exactly as stored.
    QCOMPARE(m_caches->calls, QStringList{"picture:u1/" + icon});
    if (cached.isEmpty()) {
        // Firing the stored callback plays the download finishing; the button then takes the
        // delivered path.
        m_caches->ready(QStringLiteral("/cache/u1.png"));
        QCOMPARE(m_view->personalIcon, QStringLiteral("/cache/u1.png"));
    }
}

QTEST_GUILESS_MAIN(tst_KvSessionController)
#include "tst_KvSessionController.moc"
