// kiravo.cfg into the settings, the remembered token, and reading and rewriting kiravo.data.
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "KvLogHandler.h"
#include "config/KvConfigLocation.h"
#include "config/KvSysConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Marker for "no such file": readFile returns it when a file cannot be opened, and the data rows
// pass it so that putUserData and loadSystemConfig write nothing. This keeps a missing file apart
// from an empty one, which is QByteArray().
const QByteArray kMissing = "<missing>";

// Holds the text of every message seen while collect is installed. init clears it, so each row
// sees only its own log lines.
QStringList s_messages;
// Message handler that ignores the type and context and keeps only the text, in arrival order.
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_messages << text;
}

// Opens for writing, which truncates or creates the file, and is true only when every byte went
// out. Relative paths land in the current directory, which init sets to the work folder.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Returns the whole file, or kMissing when it cannot be opened, so a vanished file fails a byte
// comparison visibly rather than looking empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : kMissing;
}

// Malformed JSON, a non-object, or kMissing (which is not JSON) all give an empty object here.
QJsonObject readObject(const QString &path)
{
    return QJsonDocument::fromJson(readFile(path)).object();
}
} // namespace

// Every test row runs between init and cleanup, inside its own temporary root with a work folder
// as the current directory and both singletons reset.
class tst_KvSysConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadSystemConfig_data();
    void loadSystemConfig();
    void configIsLookedForInItsPlaces_data();
    void configIsLookedForInItsPlaces();
    void configOutsideTheWorkingDirectory();
    void loadUserToken_data();
    void loadUserToken();
    void readUserData_data();
    void readUserData();
    void writeUserData_data();
    void writeUserData();
    void failedWriteKeepsOldFile();
    void nonAsciiFoldersAfterLoading();
    void addressesMustBeHttps_data();
    void addressesMustBeHttps();
    void onlyPlainSmallFilesAreRead_data();
    void onlyPlainSmallFilesAreRead();
    void userFilesArePrivate_data();
    void userFilesArePrivate();

private:
    // Puts the given bytes into kiravo.data unless they are kMissing, creating the user folder
    // first.
    void putUserData(const QByteArray &content);

    // Replaced in each init; replacing it destroys the previous QTemporaryDir, which removes that
    // row's files.
    std::unique_ptr<QTemporaryDir> m_root;
    // The directory current before init, so cleanup can step out of the temporary root.
    QString m_oldCwd;
};

void tst_KvSysConfig::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir(m_root->path()).mkpath("work"));
    // Points the per-user configuration root into the temporary tree; nonAsciiFoldersAfterLoading
    // relies on userDataPath following this variable.
    qputenv("XDG_CONFIG_HOME", (m_root->path() + "/config").toLocal8Bit());
    m_oldCwd = QDir::currentPath();
    // loadSystemConfig looks in the working directory first, so rows that write "kiravo.cfg" by
    // relative name are found there.
    QVERIFY(QDir::setCurrent(m_root->path() + "/work"));
    // Without these resets, values loaded by an earlier row would stand in for the defaults the
    // next row expects.
    KvSettings::instance().reset();
    KvSession::instance().reset();
    s_messages.clear();
}

void tst_KvSysConfig::cleanup()
{
    // Undoes the limit lowered by the overLowered rows, so later rows read with the usual limit.
    KvSysConfig::setFileSizeLimit(0);
    // A failed check returns before a test removes collect itself, so it is removed here as well.
    qInstallMessageHandler(nullptr);
    QDir::setCurrent(m_oldCwd);
    // writeUserData switches the locale codec to GB18030; this resets it to the system default.
    QTextCodec::setCodecForLocale(nullptr);
    // loadSystemConfig leaves the log codec at GB18030, so this undoes it for the next row.
    KvLogHandler::setFileCodec(nullptr);
}

void tst_KvSysConfig::nonAsciiFoldersAfterLoading()
{
    // "dé中" is three characters whose UTF-8 bytes are no valid GB18030: a client that read file
    // names as GB18030 after loading its configuration lost its data folder here.
    const QString home = m_root->path() + QString::fromUtf8("/dé中");
    QVERIFY(QDir().mkpath(home));
    // Both the configuration root and the working directory sit in the non-ASCII folder, so
    // kiravo.cfg is found there and kiravo.data must be created beneath it.
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    QVERIFY(QDir::setCurrent(home));
    QVERIFY(writeFile("kiravo.cfg", R"({"ostype":"9"})"));

    // The encoding change made while loading must not alter how the following paths are turned
    // into bytes.
    KvSysConfig::loadSystemConfig();

    QCOMPARE(KvSettings::instance().osType, QStringLiteral("9"));
    QVERIFY(KvSysConfig::writeUserData("userToken", "tok"));
    QVERIFY(KvSysConfig::userDataPath().startsWith(home));
    QVERIFY(QFileInfo::exists(KvSysConfig::userDataPath()));
    KvSysConfig::loadUserToken();
    QCOMPARE(KvSession::instance().userToken(), QStringLiteral("tok"));
}

// A failed QVERIFY here only returns from this helper; QTest still marks the row failed.
void tst_KvSysConfig::putUserData(const QByteArray &content)
{
    if (content == kMissing)
        return;
    QVERIFY(QDir().mkpath(KvSysConfig::userDataDirectory()));
    QVERIFY(writeFile(KvSysConfig::userDataPath(), content));
}

void tst_KvSysConfig::loadSystemConfig_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected"); // server, download, ostype, recovery, caFile

    const QString server = KvSettings::kDefaultServerAddress;
    const QString download = KvSettings::kDefaultDownloadAddress;
    // Values KvSettings holds after reset and keeps when a key is absent or unusable, in the
    // column's order.
    const QStringList defaults{server, download, "6", "2", ""};
    // Placeholder for the working directory, which is known only after init runs, so
    // loadSystemConfig replaces it.
    const QString work = QStringLiteral("<work>");

    QTest::newRow("no file") << kMissing << defaults;
    QTest::newRow("empty file") << QByteArray() << defaults;
    QTest::newRow("all four") << QByteArray(R"({"serverAddr":"https://a.example:1","downloadAddr":"https://b.example/s","ostype":"7","recovery":"1"})")
                              << QStringList{"https://a.example:1", "https://b.example/s", "7", "1", ""};
    // Only the given keys change: serverAddr and recovery are taken, while downloadAddr and ostype
    // stay at their defaults. The CR LF breaks and the bytes after the closing brace do not spoil
    // the parse.
    QTest::newRow("CR LF and bytes after the brace")
        << QByteArray("{\r\n  \"serverAddr\": \"https://a.example:1\",\r\n  \"recovery\": \"1\"\r\n}\r\n\x1a garbage")
        << QStringList{"https://a.example:1", download, "6", "1", ""};
    // A number, a boolean, an empty string and null each leave their default in place.
    QTest::newRow("non-string and empty values keep defaults")
        << QByteArray(R"({"ostype": 7, "recovery": true, "serverAddr": "", "downloadAddr": null})") << defaults;
    QTest::newRow("malformed JSON") << QByteArray(R"({"serverAddr": "https://a.example:1",})") << defaults;
    QTest::newRow("not an object") << QByteArray(R"(["serverAddr"])") << defaults;
    QTest::newRow("unknown keys ignored") << QByteArray(R"({"userToken":"x","server":"y"})") << defaults;
    // The relative caFile is joined to the folder of the kiravo.cfg that was found, then cleaned:
    // "certs/../ca.pem" becomes "<work>/ca.pem".
    QTest::newRow("relative caFile from the working directory")
        << QByteArray(R"({"caFile":"certs/../ca.pem"})") << QStringList{server, download, "6", "2", work + "/ca.pem"};
    QTest::newRow("absolute caFile") << QByteArray(R"({"caFile":"/etc/kv/ca.pem"})")
                                     << QStringList{server, download, "6", "2", "/etc/kv/ca.pem"};
}

void tst_KvSysConfig::loadSystemConfig()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    // In the "no file" row nothing is written, so no kiravo.cfg exists in any searched place.
    if (content != kMissing)
        QVERIFY(writeFile("kiravo.cfg", content));
    expected.replaceInStrings("<work>", QDir::currentPath());

    // Taken before loading so the Linux check can show that loading left the locale codec alone.
    QTextCodec *const localBefore = QTextCodec::codecForLocale();
    // Messages are collected only while loading runs, so first() and last() refer to
    // loadSystemConfig's own output.
    qInstallMessageHandler(collect);
    KvSysConfig::loadSystemConfig();
    qInstallMessageHandler(nullptr);

    const KvSettings &s = KvSettings::instance();
    QCOMPARE((QStringList{s.serverAddress, s.downloadAddress, s.osType, s.recoveryMode, s.caFile}), expected);
    // The log is written in GB18030 from here on; on Linux file names keep the system's encoding.
    QCOMPARE(KvLogHandler::fileCodec()->name(), QByteArray("GB18030"));
#ifdef Q_OS_LINUX
    QCOMPARE(QTextCodec::codecForLocale(), localBefore);
#else
    Q_UNUSED(localBefore)
#endif
    QVERIFY(s_messages.first().contains(QDir::currentPath() + "/kiravo.cfg"));
    // The "no content" marker must appear exactly for the empty and missing rows. Malformed JSON
    // still counts as content.
    QCOMPARE(s_messages.last().contains("**kiravo.cfg no content**"), content.isEmpty() || content == kMissing);
}

void tst_KvSysConfig::configIsLookedForInItsPlaces_data()
{
    // Where a kiravo.cfg is put: the working directory, the per-user folder, beside the program.
    QTest::addColumn<QStringList>("present");
    // An empty string means locate finds nothing and returns an empty path.
    QTest::addColumn<QString>("found"); // "" for none
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("working directory") << QStringList{"work"} << "work";
    QTest::newRow("user folder") << QStringList{"user"} << "user";
    QTest::newRow("beside the program") << QStringList{"program"} << "program";
    QTest::newRow("working directory before the rest") << QStringList{"work", "user", "program"} << "work";
    QTest::newRow("user folder before the program's") << QStringList{"user", "program"} << "user";
}

void tst_KvSysConfig::configIsLookedForInItsPlaces()
{
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    // The program folder is not created here. It is handed to locate as the program's directory,
    // so a file beside it counts as "program".
    const QMap<QString, QString> folders{
        {"work", QDir::currentPath()},
        {"user", KvSysConfig::userDataDirectory()},
        {"program", m_root->path() + "/program"},
    };
    for (const QString &place : present) {
        QVERIFY(QDir().mkpath(folders.value(place)));
        // "{}" is enough, since only where the file lies is checked here, not what it holds.
        QVERIFY(writeFile(folders.value(place) + "/kiravo.cfg", "{}"));
    }
    const QString expected = found.isEmpty() ? QString() : folders.value(found) + "/kiravo.cfg";
    // Both sides are cleaned so "./" or doubled slashes cannot cause a mismatch. The empty
    // expected path stays empty.
    QCOMPARE(QDir::cleanPath(KvConfigLocation::locate(folders.value("program"))), QDir::cleanPath(expected));
}

void tst_KvSysConfig::configOutsideTheWorkingDirectory()
{
    // A menu start: nothing in the working directory, the user's own file is taken, and its relative
    // caFile is read against the folder it lives in.
    const QString folder = KvSysConfig::userDataDirectory();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/kiravo.cfg", R"({"ostype":"8","caFile":"certs/ca.pem"})"));
    qInstallMessageHandler(collect);
    KvSysConfig::loadSystemConfig();
    qInstallMessageHandler(nullptr);
    QCOMPARE(KvSettings::instance().osType, QStringLiteral("8"));
    // The relative caFile is resolved against the user folder that holds the file, not against the
    // working directory.
    QCOMPARE(KvSettings::instance().caFile, QDir::cleanPath(folder + "/certs/ca.pem"));
    QVERIFY(s_messages.first().contains(folder + "/kiravo.cfg"));
}

void tst_KvSysConfig::loadUserToken_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("token");

    QTest::newRow("no file") << kMissing << "";
    // CR LF line breaks and an extra key do not stop the token from being found.
    QTest::newRow("token") << QByteArray("{\r\n    \"loginAcount\": \"a\",\r\n    \"userToken\": \"tok-1\"\r\n}\r\n") << "tok-1";
    // An empty token, a number and broken JSON all leave the session token empty, as reset left
    // it.
    QTest::newRow("signed out") << QByteArray(R"({"userToken": ""})") << "";
    QTest::newRow("not a string") << QByteArray(R"({"userToken": 12})") << "";
    QTest::newRow("malformed") << QByteArray("{userToken: tok}") << "";
}

void tst_KvSysConfig::loadUserToken()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, token);
    putUserData(content);
    KvSysConfig::loadUserToken();
    QCOMPARE(KvSession::instance().userToken(), token);
}

void tst_KvSysConfig::readUserData_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("hadContent");
    QTest::addColumn<QVariant>("value");

    const QVariant untouched = QStringLiteral("untouched");
    // hadContent is false for no file, an empty file, and a file of nothing but line breaks. In
    // those cases the out value is left untouched.
    QTest::newRow("no file") << kMissing << false << untouched;
    QTest::newRow("empty file") << QByteArray() << false << untouched;
    QTest::newRow("only line breaks") << QByteArray("\r\n\r\n") << false << untouched;
    QTest::newRow("present") << QByteArray("{\"loginAcount\": \"ann\"}\r\n") << true << QVariant(QStringLiteral("ann"));
    // Any other file counts as content. A missing key or broken JSON then sets the value to an
    // invalid QVariant.
    QTest::newRow("absent key") << QByteArray(R"({"userToken": "t"})") << true << QVariant();
    QTest::newRow("malformed") << QByteArray("{\"loginAcount\": }") << true << QVariant();
}

void tst_KvSysConfig::readUserData()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, hadContent);
    QFETCH(QVariant, value);
    putUserData(content);

    // Preset to a marker so the test can tell whether readUserData wrote the out value.
    QVariant got = QStringLiteral("untouched");
    QCOMPARE(KvSysConfig::readUserData("loginAcount", got), hadContent);
    QCOMPARE(got, value);
}

void tst_KvSysConfig::writeUserData_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariantMap>("expected");

    // With no file, writing must create the user folder and a file holding only the new key.
    QTest::newRow("no directory yet") << kMissing << "userToken" << "tok" << QVariantMap{{"userToken", "tok"}};
    // Writing one key keeps the other keys already stored.
    QTest::newRow("keeps the token") << QByteArray("{\r\n    \"userToken\": \"tok\"\r\n}\r\n") << "loginAcount" << "ann"
                                     << QVariantMap{{"userToken", "tok"}, {"loginAcount", "ann"}};
    QTest::newRow("replaces a value") << QByteArray(R"({"userToken":"old","loginAcount":"ann"})") << "userToken" << ""
                                      << QVariantMap{{"userToken", ""}, {"loginAcount", "ann"}};
    // Includes a character outside the Basic Multilingual Plane, which must survive as a UTF-16
    // surrogate pair.
    QTest::newRow("non-ASCII round trip") << QByteArray(R"({"userToken":"tok"})") << "loginAcount"
                                          << QStringLiteral("王小明 \U0002A6A5 ümlaut")
                                          << QVariantMap{{"userToken", "tok"}, {"loginAcount", QStringLiteral("王小明 \U0002A6A5 ümlaut")}};
    // An unreadable file is replaced by an object holding only the new key.
    QTest::newRow("malformed file starts afresh") << QByteArray("{oops") << "loginAcount" << "ann"
                                                  << QVariantMap{{"loginAcount", "ann"}};
}

void tst_KvSysConfig::writeUserData()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QVariantMap, expected);
    putUserData(content);
    // The local encoding of a running client must not change what is stored.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("GB18030"));

    QVERIFY(KvSysConfig::writeUserData(key, value));
    // The file is parsed here independently of KvSysConfig, so the stored JSON itself is checked,
    // not only the round trip.
    QCOMPARE(readObject(KvSysConfig::userDataPath()).toVariantMap(), expected);
    QVariant back;
    QVERIFY(KvSysConfig::readUserData(key, back));
    QCOMPARE(back.toString(), value);
}

void tst_KvSysConfig::failedWriteKeepsOldFile()
{
    const QByteArray old = "{\n    \"userToken\": \"tok\"\n}\n";
    putUserData(old);

    // Limit the size of files this process may write, so that the new file cannot be written.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With it
    // ignored, the write fails with an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 256 bytes lets the small old file stand but cannot hold a 4096-character value.
    small.rlim_cur = 256;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = KvSysConfig::writeUserData("loginAcount", QString(4096, QLatin1Char('a')));
    // The limit and handler are restored before any check, so a failing check cannot leave them in
    // place for later rows.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(readFile(KvSysConfig::userDataPath()), old);
    // Hidden files are listed too, so a leftover temporary file from the failed write would show
    // up here.
    QCOMPARE(QDir(KvSysConfig::userDataDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList{"kiravo.data"});
}

// The token travels to serverAddr and the pictures come from downloadAddr: a value that is not an
// https URL is ignored like an empty one (the default stays), with a warning.
void tst_KvSysConfig::addressesMustBeHttps_data()
{
    // Rows check that the scheme is compared without regard to case and must be exactly https, and
    // that a host is required.
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("used");
    QTest::newRow("clear text") << "http://a.example:8080" << false;
    QTest::newRow("clear text, upper case") << "HTTP://a.example" << false;
    QTest::newRow("other scheme") << "ftp://a.example" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "a.example:443" << false;
    QTest::newRow("scheme-relative") << "//a.example" << false;
    QTest::newRow("https without host") << "https:///api" << false;
    QTest::newRow("https and nothing") << "https://" << false;
    QTest::newRow("https look-alike scheme") << "httpsx://a.example" << false;
    QTest::newRow("https") << "https://a.example:8443" << true;
    QTest::newRow("https, upper-case scheme") << "HTTPS://a.example" << true;
}

void tst_KvSysConfig::addressesMustBeHttps()
{
    QFETCH(QString, address);
    QFETCH(bool, used);
    // Both addresses get the same value, and ostype shows whether the rest of the file is still
    // applied.
    const QJsonObject config{{"serverAddr", address}, {"downloadAddr", address}, {"ostype", "7"}};
    QVERIFY(writeFile("kiravo.cfg", QJsonDocument(config).toJson()));
    qInstallMessageHandler(collect);
    KvSysConfig::loadSystemConfig();
    qInstallMessageHandler(nullptr);

    const KvSettings &s = KvSettings::instance();
    QCOMPARE(s.serverAddress, used ? address : QString(KvSettings::kDefaultServerAddress));
    QCOMPARE(s.downloadAddress, used ? address : QString(KvSettings::kDefaultDownloadAddress));
    QCOMPARE(s.osType, QStringLiteral("7")); // the rest of the file still counts
    const int warnings = int(std::count_if(s_messages.cbegin(), s_messages.cend(),
                                           [](const QString &m) { return m.contains("is not an https URL"); }));
    // One warning per rejected address, so two when both are refused.
    QCOMPARE(warnings, used ? 0 : 2);
}

// Only a regular file (after following links) of at most the size limit is read; anything else
// counts as missing, is logged, and never blocks or floods start-up.
void tst_KvSysConfig::onlyPlainSmallFilesAreRead_data()
{
    // Which file the row tests: "cfg" or "data".
    QTest::addColumn<QString>("file");   // "cfg" or "data"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    // Each kind of bad file is tried for both kiravo.cfg and kiravo.data.
    for (const char *file : {"cfg", "data"}) {
        QTest::addRow("%s: FIFO", file) << file << "fifo" << false;
        QTest::addRow("%s: link to /dev/zero", file) << file << "devzero" << false;
        QTest::addRow("%s: directory", file) << file << "directory" << false;
        QTest::addRow("%s: 2 MiB of text", file) << file << "huge" << false;
        QTest::addRow("%s: just over a lowered limit", file) << file << "overLowered" << false;
        QTest::addRow("%s: link to a small file", file) << file << "link" << true;
    }
}

void tst_KvSysConfig::onlyPlainSmallFilesAreRead()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(bool, read);
    const bool config = file == "cfg";
    const QString path = config ? QDir::currentPath() + "/kiravo.cfg" : KvSysConfig::userDataPath();
    // The user folder may not exist yet, and the FIFO, link and file all need their parent folder.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Valid content that, if read, shows up as ostype 7 or token "tok".
    const QByteArray small = config ? QByteArray(R"({"ostype":"7"})") : QByteArray(R"({"userToken":"tok"})");
    if (kind == "fifo") {
        // A FIFO with no writer, which a plain open for reading would wait on forever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "devzero") {
        // A link to an endless source, which reading to the end would never finish.
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "huge") {
        // Valid JSON, so only the size can keep it out.
        QVERIFY(writeFile(path, small.left(small.size() - 1) + ",\"pad\":\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"}"));
    } else if (kind == "overLowered") {
        // Lowers the limit to one byte below the size of small, so this otherwise valid file is
        // refused only for its size.
        KvSysConfig::setFileSizeLimit(small.size() - 1);
        QVERIFY(writeFile(path, small));
    } else if (kind == "link") {
        const QString target = m_root->path() + "/elsewhere.json";
        QVERIFY(writeFile(target, small));
        // The link points at a regular small file outside the folders, so following it must lead
        // to a normal read.
        QVERIFY(QFile::link(target, path));
    }

    qInstallMessageHandler(collect);
    QVariant value;
    bool hadContent = false;
    if (config) {
        KvSysConfig::loadSystemConfig();
    } else {
        KvSysConfig::loadUserToken();
        // kiravo.data is checked through both readers, and each must refuse it the same way.
        hadContent = KvSysConfig::readUserData("userToken", value);
    }
    qInstallMessageHandler(nullptr);

    if (config) {
        // "6" is the ostype default, kept when the file is refused.
        QCOMPARE(KvSettings::instance().osType, read ? QStringLiteral("7") : QStringLiteral("6"));
    } else {
        QCOMPARE(KvSession::instance().userToken(), read ? QStringLiteral("tok") : QString());
        QCOMPARE(hadContent, read);
    }
    const bool logged = std::any_of(s_messages.cbegin(), s_messages.cend(),
                                    [](const QString &m) { return m.contains("ignored"); });
    // A refused file is logged with "ignored", and a readable one logs nothing like that.
    QCOMPARE(logged, !read);
    // Nothing of a refused file reaches the log.
    for (const QString &m : qAsConst(s_messages))
        QVERIFY(m.size() < 4096);
}

// What the client keeps of the user is his alone: the folder owner-only (also when it was wider),
// kiravo.data and the day log owner read-write only.
void tst_KvSysConfig::userFilesArePrivate_data()
{
    // -1 means the folder or file does not exist before the write.
    QTest::addColumn<int>("folderBefore"); // -1: no folder yet
    QTest::addColumn<int>("dataBefore");   // -1: no kiravo.data yet
    QTest::newRow("new machine") << -1 << -1;
    QTest::newRow("folder 0755") << 0755 << -1;
    QTest::newRow("folder 0777, data 0644") << 0777 << 0644;
    QTest::newRow("folder 0750, data 0666") << 0750 << 0666;
    QTest::newRow("already private") << 0700 << 0600;
}

void tst_KvSysConfig::userFilesArePrivate()
{
    QFETCH(int, folderBefore);
    QFETCH(int, dataBefore);
    const QString folder = KvSysConfig::userDataDirectory();
    const QString data = KvSysConfig::userDataPath();
    // With umask 022, new folders and files would get 0755 and 0644, so the 0700 and 0600 checks
    // can only pass if the modes are set outright.
    const mode_t oldMask = ::umask(022);
    if (folderBefore >= 0) {
        QVERIFY(QDir().mkpath(folder));
        // chmod after creation sets the wider mode exactly, whatever the umask.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderBefore)), 0);
    }
    if (dataBefore >= 0) {
        QVERIFY(writeFile(data, R"({"loginAcount":"ann"})"));
        QCOMPARE(::chmod(QFile::encodeName(data).constData(), mode_t(dataBefore)), 0);
    }

    const bool written = KvSysConfig::writeUserData("userToken", "tok");
    // Passing one message through the real log handler creates the day log whose mode is checked
    // below.
    qInstallMessageHandler(&KvLogHandler::handleMessage);
    qDebug() << "signed in";
    qInstallMessageHandler(nullptr);
    ::umask(oldMask);

    QVERIFY(written);
    // Keeps only the permission bits, and gives -1 when stat fails, so a missing path fails the
    // comparison.
    const auto mode = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(data), 0600);
    // The log path for the current time matches the day log just written.
    const QString log = KvLogHandler::filePathFor(QDateTime::currentDateTime());
    QVERIFY(QFileInfo::exists(log));
    QCOMPARE(mode(log), 0600);
}

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(tst_KvSysConfig)
#include "tst_KvSysConfig.moc"
