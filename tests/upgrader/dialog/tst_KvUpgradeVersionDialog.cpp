// The upgrader's road from its command line to the started client, against a local HTTPS server:
// each package kind, each failure with its one warning, and what is left on disk afterwards.
#include "KvModalAnswerer.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvTestSigningKey.h"
#include "KvTestZip.h"
#include "KvUpgradeRunner.h"
#include "KvUpgradeVersionDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kWarning = QStringLiteral("警告");
const QString kUnpackFailed = QStringLiteral("升级文件解压异常");
const QString kSignatureFailed = QStringLiteral("升级文件签名校验失败");
// Lowered so a bomb need not be large: packages of zeros declare more than this yet stay small.
constexpr qint64 kTestUnpackLimit = 1 << 20;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True while a thread of this process has the name Qt gives an access manager's HTTP thread.
bool httpThreadRunning()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (readFile(tasks.filePath(task + QStringLiteral("/comm"))).startsWith("QNetworkAccessM"))
            return true;
    }
    return false;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

// Every file below dir with its content: the state of an installation.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readFile(path));
    }
    return files;
}

// declaredSize >= 0: every entry declares that many bytes, whatever it holds.
QByteArray zipBytes(const QList<KvTestZip::Entry> &entries, qint64 declaredSize = -1)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.zip";
    if (!KvTestZip::write(path, entries))
        return QByteArray();
    if (declaredSize >= 0 && !KvTestZip::declareSize(path, quint32(declaredSize)))
        return QByteArray();
    return readFile(path);
}

KvTestReply package(const QByteArray &body)
{
    KvTestReply reply;
    reply.body = body;
    reply.contentType = "application/octet-stream";
    return reply;
}
} // namespace

Q_DECLARE_METATYPE(KvTestReply)

class tst_KvUpgradeVersionDialog final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void zipMergedOverInstallation();
    void exePackageStartedAndLeft_data();
    void exePackageStartedAndLeft();
    void failureShowsOneWarning_data();
    void failureShowsOneWarning();
    void clientThatCannotStart();
    void packageThatCannotBeStored();
    void noRoomToUnpack();
    void signedPackages_data();
    void signedPackages();
    void arguments_data();
    void arguments();

private:
    // Runs the upgrader with these arguments; every box is answered with OK.
    int run(const QStringList &arguments);
    // Every run gets a new temporary installation from init(), so this path differs from test to
    // test.
    QString installDir() const { return m_install->path(); }

    // Test CA and server certificate shared by every test; init() fails the test at once when they
    // could not be made.
    KvTestCertificates m_certs;
    std::unique_ptr<KvTestHttpsServer> m_server;
    std::unique_ptr<QTemporaryDir> m_install;
    KvUpgradeOptions m_options;
    // Programs handed to the stubbed startProgram, in call order; empty means nothing was started.
    QStringList m_started;
    // The page of each open KvUpgradeVersionDialog at the moment a program was started.
    QList<int> m_pageWhenStarted;
    // Whether an access manager's HTTP thread was still alive at each start, after a settling wait
    // of up to two seconds.
    QList<bool> m_httpThreadWhenStarted;
    // What the stubbed startProgram reports; clientThatCannotStart sets it to false to reach the
    // start-failure warning.
    bool m_startSucceeds = true;
    // The free space reported for any directory the unpacker asks about, whatever the directory.
    qint64 m_freeSpace = 0;
    // Texts and titles of every message box the answerer closed during the last run(), in order.
    QStringList m_boxTexts;
    QStringList m_boxTitles;
};

void tst_KvUpgradeVersionDialog::init()
{
    QVERIFY2(m_certs.isValid(), qPrintable(m_certs.errorString()));
    m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    QVERIFY(m_server->isListening());
    m_install = std::make_unique<QTemporaryDir>();
    // The old installation every test starts from: a client, two libraries and a config. A zip
    // package may replace some of these files, but it must leave the rest untouched.
    writeFile(installDir() + "/KIRAVO", "old client");
    writeFile(installDir() + "/lib/a.so", "old a");
    writeFile(installDir() + "/lib/keep.so", "kept");
    writeFile(installDir() + "/kiravo.cfg", "{}");

    m_started.clear();
    m_pageWhenStarted.clear();
    m_httpThreadWhenStarted.clear();
    m_startSucceeds = true;
    // Options are rebuilt from their defaults each time, so a key or hook set by one test never
    // reaches the next.
    m_options = KvUpgradeOptions();
    m_options.installDirectory = installDir();
    m_options.caFile = m_certs.caFile();
    // A short transfer timeout makes the "stalled" row fail quickly instead of waiting on a reply
    // that never ends.
    m_options.transferTimeoutMs = 300;
    // A pause would mean a file of the installation looked held; none is held here, so any pause
    // fails the test.
    m_options.copyPause = [](int) { QFAIL("no file of the installation is held"); };
    m_options.unpackLimits.maxUnpackedBytes = kTestUnpackLimit;
    // Twice the unpack limit above the margin fits every package that passes the size limit. Only
    // noRoomToUnpack lowers it, to reach the free-space check.
    m_freeSpace = m_options.unpackLimits.freeSpaceMargin + 2 * kTestUnpackLimit;
    m_options.unpackLimits.freeSpace = [this](const QString &) { return m_freeSpace; };
    // Stands in for launching a program: records the program, the dialog's page and the HTTP
    // thread's state, then returns m_startSucceeds as the result of the start.
    m_options.startProgram = [this](const QString &program) {
        m_started << program;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<KvUpgradeVersionDialog *>(w))
                m_pageWhenStarted << dialog->currentPage();
        // The network side was let go before the install; its thread ends moments after.
        const QDeadlineTimer settle(2000);
        // Polls every 10 ms; a thread still alive after two seconds is recorded as true and fails
        // the later comparison with false.
        while (httpThreadRunning() && !settle.hasExpired())
            QThread::msleep(10);
        m_httpThreadWhenStarted << httpThreadRunning();
        return m_startSucceeds;
    };
}

void tst_KvUpgradeVersionDialog::cleanup()
{
    // The server goes first, then the installation directory; each test gets new ones from init().
    m_server.reset();
    m_install.reset();
}

int tst_KvUpgradeVersionDialog::run(const QStringList &arguments)
{
    // Presses OK on each modal box it sees and keeps that box's text and title.
    KvModalAnswerer answerer;
    // More answers than any road needs: an unexpected second box shows up in the texts, not as a hang.
    for (int i = 0; i < 3; ++i)
        answerer.answer(QMessageBox::Ok);
    // The program name is prepended as the first argument, so the tests' lists hold only what
    // follows it.
    const int code = KvUpgradeRunner::run(QStringList{"KvUpgradeProcess"} + arguments, m_options);
    m_boxTexts = answerer.seenTexts();
    m_boxTitles = answerer.seenTitles();
    return code;
}

void tst_KvUpgradeVersionDialog::zipMergedOverInstallation()
{
    // The package replaces the client and a.so and adds a plugin in a new directory; keep.so and
    // kiravo.cfg are not in it.
    m_server->setReply("/storage/KIRAVO_1.0.2.zip",
                       package(zipBytes({KvTestZip::file("KIRAVO", "new client", true),
                                         KvTestZip::file("lib/a.so", "new a"),
                                         KvTestZip::file("lib/plugins/p.so", "new plugin")})));
    // Left by an earlier run: must not be installed with this package.
    writeFile(installDir() + "/download/stale.exe", "stale");

    // The exit code is 0 on success here, and the failure tests below expect 0 as well.
    QCOMPARE(run({m_server->url("/storage/KIRAVO_1.0.2.zip")}), 0);

    QCOMPARE(m_boxTexts, QStringList());
    QCOMPARE(m_started, QStringList{installDir() + "/KIRAVO"});
    // The client is started only once the dialog has reached its finished page.
    QCOMPARE(m_pageWhenStarted, QList<int>{KvUpgradeVersionDialog::FinishedPage});
    QCOMPARE(m_httpThreadWhenStarted, QList<bool>{false});
    const QMap<QString, QByteArray> expected{{"KIRAVO", "new client"},
                                             {"lib/a.so", "new a"},
                                             {"lib/keep.so", "kept"},
                                             {"lib/plugins/p.so", "new plugin"},
                                             {"kiravo.cfg", "{}"}};
    // stale.exe is absent from the expected files and the download folder is gone: nothing in
    // download/ is merged in, and the folder is removed afterwards.
    QCOMPARE(snapshot(installDir()), expected);
    QVERIFY(QFileInfo(installDir() + "/KIRAVO").isExecutable());
    QVERIFY(!QFileInfo::exists(installDir() + "/download"));

    // The only request is the package GET. It carries fixed User-Agent, Authorization and
    // Last-Modified values and neither of the two token headers.
    const KvTestRequest request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("User-Agent"), QByteArray("QHttpsC 1.0"));
    QCOMPARE(request.header("Authorization"), QByteArray("Basic RkZ1bWqtYHx7="));
    QCOMPARE(request.header("Last-Modified"), QByteArray("Sun, 06 Nov 2019 08:49:37 GMT"));
    QVERIFY(!request.hasHeader("userToken"));
    QVERIFY(!request.hasHeader("ostype"));
}

void tst_KvUpgradeVersionDialog::exePackageStartedAndLeft_data()
{
    QTest::addColumn<QString>("urlPath");
    QTest::addColumn<QString>("savedName");
    QTest::newRow("plain") << "/storage/setup.exe" << "setup.exe";
    // The saved file is named after the decoded last path segment, so %20 becomes a space and the
    // UTF-8 escapes become the Chinese characters.
    QTest::newRow("percent-encoded") << "/storage/KIRAVO%20setup%E5%8D%87%E7%BA%A7.exe" << "KIRAVO setup升级.exe";
}

void tst_KvUpgradeVersionDialog::exePackageStartedAndLeft()
{
    QFETCH(QString, urlPath);
    QFETCH(QString, savedName);
    // The reply is registered under the decoded path, while the upgrader is given the URL in its
    // encoded form.
    m_server->setReply(QUrl::fromPercentEncoding(urlPath.toUtf8()), package("#!/bin/sh\nexit 0\n"));
    const auto before = snapshot(installDir());

    QCOMPARE(run({m_server->url(urlPath)}), 0);

    QCOMPARE(m_boxTexts, QStringList());
    const QString saved = installDir() + "/download/" + savedName;
    QCOMPARE(m_started, QStringList{saved});
    QCOMPARE(readFile(saved), QByteArray("#!/bin/sh\nexit 0\n"));
    QVERIFY(QFileInfo(saved).isExecutable());
    auto after = snapshot(installDir());
    // Apart from the saved package in download/, the installation is exactly as before: an exe
    // package is started, not merged.
    after.remove("download/" + savedName);
    QCOMPARE(after, before);
}

void tst_KvUpgradeVersionDialog::failureShowsOneWarning_data()
{
    QTest::addColumn<QString>("urlPath"); // on the server; a full URL when it has a scheme
    QTest::addColumn<KvTestReply>("reply");
    QTest::addColumn<QString>("message");

    const KvTestReply zip = package(zipBytes({KvTestZip::file("KIRAVO", "new client")}));
    // Declares 1000 bytes more than the body holds, so the transfer ends short of its
    // Content-Length.
    KvTestReply short_ = zip;
    short_.declaredLength = zip.body.size() + 1000;
    // A reply that closes the connection without answering.
    KvTestReply dropped;
    dropped.dropConnection = true;
    // A reply that never finishes; the 300 ms transfer timeout must end the download.
    KvTestReply stalled = zip;
    stalled.hang = true;

    // Only the lower-case .zip and .exe suffixes are accepted; the warning starts with the suffix
    // the URL gave.
    QTest::newRow("capital ZIP") << "/p/KIRAVO.ZIP" << zip << "ZIP升级文件不是ZIP或EXE文件";
    QTest::newRow("other type") << "/p/KIRAVO.msi" << zip << "msi升级文件不是ZIP或EXE文件";
    QTest::newRow("not found") << "/p/KIRAVO.zip" << KvTestReply::json("", 404) << "更新请求失败，请重试";
    QTest::newRow("server error") << "/p/KIRAVO.zip" << KvTestReply::json("oops", 500) << "更新请求失败，请重试";
    QTest::newRow("connection dropped") << "/p/KIRAVO.zip" << dropped << "更新请求失败，请重试";
    QTest::newRow("stalled") << "/p/KIRAVO.zip" << stalled << "更新请求失败，请重试";
    QTest::newRow("short download") << "/p/KIRAVO.zip" << short_ << "更新请求失败，请重试";
    // An empty body gets its own message, distinct from the one for failed requests.
    QTest::newRow("empty download") << "/p/KIRAVO.zip" << package("") << "请求下载失败，请重试";
    QTest::newRow("not a zip") << "/p/KIRAVO.zip" << package("MZ not a zip at all") << "升级文件解压异常";
    QTest::newRow("parent entry")
        << "/p/KIRAVO.zip"
        << package(zipBytes({KvTestZip::file("KIRAVO", "new"), KvTestZip::file("../../evil", "x")}))
        << "升级文件解压异常";
    QTest::newRow("link entry")
        << "/p/KIRAVO.zip"
        << package(zipBytes({KvTestZip::link("up", ".."), KvTestZip::file("up/KIRAVO", "evil")}))
        << "升级文件解压异常";
    // 2 MiB of zeros, twice the 1 MiB limit, compresses to a few kilobytes, so the served package
    // stays small.
    const QByteArray zeros(2 * kTestUnpackLimit, '\0');
    QTest::newRow("bomb by its declared sizes")
        << "/p/KIRAVO.zip"
        << package(zipBytes({KvTestZip::file("KIRAVO", "new"), KvTestZip::file("lib/big.so", zeros)}))
        << "升级文件解压异常";
    // Every entry's header is patched to claim 1000 bytes while its data expands to 2 MiB.
    QTest::newRow("bomb declaring small sizes")
        << "/p/KIRAVO.zip"
        << package(zipBytes({KvTestZip::file("KIRAVO", zeros), KvTestZip::file("lib/big.so", zeros)}, 1000))
        << "升级文件解压异常";
    // The "untrusted" marker routes the request to a second server whose CA the upgrader was not
    // given.
    QTest::newRow("untrusted certificate") << "untrusted" << zip << "更新请求失败，请重试";
    QTest::newRow("plain http") << "http://127.0.0.1:1/p/KIRAVO.zip" << zip << "升级文件URL链接无效";
    QTest::newRow("bad port") << "https://127.0.0.1:99999/p/KIRAVO.zip" << zip << "升级文件URL链接无效";
    // The path ends with a slash, so the URL names no file.
    QTest::newRow("no file name") << "https://127.0.0.1/p/" << zip << "升级文件URL链接无效";
    // Once decoded, the backslashes would make the file name climb out of the download folder.
    QTest::newRow("encoded backslash") << "/p/..%5C..%5CKIRAVO.exe" << zip << "升级文件URL链接无效";
}

void tst_KvUpgradeVersionDialog::failureShowsOneWarning()
{
    QFETCH(QString, urlPath);
    QFETCH(KvTestReply, reply);
    QFETCH(QString, message);

    // An "untrusted" server has a certificate from an authority the upgrader was not told about.
    KvTestCertificates rogueCerts;
    std::unique_ptr<KvTestHttpsServer> rogue;
    QString url;
    if (urlPath == "untrusted") {
        rogue = std::make_unique<KvTestHttpsServer>(rogueCerts);
        rogue->setReply("/p/KIRAVO.zip", reply);
        url = rogue->url("/p/KIRAVO.zip");
    } else if (urlPath.contains("://")) {
        url = urlPath;
    } else {
        // Registered under the decoded path, like the exe rows, while the upgrader gets the
        // encoded URL.
        m_server->setReply(QUrl::fromPercentEncoding(urlPath.toUtf8()), reply);
        url = m_server->url(urlPath);
    }
    const auto before = snapshot(installDir());

    QCOMPARE(run({url}), 0);
    // Hung replies are released only after run returns, when the upgrader has already given up on
    // them.
    if (rogue)
        rogue->releaseHangs();
    m_server->releaseHangs();

    QCOMPARE(m_boxTexts, QStringList{message});
    QCOMPARE(m_boxTitles, QStringList{kWarning});
    QCOMPARE(m_started, QStringList());
    // The installation is untouched; a failed download leaves no package behind.
    auto after = snapshot(installDir());
    // keys() returns a copy, so removing from after inside this loop does not disturb the
    // iteration.
    for (const QString &name : after.keys())
        if (name.startsWith("download/"))
            after.remove(name);
    QCOMPARE(after, before);
    // After a failed transfer the partial zip must be gone too, not just filtered out by the loop
    // above.
    if (message == "更新请求失败，请重试" || message == "请求下载失败，请重试")
        QVERIFY(!QFileInfo::exists(installDir() + "/download/KIRAVO.zip"));
}

void tst_KvUpgradeVersionDialog::clientThatCannotStart()
{
    m_server->setReply("/p/KIRAVO.zip", package(zipBytes({KvTestZip::file("KIRAVO", "new client", true)})));
    // The new client is installed, but the stub reports that starting it failed.
    m_startSucceeds = false;

    QCOMPARE(run({m_server->url("/p/KIRAVO.zip")}), 0);

    // The warning names the program with native separators, and the installed client stays the new
    // one.
    QCOMPARE(m_boxTexts, QStringList{"启动程序失败：" + QDir::toNativeSeparators(installDir() + "/KIRAVO")});
    QCOMPARE(readFile(installDir() + "/KIRAVO"), QByteArray("new client"));
}

void tst_KvUpgradeVersionDialog::packageThatCannotBeStored()
{
    // A file where the download folder belongs: the package has nowhere to go.
    writeFile(installDir() + "/download", "in the way");
    m_server->setReply("/p/KIRAVO.zip", package(zipBytes({KvTestZip::file("KIRAVO", "new client")})));

    QCOMPARE(run({m_server->url("/p/KIRAVO.zip")}), 0);

    // The one warning when the download cannot be saved; the old client stays in place and nothing
    // starts.
    QCOMPARE(m_boxTexts, QStringList{"更新文件丢失，请重启KIRAVO软件更新"});
    QCOMPARE(m_started, QStringList());
    QCOMPARE(readFile(installDir() + "/KIRAVO"), QByteArray("old client"));
}

void tst_KvUpgradeVersionDialog::noRoomToUnpack()
{
    // 64 KiB is far below the 1 MiB size limit, so only the free-space check can refuse it.
    const QByteArray client(64 * 1024, 'c');
    m_server->setReply("/p/KIRAVO.zip", package(zipBytes({KvTestZip::file("KIRAVO", client, true)})));
    // Room for the package's half only, beyond the margin kept free.
    m_freeSpace = m_options.unpackLimits.freeSpaceMargin + client.size() / 2;
    const auto before = snapshot(installDir());

    QCOMPARE(run({m_server->url("/p/KIRAVO.zip")}), 0);

    QCOMPARE(m_boxTexts, QStringList{kUnpackFailed});
    QCOMPARE(m_started, QStringList());
    auto after = snapshot(installDir());
    // The downloaded zip may stay in download/; everything else must match the snapshot.
    after.remove("download/KIRAVO.zip");
    QCOMPARE(after, before);
}

void tst_KvUpgradeVersionDialog::signedPackages_data()
{
    QTest::addColumn<QString>("packagePath"); // with the query, if any
    QTest::addColumn<QString>("key");         // "<none>": none configured; "<good>": the signer's
    QTest::addColumn<QString>("signature");   // "<good>", "<other bytes>", "<missing>" or the text served
    QTest::addColumn<QString>("message");     // the one warning; empty: installed and started

    QTest::newRow("good signature") << "/p/KIRAVO.zip" << "<good>" << "<good>" << "";
    QTest::newRow("good signature, query kept") << "/p/KIRAVO.zip?token=a%20b" << "<good>" << "<good>" << "";
    QTest::newRow("good signature of an exe") << "/p/setup.exe" << "<good>" << "<good>" << "";
    // Valid base64 of 64 bytes that is not the signature of the body.
    QTest::newRow("bad signature") << "/p/KIRAVO.zip" << "<good>" << QString(QByteArray(64, 'x').toBase64())
                                   << kSignatureFailed;
    QTest::newRow("signature not base64") << "/p/KIRAVO.zip" << "<good>" << "not a signature!" << kSignatureFailed;
    QTest::newRow("missing signature") << "/p/KIRAVO.zip" << "<good>" << "<missing>" << kSignatureFailed;
    QTest::newRow("signature of other bytes") << "/p/KIRAVO.zip" << "<good>" << "<other bytes>" << kSignatureFailed;
    QTest::newRow("bad signature of an exe") << "/p/setup.exe" << "<good>" << "<other bytes>" << kSignatureFailed;
    // With no key, no signature is asked for and the package installs.
    QTest::newRow("no key configured") << "/p/KIRAVO.zip" << "<none>" << "<missing>" << "";
    QTest::newRow("key not base64") << "/p/KIRAVO.zip" << "not base64 at all" << "<good>" << kSignatureFailed;
    // Valid base64 that decodes to only 31 bytes.
    QTest::newRow("key too short") << "/p/KIRAVO.zip" << QString(QByteArray(31, 'k').toBase64()) << "<good>"
                                   << kSignatureFailed;
    QTest::newRow("key empty") << "/p/KIRAVO.zip" << "" << "<good>" << kSignatureFailed;
}

void tst_KvUpgradeVersionDialog::signedPackages()
{
    QFETCH(QString, packagePath);
    QFETCH(QString, key);
    QFETCH(QString, signature);
    QFETCH(QString, message);
    KvTestSigningKey signer;
    QVERIFY(signer.isValid());
    // The path without the query: replies and the .sig path are keyed by it.
    const QString path = packagePath.section('?', 0, 0);
    const bool exe = path.endsWith(".exe");
    // The stub never runs the exe body; only its bytes and its executable bit are checked.
    const QByteArray body = exe ? QByteArray("#!/bin/sh\nexit 0\n") : zipBytes({KvTestZip::file("KIRAVO", "new client", true)});
    m_server->setReply(path, package(body));
    if (signature == "<good>")
        m_server->setReply(path + ".sig", package(signer.signBase64(body) + "\n"));
    else if (signature == "<other bytes>")
        m_server->setReply(path + ".sig", package(signer.signBase64(body + "!")));
    else if (signature != "<missing>")
        m_server->setReply(path + ".sig", package(signature.toUtf8()));
    if (key == "<good>")
        m_options.upgradeKey = QString::fromLatin1(signer.publicKeyBase64());
    else if (key != "<none>")
        m_options.upgradeKey = key;
    const auto before = snapshot(installDir());

    QCOMPARE(run({m_server->url(packagePath)}), 0);

    const QList<KvTestRequest> requests = m_server->requests();
    QStringList targets;
    for (const KvTestRequest &r : requests)
        targets << QString::fromLatin1(r.target);
    // In these rows a key that is neither absent nor the signer's is malformed.
    const bool malformedKey = key != "<none>" && key != "<good>";
    if (malformedKey) {
        // Refused before anything is fetched.
        QCOMPARE(targets, QStringList());
    } else if (key == "<good>") {
        // The signature sits at the package's path with ".sig" appended, its query kept.
        const QString query = packagePath.contains('?') ? "?" + packagePath.section('?', 1) : QString();
        // Exactly two requests, in this order: the package, then its signature with the same
        // query.
        QCOMPARE(targets, QStringList({packagePath, path + ".sig" + query}));
    } else {
        // Without a key, the signature is never requested.
        QCOMPARE(targets, QStringList{packagePath});
    }
    if (message.isEmpty()) {
        QCOMPARE(m_boxTexts, QStringList());
        const QString program = exe ? installDir() + "/download/setup.exe" : installDir() + "/KIRAVO";
        QCOMPARE(m_started, QStringList{program});
        QCOMPARE(m_httpThreadWhenStarted, QList<bool>{false}); // also after the signature's request
        QCOMPARE(readFile(program), exe ? body : QByteArray("new client"));
        return;
    }
    // Every refusal shows the one signature warning under the warning title.
    QCOMPARE(m_boxTexts, QStringList{message});
    QCOMPARE(m_boxTitles, QStringList{kWarning});
    QCOMPARE(m_started, QStringList());
    // A refused package is neither installed nor left to be started by hand.
    QCOMPARE(snapshot(installDir()), before);
}

void tst_KvUpgradeVersionDialog::arguments_data()
{
    QTest::addColumn<QStringList>("extra"); // after the package URL; "<none>" for no URL at all
    QTest::addColumn<bool>("installed");
    QTest::newRow("no argument") << QStringList{"<none>"} << false;
    // Only the first argument is used: one request shows the second URL is never fetched.
    QTest::newRow("extra arguments ignored")
        << QStringList{"--silent", "https://127.0.0.1:1/other.exe", ""} << true;
}

void tst_KvUpgradeVersionDialog::arguments()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, installed);
    m_server->setReply("/p/KIRAVO.zip", package(zipBytes({KvTestZip::file("KIRAVO", "new client", true)})));
    const QStringList args = extra == QStringList{"<none>"} ? QStringList() : QStringList{m_server->url("/p/KIRAVO.zip")} + extra;

    QCOMPARE(run(args), 0);

    if (installed) {
        QCOMPARE(m_boxTexts, QStringList());
        QCOMPARE(m_started, QStringList{installDir() + "/KIRAVO"});
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(readFile(installDir() + "/KIRAVO"), QByteArray("new client"));
    } else {
        // A missing URL gets its own text under an error title, and no request is made.
        QCOMPARE(m_boxTexts, QStringList{"缺失下载路径"});
        QCOMPARE(m_boxTitles, QStringList{"错误"});
        QCOMPARE(m_server->requestCount(), 0);
        QCOMPARE(m_started, QStringList());
    }
}

QTEST_MAIN(tst_KvUpgradeVersionDialog)
#include "tst_KvUpgradeVersionDialog.moc"
