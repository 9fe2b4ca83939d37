// The first road of a new user: KIRAVO starts signed out against the reference backend, the user opens
// the sign-in page from the home page, signs in with a demo account by password, the meeting engine
// stand-in signs in with the user's meeting account and the backend hears of it; closing the window
// and answering "Yes" signs the engine out and ends the client.
#include <QDate>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <csignal>

namespace {
constexpr int kStepWaitMs = 20000;
// Every process this test starts, and everything they start, carries this variable.
const QByteArray kTagVariable = "KV_SIGNIN_ROAD_TAG";

// Places on the 1400x900 window at screen scale 1, relative to its top-left corner.
const QPoint kVideoMeetingButton(237, 524);
const QPoint kAccountField(700, 288);
const QPoint kPasswordField(700, 441);
const QPoint kCloseButton(1378, 38);

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(kStepWaitMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QList<qint64> taggedProcesses(const QByteArray &tag)
{
    QList<qint64> found;
    const QByteArray wanted = kTagVariable + "=" + tag;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        if (readFile("/proc/" + entry + "/environ").split('\0').contains(wanted))
            found << pid;
    }
    return found;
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
    QJsonArray backendRequests(const QString &path);
    QByteArray clientLog() const;
    void click(const QPoint &place);

    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_tag;
    std::unique_ptr<QProcess> m_server;
    QJsonObject m_serverInfo;
    QPoint m_window;
};

void tst_SignInRoad::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_tag = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

void tst_SignInRoad::cleanup()
{
    // Only what this test started: the backend and the processes carrying its tag.
    for (int round = 0; round < 2; ++round) {
        const QList<qint64> left = taggedProcesses(m_tag);
        for (qint64 pid : left)
            ::kill(pid_t(pid), round == 0 ? SIGTERM : SIGKILL);
        if (!left.isEmpty() && round == 0)
            QTRY_VERIFY_WITH_TIMEOUT(taggedProcesses(m_tag).isEmpty(), 5000);
    }
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server.reset();
    }
}

QJsonArray tst_SignInRoad::backendRequests(const QString &path)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_serverInfo.value("baseUrl").toString() + "/admin/requests?path=" + path));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(m_serverInfo.value("caFile").toString());
    request.setSslConfiguration(ssl);
    request.setTransferTimeout(kStepWaitMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object().value("requests").toArray();
}

QByteArray tst_SignInRoad::clientLog() const
{
    return readFile(m_root->path() + "/config/KIRAVO/" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
}

void tst_SignInRoad::click(const QPoint &place)
{
    const QPoint at = m_window + place;
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void tst_SignInRoad::signInByPasswordThenClose()
{
    const QString work = m_root->path() + "/work";
    const QString data = m_root->path() + "/backend";
    QVERIFY(QDir().mkpath(work));

    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedChannels);
    m_server->start(QStringLiteral(KV_BIN_DIR "/kv-devserver"), {"--port", "0", "--data-dir", data, "--quiet"});
    QVERIFY(m_server->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + "/server.json").size() > 0, kStepWaitMs);
    m_serverInfo = QJsonDocument::fromJson(readFile(data + "/server.json")).object();
    QVERIFY(!m_serverInfo.value("baseUrl").toString().isEmpty());
    QVERIFY(writeFile(work + "/kiravo.cfg",
                      QJsonDocument(QJsonObject{{"serverAddr", m_serverInfo.value("baseUrl")},
                                                {"downloadAddr", m_serverInfo.value("downloadUrl")},
                                                {"caFile", m_serverInfo.value("caFile")}})
                          .toJson()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kTagVariable), QString::fromLatin1(m_tag));
    env.insert("XDG_CONFIG_HOME", m_root->path() + "/config");
    QProcess client;
    client.setProcessEnvironment(env);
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
    QTRY_COMPARE_WITH_TIMEOUT(backendRequests("/api/oauth/v01/checkAccessToken.do").size(), 1, kStepWaitMs);

    // The video-meeting button leads a signed-out user to the sign-in page (the title bar moves with it).
    click(kVideoMeetingButton);
    QTRY_VERIFY_WITH_TIMEOUT(clientLog().contains("KvLoginFrame"), kStepWaitMs);

    run("xdotool", {"windowfocus", window});
    click(kAccountField);
    run("xdotool", {"type", "--delay", "20", "demo"});
    click(kPasswordField);
    run("xdotool", {"type", "--delay", "20", "demo1234"});
    run("xdotool", {"key", "Return"});

    // Backend sign-in, the engine's sign-in with the meeting account, and the backend told of it.
    QTRY_COMPARE_WITH_TIMEOUT(backendRequests("/api/oauth/v01/login.do").size(), 1, kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(backendRequests("/api/oauth/v01/hloginSuccess.do").size(), 1, kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(clientLog().contains("**personal button** \"Demo User\""), kStepWaitMs);
    run("import", {"-window", "root", QStringLiteral(KV_ARTIFACT_DIR "/signin-road-signed-in.png")});

    const QJsonObject stored = QJsonDocument::fromJson(readFile(m_root->path() + "/config/KIRAVO/kiravo.data")).object();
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
