// The Debian package of this build: made by cpack from the install rules, unpacked with dpkg -x, checked
// by lintian, desktop-file-validate and appstreamcli, and its client started from the unpacked tree with
// only a kiravo.cfg beside the program (its caFile relative to it), as a desktop menu would start it.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int kToolWaitMs = 180000;
constexpr int kStepWaitMs = 20000;
const QString kPrivateDir = QStringLiteral("usr/" KV_PRIVATE_DIR);
const QString kDesktopFile = QStringLiteral("usr/share/applications/" KV_DESKTOP_ID ".desktop");
const QString kMetainfoFile = QStringLiteral("usr/share/metainfo/" KV_DESKTOP_ID ".metainfo.xml");

struct Result {
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end; its exit code and its output (standard output and error together).
Result runTool(const QString &program, const QStringList &arguments, const QString &workDir = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    if (!process.waitForFinished(kToolWaitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {-1, program + " did not finish: " + QString::fromUtf8(process.readAll())};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Names of the files below dir, relative to it, sorted.
QStringList filesBelow(const QString &dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    names.sort();
    return names;
}
} // namespace

class tst_DebPackage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlFields();
    void installedFiles_data();
    void installedFiles();
    void validators_data();
    void validators();
    void desktopEntryClaimsLinks();
    void upgradePackageFromTheSameTree();
    void unpackedClientStarts();

private:
    QTemporaryDir m_scratch;
    QString m_deb;
    QString m_root;
};

void tst_DebPackage::initTestCase()
{
    QVERIFY(m_scratch.isValid());
    const QString out = m_scratch.path() + "/out";
    // Packs what the last build made into a folder of this test's own, so runs never meet.
    const Result cpack = runTool(QStringLiteral(KV_CPACK),
                                 {"-G", "DEB", "--config", QStringLiteral(KV_CPACK_CONFIG), "-B", out});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(out).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = out + '/' + debs.first();
    QCOMPARE(debs.first(), QStringLiteral(KV_PACKAGE_NAME "_" KV_PACKAGE_VERSION "_amd64.deb"));

    m_root = m_scratch.path() + "/root";
    const Result unpack = runTool("dpkg", {"-x", m_deb, m_root});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
}

void tst_DebPackage::controlFields()
{
    const auto field = [this](const QString &name) {
        return runTool("dpkg-deb", {"-f", m_deb, name}).output.trimmed();
    };
    QCOMPARE(field("Package"), QStringLiteral(KV_PACKAGE_NAME));
    QCOMPARE(field("Version"), QStringLiteral(KV_PACKAGE_VERSION));
    // Computed from the programs: one library of each program's own shows up.
    const QString depends = field("Depends");
    for (const char *library : {"libqt5widgets5", "libqt5network5", "libqt5websockets5", "libqrencode4",
                                "libqt5webenginewidgets5", "libquazip1-qt5", "libssl3", "libc6"})
        QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(library + (": " + depends)));
    // The agent library travels inside the package; nothing may ask for it from elsewhere.
    QVERIFY2(!depends.contains("meeting"), qPrintable(depends));
}

void tst_DebPackage::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    for (const char *program : {"KIRAVO", "KIRAVO.rcc", "KvUpgradeProcess", "MeetingSdk", "libmeeting_sdk_agent.so",
                                "kvhelpview.so"})
        QTest::newRow(program) << kPrivateDir + '/' + program;
    QTest::newRow("menu entry") << kDesktopFile;
    QTest::newRow("AppStream") << kMetainfoFile;
    QTest::newRow("scalable icon") << QStringLiteral("usr/share/icons/hicolor/scalable/apps/" KV_DESKTOP_ID ".svg");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString icon = QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/" KV_DESKTOP_ID ".png").arg(size);
        QTest::newRow(qPrintable(icon)) << icon;
    }
    QTest::newRow("copyright") << QStringLiteral("usr/share/doc/" KV_PACKAGE_NAME "/copyright");
    QTest::newRow("changelog") << QStringLiteral("usr/share/doc/" KV_PACKAGE_NAME "/changelog.gz");
    QTest::newRow("manual page") << QStringLiteral("usr/share/man/man1/" KV_PACKAGE_NAME ".1.gz");
}

void tst_DebPackage::installedFiles()
{
    QFETCH(QString, path);
    const QFileInfo info(m_root + '/' + path);
    QVERIFY2(info.isFile(), qPrintable(path));
    QVERIFY(info.size() > 0);
}

void tst_DebPackage::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments"); // @DEB@ and @ROOT@ stand for the package and the tree
    QTest::newRow("lintian") << "lintian" << QStringList{"--fail-on", "error", "@DEB@"};
    QTest::newRow("desktop-file-validate") << "desktop-file-validate" << QStringList{"@ROOT@/" + kDesktopFile};
    QTest::newRow("appstreamcli") << "appstreamcli" << QStringList{"validate", "--no-net", "@ROOT@/" + kMetainfoFile};
}

void tst_DebPackage::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    arguments.replaceInStrings("@DEB@", m_deb).replaceInStrings("@ROOT@", m_root);
    const Result result = runTool(program, arguments);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    // Errors, if any, show in the test's output even when the tool lets them pass.
    qInfo().noquote() << program << result.output.trimmed();
}

void tst_DebPackage::desktopEntryClaimsLinks()
{
    QFile file(m_root + '/' + kDesktopFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The link reaches the program as its one argument, and the menu finds the launcher on PATH.
    QVERIFY(lines.contains("Exec=" KV_PACKAGE_NAME " %u"));
    QVERIFY(lines.contains("MimeType=x-scheme-handler/kiravo;"));
    QVERIFY(lines.contains("Icon=" KV_DESKTOP_ID));
    const QFileInfo launcher(m_root + "/usr/bin/" KV_PACKAGE_NAME);
    QVERIFY(launcher.isSymLink());
    QCOMPARE(launcher.canonicalFilePath(), QFileInfo(m_root + '/' + kPrivateDir + "/KIRAVO").canonicalFilePath());
}

void tst_DebPackage::upgradePackageFromTheSameTree()
{
    const QString packages = m_scratch.path() + "/packages";
    const Result made = runTool("bash", {QStringLiteral(KV_SOURCE_DIR "/scripts/make-upgrade-package.sh"),
                                         m_root + '/' + kPrivateDir, packages, "9.9.9"});
    QVERIFY2(made.exitCode == 0, qPrintable(made.output));
    const QString unpacked = m_scratch.path() + "/upgrade";
    const Result unzip = runTool("unzip", {"-q", packages + "/KIRAVO-9.9.9.zip", "-d", unpacked});
    QVERIFY2(unzip.exitCode == 0, qPrintable(unzip.output));
    QStringList expected = filesBelow(m_root + '/' + kPrivateDir);
    expected << "upgrade-marker.txt";
    expected.sort();
    QCOMPARE(filesBelow(unpacked), expected);
}

void tst_DebPackage::unpackedClientStarts()
{
    KvRoadFixture road("KV_DEB_PACKAGE_TAG");
    QVERIFY(road.isValid());
    QVERIFY(road.startBackend());

    // Only a kiravo.cfg beside the program, trusting an authority given relative to that folder; the
    // working directory is an empty folder, as for a start from the menu.
    const QString programDir = m_root + '/' + kPrivateDir;
    const QJsonObject info = road.serverInfo();
    QVERIFY(QDir().mkpath(programDir + "/certs"));
    QVERIFY(QFile::copy(info.value("caFile").toString(), programDir + "/certs/ca.pem"));
    const QJsonObject config{{"serverAddr", info.value("baseUrl")},
                             {"downloadAddr", info.value("downloadUrl")},
                             {"caFile", "certs/ca.pem"}};
    QVERIFY(KvRoadFixture::writeFile(programDir + "/kiravo.cfg", QJsonDocument(config).toJson()));
    const QString empty = road.root() + "/anywhere";
    QVERIFY(QDir().mkpath(empty));

    QProcess client;
    client.setProcessEnvironment(road.environment());
    client.setWorkingDirectory(empty);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(m_root + "/usr/bin/" KV_PACKAGE_NAME, {"kiravo://join?id=27182818&pwd=x"});
    QVERIFY(client.waitForStarted());

    KvScreenDriver screen(kStepWaitMs);
    QVERIFY(screen.findWindow("^KIRAVO$"));
    // The backend of kiravo.cfg answered it over TLS with the authority found beside the program.
    QTRY_COMPARE_WITH_TIMEOUT(road.backendRequests("/api/oauth/v01/checkAccessToken.do").size(), 1, kStepWaitMs);
    // The agent library is the package's own, found through the client's RUNPATH.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(maps.readAll().contains((programDir + "/libmeeting_sdk_agent.so").toUtf8()));
    // The link was taken, and nobody being signed in, the sign-in page asked for first.
    QTRY_VERIFY_WITH_TIMEOUT(road.dayLog().contains("meeting link for"), kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(road.dayLog().contains("KvLoginFrame("), kStepWaitMs);
    QVERIFY(screen.shoot(QStringLiteral(KV_ARTIFACT_DIR), "deb-package-client.png"));
}

QTEST_GUILESS_MAIN(tst_DebPackage)
#include "tst_DebPackage.moc"
