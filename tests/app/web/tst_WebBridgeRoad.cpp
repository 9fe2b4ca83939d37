// A web page in a real browser drives KIRAVO: the devserver's bridge page, opened over HTTPS in headless
// chromium, signs the client in with command 14 and creates a meeting with command 4; notice 6 with
// "meetingStatus" 1 arrives while the engine stand-in's meeting window is up, and a page of another
// origin is refused. The browser side is tests/browser/bridge-road.js.
#include "KvRoadFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {
constexpr int kStepWaitMs = 20000;
constexpr int kBrowserWaitMs = 120000;

// The page's port is kiravo.cfg's "webPort", free on this machine: test runs of other build trees may
// have a client on the default one.
quint16 freePort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

bool listening(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

// One command on the engine stand-in's control channel and its answer.
QJsonObject engineControl(const QString &name, const QByteArray &command)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kStepWaitMs))
        return {};
    socket.write(command + '\n');
    QByteArray line;
    while (!line.endsWith('\n') && socket.waitForReadyRead(kStepWaitMs))
        line += socket.readAll();
    return QJsonDocument::fromJson(line).object();
}
} // namespace

class tst_WebBridgeRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void browserSignsInAndCreatesAMeeting();

private:
    std::unique_ptr<KvRoadFixture> m_road;
};

void tst_WebBridgeRoad::init()
{
    m_road = std::make_unique<KvRoadFixture>("KV_WEB_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_WebBridgeRoad::cleanup()
{
    m_road.reset();
}

void tst_WebBridgeRoad::browserSignsInAndCreatesAMeeting()
{
    const QString browserDir = QStringLiteral(KV_SOURCE_DIR "/tests/browser");
    QVERIFY2(QFileInfo::exists(browserDir + "/node_modules/playwright-core/package.json"),
             "playwright-core is missing: run scripts/setup.sh (npm ci in tests/browser)");
    const quint16 bridgePort = freePort();
    QVERIFY(bridgePort != 0);

    const QString work = m_road->root() + "/work";
    QVERIFY(QDir().mkpath(work));
    QVERIFY(m_road->startBackend());
    QVERIFY(m_road->writeClientConfig(work));
    const QString configPath = work + "/kiravo.cfg";
    QJsonObject config = QJsonDocument::fromJson(KvRoadFixture::readFile(configPath)).object();
    config.insert("webPort", bridgePort);
    QVERIFY(KvRoadFixture::writeFile(configPath, QJsonDocument(config).toJson()));

    const QString control = QStringLiteral("kv_web_road_%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment environment = m_road->environment();
    environment.insert("MEETING_SDK_CONTROL", control);
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(work);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(QStringLiteral(KV_BIN_DIR "/KIRAVO"), {});
    QVERIFY(client.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(listening(bridgePort), kStepWaitMs);

    QProcess browser;
    QProcessEnvironment browserEnvironment = m_road->environment();
    browserEnvironment.insert("KV_BASE_URL", m_road->serverInfo().value("baseUrl").toString());
    browserEnvironment.insert("KV_SERVER_CERT", m_road->backendDataDir() + "/server.pem");
    browserEnvironment.insert("KV_BRIDGE_PORT", QString::number(bridgePort));
    browserEnvironment.insert("KV_PROFILE", m_road->root() + "/chromium-profile");
    browserEnvironment.insert("KV_STEP_MS", QString::number(kStepWaitMs));
    browser.setProcessEnvironment(browserEnvironment);
    browser.setWorkingDirectory(browserDir);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(qEnvironmentVariable("KV_NODE", "node"), {browserDir + "/bridge-road.js"});
    QVERIFY(browser.waitForStarted());
    QVERIFY(browser.waitForFinished(kBrowserWaitMs));
    const QByteArray output = browser.readAll();
    qInfo().noquote() << output;
    QCOMPARE(browser.exitStatus(), QProcess::NormalExit);
    QVERIFY2(browser.exitCode() == 0 && output.contains("BRIDGE ROAD OK"), output.constData());

    // The meeting the page created runs in the engine stand-in, its window shown.
    const QJsonObject state = engineControl(control, R"({"cmd":"state"})");
    QVERIFY2(state.value("inConference").toBool(), QJsonDocument(state).toJson().constData());
    const QString enginePid = QString::number(state.value("enginePid").toVariant().toLongLong());
    QVERIFY(!KvRoadFixture::runTool("xdotool", {"search", "--onlyvisible", "--pid", enginePid}, kStepWaitMs).isEmpty());
    // The backend heard of it from its chair, the demo user.
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/conferencesave.do").size(), 1, kStepWaitMs);
}

QTEST_GUILESS_MAIN(tst_WebBridgeRoad)
#include "tst_WebBridgeRoad.moc"
