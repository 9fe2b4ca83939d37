// The upgrade road as a user meets it: the reference backend announces a required upgrade, the
// client asks, the user presses "Upgrade", the upgrader downloads the package and its signature from
// the backend's object storage, checks it against the key in kiravo.cfg, installs it over a scratch
// installation and starts the new client from there, which is not offered the same package again.
#include "KvRoadFixture.h"
#include "KvTestSigningKey.h"
#include "KvTestZip.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 60000;
const QString kPackageName = QStringLiteral("KIRAVO_1.0.2.zip");
const QString kMarkerName = QStringLiteral("upgrade-marker.txt");
const QByteArray kMarker = "KIRAVO 1.0.2 installed by the upgrader";

QByteArray readFile(const QString &path)
{
    return KvRoadFixture::readFile(path);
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
    return KvRoadFixture::runTool(program, args, kStepWaitMs);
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
    // Version checks the backend has answered so far.
    int versionChecks() const { return m_road->backendRequests("/api/console/v01/isUpdateVersion.do").size(); }

    std::unique_ptr<KvRoadFixture> m_road;
};

void tst_UpgradeRoad::init()
{
    // Every process this test starts, and everything they start, carries the tag.
    m_road = std::make_unique<KvRoadFixture>("KV_UPGRADE_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_UpgradeRoad::cleanup()
{
    m_road.reset();
}

void tst_UpgradeRoad::requiredUpgradeInstallsAndRestarts()
{
    const QString install = m_road->root() + "/install";
    const QString work = m_road->root() + "/work";
    const QString data = m_road->backendDataDir();
    QVERIFY(copyPrograms(install));
    QVERIFY(QDir().mkpath(work));

    // The package: the same programs plus a marker the new installation shows.
    const QString staging = m_road->root() + "/staging";
    QVERIFY(copyPrograms(staging));
    QVERIFY(KvRoadFixture::writeFile(staging + "/" + kMarkerName, kMarker));
    QVERIFY(QDir().mkpath(data + "/storage/packages"));
    const QString package = data + "/storage/packages/" + kPackageName;
    QVERIFY(KvTestZip::writeTree(package, staging));
    KvTestSigningKey signer;
    QVERIFY(signer.isValid());
    QVERIFY(KvRoadFixture::writeFile(package + ".sig", signer.signBase64(readFile(package))));

    QVERIFY(m_road->startBackend({"--upgrade", "required"}));
    QVERIFY(m_road->writeClientConfig(work));
    QJsonObject config = QJsonDocument::fromJson(readFile(work + "/kiravo.cfg")).object();
    QVERIFY(!config.isEmpty());
    config.insert("upgradeKey", QString::fromLatin1(signer.publicKeyBase64()));
    QVERIFY(KvRoadFixture::writeFile(work + "/kiravo.cfg", QJsonDocument(config).toJson()));

    QProcess oldClient;
    oldClient.setProcessEnvironment(m_road->environment());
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

    QVERIFY(m_road->dayLog("upgrade_").contains(kPackageName.toUtf8()));
    QVERIFY(m_road->dayLog("upgrade_").contains("package signature verified"));
    // The new client tells in its own log which package installed it.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains(kMarker), kStepWaitMs);
}

QTEST_GUILESS_MAIN(tst_UpgradeRoad)
#include "tst_UpgradeRoad.moc"
