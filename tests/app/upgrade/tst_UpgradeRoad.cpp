// The upgrade road as a user meets it: the reference backend announces a required upgrade, the
// client asks, the user presses "Upgrade", the upgrader downloads the package from the backend's
// object storage, installs it over a scratch installation and starts the new client from there,
// which is not offered the same package again.
#include "KvTestZip.h"

#include <QDate>
#include <QDirIterator>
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
constexpr int kStepWaitMs = 60000;
const QString kPackageName = QStringLiteral("KIRAVO_1.0.2.zip");
const QString kMarkerName = QStringLiteral("upgrade-marker.txt");
const QByteArray kMarker = "KIRAVO 1.0.2 installed by the upgrader";
// Every process this test starts, and everything they start, carries this variable.
const QByteArray kTagVariable = "KV_UPGRADE_ROAD_TAG";

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Copies the programs of the build (not the backend) into an installation of their own.
bool copyPrograms(const QString &to)
{
    QDir().mkpath(to);
    const QFileInfoList files = QDir(QStringLiteral(KV_BIN_DIR)).entryInfoList(QDir::Files);
    for (const QFileInfo &f : files)
        if (!f.fileName().startsWith("kv-devserver") && !QFile::copy(f.filePath(), to + "/" + f.fileName()))
            return false;
    return true;
}

// Processes carrying our tag, by id; the test process itself excluded.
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

// Ids of running processes whose program file is this path.
QList<qint64> processesRunning(const QString &program)
{
    QList<qint64> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo("/proc/" + entry + "/exe").symLinkTarget() == program)
            found << pid;
    }
    return found;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(kStepWaitMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
} // namespace

class tst_UpgradeRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requiredUpgradeInstallsAndRestarts();

private:
    QProcessEnvironment environment() const;
    // Version checks the backend has answered so far.
    int versionChecks();

    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_tag;
    std::unique_ptr<QProcess> m_server;
    QJsonObject m_serverInfo;
};

void tst_UpgradeRoad::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_tag = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

void tst_UpgradeRoad::cleanup()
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

QProcessEnvironment tst_UpgradeRoad::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kTagVariable), QString::fromLatin1(m_tag));
    env.insert("XDG_CONFIG_HOME", m_root->path() + "/config");
    return env;
}

int tst_UpgradeRoad::versionChecks()
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_serverInfo.value("baseUrl").toString()
                                 + "/admin/requests?path=/api/console/v01/isUpdateVersion.do"));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(m_serverInfo.value("caFile").toString());
    request.setSslConfiguration(ssl);
    request.setTransferTimeout(kStepWaitMs);
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object().value("requests").toArray().size();
}

void tst_UpgradeRoad::requiredUpgradeInstallsAndRestarts()
{
    const QString install = m_root->path() + "/install";
    const QString work = m_root->path() + "/work";
    const QString data = m_root->path() + "/backend";
    QVERIFY(copyPrograms(install));
    QVERIFY(QDir().mkpath(work));

    // The package: the same programs plus a marker the new installation shows.
    const QString staging = m_root->path() + "/staging";
    QVERIFY(copyPrograms(staging));
    QVERIFY(writeFile(staging + "/" + kMarkerName, kMarker));
    QVERIFY(QDir().mkpath(data + "/storage/packages"));
    QVERIFY(KvTestZip::writeTree(data + "/storage/packages/" + kPackageName, staging));

    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedChannels);
    m_server->start(QStringLiteral(KV_BIN_DIR "/kv-devserver"),
                    {"--port", "0", "--data-dir", data, "--upgrade", "required", "--quiet"});
    QVERIFY(m_server->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(data + "/server.json").size() > 0, kStepWaitMs);
    m_serverInfo = QJsonDocument::fromJson(readFile(data + "/server.json")).object();
    QVERIFY(!m_serverInfo.value("baseUrl").toString().isEmpty());

    QVERIFY(writeFile(work + "/kiravo.cfg",
                      QJsonDocument(QJsonObject{{"serverAddr", m_serverInfo.value("baseUrl")},
                                                {"downloadAddr", m_serverInfo.value("downloadUrl")},
                                                {"caFile", m_serverInfo.value("caFile")}})
                          .toJson()));

    QProcess oldClient;
    oldClient.setProcessEnvironment(environment());
    oldClient.setWorkingDirectory(work);
    oldClient.setProcessChannelMode(QProcess::ForwardedChannels);
    oldClient.start(install + "/KIRAVO", {});
    QVERIFY(oldClient.waitForStarted());

    // The user answers the question with "Upgrade", the default button.
    QString box;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(box = run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(oldClient.processId())})).isEmpty(),
        kStepWaitMs);
    const QString boxWindow = box.split('\n').first();
    QTRY_VERIFY_WITH_TIMEOUT(
        (run("xdotool", {"windowfocus", boxWindow}), run("xdotool", {"key", "Return"}),
         oldClient.state() == QProcess::NotRunning || oldClient.waitForFinished(1000)),
        kStepWaitMs);
    QCOMPARE(oldClient.exitStatus(), QProcess::NormalExit);
    QCOMPARE(oldClient.exitCode(), 0);

    // The upgrader installs the package and starts the new client from the installation.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(install + "/" + kMarkerName), kMarker, kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!processesRunning(install + "/KIRAVO").isEmpty(), kStepWaitMs);
    QVERIFY(!QFileInfo::exists(install + "/download"));
    // The new client asks again and is told there is nothing newer: its window opens.
    QTRY_COMPARE_WITH_TIMEOUT(versionChecks(), 2, kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!run("xdotool", {"search", "--onlyvisible", "--pid",
                                              QString::number(processesRunning(install + "/KIRAVO").value(0))})
                                  .isEmpty(),
                             kStepWaitMs);
    run("import", {"-window", "root", QStringLiteral(KV_ARTIFACT_DIR "/upgrade-road-new-client.png")});

    const QString day = QDate::currentDate().toString("yyyyMMdd");
    const QString log = m_root->path() + "/config/KIRAVO/upgrade_" + day + ".txt";
    QVERIFY2(readFile(log).contains(kPackageName.toUtf8()), qPrintable(log));
    // The new client tells in its own log which package installed it.
    const QString clientLog = m_root->path() + "/config/KIRAVO/" + day + ".txt";
    QTRY_VERIFY2_WITH_TIMEOUT(readFile(clientLog).contains(kMarker), qPrintable(clientLog), kStepWaitMs);
}

QTEST_GUILESS_MAIN(tst_UpgradeRoad)
#include "tst_UpgradeRoad.moc"
