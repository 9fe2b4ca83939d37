// The real KvUpgradeProcess program, copied into a scratch installation: it trusts the authority
// and checks the package signature named by kiravo.cfg where the client finds it (its working
// directory, the user's configuration folder, or beside the program), installs the
// package over its own directory, logs to the client's log directory in the client's log encoding
// and starts the new client there.
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvTestSigningKey.h"
#include "KvTestZip.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {
constexpr int kProcessWaitMs = 60000;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// A stand-in client that records that it ran, and from where.
QByteArray clientScript(const QString &marker, const QByteArray &version)
{
    return "#!/bin/sh\necho \"" + version + " $(pwd) $#\" > '" + marker.toUtf8() + "'\n";
}
} // namespace

class tst_KvUpgradeProcess final : public QObject
{
    Q_OBJECT

private slots:
    void installsAndStartsNewClient_data();
    void installsAndStartsNewClient();
};

void tst_KvUpgradeProcess::installsAndStartsNewClient_data()
{
    QTest::addColumn<QString>("configPlace"); // where kiravo.cfg is: "work", "program" or "user"
    QTest::newRow("kiravo.cfg in the working directory") << "work";
    QTest::newRow("kiravo.cfg beside the program") << "program";
    QTest::newRow("kiravo.cfg in the user's folder") << "user";
}

void tst_KvUpgradeProcess::installsAndStartsNewClient()
{
    QFETCH(QString, configPlace);
    KvTestCertificates certs;
    QVERIFY2(certs.isValid(), qPrintable(certs.errorString()));
    KvTestHttpsServer server(certs);
    QVERIFY(server.isListening());

    // An installation folder with a Chinese name, which the upgrader logs as it starts the client.
    const QString chineseName = QStringLiteral("升级安装");
    QTemporaryDir install(QDir::tempPath() + "/" + chineseName + "-XXXXXX"), work, packageDir;
    QVERIFY(install.isValid());
    const QString marker = work.path() + "/client-started.txt";
    const QString upgrader = install.path() + "/KvUpgradeProcess";
    QVERIFY(QFile::copy(QStringLiteral(KV_BIN_DIR "/KvUpgradeProcess"), upgrader));
    QVERIFY(writeFile(install.path() + "/KIRAVO", clientScript(marker, "old"), true));
    QVERIFY(writeFile(install.path() + "/keep.txt", "kept"));

    const QString zip = packageDir.path() + "/KIRAVO_1.0.2.zip";
    QVERIFY(KvTestZip::write(zip, {KvTestZip::file("KIRAVO", clientScript(marker, "new"), true),
                                   KvTestZip::file("version/marker.txt", "1.0.2")}));
    KvTestSigningKey signer;
    QVERIFY(signer.isValid());
    QVERIFY(writeFile(zip + ".sig", signer.signBase64(readFile(zip))));
    server.serveDirectory("/storage", packageDir.path());
    const QString logDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/KIRAVO";
    QVERIFY(QDir().mkpath(logDir));
    // The client's kiravo.cfg names the authority to trust, relative to its own folder, and the key
    // packages are signed with. The user's folder outlives the rows: only this row's file is there.
    QFile::remove(logDir + "/kiravo.cfg");
    const QString logFile = logDir + "/upgrade_" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
    QFile::remove(logFile);
    const QMap<QString, QString> configDirs{{"work", work.path()}, {"program", install.path()}, {"user", logDir}};
    const QString configDir = configDirs.value(configPlace);
    QVERIFY(writeFile(configDir + "/trusted/ca.pem", readFile(certs.caFile())));
    QVERIFY(writeFile(configDir + "/kiravo.cfg",
                      "{\"caFile\": \"trusted/ca.pem\",\r\n \"upgradeKey\": \"" + signer.publicKeyBase64() + "\"}\r\n"));

    QProcess process;
    process.setWorkingDirectory(work.path());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(upgrader, {server.url("/storage/KIRAVO_1.0.2.zip"), "ignored"});
    QVERIFY(process.waitForFinished(kProcessWaitMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QCOMPARE(readFile(install.path() + "/version/marker.txt"), QByteArray("1.0.2"));
    QCOMPARE(readFile(install.path() + "/keep.txt"), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(install.path() + "/download"));
    // The client is started detached; give it the time a process start takes.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, kProcessWaitMs);
    QCOMPARE(readFile(marker), "new " + work.path().toUtf8() + " 0\n");

    const QByteArray log = readFile(logFile);
    QVERIFY2(log.contains("KvUpgradeProcess param"), log.constData());
    QVERIFY(log.contains(server.url("/storage/KIRAVO_1.0.2.zip").toUtf8()));
    QVERIFY(log.contains("package signature verified"));
    QFile::remove(logDir + "/kiravo.cfg");
    QVERIFY(server.requests().size() == 2 && server.requests().at(1).path == "/storage/KIRAVO_1.0.2.zip.sig");
    // Written in GB18030, like the client's day log beside it, never in UTF-8.
    QVERIFY2(log.contains(QTextCodec::codecForName("GB18030")->fromUnicode(chineseName)), log.constData());
    QVERIFY(!log.contains(chineseName.toUtf8()));
}

QTEST_GUILESS_MAIN(tst_KvUpgradeProcess)
#include "tst_KvUpgradeProcess.moc"
