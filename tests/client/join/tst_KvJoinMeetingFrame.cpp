// The join page with recorders for the engine and the main window: the checks of a press in their
// order, the join at once or queued behind the engine's sign-in, the answers it shares with other
// pages, failed requests, the meeting login against a local backend, and invitations pasted into
// the ID field in both languages.
#include "../KvOnScreenFeedback.h"
#include "conference/KvConferenceController.h"
#include "conference/KvInvitationText.h"
#include "KvEngineMeetingLoginNetwork.h"
#include "KvJoinMeetingFrame.h"
#include "KvMeetingNavigation.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSessionFakes.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvToast.h"
#include "screens/KvJoinMeetingFlow.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// These English texts are compared character for character with toasts and the busy overlay, so
// they hold only while no translator is installed.
const QString kInProgress =
    QStringLiteral("You currently have a meeting in progress. Please leave or end the meeting before joining.");
const QString kNotInitialised = QStringLiteral("Initialization is not complete. Please try again later.");
const QString kEmptyId = QStringLiteral("The meeting ID cannot be empty.");
const QString kEmptyPassword = QStringLiteral("The meeting password cannot be empty");
const QString kJoining = QStringLiteral("Joining the meeting...");
const QString kLoginInvalid = QStringLiteral("Login is invalid. Please login again");
const QString kTimedOut = QStringLiteral("The network request timed out. Please check the network connection.");
// The path comes from the network class's own constant, so the test server answers at whatever
// path the request actually uses.
const QString kMeetingLoginPath = QString::fromLatin1(KvEngineMeetingLoginNetwork::kApiPath);
const QString kUserName = QStringLiteral("Alice");

// With false the meeting account fields keep their defaults; the last joinAfterTheMeetingLogin row
// uses this to show the page then joins without an engine sign-in.
void adoptUser(bool withMeetingAccount)
{
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.account = QStringLiteral("alice");
    user.userName = kUserName;
    if (withMeetingAccount) {
        user.meetingAccountVo.account = QStringLiteral("kv80010001");
        user.meetingAccountVo.password = QStringLiteral("pw80010001");
        user.meetingAccountVo.sip = QStringLiteral("80010001");
    }
    KvSession::instance().adoptUser(user);
}
} // namespace

// Every test function gets a new view, engine, controllers and page stack in init, and cleanup
// tears them down.
class tst_KvJoinMeetingFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void checksInOrder_data();
    void checksInOrder();
    void returnKeyJoins();
    void joinAfterTheMeetingLogin_data();
    void joinAfterTheMeetingLogin();
    void queuedJoinRunsAfterTheEngineSignIn();
    void sharedMeetingAccountAnswer_data();
    void sharedMeetingAccountAnswer();
    void failedRequests_data();
    void failedRequests();
    void meetingLoginAgainstTheBackend_data();
    void meetingLoginAgainstTheBackend();
    void pastedText_data();
    void pastedText();
    void invitationAlreadyInTheFieldWhenJoinIsPressed();

private:
    // Presses Join with these fields.
    void press(const QString &conferenceId, const QString &password);

    KvTestCertificates m_certs;
    // Made only in meetingLoginAgainstTheBackend and reset at its end.
    std::unique_ptr<KvTestHttpsServer> m_server;
    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
    std::unique_ptr<QStackedWidget> m_stack;
    // Owned by m_stack once it is added, so it is cleared together with the stack in cleanup and
    // never deleted through this pointer.
    KvJoinMeetingFrame *m_page = nullptr;
    // Meeting logins the page sent, "id/password".
    QStringList m_sent;
    QTranslator m_zh;
};

void tst_KvJoinMeetingFrame::initTestCase()
{
    // The translation ships inside the client's resource file.
    QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
    QVERIFY(m_zh.load(QStringLiteral(":/qrc/zh.qm")));
    KvToast::setTiming({0, 60000, 0});
}

void tst_KvJoinMeetingFrame::init()
{
    // Every row starts from the same state: a user with a meeting account, and an engine that is
    // initialised and signed in; rows override single flags after this.
    KvProcessState::resetForTests();
    adoptUser(true);
    KvSession::instance().markEngineInitialised(true);
    KvSession::instance().markEngineSignedIn(true);
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    m_stack = std::make_unique<QStackedWidget>();
    // Placeholder pages fill every index before JoinMeetingPage, so the join page sits at index
    // JoinMeetingPage and failedRequests can compare currentIndex against the navigation
    // constants.
    for (int page = KvNavigationState::HomePage; page < KvNavigationState::JoinMeetingPage; ++page)
        m_stack->addWidget(new QWidget);
    m_page = new KvJoinMeetingFrame(*m_conference, *m_engine);
    m_stack->addWidget(m_page);
    // The page is given the stack so it can switch pages itself, as it does to the sign-in page
    // when a token has expired.
    m_page->setPageStack(m_stack.get());
    m_sent.clear();
    // The recorder replaces the page's network sender, so presses here never reach a backend;
    // meetingLoginAgainstTheBackend makes its own page to send for real.
    m_page->flow()->setMeetingLoginSender(
        [this](const QString &id, const QString &password) { m_sent << id + QLatin1Char('/') + password; });
    // The page answers shared requests only while it is current (see sharedMeetingAccountAnswer),
    // so every row starts on it.
    KvNavigationState::instance().currentPage = KvNavigationState::JoinMeetingPage;
    // Toasts left over from setup are drained, so each row sees only its own.
    takeToasts();
}

void tst_KvJoinMeetingFrame::cleanup()
{
    QCoreApplication::removeTranslator(&m_zh);
    // The overlay is hidden here because busyText is compared in later rows and would otherwise
    // carry over.
    KvProgressIndicatorHUD::instance()->hideHUD();
    takeToasts();
    // The stack, and with it the page, goes first because the page holds references to the
    // conference controller and the engine.
    m_stack.reset();
    m_page = nullptr;
    m_conference.reset();
    m_session.reset();
}

void tst_KvJoinMeetingFrame::press(const QString &conferenceId, const QString &password)
{
    // Both fields are replaced whole, then the button is clicked with the mouse, so the press goes
    // through the button's own click.
    m_page->meetingIdEdit()->setText(conferenceId);
    m_page->passwordEdit()->setText(password);
    QTest::mouseClick(m_page->joinButton(), Qt::LeftButton);
}

void tst_KvJoinMeetingFrame::form()
{
    // The names other code and the style sheet find the widgets by.
    for (const char *name : {"logo", "videoMeetingBtn", "joinMeetingBtn", "myMeetingsBtn", "meetingIDLineEdit",
                             "pwdLineEdit", "okPushButton", "label"})
        QVERIFY2(m_page->findChild<QWidget *>(QString::fromLatin1(name)), name);
    // The password is shown as typed, not masked.
    QCOMPARE(m_page->passwordEdit()->echoMode(), QLineEdit::Normal);
    QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("label"))->isHidden());
    // This page's button is drawn chosen in every state; the others only on hover and press.
    const QString joinSheet = m_page->navigation()->joinMeetingButton()->styleSheet();
    QVERIFY(!joinSheet.contains(QLatin1String("joinmeeting_left.svg")));
    const QString videoSheet = m_page->navigation()->videoMeetingButton()->styleSheet();
    QVERIFY(videoSheet.contains(QLatin1String("videoMeeting_left.svg")));
    QVERIFY(videoSheet.contains(QLatin1String("videoMeeting_left_check.svg")));

    // Each navigation button must emit its page's signal exactly once per click.
    QSignalSpy video(m_page, &KvJoinMeetingFrame::videoMeetingClicked);
    QSignalSpy mine(m_page, &KvJoinMeetingFrame::myMeetingsClicked);
    QTest::mouseClick(m_page->navigation()->videoMeetingButton(), Qt::LeftButton);
    QTest::mouseClick(m_page->navigation()->myMeetingsButton(), Qt::LeftButton);
    QCOMPARE(video.count(), 1);
    QCOMPARE(mine.count(), 1);

    // Showing the page makes it the working page.
    KvNavigationState::instance().currentPage = KvNavigationState::HomePage;
    m_stack->setCurrentWidget(m_page);
    m_stack->show();
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::JoinMeetingPage));
}

void tst_KvJoinMeetingFrame::checksInOrder_data()
{
    QTest::addColumn<bool>("inMeeting");
    QTest::addColumn<bool>("initialised");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<QString>("conferenceId");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QStringList>("sent");

    const QStringList none;
    // The meeting in progress wins over every later check: the engine is not started and the empty
    // fields raise no toast.
    QTest::newRow("a meeting runs: refused before anything else")
        << true << false << false << "" << "" << kInProgress << none << "" << none;
    // The engine gets one "init" call; the ID and password are not checked at all.
    QTest::newRow("engine not started: started, and the user asked to wait")
        << false << false << false << "" << "" << kNotInitialised << QStringList{"init"} << "" << none;
    // With both fields empty only the ID toast appears, so the checks stop at the first failure.
    QTest::newRow("empty ID before empty password")
        << false << true << false << "" << "" << kEmptyId << none << "" << none;
    QTest::newRow("empty ID") << false << true << false << "" << "123" << kEmptyId << none << "" << none;
    QTest::newRow("empty password") << false << true << false << "123456789" << "" << kEmptyPassword << none << ""
                                    << none;
    // Spaces are not trimmed: " " passes both checks and is sent as " / ".
    QTest::newRow("spaces are typed characters")
        << false << true << false << " " << " " << "" << none << kJoining << QStringList{" / "};
    QTest::newRow("all there: busy, then the meeting login")
        << false << true << false << "123456789" << "654321" << "" << none << kJoining
        << QStringList{"123456789/654321"};
    // With a web page connected the login is still sent, but no busy overlay is shown.
    QTest::newRow("a web page drives: no busy overlay")
        << false << true << true << "123456789" << "654321" << "" << none << "" << QStringList{"123456789/654321"};
}

void tst_KvJoinMeetingFrame::checksInOrder()
{
    QFETCH(bool, inMeeting);
    QFETCH(bool, initialised);
    QFETCH(bool, webPage);
    QFETCH(QString, conferenceId);
    QFETCH(QString, password);
    QFETCH(QString, toast);
    QFETCH(QStringList, engineCalls);
    QFETCH(QString, busy);
    QFETCH(QStringList, sent);

    // Only the in-meeting row sets this; the other rows keep the state left by the reset in init.
    if (inMeeting)
        KvConferenceState::instance().state = KvConferenceState::InConference;
    // This overrides the true set in init, which the second row needs.
    KvSession::instance().markEngineInitialised(initialised);
    KvSession::instance().markWebPageConnected(webPage);
    press(conferenceId, password);

    // An empty toast column means no toast at all, not an empty one.
    QCOMPARE(takeToasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
    QCOMPARE(m_engine->calls, engineCalls);
    QCOMPARE(busyText(), busy);
    QCOMPARE(m_sent, sent);
    // A refused press leaves the form as typed.
    QCOMPARE(m_page->meetingIdEdit()->text(), conferenceId);
    QCOMPARE(m_page->passwordEdit()->text(), password);
}

void tst_KvJoinMeetingFrame::returnKeyJoins()
{
    m_stack->setCurrentWidget(m_page);
    m_stack->show();
    // The key below goes through the window handle, and the window must be active to receive it.
    QApplication::setActiveWindow(m_stack.get());
    QVERIFY(QTest::qWaitForWindowActive(m_stack.get()));
    m_page->meetingIdEdit()->setText(QStringLiteral("123456789"));
    m_page->passwordEdit()->setText(QStringLiteral("654321"));
    // Return is pressed from the password field, the last field filled.
    m_page->passwordEdit()->setFocus();
    // Through the window, as the platform delivers keys: shortcuts are matched on that road.
    QTest::keyClick(m_stack->windowHandle(), Qt::Key_Return);
    // A shortcut presses the button visibly: the click follows the button's short animation.
    QTRY_COMPARE(m_sent, QStringList{"123456789/654321"});
}

void tst_KvJoinMeetingFrame::joinAfterTheMeetingLogin_data()
{
    QTest::addColumn<bool>("engineSignedIn");
    QTest::addColumn<bool>("meetingAccount");
    QTest::addColumn<QString>("backendPassword");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("queued");

    // The backend's password replaces the typed one in the engine's join.
    QTest::newRow("engine signed in: joins with the backend's password")
        << true << true << "777777" << QStringList{"join:123456789/777777/Alice"} << 0;
    // An empty password from the backend falls back to the typed 654321.
    QTest::newRow("no password from the backend: the typed one")
        << true << true << "" << QStringList{"join:123456789/654321/Alice"} << 0;
    // The engine signs in with the meeting account, and the join waits in the pending queue
    // instead of being called.
    QTest::newRow("engine not signed in: one queued join, one engine sign-in")
        << false << true << "777777" << QStringList{"login:kv80010001/pw80010001"} << 1;
    // Without a meeting account there is nothing to sign in with, so the join goes to the engine
    // at once.
    QTest::newRow("engine not signed in and no meeting account: joins at once")
        << false << false << "777777" << QStringList{"join:123456789/777777/Alice"} << 0;
}

void tst_KvJoinMeetingFrame::joinAfterTheMeetingLogin()
{
    QFETCH(bool, engineSignedIn);
    QFETCH(bool, meetingAccount);
    QFETCH(QString, backendPassword);
    QFETCH(QStringList, engineCalls);
    QFETCH(int, queued);

    adoptUser(meetingAccount);
    KvSession::instance().markEngineSignedIn(engineSignedIn);
    press(QStringLiteral("123456789"), QStringLiteral("654321"));
    // The press only sends the meeting login; the backend's answer is delivered below by calling
    // the slot directly.
    QCOMPARE(m_sent, QStringList{"123456789/654321"});
    m_page->slotEngineMeetingLoginSuccess(backendPassword);

    QCOMPARE(m_engine->calls, engineCalls);
    const auto &tasks = KvConferenceState::instance().pendingTasks;
    QCOMPARE(int(tasks.size()), queued);
    if (queued) {
        QCOMPARE(tasks.front().type, int(KvPendingTask::JoinMeeting));
        QCOMPARE(tasks.front().conferenceId, QStringLiteral("123456789"));
        // The queued task keeps the backend's password, here 777777, not the typed one.
        QCOMPARE(tasks.front().password, backendPassword);
        QCOMPARE(tasks.front().displayName, kUserName);
    }
    // The engine's join result ends the busy overlay, not the page.
    QCOMPARE(busyText(), kJoining);
    QVERIFY(takeToasts().isEmpty());
}

void tst_KvJoinMeetingFrame::queuedJoinRunsAfterTheEngineSignIn()
{
    KvSession::instance().markEngineSignedIn(false);
    press(QStringLiteral("123456789"), QStringLiteral("654321"));
    // An empty backend password, so the queued join must fall back to the typed 654321.
    m_page->slotEngineMeetingLoginSuccess(QString());
    QCOMPARE(m_engine->calls, QStringList{"login:kv80010001/pw80010001"});

    KvSession::instance().markEngineSignedIn(true);
    // Once the engine is signed in, running the first pending task makes the join that was held
    // back, and the queue ends empty.
    m_conference->runFirstPendingTask();
    QCOMPARE(m_engine->calls,
             (QStringList{"login:kv80010001/pw80010001", "join:123456789/654321/Alice"}));
    QVERIFY(KvConferenceState::instance().pendingTasks.empty());
}

void tst_KvJoinMeetingFrame::sharedMeetingAccountAnswer_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QStringList>("engineCalls");

    // The shared answer joins only when this page is current and a press asked for it.
    QTest::newRow("join page: joins with the typed password")
        << true << int(KvNavigationState::JoinMeetingPage) << QStringList{"join:123456789/654321/Alice"};
    QTest::newRow("start page current: not this page's answer")
        << true << int(KvNavigationState::StartMeetingPage) << QStringList();
    QTest::newRow("my meetings current: not this page's answer")
        << true << int(KvNavigationState::MyMeetingsPage) << QStringList();
    QTest::newRow("join page, nothing asked yet: nothing to join")
        << false << int(KvNavigationState::JoinMeetingPage) << QStringList();
}

void tst_KvJoinMeetingFrame::sharedMeetingAccountAnswer()
{
    QFETCH(bool, pressed);
    QFETCH(int, currentPage);
    QFETCH(QStringList, engineCalls);

    if (pressed)
        press(QStringLiteral("123456789"), QStringLiteral("654321"));
    KvNavigationState::instance().currentPage = currentPage;
    // The message text is passed through; no expectation depends on its words.
    m_page->slotGetMeetingAccountSuccess(QStringLiteral("Meeting account requst successed."));
    QCOMPARE(m_engine->calls, engineCalls);
}

void tst_KvJoinMeetingFrame::failedRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<int>("stackPage");

    const int join = KvNavigationState::JoinMeetingPage;
    const int start = KvNavigationState::StartMeetingPage;
    const int signIn = KvNavigationState::SignInPage;
    // An expired token shows kLoginInvalid and switches the stack to the sign-in page.
    QTest::newRow("meeting login: expired token signs in again")
        << "meetingLogin" << join << "Token has expired." << QStringList{kLoginInvalid} << signIn;
    // This error text is reported as the time-out message, not shown as it is.
    QTest::newRow("meeting login: time-out") << "meetingLogin" << join << "error_code=504" << QStringList{kTimedOut}
                                             << join;
    // Any other failure text is shown word for word.
    QTest::newRow("meeting login: the backend's text")
        << "meetingLogin" << join << "Wrong meeting password." << QStringList{"Wrong meeting password."} << join;
    // A failed meeting login is answered even while another page is current, and the stack stays
    // on the join page.
    QTest::newRow("meeting login: answered whatever page is current")
        << "meetingLogin" << start << "Wrong meeting password." << QStringList{"Wrong meeting password."} << join;
    QTest::newRow("meeting accounts on this page") << "accounts" << join << "No accounts." << QStringList{"No accounts."}
                                                   << join;
    // A failure of the shared account request is ignored while the start page is current.
    QTest::newRow("meeting accounts for the start page") << "accounts" << start << "No accounts." << QStringList()
                                                         << join;
    QTest::newRow("engine notice on this page") << "notice" << join << "Token has expired."
                                                << QStringList{kLoginInvalid} << signIn;
    // An engine notice is ignored on the start page too, even for an expired token.
    QTest::newRow("engine notice for the start page") << "notice" << start << "Token has expired." << QStringList()
                                                      << join;
}

void tst_KvJoinMeetingFrame::failedRequests()
{
    QFETCH(QString, request);
    QFETCH(int, currentPage);
    QFETCH(QString, failure);
    QFETCH(QStringList, toasts);
    QFETCH(int, stackPage);

    // The join page is made the stack's current page, so stackPage shows whether a failure
    // switched away from it.
    m_stack->setCurrentWidget(m_page);
    press(QStringLiteral("123456789"), QStringLiteral("654321"));
    QCOMPARE(busyText(), kJoining);
    // The current page is changed only after the press, so the request comes from the join page
    // and the answer arrives while another page may be current.
    KvNavigationState::instance().currentPage = currentPage;
    if (request == QLatin1String("meetingLogin"))
        m_page->slotEngineMeetingLoginFailed(failure);
    else if (request == QLatin1String("accounts"))
        m_page->slotGetMeetingAccountFailed(failure);
    else
        m_page->slotNotifyKiravoFailed(failure);

    QCOMPARE(takeToasts(), toasts);
    QCOMPARE(m_stack->currentIndex(), stackPage);
    // Ignored answers leave the overlay to the page that asked.
    QCOMPARE(busyText(), toasts.isEmpty() ? kJoining : QString());
    // No failure path calls the engine.
    QVERIFY(m_engine->calls.isEmpty());
}

void tst_KvJoinMeetingFrame::meetingLoginAgainstTheBackend_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("joined");

    QTest::newRow("the meeting's password")
        << QByteArray(R"({"resultCode":200,"resultMessage":"ok","meetingPassword":"777777"})")
        << "join:123456789/777777/Alice";
    QTest::newRow("an empty password: the typed one")
        << QByteArray(R"({"resultCode":200,"resultMessage":"ok","meetingPassword":""})")
        << "join:123456789/654321/Alice";
}

void tst_KvJoinMeetingFrame::meetingLoginAgainstTheBackend()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, joined);

    // This page builds its own request: a page made now sends it for real.
    m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    // The same reply is served for every request to the login path; the rows differ only in the
    // password it carries.
    m_server->setReply(kMeetingLoginPath, KvTestReply::json(answer));
    // The client checks the test server's certificate against this CA file.
    KvSettings::instance().caFile = m_certs.caFile();
    KvSettings::instance().serverAddress = m_server->baseUrl();
    // This second page keeps its real sender, so its meeting login goes out over HTTPS; the stack
    // owns it and deletes it in cleanup.
    auto *page = new KvJoinMeetingFrame(*m_conference, *m_engine);
    m_stack->addWidget(page);
    page->meetingIdEdit()->setText(QStringLiteral("123456789"));
    page->passwordEdit()->setText(QStringLiteral("654321"));
    QTest::mouseClick(page->joinButton(), Qt::LeftButton);

    // The join arrives only after the HTTPS round trip and the page's handling of the answer,
    // hence the wait of up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->calls, QStringList{joined}, 20000);
    QCOMPARE(m_server->requestCount(), 1);
    // The request body must use the field names "conferenceid" and "passWord" exactly as spelled.
    const QJsonObject body = QJsonDocument::fromJson(m_server->lastRequest().body).object();
    QCOMPARE(body.value(QStringLiteral("conferenceid")).toString(), QStringLiteral("123456789"));
    QCOMPARE(body.value(QStringLiteral("passWord")).toString(), QStringLiteral("654321"));
    // The server stops before the next row makes a new one.
    m_server.reset();
}

void tst_KvJoinMeetingFrame::pastedText_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("conferenceId");
    QTest::addColumn<QString>("password");

    // Data functions run with no translator installed, so this invitation is in English.
    const QString english = KvInvitationText::build(QStringLiteral("Weekly sync"), QStringLiteral("123456789"),
                                                    QStringLiteral("654321"));
    QTest::newRow("English invitation") << false << english << "123456789" << "654321";
    QTest::newRow("English invitation, Windows line ends")
        << false << QString(english).replace(QLatin1Char('\n'), QLatin1String("\r\n")) << "123456789" << "654321";
    // Built below with the translation installed.
    QTest::newRow("Chinese invitation") << true << "" << "987654321" << "135790";
    // A plain ID lands in the ID field unchanged, and the password field keeps "typed".
    QTest::newRow("a plain ID") << false << "555666777" << "555666777" << "typed";
    // Text that is no invitation stays whole in the ID field, and the password field keeps
    // "typed".
    QTest::newRow("text that is no invitation")
        << false << "Meeting at ten\nroom 4" << "Meeting at ten\nroom 4" << "typed";
}

void tst_KvJoinMeetingFrame::pastedText()
{
    QFETCH(bool, chinese);
    QFETCH(QString, pasted);
    QFETCH(QString, conferenceId);
    QFETCH(QString, password);

    if (chinese) {
        QVERIFY(QCoreApplication::installTranslator(&m_zh));
        pasted = KvInvitationText::build(QStringLiteral("周例会"), conferenceId, password);
        // The words really are the Chinese ones.
        QVERIFY2(pasted.contains(QCoreApplication::translate(KvInvitationText::kContext, "password")), qPrintable(pasted));
        QVERIFY2(!pasted.contains(QLatin1String("password")), qPrintable(pasted));
    }
    // The password field is filled first, so the test can tell whether the paste overwrote it.
    m_page->passwordEdit()->setText(QStringLiteral("typed"));
    QApplication::clipboard()->setText(pasted);
    // The field gets the focus and pastes from the clipboard, as Ctrl+V would.
    m_page->meetingIdEdit()->setFocus();
    m_page->meetingIdEdit()->paste();

    QCOMPARE(m_page->meetingIdEdit()->text(), conferenceId);
    QCOMPARE(m_page->passwordEdit()->text(), password);
    // Opening an invitation is not joining.
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_engine->calls.isEmpty());
    QVERIFY(takeToasts().isEmpty());
}

void tst_KvJoinMeetingFrame::invitationAlreadyInTheFieldWhenJoinIsPressed()
{
    QVERIFY(QCoreApplication::installTranslator(&m_zh));
    const QString invitation =
        KvInvitationText::build(QStringLiteral("周例会"), QStringLiteral("987654321"), QStringLiteral("135790"));
    // A whole Chinese invitation sits in the ID field with an empty password: the press must parse
    // it instead of reporting an empty password, send the parsed ID and password, and write both
    // back into the fields.
    press(invitation, QString());

    QCOMPARE(m_sent, QStringList{"987654321/135790"});
    QCOMPARE(m_page->meetingIdEdit()->text(), QStringLiteral("987654321"));
    QCOMPARE(m_page->passwordEdit()->text(), QStringLiteral("135790"));
}

QTEST_MAIN(tst_KvJoinMeetingFrame)
#include "tst_KvJoinMeetingFrame.moc"
