// Meeting links reaching the client as a user's browser or chat hands them over:
// - a first start with a link while nobody is signed in shows the sign-in page, and after the sign-in
//   the join page holds the link's ID and password;
// - a link given to a second start while the client runs (behind another window) is handed over: the
//   second start ends, the running client comes to the front with the join page filled;
// - a link handed over while the first start still asks about an upgrade is kept for the window.
// Nothing is joined until the user presses Join; the backend's meeting login then carries exactly the
// link's values.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;
const QString kMeetingLogin = QStringLiteral("/api/oauth/v01/engineMeetingLogin.do");
const QString kSignedIn = QStringLiteral("/api/oauth/v01/hloginSuccess.do");
const QString kTokenCheck = QStringLiteral("/api/oauth/v01/checkAccessToken.do");

// Places on the 1400x900 window at screen scale 1, relative to its top-left corner.
const QPoint kHomeJoinButton(700, 524);
const QPoint kAccountField(700, 288);
const QPoint kPasswordField(700, 441);
const QPoint kMeetingIdField(865, 270);

// A link as a browser passes it: percent-encoded, '+' meant as '+'.
const QString kLink = QStringLiteral("kiravo://join?id=31415926&pwd=a+b%20c%26d");
const QString kLinkId = QStringLiteral("31415926");
const QString kLinkPassword = QStringLiteral("a+b c&d");

QString run(const QString &program, const QStringList &args)
{
    return KvRoadFixture::runTool(program, args, kStepWaitMs);
}
} // namespace

class tst_LinkRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStartSignedOutSignsInThenFillsJoinPage();
    void laterStartHandsLinkToRunningClient();
    void linkHandedOverDuringVersionCheck();

private:
    void signIn();
    // Presses Join on the join page and checks the meeting login the backend received.
    void joinAndCheckMeetingLogin();
    bool shoot(const QString &name) { return m_screen.shoot(QStringLiteral(KV_ARTIFACT_DIR), name); }

    std::unique_ptr<KvRoadFixture> m_road;
    KvScreenDriver m_screen{kStepWaitMs};
};

void tst_LinkRoad::init()
{
    m_road = std::make_unique<KvRoadFixture>("KV_LINK_ROAD_TAG");
    QVERIFY(m_road->isValid());
    QVERIFY(QDir().mkpath(m_road->workDir()));
    QStringList backendArguments;
    if (QByteArray(QTest::currentTestFunction()) == "linkHandedOverDuringVersionCheck") {
        // An upgrade announced once, so the first start waits in the version check's box.
        QVERIFY(KvRoadFixture::writeFile(m_road->backendDataDir() + "/storage/packages/KIRAVO-1.0.2.zip", "PK"));
        backendArguments << "--upgrade" << "optional";
    }
    QVERIFY(m_road->startBackend(backendArguments));
    QVERIFY(m_road->writeClientConfig(m_road->workDir()));
}

void tst_LinkRoad::cleanup()
{
    m_road.reset();
}

void tst_LinkRoad::signIn()
{
    m_screen.type(kAccountField, "demo");
    m_screen.type(kPasswordField, "demo1234");
    m_screen.key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kSignedIn).size(), 1, kStepWaitMs);
}

void tst_LinkRoad::joinAndCheckMeetingLogin()
{
    // The link fills the page and joins nothing by itself.
    QVERIFY(m_road->backendRequests(kMeetingLogin).isEmpty());
    run("xdotool", {"windowfocus", m_screen.window()});
    m_screen.click(kMeetingIdField);
    m_screen.key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kMeetingLogin).size(), 1, kStepWaitMs);
    const QJsonObject login = QJsonDocument::fromJson(
        m_road->backendRequests(kMeetingLogin).first().toObject().value("body").toString().toUtf8()).object();
    QCOMPARE(login.value("conferenceid").toString(), kLinkId);
    QCOMPARE(login.value("passWord").toString(), kLinkPassword);
}

void tst_LinkRoad::firstStartSignedOutSignsInThenFillsJoinPage()
{
    const std::unique_ptr<QProcess> client = m_road->startClient({kLink});
    QVERIFY(client);
    QVERIFY(m_screen.findWindow("^KIRAVO$"));

    // Nobody is signed in: the sign-in page comes first.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("meeting link for"), kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvLoginFrame("), kStepWaitMs);
    QVERIFY(!m_road->dayLog().contains("KvJoinMeetingFrame("));
    QVERIFY(shoot("link-road-sign-in-first.png"));

    signIn();
    // Then the join page, with the link's meeting in it.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvJoinMeetingFrame("), kStepWaitMs);
    QVERIFY(shoot("link-road-filled-after-sign-in.png"));
    joinAndCheckMeetingLogin();
}

void tst_LinkRoad::laterStartHandsLinkToRunningClient()
{
    const std::unique_ptr<QProcess> client = m_road->startClient();
    QVERIFY(client);
    QVERIFY(m_screen.findWindow("^KIRAVO$"));
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kTokenCheck).size(), 1, kStepWaitMs);
    // Signed out, the home page's join button leads to the sign-in page; signed in, home again.
    m_screen.click(kHomeJoinButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvLoginFrame("), kStepWaitMs);
    signIn();

    // Another window covers the client, as a browser would (tagged, so the fixture ends it too).
    QProcess covering;
    covering.setProcessEnvironment(m_road->environment());
    covering.start("display", {"-size", "1920x1080", "-geometry", "+0+0", "-title", "covering", "xc:gray40"});
    QVERIFY(covering.waitForStarted());
    QString cover;
    QTRY_VERIFY_WITH_TIMEOUT(!(cover = run("xdotool", {"search", "--onlyvisible", "--name", "covering"})).isEmpty(),
                             kStepWaitMs);
    // Where a window is in the stack: xwininfo lists root's children topmost first.
    const auto stackPosition = [](const QString &decimalId) {
        const QString hex = QStringLiteral("0x%1").arg(decimalId.split('\n').first().toULongLong(), 0, 16);
        const QStringList lines = run("xwininfo", {"-root", "-children"}).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).trimmed().startsWith(hex + ' '))
                return i;
        }
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stackPosition(cover) >= 0 && stackPosition(cover) < stackPosition(m_screen.window()),
                             kStepWaitMs);
    QVERIFY(shoot("link-road-covered.png"));

    // The browser starts a second client with the link: it hands the link over and ends.
    const std::unique_ptr<QProcess> later = m_road->startClient({kLink});
    QVERIFY(later);
    QVERIFY(later->waitForFinished(kStepWaitMs));
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("The value is: " + kLink.toUtf8()), kStepWaitMs);

    // The running client is above the covering window again ...
    QTRY_VERIFY_WITH_TIMEOUT(stackPosition(m_screen.window()) >= 0
                                 && stackPosition(m_screen.window()) < stackPosition(cover),
                             kStepWaitMs);
    // ... showing the join page filled with the link's meeting.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvJoinMeetingFrame("), kStepWaitMs);
    QVERIFY(shoot("link-road-handed-over.png"));
    joinAndCheckMeetingLogin();
    covering.kill();
    covering.waitForFinished();
}

void tst_LinkRoad::linkHandedOverDuringVersionCheck()
{
    const std::unique_ptr<QProcess> client = m_road->startClient();
    QVERIFY(client);
    // The upgrade box, before any main window.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains(" slotRequestResult 0"), kStepWaitMs);
    KvScreenDriver box(kStepWaitMs);
    QVERIFY(box.findWindow("^KIRAVO$"));

    const std::unique_ptr<QProcess> later = m_road->startClient({kLink});
    QVERIFY(later);
    QVERIFY(later->waitForFinished(kStepWaitMs));
    QCOMPARE(later->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("The value is: " + kLink.toUtf8()), kStepWaitMs);

    // The user declines the upgrade; the window opens and takes up the link: sign-in, then the page.
    run("xdotool", {"windowfocus", box.window()});
    m_screen.key("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("meeting link for"), kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvLoginFrame("), kStepWaitMs);
    QVERIFY(m_screen.findWindow("^KIRAVO$"));
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvJoinMeetingFrame("), kStepWaitMs);
    QVERIFY(shoot("link-road-kept-through-version-check.png"));
    joinAndCheckMeetingLogin();
}

QTEST_GUILESS_MAIN(tst_LinkRoad)
#include "tst_LinkRoad.moc"
