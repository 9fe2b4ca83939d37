// The first road of a new user: KIRAVO starts signed out against the reference backend, the user opens
// the sign-in page from the home page, signs in with a demo account by password, the meeting engine
// stand-in signs in with the user's meeting account and the backend hears of it; closing the window
// and answering "Yes" signs the engine out and ends the client.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;

// Places on the 1400x900 window at screen scale 1, relative to its top-left corner.
const QPoint kVideoMeetingButton(237, 524);
const QPoint kAccountField(700, 288);
const QPoint kPasswordField(700, 441);
const QPoint kCloseButton(1378, 38);

QString run(const QString &program, const QStringList &args)
{
    return KvRoadFixture::runTool(program, args, kStepWaitMs);
}
} // namespace

class tst_SignInRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void signInByPasswordThenClose();

private:
    std::unique_ptr<KvRoadFixture> m_road;
    KvScreenDriver m_screen{kStepWaitMs};
};

void tst_SignInRoad::init()
{
    // Every process this test starts, and everything they start, carries the tag.
    m_road = std::make_unique<KvRoadFixture>("KV_SIGNIN_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_SignInRoad::cleanup()
{
    m_road.reset();
}

void tst_SignInRoad::signInByPasswordThenClose()
{
    // A new user: the window opens signed out on the home page.
    const std::unique_ptr<QProcess> client = m_screen.startSignedOutClient(*m_road);
    QVERIFY(client);
    const QString window = m_screen.window();
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", window});
    QVERIFY2(geometry.contains("WIDTH=1400") && geometry.contains("HEIGHT=900"), qPrintable(geometry));

    // The video-meeting button leads a signed-out user to the sign-in page (the title bar moves with it).
    m_screen.click(kVideoMeetingButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvLoginFrame"), kStepWaitMs);

    m_screen.type(kAccountField, "demo");
    m_screen.type(kPasswordField, "demo1234");
    m_screen.key("Return");

    // Backend sign-in, the engine's sign-in with the meeting account, and the backend told of it.
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/login.do").size(), 1, kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/hloginSuccess.do").size(), 1, kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("**personal button** \"Demo User\""), kStepWaitMs);
    run("import", {"-window", "root", QStringLiteral(KV_ARTIFACT_DIR "/signin-road-signed-in.png")});

    const QJsonObject stored = QJsonDocument::fromJson(KvRoadFixture::readFile(m_road->configHome() + "/KIRAVO/kiravo.data")).object();
    QCOMPARE(stored.value("loginAcount").toString(), QStringLiteral("demo"));
    QVERIFY(!stored.contains("loginPassword"));
    QVERIFY(!stored.value("userToken").toString().isEmpty());

    // Closing asks first; "Yes" signs the engine out, ends it and ends the client.
    m_screen.click(kCloseButton);
    // The box is the client's other visible window (its title is translated).
    QString box;
    const auto findBox = [&] {
        const QStringList windows =
            run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(client->processId())}).split('\n');
        for (const QString &candidate : windows) {
            if (!candidate.isEmpty() && candidate != window)
                box = candidate;
        }
        return !box.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(findBox(), kStepWaitMs);
    run("xdotool", {"windowfocus", box});
    run("xdotool", {"key", "alt+y"});
    QVERIFY(client->waitForFinished(kStepWaitMs));
    QCOMPARE(client->exitStatus(), QProcess::NormalExit);
    QCOMPARE(client->exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_SignInRoad)
#include "tst_SignInRoad.moc"
