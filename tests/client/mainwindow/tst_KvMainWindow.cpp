// The main window with a recorder for the engine: its pages and their indices, navigation, the
// screen-size layout, the close box and the tray's "Exit".
#include "../KvOnScreenFeedback.h"
#include "KvAnimationStackedWidget.h"
#include "engine/KvEngineMessage.h"
#include "KvHelpCenterFrame.h"
#include "KvInviteFrame.h"
#include "KvJoinMeetingFrame.h"
#include "KvLoginFrame.h"
#include "KvMainFrame.h"
#include "KvMainWindow.h"
#include "KvModalAnswerer.h"
#include "KvMyMeetingsFrame.h"
#include "state/KvNavigationState.h"
#include "KvPersonalCenterFrame.h"
#include "KvPersonalToolButtoncustom.h"
#include "state/KvProcessState.h"
#include "KvProgressIndicatorHUD.h"
#include "KvScreen.h"
#include "state/KvSession.h"
#include "session/KvSessionController.h"
#include "KvSessionFakes.h"
#include "state/KvSettings.h"
#include "KvTitleBar.h"
#include "KvToast.h"
#include "KvVideoMeetingFrame.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QtTest>

#include <functional>

// Each test gets a new window over the recording engine and fake caches, on a 1920x1080 screen
// unless a test overrides it.
class tst_KvMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesAtTheirIndices();
    void pagesBuiltOnFirstUse();
    void navigation_data();
    void navigation();
    void signInShowsTheHomePageAndTheUser();
    void screenLayout_data();
    void screenLayout();
    void closeBox_data();
    void closeBox();
    void trayExit_data();
    void trayExit();
    void trayDoubleClick_data();
    void trayDoubleClick();

private:
    void makeWindow();

    // Records the engine calls by name; it outlives each window, so init clears it.
    KvFakeEngine m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvMainWindow> m_window;
    // -1 means the window never called its exit handler; otherwise it holds the status the handler
    // received.
    int m_exitStatus = -1;
};

void tst_KvMainWindow::init()
{
    KvProcessState::resetForTests();
    // The window takes its size from this screen instead of the real one.
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
    // Nothing listens there: the token check at start fails quietly.
    KvSettings::instance().serverAddress = QStringLiteral("https://127.0.0.1:9");
    m_engine.calls.clear();
    m_exitStatus = -1;
    makeWindow();
}

void tst_KvMainWindow::makeWindow()
{
    // The old window is destroyed before the new one is built, so two windows never exist at once
    // when screenLayout rebuilds.
    m_window.reset();
    m_window = std::make_unique<KvMainWindow>(&m_engine, &m_caches);
    // The handler only records the status, so tests read it from m_exitStatus.
    m_window->setExitHandler([this](int status) { m_exitStatus = status; });
}

void tst_KvMainWindow::cleanup()
{
    m_window.reset();
    // Later tests and runs see the real screen again.
    KvScreen::clearOverride();
    takeToasts();
}

void tst_KvMainWindow::pagesAtTheirIndices()
{
    KvAnimationStackedWidget *stack = m_window->pageStack();
    // Page order by index: 0 home, 1 sign-in, 2 video meeting, 3 join, 4 my meetings, 5 attendee
    // picker, 6 personal centre, 7 help centre; the navigation rows use these numbers.
    const QStringList expected{"KvMainFrame",       "KvLoginFrame",  "KvVideoMeetingFrame",   "KvJoinMeetingFrame",
                               "KvMyMeetingsFrame", "KvInviteFrame", "KvPersonalCenterFrame", "KvHelpCenterFrame"};
    // The stack already has eight entries, though only the home page is built.
    QCOMPARE(stack->count(), expected.size());
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(KvNavigationState::instance().currentPage, 0);
    // Only the pages a start shows are built with the window.
    QVERIFY(m_window->findChild<KvMainFrame *>());
    QVERIFY(!m_window->findChild<KvLoginFrame *>());
    QVERIFY(!m_window->findChild<KvVideoMeetingFrame *>());
    QVERIFY(!m_window->findChild<KvJoinMeetingFrame *>());
    QVERIFY(!m_window->findChild<KvMyMeetingsFrame *>());
    QVERIFY(!m_window->findChild<KvInviteFrame *>());
    QVERIFY(!m_window->findChild<KvPersonalCenterFrame *>());
    QVERIFY(!m_window->findChild<KvHelpCenterFrame *>());
    // Showing an index builds its page there.
    QStringList actual;
    // Showing each index in turn builds its page there; widget(i) matching the current widget
    // shows the page took index i.
    for (int i = 0; i < stack->count(); ++i) {
        stack->setCurrentIndex(i);
        actual << QString::fromLatin1(stack->currentWidget()->metaObject()->className());
        QCOMPARE(stack->widget(i), stack->currentWidget());
    }
    QCOMPARE(actual, expected);
    // Building pages adds no entries.
    QCOMPARE(stack->count(), expected.size());
    stack->setCurrentIndex(0);
    KvInviteFrame *picker = m_window->inviteFrame();
    // The video meeting page and the window share one picker.
    QCOMPARE(m_window->videoMeetingFrame()->inviteFrame(), picker);
    // The join page is handed the window's own stack.
    QCOMPARE(m_window->joinMeetingFrame()->pageStack(), static_cast<QStackedWidget *>(stack));
    // The engine starts with the window.
    QCOMPARE(m_engine.calls, QStringList{"init"});
    QCOMPARE(m_window->personalButton()->text(), QStringLiteral("Not Log In"));
    QCOMPARE(m_window->personalButton()->actions().size(), 4);
}

// A page asked for before it was ever shown is built with its connections and stays the same page.
void tst_KvMainWindow::pagesBuiltOnFirstUse()
{
    KvAnimationStackedWidget *stack = m_window->pageStack();
    // The picker needs the start page it returns its choice to.
    KvInviteFrame *picker = m_window->inviteFrame();
    QVERIFY(picker);
    QCOMPARE(m_window->findChildren<KvVideoMeetingFrame *>().size(), 1);
    QCOMPARE(m_window->videoMeetingFrame()->inviteFrame(), picker);
    // The picker is placed at its index without changing the shown page.
    QCOMPARE(stack->widget(KvNavigationState::AttendeePickerPage), picker);
    QCOMPARE(stack->currentIndex(), 0);
    // A second request returns the same picker and builds no duplicate.
    QCOMPARE(m_window->inviteFrame(), picker);
    QCOMPARE(m_window->findChildren<KvInviteFrame *>().size(), 1);
    // The window's title bar stays with the shown page.
    stack->setCurrentIndex(KvNavigationState::HelpCenterPage);
    QCOMPARE(stack->currentWidget(), m_window->helpCenterFrame());
    QCOMPARE(m_window->titleBar()->parentWidget(), m_window->helpCenterFrame());
    stack->setCurrentIndex(KvNavigationState::HomePage);
    QCOMPARE(m_window->titleBar()->parentWidget(), m_window->mainFrame());
}

void tst_KvMainWindow::navigation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("startPage"); // currentPage before
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("currentPage");

    // Signed out, every home button leads to the sign-in page 1; signed in, each leads to its own
    // page.
    QTest::newRow("home video, signed out") << "home video" << false << 0 << 1 << 1;
    QTest::newRow("home video, signed in") << "home video" << true << 0 << 2 << 2;
    QTest::newRow("home join, signed out") << "home join" << false << 0 << 1 << 1;
    QTest::newRow("home join, signed in") << "home join" << true << 0 << 3 << 3;
    QTest::newRow("home my meetings, signed out") << "home my meetings" << false << 0 << 1 << 1;
    QTest::newRow("home my meetings, signed in") << "home my meetings" << true << 0 << 4 << 4;
    QTest::newRow("start page: add attendees") << "start add" << true << 2 << 5 << 5;
    QTest::newRow("start page: my meetings") << "start my meetings" << true << 2 << 4 << 4;
    QTest::newRow("picker ok") << "picker ok" << true << 5 << 2 << 2;
    QTest::newRow("picker return") << "picker return" << true << 5 << 2 << 2;
    QTest::newRow("join page: start") << "join video" << true << 3 << 2 << 2;
    QTest::newRow("my meetings: join") << "my meetings join" << true << 4 << 3 << 3;
    // The logo shows the home page but leaves currentPage at the join page.
    QTest::newRow("logo keeps the working page") << "join logo" << true << 3 << 0 << 3;
    QTest::newRow("sign in, signed out") << "sign in" << false << 0 << 1 << 1;
    // Signed in, sign-in changes nothing.
    QTest::newRow("sign in, signed in: nothing") << "sign in" << true << 0 << 0 << 0;
    // Going to the personal or help centre and back returns to the page shown before.
    QTest::newRow("personal centre and back") << "personal and back" << true << 3 << 3 << 3;
    QTest::newRow("help centre and back") << "help and back" << false << 3 << 3 << 3;
    // The help centre alone shows page 7 but leaves currentPage unchanged.
    QTest::newRow("help centre") << "help" << false << 3 << 7 << 3;
}

void tst_KvMainWindow::navigation()
{
    QFETCH(QString, action);
    QFETCH(bool, signedIn);
    QFETCH(int, startPage);
    KvSession::instance().markSignedIn(signedIn);
    // The state and the stack are both set so they agree before the action runs.
    KvNavigationState::instance().currentPage = startPage;
    m_window->pageStack()->setCurrentIndex(startPage);

    KvMainWindow *w = m_window.get();
    // Each action clicks a button or emits the signal a page sends, so the window's connections
    // decide the result.
    const QMap<QString, std::function<void()>> actions{
        {"home video", [w] { w->mainFrame()->videoMeetingButton()->click(); }},
        {"home join", [w] { w->mainFrame()->joinMeetingButton()->click(); }},
        {"home my meetings", [w] { w->mainFrame()->myMeetingsButton()->click(); }},
        {"start add", [w] { emit w->videoMeetingFrame()->addClicked(); }},
        {"start my meetings", [w] { emit w->videoMeetingFrame()->myMeetingsClicked(); }},
        {"picker ok", [w] { emit w->inviteFrame()->signal_okPushButton_clicked(); }},
        {"picker return", [w] { emit w->inviteFrame()->signal_returnClicked(); }},
        {"join video", [w] { emit w->joinMeetingFrame()->videoMeetingClicked(); }},
        {"my meetings join", [w] { emit w->myMeetingsFrame()->joinMeetingClicked(); }},
        {"join logo", [w] { emit w->joinMeetingFrame()->logoClicked(); }},
        {"sign in", [w] { w->slotLogin(); }},
        {"personal and back", [w] { w->slotPersonalInfo(); QCOMPARE(w->pageStack()->currentIndex(), 6);
                                     emit w->personalCenterFrame()->exitPage(); }},
        {"help and back", [w] { w->slotHelpCenter(); emit w->helpCenterFrame()->exitPage(); }},
        {"help", [w] { w->slotHelpCenter(); }},
    };
    // value() on an unknown key would give an empty function, so the key is checked first.
    QVERIFY(actions.contains(action));
    actions.value(action)();

    QTEST(m_window->pageStack()->currentIndex(), "shown");
    QTEST(KvNavigationState::instance().currentPage, "currentPage");
    // Signed in, the my-meetings page starts loading with a progress text.
    if (action == QLatin1String("home my meetings") && signedIn)
        QCOMPARE(KvProgressIndicatorHUD::instance()->label()->text(), QStringLiteral("Loading..."));
}

void tst_KvMainWindow::signInShowsTheHomePageAndTheUser()
{
    UserInfo user;
    user.userName = QStringLiteral("Demo User");
    user.meetingAccountVo.account = QStringLiteral("kv80010001");
    user.meetingAccountVo.password = QStringLiteral("pw80010001");
    // The user is adopted but not yet signed in, so the video button leads to the sign-in page.
    KvSession::instance().adoptUser(user);
    m_window->videoMeetingClickedSlot();
    QCOMPARE(m_window->pageStack()->currentIndex(), 1);

    // The window passes the page's sign-in on once it has handled it (the user is signed in by then).
    bool signedInWhenPassedOn = false;
    int passedOn = 0;
    // The window is the context, so the connection ends with the window; the locals outlive it
    // within this test.
    connect(m_window.get(), &KvMainWindow::loginSuccessed, m_window.get(), [&] {
        ++passedOn;
        signedInWhenPassedOn = KvSession::instance().signedIn();
    });
    emit m_window->loginFrame()->loginSuccessed();

    QCOMPARE(passedOn, 1);
    QVERIFY(signedInWhenPassedOn);
    QCOMPARE(m_window->pageStack()->currentIndex(), 0);
    QCOMPARE(KvNavigationState::instance().currentPage, 0);
    QVERIFY(KvSession::instance().signedIn());
    QCOMPARE(m_window->personalButton()->text(), QStringLiteral("Demo User"));
    // Handling the sign-in initialises the engine a second time.
    QCOMPARE(m_engine.calls, (QStringList{"init", "init"}));
}

void tst_KvMainWindow::screenLayout_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QSize>("fixedSize"); // empty: shown maximized
    QTest::addColumn<bool>("startMaximized");

    // Height is width*9/16: 1366 gives 768 and 1920 gives 1080; these get fixed sizes, while 2560
    // (1440 high) is shown maximized.
    QTest::newRow("1366 wide") << 1366 << QSize(996, 640) << false;
    QTest::newRow("1920 wide") << 1920 << QSize(1400, 900) << false;
    QTest::newRow("2560 wide") << 2560 << QSize() << true;
}

void tst_KvMainWindow::screenLayout()
{
    QFETCH(int, screenWidth);
    QFETCH(QSize, fixedSize);
    KvScreen::setOverride(QRect(0, 0, screenWidth, screenWidth * 9 / 16));
    KvNavigationState::instance().startMaximized = true; // as start-up leaves it
    makeWindow();
    // A fixed-size layout clears the flag start-up left set.
    QTEST(KvNavigationState::instance().startMaximized, "startMaximized");
    KvTitleBar *bar = m_window->titleBar();
    if (fixedSize.isValid()) {
        QCOMPARE(m_window->minimumSize(), fixedSize);
        QCOMPARE(m_window->maximumSize(), fixedSize);
        QCOMPARE(m_window->pageStack()->size(), fixedSize);
        // The title bar travels with the visible page and moves the whole window.
        QCOMPARE(bar->parentWidget(), m_window->pageStack()->currentWidget());
        // Showing the join page builds it and moves the bar onto it.
        m_window->pageStack()->setCurrentIndex(3);
        QCOMPARE(bar->parentWidget(), m_window->pageStack()->currentWidget());
        QCOMPARE(bar->moveTarget(), static_cast<QWidget *>(m_window.get()));
        QVERIFY(bar->isDoubleClickDisabled());
        // The bar sits at the top left and spans the window's fixed width.
        QCOMPARE(bar->pos(), QPoint(0, 0));
        QCOMPARE(bar->width(), fixedSize.width());
        return;
    }
    // Maximized, the bar belongs to the window itself rather than to a page.
    QCOMPARE(bar->parentWidget(), static_cast<QWidget *>(m_window.get()));
    // The maximized window can be neither dragged nor restored through its title bar.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Called through a QObject pointer, which reaches the window's override; true means the event
    // is consumed.
    QObject *filter = m_window.get();
    QVERIFY(filter->eventFilter(bar, &press));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(filter->eventFilter(bar, &twice));
}

// The close box never closes the window itself; "Yes" leaves through the engine or at once.
void tst_KvMainWindow::closeBox_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("engineCalls");
    QTest::addColumn<int>("exitStatus");

    // No does nothing; Yes logs a signed-in engine out first, asks an initialised engine to exit
    // and ends with 0 at once, and ends with 0 with no calls when no engine started.
    QTest::newRow("No") << int(QMessageBox::No) << "signedIn" << QStringList() << -1;
    QTest::newRow("Yes, engine signed in") << int(QMessageBox::Yes) << "signedIn" << QStringList{"logout"} << -1;
    QTest::newRow("Yes, engine initialised") << int(QMessageBox::Yes) << "initialised" << QStringList{"exit"} << 0;
    QTest::newRow("Yes, engine not started") << int(QMessageBox::Yes) << "none" << QStringList() << 0;
}

void tst_KvMainWindow::closeBox()
{
    QFETCH(int, answer);
    QFETCH(QString, engine);
    // Only "none" leaves the engine uninitialised; only "signedIn" marks it signed in.
    KvSession::instance().markEngineInitialised(engine != QLatin1String("none"));
    KvSession::instance().markEngineSignedIn(engine == QLatin1String("signedIn"));
    m_window->show();
    // Drops the "init" from construction, so only the calls made by closing are compared.
    m_engine.calls.clear();
    KvModalAnswerer answerer;
    // Answers the next modal question with the row's button and records its text and title.
    answerer.answer(QMessageBox::StandardButton(answer));

    // close() returns false because the close event is ignored, whatever the answer.
    QVERIFY(!m_window->close());

    QCOMPARE(answerer.seenTexts(), QStringList{"Do you want to close the application ?"});
    QCOMPARE(answerer.seenTitles(), QStringList{"Close application"});
    QVERIFY(m_window->isVisible());
    QTEST(m_engine.calls, "engineCalls");
    QTEST(m_exitStatus, "exitStatus");
    // The exit request is recorded only after Yes.
    QCOMPARE(m_window->sessionController()->exitRequested(), answer == int(QMessageBox::Yes));
    if (engine == QLatin1String("signedIn") && answer == int(QMessageBox::Yes)) {
        QCOMPARE(KvProgressIndicatorHUD::instance()->label()->text(), QStringLiteral("Closing..."));
        // After the logout result and then the exit result, the engine has been asked to exit and
        // the window ends with 0.
        m_window->sdkCallbackMessageSlot(KvEngineMessage::LogoutResult, 0, 0);
        m_window->sdkCallbackMessageSlot(KvEngineMessage::ExitResult, 0, 0);
        QCOMPARE(m_engine.calls, (QStringList{"logout", "exit"}));
        QCOMPARE(m_exitStatus, 0);
    }
}

void tst_KvMainWindow::trayExit_data()
{
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QStringList>("toasts");

    // Without a web page Exit ends at once with 0; with one it raises a toast and does not end.
    QTest::newRow("nothing running: ends") << false << 0 << QStringList();
    QTest::newRow("web page connected: refused") << true << -1
                                                 << QStringList{"The account is in use and cannot stop the service."};
}

void tst_KvMainWindow::trayExit()
{
    QFETCH(bool, webPage);
    KvSession::instance().markWebPageConnected(webPage);
    QCOMPARE(m_window->trayIcon()->toolTip(), QStringLiteral("KIRAVO"));
    QCOMPARE(m_window->trayExitAction()->text(), QStringLiteral("Exit"));
    QVERIFY(m_window->trayIcon()->isVisible());

    m_window->trayExitAction()->trigger();

    QTEST(m_exitStatus, "exitStatus");
    QTEST(takeToasts(), "toasts");
    // The exit request is recorded even when it is refused.
    QVERIFY(m_window->sessionController()->exitRequested());
}

void tst_KvMainWindow::trayDoubleClick_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<bool>("shown");

    // Only a double click with no web page connected shows the window.
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << false << true;
    QTest::newRow("double click, web page") << int(QSystemTrayIcon::DoubleClick) << true << false;
    QTest::newRow("single click") << int(QSystemTrayIcon::Trigger) << false << false;
}

void tst_KvMainWindow::trayDoubleClick()
{
    QFETCH(int, reason);
    QFETCH(bool, webPage);
    KvSession::instance().markWebPageConnected(webPage);
    // The window is built hidden; only the tray activation can show it here.
    QVERIFY(!m_window->isVisible());
    // Emitting activated directly stands for a click on the tray icon.
    emit m_window->trayIcon()->activated(QSystemTrayIcon::ActivationReason(reason));
    QTEST(m_window->isVisible(), "shown");
}

QTEST_MAIN(tst_KvMainWindow)
#include "tst_KvMainWindow.moc"
