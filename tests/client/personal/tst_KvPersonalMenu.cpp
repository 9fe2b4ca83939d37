// The title bar's personal menu: before a sign-in the button signs in and opens nothing; after it the
// menu offers the personal centre, the help centre and signing out, and each entry does its part.

#include "KvAnimationStackedWidget.h"
#include "KvCheckAccessTokenNetwork.h"
#include "KvMainWindow.h"
#include "KvPersonalItemForm.h"
#include "KvPersonalToolButtoncustom.h"
#include "KvScreen.h"
#include "KvSessionFakes.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

class tst_KvPersonalMenu final : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        KvProcessState::resetForTests();
        KvScreen::setOverride(QRect(0, 0, 1920, 1080));
        KvSettings::instance().serverAddress = QStringLiteral("https://127.0.0.1:9");
        QSignalSpy tokenCheck(KvCheckAccessTokenNetwork::instance(), &KvNetwork::requstFailedSig);
        m_window = std::make_unique<KvMainWindow>(&m_engine, &m_caches);
        m_window->setExitHandler([](int) {});
        // The start's token check fails (nothing listens); its handling must not meet the menu.
        QTRY_COMPARE(tokenCheck.count(), 1);
    }

    void cleanup()
    {
        m_window.reset();
        KvScreen::clearOverride();
    }

    // Runs first: a client that never opens the help centre never maps QtWebEngine, whatever else
    // it shows.
    void webEngineStaysUnmappedWithoutTheHelpCentre()
    {
        m_window->show();
        for (int page = KvNavigationState::HomePage; page <= KvNavigationState::PersonalCenterPage; ++page)
            m_window->pageStack()->setCurrentIndex(page);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt5Widgets"));
        QVERIFY(!mapped.contains("libQt5WebEngine"));
    }

    void beforeSignInTheButtonSignsIn()
    {
        m_window->pageStack()->setCurrentIndex(KvNavigationState::JoinMeetingPage);
        bool menuOpened = false;
        // The timer dies with this function: when no menu opens it has not fired yet, and would
        // otherwise write to menuOpened after it is gone.
        QObject scope;
        QTimer::singleShot(0, &scope, [&menuOpened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                menuOpened = true;
                modal->close();
            }
        });
        m_window->personalButton()->click();
        QVERIFY(!menuOpened);
        QCOMPARE(m_window->pageStack()->currentIndex(), int(KvNavigationState::SignInPage));
        QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::SignInPage));
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("page");
        QTest::newRow("personal centre") << "PersonalInfo" << int(KvNavigationState::PersonalCenterPage);
        QTest::newRow("help centre") << "HelpCenter" << int(KvNavigationState::HelpCenterPage);
    }
    void menuEntries()
    {
        QFETCH(QString, entry);
        UserInfo user;
        user.id = QStringLiteral("u1");
        user.userName = QStringLiteral("Li Lei");
        KvSession::instance().adoptUser(user);
        KvSession::instance().markSignedIn(true);
        KvNavigationState::instance().currentPage = KvNavigationState::JoinMeetingPage;
        m_window->pageStack()->setCurrentIndex(KvNavigationState::JoinMeetingPage);

        // Answers the menu as soon as it is up (it runs modally inside the click).
        QStringList offered;
        QTimer answer;
        answer.setInterval(0);
        int polls = 0;
        connect(&answer, &QTimer::timeout, this, [&] {
            KvPersonalItemForm *form = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && !form)
                    form = top->findChild<KvPersonalItemForm *>();
            }
            if (form) {
                answer.stop();
                offered = form->itemIds();
                form->findChild<QPushButton *>(entry)->click();
            } else if (++polls > 10000) {
                answer.stop();
                if (QWidget *modal = QApplication::activeModalWidget())
                    modal->close();
            }
        });
        answer.start();
        m_window->personalButton()->click();
        QCOMPARE(offered, QStringList({"PersonalInfo", "HelpCenter", "separator", "LogOut"}));
        QTEST(m_window->pageStack()->currentIndex(), "page");
        // The centres are visits: the working page stays the one to return to.
        QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::JoinMeetingPage));
    }

private:
    KvFakeEngine m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvMainWindow> m_window;
};

QTEST_MAIN(tst_KvPersonalMenu)
#include "tst_KvPersonalMenu.moc"
