// The client as a Chinese user sees it: KIRAVO.rcc with the client's and Qt's own translations, the
// main window at 1920x1080 under Xvfb. Every page is walked for English words in texts, tool tips and
// accessible names, every button without words must still have a name and a tool tip, and the home
// page, the personal centre and the plan page are kept as screenshots.

#include "KvAnimationStackedWidget.h"
#include "KvApplication.h"
#include "KvMainFrame.h"
#include "KvMainWindow.h"
#include "KvPersonalCenterFrame.h"
#include "KvScreen.h"
#include "KvSessionFakes.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvUserServicePlanPage.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResource>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// The only words that stay as they are in every language: the product's name, the name of the web
// component a missing help module is reported by, and "ID" (a meeting ID is called so in Chinese too).
const QStringList kAllowedWords{QStringLiteral("KIRAVO"), QStringLiteral("QtWebEngine"), QStringLiteral("ID")};

bool hasEnglish(QString text)
{
    for (const QString &word : kAllowedWords)
        text.remove(word);
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2,}"));
    return text.contains(letters);
}

// "<object path>: <what>: <text>" for every English text under root that a user can see.
QStringList englishTexts(QWidget *root)
{
    QStringList found;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root->window()))
            continue;
        QStringList texts{widget->toolTip(), widget->accessibleName(), widget->accessibleDescription()};
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << edit->text() << edit->placeholderText();
        if (auto *box = qobject_cast<QTextEdit *>(widget))
            texts << box->toPlainText() << box->placeholderText();
        for (const QString &text : texts) {
            if (hasEnglish(text))
                found << QStringLiteral("%1 (%2): %3").arg(widget->objectName(), QLatin1String(widget->metaObject()->className()), text);
        }
    }
    return found;
}

// Buttons that show no words must tell a screen reader and a pointing user what they do.
QStringList unnamedIconButtons(QWidget *root)
{
    QStringList found;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(root->window()) || !button->text().trimmed().isEmpty())
            continue;
        if (button->accessibleName().isEmpty() || button->toolTip().isEmpty())
            found << QStringLiteral("%1 (%2)").arg(button->objectName(), QLatin1String(button->metaObject()->className()));
    }
    return found;
}

void signIn()
{
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.account = QStringLiteral("13800000000");
    user.userName = QString::fromUtf8("\xe6\x9d\x8e\xe9\x9b\xb7");           // 李雷
    user.certification = QStringLiteral("ENTERPRISE");
    user.portalUserCompanyVo.name = QString::fromUtf8("\xe5\x8c\x97\xe4\xba\xac\xe7\xa7\x91\xe6\x8a\x80"); // 北京科技
    user.accessToken = QStringLiteral("token-1");
    KvSession::instance().adoptUser(user);
    KvSession::instance().markSignedIn(true);
}

void save(QWidget *window, const QString &name)
{
    QVERIFY(window->grab().save(QStringLiteral(KV_ARTIFACT_DIR "/") + name + QStringLiteral(".png")));
}
} // namespace

class tst_KvOneLanguage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
        QVERIFY(m_translator.load(QLatin1String(KvApplication::kTranslationPath)));
        QVERIFY(m_qtTranslator.load(QLatin1String(KvApplication::kQtTranslationPath)));
        QCoreApplication::installTranslator(&m_translator);
        QCoreApplication::installTranslator(&m_qtTranslator);
    }

    void init()
    {
        KvProcessState::resetForTests();
        KvScreen::setOverride(QRect(0, 0, 1920, 1080));
        // Nothing listens there: the token check at start fails quietly.
        KvSettings::instance().serverAddress = QStringLiteral("https://127.0.0.1:9");
        m_window = std::make_unique<KvMainWindow>(&m_engine, &m_caches);
        m_window->setExitHandler([](int) {});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        KvScreen::clearOverride();
    }

    void qtsOwnButtonsAreChinese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("-"), QStringLiteral("-"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        for (QAbstractButton *button : box.buttons())
            QVERIFY2(!hasEnglish(button->text()), qPrintable(button->text()));
    }

    void noEnglishOnAnyPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("home") << int(KvNavigationState::HomePage) << false;
        QTest::newRow("home, signed in") << int(KvNavigationState::HomePage) << true;
        QTest::newRow("sign-in") << int(KvNavigationState::SignInPage) << false;
        QTest::newRow("personal centre") << int(KvNavigationState::PersonalCenterPage) << true;
        QTest::newRow("help centre") << int(KvNavigationState::HelpCenterPage) << true;
        QTest::newRow("start") << int(KvNavigationState::StartMeetingPage) << true;
        QTest::newRow("join") << int(KvNavigationState::JoinMeetingPage) << true;
        QTest::newRow("my meetings") << int(KvNavigationState::MyMeetingsPage) << true;
        QTest::newRow("attendee picker") << int(KvNavigationState::AttendeePickerPage) << true;
    }
    void noEnglishOnAnyPage()
    {
        QFETCH(int, page);
        QFETCH(bool, signedIn);
        if (signedIn) {
            ::signIn();
            m_window->loginSuccessedSlot();
        }
        // The pointer off every button before the page changes, so no hidden button keeps it.
        QCursor::setPos(m_window->mapToGlobal(QPoint(m_window->width() - 2, m_window->height() - 2)));
        QCoreApplication::processEvents();
        m_window->pageStack()->setCurrentIndex(page);
        QWidget *shown = m_window->pageStack()->currentWidget();
        QStringList english = englishTexts(m_window.get());
        QStringList unnamed = unnamedIconButtons(m_window.get());
        // Every tab of a page with tabs.
        for (QRadioButton *tab : shown->findChildren<QRadioButton *>()) {
            if (!tab->isVisibleTo(m_window.get()))
                continue;
            tab->click();
            english += englishTexts(m_window.get());
            unnamed += unnamedIconButtons(m_window.get());
        }
        english.removeDuplicates();
        unnamed.removeDuplicates();
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("1920") << 1920 << "";
        QTest::newRow("1366") << 1366 << "-1366";
    }
    void screenshots()
    {
        QFETCH(int, screenWidth);
        QFETCH(QString, suffix);
        if (screenWidth != 1920) {
            // The window lays itself out for the screen when it is made.
            m_window.reset();
            KvScreen::setOverride(QRect(0, 0, screenWidth, screenWidth * 9 / 16));
            m_window = std::make_unique<KvMainWindow>(&m_engine, &m_caches);
            m_window->setExitHandler([](int) {});
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        }
        m_window->pageStack()->setCurrentIndex(KvNavigationState::HomePage);
        // The pointer away from the buttons, so they are drawn at rest.
        QCursor::setPos(m_window->mapToGlobal(QPoint(m_window->width() - 2, m_window->height() - 2)));
        QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 2, m_window->height() - 2));
        QTRY_VERIFY(!m_window->mainFrame()->joinMeetingButton()->underMouse());
        save(m_window.get(), QStringLiteral("home-zh") + suffix);

        KvTestCertificates certs;
        KvTestHttpsServer server(certs);
        QVERIFY(server.isListening());
        server.setReply(QStringLiteral("/api/oauth/v01/userserviceplan.do"), KvTestReply::json(
            R"({"resultCode":200,"resultMessage":"ok","name":"\u4f01\u4e1a\u7248","callDurationAll":-1,)"
            R"("callDuration":1200,"peopleNumberAll":50,"roomQuantityAll":3,"companyName":"\u5317\u4eac\u79d1\u6280",)"
            R"("timeExpires":1814356800000})"));
        KvSettings::instance().caFile = certs.caFile();
        KvSettings::instance().serverAddress = server.baseUrl();
        ::signIn();
        m_window->loginSuccessedSlot();
        m_window->slotPersonalInfo();
        KvPersonalCenterFrame *centre = m_window->personalCenterFrame();
        QCOMPARE(m_window->pageStack()->currentWidget(), centre);
        save(m_window.get(), QStringLiteral("personal-centre-zh") + suffix);
        centre->tabs().at(2)->click();
        KvUserServicePlanPage *plan = centre->servicePlanPage();
        QTRY_VERIFY(!plan->servicePlanEdit()->text().isEmpty());
        save(m_window.get(), QStringLiteral("service-plan-zh") + suffix);
    }

private:
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    KvFakeEngine m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvMainWindow> m_window;
};

QTEST_MAIN(tst_KvOneLanguage)
#include "tst_KvOneLanguage.moc"
