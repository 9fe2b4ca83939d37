// scripts/make-upgrade-package.sh as the reference backend's storage gets it: a package of the
// installed programs, signed with the given key so that the upgrader's check accepts exactly it.
#include "KvPackageSignature.h"
#include "KvPackageUnpacker.h"
#include "KvTestSigningKey.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A generous bound for zipping and signing; if the script runs longer, waitForFinished fails the
// test instead of letting it hang.
constexpr int kScriptWaitMs = 30000;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders first, so a file can be named deep inside a fresh temporary tree;
// false if opening fails or not every byte is written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
} // namespace

class tst_MakeUpgradePackage final : public QObject
{
    Q_OBJECT

private slots:
    void packageAndSignature_data();
    void packageAndSignature();
};

// One row passes -k with a key and one does not; both start with a stale signature beside the
// package.
void tst_MakeUpgradePackage::packageAndSignature_data()
{
    QTest::addColumn<bool>("sign");
    QTest::newRow("signed") << true;
    QTest::newRow("unsigned, an earlier signature removed") << false;
}

void tst_MakeUpgradePackage::packageAndSignature()
{
    QFETCH(bool, sign);
    QTemporaryDir root;
    const QString installed = root.path() + "/installed", out = root.path() + "/packages";
    QVERIFY(writeFile(installed + "/KIRAVO", "client"));
    const QString package = out + "/KIRAVO-2.0.0.zip";
    // Left by an earlier run; it signs other bytes.
    QVERIFY(writeFile(package + ".sig", "stale"));
    KvTestSigningKey key;
    QVERIFY(key.isValid());
    const QString keyFile = root.path() + "/upgrade.key";
    QVERIFY(writeFile(keyFile, key.privateKeyPem()));

    // Arguments are the optional -k key file, then the installed folder, the output folder and the
    // version, and the package name follows from the version.
    QStringList args{QStringLiteral(KV_SOURCE_DIR "/scripts/make-upgrade-package.sh")};
    if (sign)
        args << "-k" << keyFile;
    args << installed << out << "2.0.0";
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start("bash", args);
    QVERIFY(script.waitForFinished(kScriptWaitMs));
    QCOMPARE(script.exitCode(), 0);

    // Sorted so the result does not depend on directory order. In the unsigned row the expected
    // list has no .sig, so the script must have removed the stale one.
    QStringList names = QDir(out).entryList(QDir::Files);
    names.sort();
    const QStringList expected = sign ? QStringList{"KIRAVO-2.0.0.zip", "KIRAVO-2.0.0.zip.sig"}
                                        : QStringList{"KIRAVO-2.0.0.zip"};
    QCOMPARE(names, expected);
    // Unpacking with the upgrader's own unpacker shows the upgrader can read the archive.
    const QStringList unpacked = KvPackageUnpacker::unpack(package, root.path() + "/unpacked");
    QVERIFY(!unpacked.isEmpty());
    QCOMPARE(readFile(root.path() + "/unpacked/KIRAVO"), QByteArray("client"));
    // Checking with the public half of the same key ties the script's signature format to
    // KvPackageSignature; a copy one byte longer must then fail.
    if (sign) {
        const KvPackageSignature check(key.publicKeyBase64());
        QString why;
        QVERIFY2(check.verifyFile(package, readFile(package + ".sig"), &why), qPrintable(why));
        // The signature belongs to these bytes alone.
        QVERIFY(writeFile(root.path() + "/other.zip", readFile(package) + "x"));
        QVERIFY(!check.verifyFile(root.path() + "/other.zip", readFile(package + ".sig")));
    }
}

QTEST_GUILESS_MAIN(tst_MakeUpgradePackage)
#include "tst_MakeUpgradePackage.moc"
