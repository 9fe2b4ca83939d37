// The first road of a new user: KIRAVO starts signed out against the reference backend, the user opens
// the sign-in page from the home page, signs in with a demo account by password, the meeting engine
// stand-in signs in with the user's meeting account and the backend hears of it; closing the window
// and answering "Yes" signs the engine out and ends the client.
#include "KvRoadFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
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
    void click(const QPoint &place);

    std::unique_ptr<KvRoadFixture> m_road;
    QPoint m_window;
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

void tst_SignInRoad::click(const QPoint &place)
{
    const QPoint at = m_window + place;
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void tst_SignInRoad::signInByPasswordThenClose()
{
    const QString work = m_road->root() + "/work";
    QVERIFY(QDir().mkpath(work));
    QVERIFY(m_road->startBackend());
    QVERIFY(m_road->writeClientConfig(work));

    QProcess client;
    client.setProcessEnvironment(m_road->environment());
    client.setWorkingDirectory(work);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(QStringLiteral(KV_BIN_DIR "/KIRAVO"), {});
    QVERIFY(client.waitForStarted());

    // A new user: the window opens signed out on the home page.
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = run("xdotool", {"search", "--onlyvisible", "--name", "^KIRAVO$"})).isEmpty(),
                             kStepWaitMs);
    window = window.split('\n').first();
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", window});
    QRegularExpressionMatch x = QRegularExpression("X=(\\d+)").match(geometry);
    QRegularExpressionMatch y = QRegularExpression("Y=(\\d+)").match(geometry);
    QVERIFY2(x.hasMatch() && y.hasMatch(), qPrintable(geometry));
    m_window = QPoint(x.captured(1).toInt(), y.captured(1).toInt());
    QVERIFY2(geometry.contains("WIDTH=1400") && geometry.contains("HEIGHT=900"), qPrintable(geometry));
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/checkAccessToken.do").size(), 1, kStepWaitMs);

    // The video-meeting button leads a signed-out user to the sign-in page (the title bar moves with it).
    click(kVideoMeetingButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvLoginFrame"), kStepWaitMs);

    run("xdotool", {"windowfocus", window});
    click(kAccountField);
    run("xdotool", {"type", "--delay", "20", "demo"});
    click(kPasswordField);
    run("xdotool", {"type", "--delay", "20", "demo1234"});
    run("xdotool", {"key", "Return"});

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
    click(kCloseButton);
    // The box is the client's other visible window (its title is translated).
    QString box;
    const auto findBox = [&] {
        const QStringList windows =
            run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(client.processId())}).split('\n');
        for (const QString &candidate : windows) {
            if (!candidate.isEmpty() && candidate != window)
                box = candidate;
        }
        return !box.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(findBox(), kStepWaitMs);
    run("xdotool", {"windowfocus", box});
    run("xdotool", {"key", "alt+y"});
    QVERIFY(client.waitForFinished(kStepWaitMs));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_SignInRoad)
#include "tst_SignInRoad.moc"
