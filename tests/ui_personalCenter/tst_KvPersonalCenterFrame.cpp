// The personal centre under the offscreen platform: tabs by certification, the information pages'
// fields, the first tab after resetPages, and the plan page's request, fill and failure texts.

#include "KvCompanyInfoPage.h"
#include "KvPersonalCenterFrame.h"
#include "KvPersonalInfoPage.h"
#include "KvProgressIndicatorHUD.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvToast.h"
#include "KvUserServicePlanPage.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QLabel>
#include <QResource>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QtTest>

namespace {
// The plan page is expected to request this path; the fake server answers on it, and the test
// checks that the last request went here.
constexpr const char *kPlanPath = "/api/oauth/v01/userserviceplan.do";

// Puts a signed-in user into the shared session. Only the certification, the display fields and
// the company name vary between calls. Empty phone, e-mail and company are left for the pages to
// show as "Not Set".
void signIn(const QString &certification, const QString &userName = QStringLiteral("Li Lei"),
            const QString &phone = QString(), const QString &email = QString(), const QString &company = QString())
{
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.account = QStringLiteral("lilei");
    user.userName = userName;
    user.phone = phone;
    user.email = email;
    user.certification = certification;
    user.portalUserCompanyVo.name = company;
    user.accessToken = QStringLiteral("token-1");
    KvSession::instance().adoptUser(user);
    KvSession::instance().markSignedIn(true);
}

// Collects the text of each tab that would be visible if the frame were shown, so the result does
// not depend on whether frame itself is on screen yet.
QStringList visibleTabs(const KvPersonalCenterFrame &frame)
{
    QStringList shown;
    for (QRadioButton *tab : frame.tabs()) {
        if (tab->isVisibleTo(const_cast<KvPersonalCenterFrame *>(&frame)))
            shown << tab->text();
    }
    return shown;
}

// Toasts are found as top-level widgets, not through the page, so every live KvToast counts,
// including ones left by earlier tests.
QStringList toastTexts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<KvToast *>(widget))
            texts << toast->label()->text();
    }
    return texts;
}

// Deleting the toasts here keeps toastTexts from seeing toasts an earlier test left behind.
void closeToasts()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<KvToast *>(widget))
            delete widget;
    }
}
} // namespace

class tst_KvPersonalCenterFrame final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
    }

    void init()
    {
        // Shared session and settings are reset first, so sign-ins and server addresses do not
        // carry from one test to the next.
        KvProcessState::resetForTests();
        closeToasts();
    }

    void tabsByCertification_data()
    {
        // before is the certification signed in while the frame is shown once and hidden again. An
        // empty before skips that first show.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("certification");
        QTest::addColumn<QStringList>("tabs");
        const QStringList all{"PersonalInfo", "CompanyInfo", "ServicePlanInfo"};
        const QStringList personal{"PersonalInfo", "ServicePlanInfo"};
        QTest::newRow("personal") << "" << "PERSONAL" << personal;
        QTest::newRow("enterprise") << "" << "ENTERPRISE" << all;
        QTest::newRow("enterprise after personal") << "PERSONAL" << "ENTERPRISE" << all;
        // An unrecognised certification leaves the tab set the earlier show chose, whether that
        // hid the company tab or showed it.
        QTest::newRow("unknown keeps hidden") << "PERSONAL" << "GUEST" << personal;
        QTest::newRow("unknown keeps shown") << "ENTERPRISE" << "" << all;
    }
    void tabsByCertification()
    {
        QFETCH(QString, before);
        QFETCH(QString, certification);
        KvPersonalCenterFrame frame;
        frame.resize(1400, 900);
        if (!before.isEmpty()) {
            signIn(before);
            frame.show();
            frame.hide();
        }
        signIn(certification);
        // Tabs are decided when the frame is shown, so this second show must pick up the new
        // certification.
        frame.show();
        QTEST(visibleTabs(frame), "tabs");
    }

    void personalFields_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all set") << "Li Lei" << "138" << "li@example.com" << QStringList{"Li Lei", "138", "li@example.com"};
        QTest::newRow("no phone, no e-mail") << "Li Lei" << "" << "" << QStringList{"Li Lei", "Not Set", "Not Set"};
        // With an empty user name, the page falls back to the account set in signIn.
        QTest::newRow("no name") << "" << "138" << "" << QStringList{"lilei", "138", "Not Set"};
    }
    void personalFields()
    {
        QFETCH(QString, userName);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        signIn(QStringLiteral("ENTERPRISE"), userName, phone, email);
        KvPersonalCenterFrame frame;
        frame.resize(1400, 900);
        frame.show();
        KvPersonalInfoPage *page = frame.personalInfoPage();
        QVERIFY(page);
        // The frame opens on the personal information page.
        QCOMPARE(frame.stackedWidget()->currentWidget(), page);
        const QStringList shown{page->userNameEdit()->text(), page->phoneEdit()->text(), page->emailEdit()->text()};
        QTEST(shown, "shown");
        QVERIFY(page->userNameEdit()->isReadOnly());
        // No picture named: the default one, drawn round at the label's size.
        QVERIFY(page->pictureLabel()->pixmap(Qt::ReturnByValue).size() == page->pictureLabel()->size());
    }

    void companyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Names longer than 20 characters are cut to the first 20 plus "..."; a name of exactly 20
        // characters stays whole.
        QTest::newRow("25 characters") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << "ABCDEFGHIJKLMNOPQRST...";
        QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOPQRST";
        QTest::newRow("none") << "" << "Not Set";
    }
    void companyName()
    {
        QFETCH(QString, name);
        signIn(QStringLiteral("ENTERPRISE"), QStringLiteral("Li Lei"), QString(), QString(), name);
        KvPersonalCenterFrame frame;
        frame.resize(1400, 900);
        frame.show();
        // The second tab is the company page; it is reachable here because an enterprise user was
        // signed in.
        frame.tabs().at(1)->click();
        KvCompanyInfoPage *page = frame.companyInfoPage();
        QCOMPARE(frame.stackedWidget()->currentWidget(), page);
        QTEST(page->companyNameEdit()->text(), "shown");
        // The tooltip holds the full name even when the field shows it cut short.
        QCOMPARE(page->companyNameEdit()->toolTip(), name);
        QCOMPARE(page->companyInfoEdit()->toPlainText(), QStringLiteral("Not Set"));
        QVERIFY(page->companyInfoEdit()->isReadOnly());
    }

    void resetPagesGoesBackToTheFirstTab()
    {
        KvPersonalCenterFrame frame;
        frame.resize(1400, 900);
        // Calling resetPages before any show must not fail.
        frame.resetPages(); // before the first show: nothing to reset
        frame.show();
        frame.tabs().at(1)->click();
        QCOMPARE(frame.stackedWidget()->currentIndex(), 1);
        // After the second tab is chosen, reset must check the first tab again and bring the stack
        // back to index 0.
        frame.resetPages();
        QVERIFY(frame.tabs().at(0)->isChecked());
        QVERIFY(!frame.tabs().at(1)->isChecked());
        QCOMPARE(frame.stackedWidget()->currentIndex(), 0);
    }

    void exitButtonLeaves()
    {
        KvPersonalCenterFrame frame;
        frame.show();
        QSignalSpy exits(&frame, &KvPersonalCenterFrame::exitPage);
        frame.exitButton()->click();
        QCOMPARE(exits.count(), 1);
        // The exit button needs a tooltip and an accessible name, because nothing else identifies
        // it.
        QVERIFY(!frame.exitButton()->toolTip().isEmpty());
        QVERIFY(!frame.exitButton()->accessibleName().isEmpty());
    }

    // The plan tab asks the backend on every show and fills its fields from the answer.
    void planPageFetchesAndFills()
    {
        KvTestCertificates certs;
        KvTestHttpsServer server(certs);
        QVERIFY(server.isListening());
        // Trusting the test authority's certificate lets the HTTPS request to the local server
        // succeed.
        KvSettings::instance().caFile = certs.caFile();
        KvSettings::instance().serverAddress = server.baseUrl();
        server.setReply(QString::fromLatin1(kPlanPath), KvTestReply::json(
            R"({"resultCode":200,"resultMessage":"ok","name":"Gold","callDurationAll":-1,"callDuration":120,)"
            R"("peopleNumberAll":50,"roomQuantityAll":0,"companyName":"","timeExpires":1814356800000})"));
        signIn(QStringLiteral("ENTERPRISE"));

        QStackedWidget stack;
        // The frame sits at index 1 behind a placeholder, and setPageStack gives it the stack it
        // belongs to.
        KvPersonalCenterFrame frame(&stack);
        stack.addWidget(new QWidget);
        stack.addWidget(&frame);
        stack.setCurrentWidget(&frame);
        frame.setPageStack(&stack);
        stack.resize(1400, 900);
        stack.show();
        KvUserServicePlanPage *page = frame.servicePlanPage();
        QVERIFY(page);
        QVERIFY(page->servicePlanEdit()->styleSheet().contains(QLatin1String("#4B7CDF")));
        QVERIFY(page->remainingTimeEdit()->styleSheet().contains(QLatin1String("#22AC38")));
        // Showing the frame alone sends no request; only choosing the plan tab does.
        QCOMPARE(server.requestCount(), 0);

        frame.tabs().at(2)->click();
        QCOMPARE(frame.stackedWidget()->currentWidget(), page);
        // The busy overlay must be up while the answer is pending and gone once the plan name has
        // been filled in.
        QVERIFY(KvProgressIndicatorHUD::instance()->isShown());
        QTRY_COMPARE(page->servicePlanEdit()->text(), QStringLiteral("Gold"));
        QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.lastRequest().path, QString::fromLatin1(kPlanPath));
        // The same suffix follows both duration values, right after the "No Limit " text and right
        // after the 120.
        const QString minutes = QString::fromUtf8("\xe5\x88\x86\xe9\x92\x9f");
        QCOMPARE(page->servicePlanDurationEdit()->text(), "No Limit " + minutes);
        QCOMPARE(page->remainingTimeEdit()->text(), "120" + minutes);
        QCOMPARE(page->numberEdit()->text(), QStringLiteral("50"));
        QCOMPARE(page->roomCountEdit()->text(), QStringLiteral("0"));
        QCOMPARE(page->companyEdit()->text(), QStringLiteral("Not Set"));
        QCOMPARE(page->termOfValidityEdit()->text(), QStringLiteral("2027-06-30"));

        // Another visit asks again; with a web page connected no busy overlay is shown.
        KvSession::instance().markWebPageConnected(true);
        frame.tabs().at(0)->click();
        frame.tabs().at(2)->click();
        QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
        // QTRY_COMPARE polls, because the second request completes asynchronously after the tab
        // click.
        QTRY_COMPARE(server.requestCount(), 2);
    }

    void planFailureTexts_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("webPage");
        QTest::addColumn<QStringList>("toasts");
        // stackPage is the stack index expected after the failure, starting from index 6. Only an
        // expired token without a web page moves it, to index 1.
        QTest::addColumn<int>("stackPage");
        QTest::newRow("expired token") << "Token has expired." << false
                                       << QStringList{"Login is invalid. Please login again"} << 1;
        QTest::newRow("expired token, web page") << "Token has expired." << true
                                                 << QStringList{"Login is invalid. Please login again"} << 6;
        QTest::newRow("time-out") << "request failed error_code=504" << false
                                  << QStringList{"The network request timed out. Please check the network connection."} << 6;
        QTest::newRow("disconnected") << "request failed error_code=0" << false
                                      << QStringList{"The network connection has been disconnected."} << 6;
        QTest::newRow("other") << "No plan for you" << false << QStringList{"No plan for you"} << 6;
        // With a web page connected, a plain server message raises no toast at all.
        QTest::newRow("other, web page") << "No plan for you" << true << QStringList{} << 6;
    }
    void planFailureTexts()
    {
        QFETCH(QString, failure);
        QFETCH(bool, webPage);
        signIn(QStringLiteral("ENTERPRISE"));
        KvSession::instance().markWebPageConnected(webPage);
        QStackedWidget stack;
        // Six placeholders fill indexes 0 to 5. One more widget is added after the page is created
        // and becomes index 6, the starting current page. The page itself is not in the stack.
        for (int i = 0; i < 6; ++i)
            stack.addWidget(new QWidget);
        KvUserServicePlanPage page;
        stack.addWidget(new QWidget);
        stack.setCurrentIndex(6);
        page.setPageStack(&stack);
        page.servicePlanEdit()->setText(QStringLiteral("Gold"));
        // The overlay is shown first, so the test can check that every failure hides it.
        KvProgressIndicatorHUD::instance()->showHUD(QStringLiteral("Loading..."));
        // The failure slot is called directly, so no server is involved in this test.
        page.slotGetServicePlanFailed(failure);
        QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
        QTEST(toastTexts(), "toasts");
        QTEST(stack.currentIndex(), "stackPage");
        // A failure leaves the last fill as it was.
        QCOMPARE(page.servicePlanEdit()->text(), QStringLiteral("Gold"));
    }

    void planSuccessWithoutPlanLeavesFields()
    {
        signIn(QStringLiteral("ENTERPRISE"));
        KvUserServicePlanPage page;
        page.numberEdit()->setText(QStringLiteral("7"));
        // A success message alone carries no plan data, so fields set earlier must keep their
        // values.
        page.slotGetServicePlanSuccess(QStringLiteral("ok"));
        QCOMPARE(page.numberEdit()->text(), QStringLiteral("7"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order,
// calling init before each test.
QTEST_MAIN(tst_KvPersonalCenterFrame)
#include "tst_KvPersonalCenterFrame.moc"
