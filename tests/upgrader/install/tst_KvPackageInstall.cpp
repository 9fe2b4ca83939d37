// Unpacking, copying over an installation and reading kiravo.cfg: the upgrader's file work, without
// a network.
#include "KvPackageUnpacker.h"
#include "KvTestZip.h"
#include "KvTreeCopier.h"
#include "KvUpgradeConfig.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Both types are used as QTest data columns below.
Q_DECLARE_METATYPE(QList<KvTestZip::Entry>)
Q_DECLARE_METATYPE(KvPackageUnpacker::Outcome)

namespace {
// QVERIFY here leaves only this helper, recording the failure; the executable bit is added after
// the file is closed.
void writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Returns "<missing>" rather than empty bytes, so an absent file never compares equal to an empty
// one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists files and directories, hidden and system entries included (broken links among them),
// relative to dir and sorted, so a stray directory or link also shows up.
QStringList filesBelow(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}
} // namespace

class tst_KvPackageInstall final : public QObject
{
    Q_OBJECT

private slots:
    void entryNames_data();
    void entryNames();
    void hostilePackageWritesNothing_data();
    void hostilePackageWritesNothing();
    void unpacksTreeKeepingPermissions();
    void unpacksArchiverPackage();
    void unreadablePackage();
    void unpackLimits_data();
    void unpackLimits();
    void copyMergesTree();
    void copyWaitsForLockedFile_data();
    void copyWaitsForLockedFile();
    void caFileFromConfig_data();
    void caFileFromConfig();
};

void tst_KvPackageInstall::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("safe");
    QTest::newRow("file") << "KIRAVO" << false << true;
    QTest::newRow("nested") << "lib/plugins/a.so" << false << true;
    // A trailing slash marks a directory entry, which is allowed.
    QTest::newRow("directory") << "lib/" << false << true;
    // Dots inside a name are harmless; only path steps made of dots are refused.
    QTest::newRow("dots in a name") << "a..b/..c" << false << true;
    QTest::newRow("parent") << "../x" << false << false;
    QTest::newRow("parent inside") << "a/../../x" << false << false;
    QTest::newRow("parent backslash") << "a\\..\\..\\x" << false << false;
    // Steps such as ".. ", "..." and ". ." are refused just like "..".
    QTest::newRow("parent with a trailing space") << "a/.. /x" << false << false;
    QTest::newRow("three dots") << "a/.../x" << false << false;
    QTest::newRow("dot space dot") << ". ./x" << false << false;
    // A "." step is accepted.
    QTest::newRow("current step") << "a/./x" << false << true;
    QTest::newRow("absolute") << "/etc/x" << false << false;
    QTest::newRow("absolute backslash") << "\\x" << false << false;
    QTest::newRow("drive") << "C:/x" << false << false;
    // A link entry is refused whatever its name.
    QTest::newRow("link") << "lib/current" << true << false;
}

void tst_KvPackageInstall::entryNames()
{
    QFETCH(QString, name);
    QFETCH(bool, link);
    QFETCH(bool, safe);
    // An empty problem text means the entry is accepted.
    QCOMPARE(KvPackageUnpacker::entryProblem(name, link).isEmpty(), safe);
}

void tst_KvPackageInstall::hostilePackageWritesNothing_data()
{
    // Each package also holds an innocent file, which must not be written either.
    QTest::addColumn<QList<KvTestZip::Entry>>("entries");
    // The innocent entry comes first, so an unpacker that writes entry by entry would already have
    // written it.
    const KvTestZip::Entry innocent = KvTestZip::file(QStringLiteral("ok.txt"), "fine");
    QTest::newRow("parent step") << QList<KvTestZip::Entry>{innocent, KvTestZip::file("../evil.txt", "x")};
    QTest::newRow("hidden parent step")
        << QList<KvTestZip::Entry>{innocent, KvTestZip::file("sub/../../evil.txt", "x")};
    QTest::newRow("backslash parent") << QList<KvTestZip::Entry>{innocent, KvTestZip::file("..\\evil.txt", "x")};
    // The absolute entry points at the test's own area (filled in by the test).
    QTest::newRow("absolute") << QList<KvTestZip::Entry>{innocent, KvTestZip::file("@ROOT@/evil.txt", "x")};
    QTest::newRow("link then write through it")
        << QList<KvTestZip::Entry>{innocent, KvTestZip::link("out", "@ROOT@"), KvTestZip::file("out/evil.txt", "x")};
    // A link is refused even when nothing is written through it.
    QTest::newRow("link alone") << QList<KvTestZip::Entry>{innocent, KvTestZip::link("passwd", "/etc/passwd")};
}

void tst_KvPackageInstall::hostilePackageWritesNothing()
{
    QFETCH(QList<KvTestZip::Entry>, entries);
    QTemporaryDir root;
    const QString outside = root.path() + "/outside";
    QDir().mkpath(outside);
    // @ROOT@ is replaced in both the entry names and the entry data, so absolute paths and link
    // targets point into outside.
    for (KvTestZip::Entry &e : entries) {
        e.name.replace("@ROOT@", outside);
        e.data.replace("@ROOT@", outside.toUtf8());
    }
    const QString unpackDir = root.path() + "/install/download";
    QDir().mkpath(unpackDir);
    const QString zip = unpackDir + "/package.zip";
    QVERIFY(KvTestZip::write(zip, entries));

    // problems() must report the package, and unpack() must return no written paths.
    QVERIFY(!KvPackageUnpacker::problems(zip).isEmpty());
    QVERIFY(KvPackageUnpacker::unpack(zip, unpackDir).isEmpty());
    // Only what the test made exists: nothing was written beside the zip or in outside.
    QCOMPARE(filesBelow(root.path()), QStringList({"install", "install/download", "install/download/package.zip", "outside"}));
}

void tst_KvPackageInstall::unpacksTreeKeepingPermissions()
{
    QTemporaryDir root;
    const QString zip = root.path() + "/p.zip";
    // An explicit directory entry and a non-ASCII name, next to a client stored as executable.
    QVERIFY(KvTestZip::write(zip, {KvTestZip::file("KIRAVO", "new client", true), KvTestZip::file("lib/", ""),
                                   KvTestZip::file("lib/plugins/a.so", "plugin"),
                                   KvTestZip::file("名字.txt", "unicode")}));
    QVERIFY(KvPackageUnpacker::problems(zip).isEmpty());
    const QString dir = root.path() + "/out";
    // unpack() returns the paths it wrote; a non-empty list means success.
    QVERIFY(!KvPackageUnpacker::unpack(zip, dir).isEmpty());
    QCOMPARE(filesBelow(dir), QStringList({"KIRAVO", "lib", "lib/plugins", "lib/plugins/a.so", "名字.txt"}));
    QCOMPARE(readFile(dir + "/lib/plugins/a.so"), QByteArray("plugin"));
    QVERIFY(QFileInfo(dir + "/KIRAVO").isExecutable());
}

void tst_KvPackageInstall::unpacksArchiverPackage()
{
    // Packages for the object storage are made with the zip tool: its programs must stay runnable.
    QTemporaryDir root;
    writeFile(root.path() + "/tree/KIRAVO", "client", true);
    writeFile(root.path() + "/tree/lib/a.so", "lib");
    QProcess zip;
    zip.setWorkingDirectory(root.path() + "/tree");
    // Uses the external zip tool, which must be on the PATH and stores the tree's Unix
    // permissions.
    zip.start("zip", {"-q", "-r", root.path() + "/p.zip", "."});
    QVERIFY(zip.waitForFinished());
    QCOMPARE(zip.exitCode(), 0);
    const QString dir = root.path() + "/out";
    QVERIFY(!KvPackageUnpacker::unpack(root.path() + "/p.zip", dir).isEmpty());
    QCOMPARE(readFile(dir + "/lib/a.so"), QByteArray("lib"));
    QVERIFY(QFileInfo(dir + "/KIRAVO").isExecutable());
    // Permissions follow the archive: only the file that was executable comes out executable.
    QVERIFY(!QFileInfo(dir + "/lib/a.so").isExecutable());
}

void tst_KvPackageInstall::unreadablePackage()
{
    QTemporaryDir root;
    const QString zip = root.path() + "/p.zip";
    writeFile(zip, "this is no zip");
    QVERIFY(!KvPackageUnpacker::problems(zip).isEmpty());
    QVERIFY(KvPackageUnpacker::unpack(zip, root.path() + "/out").isEmpty());
    // An unreadable package leaves no partial output behind.
    QVERIFY(!QFileInfo::exists(root.path() + "/out/p"));
}

void tst_KvPackageInstall::unpackLimits_data()
{
    // Packages of zeros: they compress to little, so the test writes little while declaring more.
    QTest::addColumn<QList<KvTestZip::Entry>>("entries");
    QTest::addColumn<qint64>("declaredSize"); // of every entry, patched in; -1: as written
    QTest::addColumn<qint64>("maxUnpackedBytes");
    QTest::addColumn<qint64>("freeAboveMargin"); // free space of the target less the margin
    QTest::addColumn<KvPackageUnpacker::Outcome>("outcome");
    using Outcome = KvPackageUnpacker::Outcome;
    constexpr qint64 kKiB = 1024;
    const QByteArray zeros20k(20 * kKiB, '\0'), zeros40k(40 * kKiB, '\0');
    const QList<KvTestZip::Entry> small{KvTestZip::file("a.bin", zeros20k), KvTestZip::file("lib/b.bin", zeros20k)};
    const QList<KvTestZip::Entry> large{KvTestZip::file("a.bin", zeros40k), KvTestZip::file("lib/b.bin", zeros40k)};
    // Two 20 KiB entries declare 40 KiB, under both 64 KiB limits.
    QTest::newRow("within both limits") << small << qint64(-1) << 64 * kKiB << 64 * kKiB << Outcome::Unpacked;
    // 40 KiB declared against limits of exactly 40 KiB still unpacks, so both limits allow the
    // equal case.
    QTest::newRow("exactly the limit") << small << qint64(-1) << 40 * kKiB << 40 * kKiB << Outcome::Unpacked;
    // Two 40 KiB entries declare 80 KiB, more than the 64 KiB size limit.
    QTest::newRow("declared beyond the size limit") << large << qint64(-1) << 64 * kKiB << 1024 * kKiB << Outcome::TooLarge;
    // The same 80 KiB against 64 KiB free above the margin is refused even with a large size
    // limit.
    QTest::newRow("declared beyond the free space") << large << qint64(-1) << 1024 * kKiB << 64 * kKiB << Outcome::TooLarge;
    // -1 puts the free space one byte under the margin, so even the small package is refused.
    QTest::newRow("free space below the margin") << small << qint64(-1) << 1024 * kKiB << qint64(-1) << Outcome::TooLarge;
    // The data holds a megabyte of 64 KiB allowed while the entry declares 1000 bytes: the bytes read
    // are counted and an entry may give no other bytes than it declares, so it is read no further
    // than that, and what was read does not match its check sum.
    QTest::newRow("declared sizes lie")
        << QList<KvTestZip::Entry>{KvTestZip::file("a.bin", QByteArray(1024 * kKiB, 'A'))} << qint64(1000)
        << 64 * kKiB << 64 * kKiB << Outcome::Unreadable;
}

void tst_KvPackageInstall::unpackLimits()
{
    QFETCH(QList<KvTestZip::Entry>, entries);
    QFETCH(qint64, declaredSize);
    QFETCH(qint64, maxUnpackedBytes);
    QFETCH(qint64, freeAboveMargin);
    QFETCH(KvPackageUnpacker::Outcome, outcome);
    QTemporaryDir root;
    const QString zip = root.path() + "/p.zip";
    QVERIFY(KvTestZip::write(zip, entries));
    if (declaredSize >= 0)
        QVERIFY(KvTestZip::declareSize(zip, quint32(declaredSize)));

    KvPackageUnpacker::Limits limits;
    limits.maxUnpackedBytes = maxUnpackedBytes;
    QStringList asked;
    // Records each directory asked about; the test expects a single query, for the target
    // directory.
    limits.freeSpace = [&](const QString &directory) {
        asked << directory;
        return limits.freeSpaceMargin + freeAboveMargin;
    };
    const QString dir = root.path() + "/out";
    // Starts at Empty so the comparison below shows the outcome unpack() set.
    KvPackageUnpacker::Outcome got = KvPackageUnpacker::Outcome::Empty;
    const QStringList written = KvPackageUnpacker::unpack(zip, dir, limits, &got);

    QCOMPARE(got, outcome);
    QCOMPARE(asked, QStringList{dir});
    if (outcome == KvPackageUnpacker::Outcome::Unpacked) {
        QCOMPARE(filesBelow(dir), QStringList({"a.bin", "lib", "lib/b.bin"}));
        QCOMPARE(readFile(dir + "/lib/b.bin"), entries.last().data);
    } else {
        QCOMPARE(written, QStringList());
        // Nothing of a refused package stays behind, also what was written before the refusal.
        QCOMPARE(filesBelow(root.path()), QStringList{"p.zip"});
    }
}

void tst_KvPackageInstall::copyMergesTree()
{
    QTemporaryDir root;
    const QString from = root.path() + "/from", to = root.path() + "/to";
    writeFile(from + "/KIRAVO", "new client", true);
    writeFile(from + "/lib/a.so", "new a");
    writeFile(from + "/lib/deeper/b.so", "new b");
    writeFile(to + "/KIRAVO", "old client", true);
    writeFile(to + "/lib/a.so", "old a");
    writeFile(to + "/lib/keep.so", "kept");
    writeFile(to + "/kiravo.cfg", "{}");

    // A budget of 0 leaves no pause at all, so the hook must never be called.
    KvTreeCopier copier(0, 1, [](int) { QFAIL("no retry expected"); });
    QVERIFY(copier.copy(from, to));
    QCOMPARE(readFile(to + "/KIRAVO"), QByteArray("new client"));
    QVERIFY(QFileInfo(to + "/KIRAVO").isExecutable());
    QCOMPARE(readFile(to + "/lib/a.so"), QByteArray("new a"));
    QCOMPARE(readFile(to + "/lib/deeper/b.so"), QByteArray("new b"));
    QCOMPARE(readFile(to + "/lib/keep.so"), QByteArray("kept"));
    QCOMPARE(readFile(to + "/kiravo.cfg"), QByteArray("{}"));
    // 7 entries: KIRAVO, kiravo.cfg, lib, lib/a.so, lib/keep.so, lib/deeper and lib/deeper/b.so.
    QCOMPARE(filesBelow(to).size(), 7);
}

void tst_KvPackageInstall::copyWaitsForLockedFile_data()
{
    QTest::addColumn<int>("releasedAfterPauses"); // -1: never released
    QTest::addColumn<bool>("replaced");
    QTest::newRow("released at once") << 1 << true;
    QTest::newRow("released late") << 5 << true;
    QTest::newRow("never released") << -1 << false;
}

void tst_KvPackageInstall::copyWaitsForLockedFile()
{
    QFETCH(int, releasedAfterPauses);
    QFETCH(bool, replaced);
    QTemporaryDir root;
    const QString from = root.path() + "/from", to = root.path() + "/to";
    writeFile(from + "/KIRAVO", "new client");
    writeFile(from + "/other", "new other");
    // A file that cannot be replaced: a directory stands where the file should go, with content
    // that must survive a failed replacement.
    const QString blocker = to + "/KIRAVO";
    // The directory holds a file, so it cannot be overwritten or removed as if it were a file.
    writeFile(blocker + "/inside", "held");

    int pauses = 0;
    int pauseMs = 0;
    // 1000 and 100 allow at most 10 pauses of 100 ms. The hook removes the blocker on the row's
    // pause count; -1 never matches.
    KvTreeCopier copier(1000, 100, [&](int ms) {
        pauseMs = ms;
        if (++pauses == releasedAfterPauses)
            QDir(blocker).removeRecursively();
    });
    QCOMPARE(copier.copy(from, to), replaced);
    // The hook receives the pause length given to the constructor.
    QCOMPARE(pauseMs, 100);
    // The blocked file does not stop the other files from being copied.
    QCOMPARE(readFile(to + "/other"), QByteArray("new other"));
    if (replaced) {
        // Pauses stop as soon as the blocker is gone: one pause per blocked attempt.
        QCOMPARE(copier.pausesTaken(), releasedAfterPauses);
        QCOMPARE(readFile(to + "/KIRAVO"), QByteArray("new client"));
    } else {
        QCOMPARE(copier.pausesTaken(), 10); // the whole budget, then no more
        // The blocked target is reported, and its content is left intact.
        QCOMPARE(copier.failedPaths(), QStringList{blocker});
        QCOMPARE(readFile(blocker + "/inside"), QByteArray("held"));
    }
}

void tst_KvPackageInstall::caFileFromConfig_data()
{
    QTest::addColumn<QByteArray>("content"); // "<none>": no file
    QTest::addColumn<QString>("expected");   // relative to the directory; "" for none
    QTest::newRow("no file") << QByteArray("<none>") << "";
    QTest::newRow("absolute") << QByteArray(R"({"serverAddr":"https://x","caFile":"/etc/ca.pem"})") << "/etc/ca.pem";
    // A relative caFile is resolved against the directory the config was read from.
    QTest::newRow("relative") << QByteArray(R"({"caFile":"certs/ca.pem"})") << "@DIR@/certs/ca.pem";
    // The NUL inside is part of the content: its length is the literal's, without its end NUL.
    static constexpr char kCrlfAndTrailingBytes[] = "{\r\n \"caFile\": \"/a/ca.pem\"\r\n}\r\n\0garbage";
    QTest::newRow("windows lines, trailing bytes")
        << QByteArray(kCrlfAndTrailingBytes, sizeof(kCrlfAndTrailingBytes) - 1) << "/a/ca.pem";
    // Any caFile that is not a non-empty string, or a config that does not parse, gives an empty
    // path.
    QTest::newRow("not a string") << QByteArray(R"({"caFile": 7})") << "";
    QTest::newRow("empty") << QByteArray(R"({"caFile": ""})") << "";
    QTest::newRow("bad json") << QByteArray("{caFile") << "";
}

void tst_KvPackageInstall::caFileFromConfig()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    if (content != "<none>")
        writeFile(dir.path() + "/kiravo.cfg", content);
    // @DIR@ becomes this test's temporary directory, where the relative row expects its file.
    expected.replace("@DIR@", dir.path());
    QCOMPARE(KvUpgradeConfig::caFile(dir.path()), expected);
}

QTEST_GUILESS_MAIN(tst_KvPackageInstall)
#include "tst_KvPackageInstall.moc"
