// The per-day log handler: byte-exact lines, the day switch, the encoding, the file-name pattern,
// threads, a missing directory and the fatal abort.
#include "KvLogHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QThread>

#include <memory>

namespace {
// When main finds this argument, the process becomes the child that fatalAbortsWithoutLine starts.
const char kChildArg[] = "--fatal-child";
// The fixed clock time. Every expected timestamp and the file name 20240305.txt derive from it.
const QDateTime kNoon(QDate(2024, 3, 5), QTime(14, 7, 9));

// Returns an empty array when the file cannot be opened. A missing file therefore fails the byte
// comparison instead of the open.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_KvLogHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lineLayout_data();
    void lineLayout();
    void oneFilePerDay();
    void localEncoding_data();
    void localEncoding();
    void missingDirectoryDropsLines();
    void threadsNeverInterleave();
    void fatalAbortsWithoutLine();

private:
    // The log directory under the temporary root that init points XDG_CONFIG_HOME at. The last
    // part matches the application name set in main.
    QString logDir() const { return m_root->path() + QStringLiteral("/KIRAVO"); }

    std::unique_ptr<QTemporaryDir> m_root;
};

// Each test function gets a fresh temporary directory, so it starts with an empty log directory.
// The clock is fixed before install, and install uses the default file-name pattern.
void tst_KvLogHandler::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("XDG_CONFIG_HOME", m_root->path().toLocal8Bit());
    QVERIFY(QDir().mkpath(logDir()));
    KvLogHandler::setClock([] { return kNoon; });
    KvLogHandler::install();
}

// Restores Qt's default handler, clears the clock and resets the locale codec so the GB18030
// setting from localEncoding does not reach later functions. The old temporary directory is
// removed when init replaces m_root.
void tst_KvLogHandler::cleanup()
{
    qInstallMessageHandler(nullptr);
    KvLogHandler::setClock({});
    QTextCodec::setCodecForLocale(nullptr);
}

// Expected line: date, time, file, line and function, each followed by a space. Then comes
// "[Type]", with a colon for every type except Debug, then the text, a space and "\n\r\n". Without
// a context the file is empty, the line is 0 and the function is empty, which gives "2024-03-05
// 14:07:09  0  ".
void tst_KvLogHandler::lineLayout_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("expected");

    // The %1 in a pattern is replaced by the date as yyyyMMdd. For example "/upgrade_%1.txt"
    // becomes "upgrade_20240305.txt".
    const QString client = QStringLiteral("/%1.txt");
    const QString upgrader = QStringLiteral("/upgrade_%1.txt");
    const QByteArray ctx = "2024-03-05 14:07:09 common/KvSysConfig.cpp 42 void KvSysConfig::load() ";
    const QByteArray none = "2024-03-05 14:07:09  0  ";
    QTest::newRow("debug") << int(QtDebugMsg) << true << client << "20240305.txt"
                           << ctx + "[Debug] hello 100% %1 \n\r\n";
    QTest::newRow("info") << int(QtInfoMsg) << true << client << "20240305.txt"
                          << ctx + "[Info]: hello 100% %1 \n\r\n";
    QTest::newRow("warning") << int(QtWarningMsg) << true << client << "20240305.txt"
                             << ctx + "[Warning]: hello 100% %1 \n\r\n";
    QTest::newRow("critical") << int(QtCriticalMsg) << true << client << "20240305.txt"
                              << ctx + "[Critical]: hello 100% %1 \n\r\n";
    QTest::newRow("debug, no context") << int(QtDebugMsg) << false << client << "20240305.txt"
                                       << none + "[Debug] hello 100% %1 \n\r\n";
    QTest::newRow("info, no context") << int(QtInfoMsg) << false << client << "20240305.txt"
                                      << none + "[Info]: hello 100% %1 \n\r\n";
    QTest::newRow("warning, no context") << int(QtWarningMsg) << false << client << "20240305.txt"
                                         << none + "[Warning]: hello 100% %1 \n\r\n";
    QTest::newRow("critical, no context") << int(QtCriticalMsg) << false << client << "20240305.txt"
                                          << none + "[Critical]: hello 100% %1 \n\r\n";
    QTest::newRow("upgrader pattern") << int(QtWarningMsg) << true << upgrader << "upgrade_20240305.txt"
                                      << ctx + "[Warning]: hello 100% %1 \n\r\n";
}

void tst_KvLogHandler::lineLayout()
{
    QFETCH(int, type);
    QFETCH(bool, withContext);
    QFETCH(QString, pattern);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, expected);

    // Reinstalls with this row's pattern, replacing the default one installed by init.
    KvLogHandler::install(pattern);
    QMessageLogger logger = withContext
        ? QMessageLogger("common/KvSysConfig.cpp", 42, "void KvSysConfig::load()")
        : QMessageLogger(nullptr, 0, nullptr);
    // The text is passed through "%s", so printf formatting leaves it unchanged. The "100%" and
    // "%1" in the expected line then show that the handler does not format the text again.
    const char *text = "hello 100% %1";
    switch (QtMsgType(type)) {
    case QtDebugMsg: logger.debug("%s", text); break;
    case QtInfoMsg: logger.info("%s", text); break;
    case QtWarningMsg: logger.warning("%s", text); break;
    case QtCriticalMsg: logger.critical("%s", text); break;
    case QtFatalMsg: QFAIL("fatal is tested in a child process"); break;
    }
    // Exactly one file, named by the pattern, must exist.
    QCOMPARE(QDir(logDir()).entryList(QDir::Files), QStringList{fileName});
    QCOMPARE(readAll(logDir() + QLatin1Char('/') + fileName), expected);
}

void tst_KvLogHandler::oneFilePerDay()
{
    // The clock hands out each time once through takeFirst, so exactly two lines may be logged
    // here. The day is taken per line, so the second line goes to a new file.
    QList<QDateTime> times{QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
                           QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))};
    KvLogHandler::setClock([&times] { return times.takeFirst(); });
    QMessageLogger(nullptr, 0, nullptr).info("before midnight");
    QMessageLogger(nullptr, 0, nullptr).info("after midnight");

    QCOMPARE(readAll(logDir() + "/20231231.txt"), QByteArray("2023-12-31 23:59:59  0  [Info]: before midnight \n\r\n"));
    QCOMPARE(readAll(logDir() + "/20240101.txt"), QByteArray("2024-01-01 00:00:00  0  [Info]: after midnight \n\r\n"));
}

void tst_KvLogHandler::localEncoding_data()
{
    QTest::addColumn<bool>("asFileCodec");
    // Windows: GB18030 becomes the local encoding; Linux keeps UTF-8 file names and names the
    // log's encoding instead. Either way the log is GB18030.
    QTest::newRow("local encoding") << false;
    QTest::newRow("log's own encoding") << true;
}

void tst_KvLogHandler::localEncoding()
{
    QFETCH(bool, asFileCodec);
    QTextCodec *gb = QTextCodec::codecForName("GB18030");
    QVERIFY(gb);
    if (asFileCodec)
        KvLogHandler::setFileCodec(gb);
    else
        QTextCodec::setCodecForLocale(gb);
    // A CJK word plus a supplementary-plane character, which UTF-16 stores as a surrogate pair.
    // The message travels as UTF-8, and the expected bytes are the codec's own encoding of the
    // same text.
    const QString text = QStringLiteral("会议 \U0002A6A5");
    QMessageLogger(nullptr, 0, nullptr).info("%s", text.toUtf8().constData());
    // Reset before the comparison, because cleanup resets only the locale codec and a failing
    // QCOMPARE would return before this line.
    KvLogHandler::setFileCodec(nullptr);
    QCOMPARE(readAll(logDir() + "/20240305.txt"),
             "2024-03-05 14:07:09  0  [Info]: " + gb->fromUnicode(text) + " \n\r\n");
}

void tst_KvLogHandler::missingDirectoryDropsLines()
{
    // While the directory is missing the line is dropped and the directory is not recreated. Once
    // the directory exists again, the next line is written.
    QVERIFY(QDir(logDir()).removeRecursively());
    qWarning("dropped");
    QVERIFY(!QFileInfo::exists(logDir()));

    QVERIFY(QDir().mkpath(logDir()));
    QMessageLogger(nullptr, 0, nullptr).warning("kept");
    QCOMPARE(readAll(logDir() + "/20240305.txt"), QByteArray("2024-03-05 14:07:09  0  [Warning]: kept \n\r\n"));
}

void tst_KvLogHandler::threadsNeverInterleave()
{
    // With 4 threads of 100 lines each, the file must hold 400 lines. Each ends in "\n\r\n", so
    // splitting on '\r' gives 401 pieces. Every piece after the first starts with the "\n" left
    // from the previous split.
    constexpr int kThreads = 4;
    constexpr int kLines = 100;
    QList<QThread *> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads << QThread::create([t] {
            for (int i = 0; i < kLines; ++i)
                QMessageLogger(nullptr, 0, nullptr).debug("thread %d line %d %s", t, i, "payload-payload-payload");
        });
        threads.last()->start();
    }
    for (QThread *th : threads) {
        QVERIFY(th->wait(30000));
        delete th;
    }
    const QList<QByteArray> lines = readAll(logDir() + "/20240305.txt").split('\r');
    QCOMPARE(lines.size(), kThreads * kLines + 1); // the last split part is the final "\n"
    QSet<QByteArray> seen;
    for (int i = 0; i < lines.size() - 1; ++i) {
        QByteArray line = lines.at(i);
        if (i > 0) {
            QVERIFY(line.startsWith('\n'));
            line.remove(0, 1);
        }
        // Each piece must be one whole line. Since thread and line numbers make every text
        // distinct, 400 distinct pieces show that no line was lost, merged or duplicated.
        QVERIFY2(line.startsWith("2024-03-05 14:07:09  0  [Debug] thread ") && line.endsWith(" payload-payload-payload \n"),
                 line.constData());
        seen.insert(line);
    }
    QCOMPARE(seen.size(), kThreads * kLines);
}

void tst_KvLogHandler::fatalAbortsWithoutLine()
{
    // Runs this same binary as the child, with the same XDG_CONFIG_HOME, so it logs into this
    // test's directory. The child sets no clock, so its file is named by the real current date.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root->path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildArg)});
    QVERIFY(child.waitForFinished(30000));
    // qFatal must abort the child, and the fatal line and its text must never reach the log. The
    // debug line before it must still be written.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QByteArray log = readAll(logDir() + QLatin1Char('/') + QDate::currentDate().toString("yyyyMMdd") + ".txt");
    QVERIFY2(log.contains("[Debug] before the fatal message \n\r\n"), log.constData());
    QVERIFY(!log.contains("Fatal"));
    QVERIFY(!log.contains("the fatal message itself"));
}

// A custom main lets the same binary act either as the test runner or as the fatal child. The
// application name is set before either path runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KIRAVO"));
    if (app.arguments().contains(QString::fromLatin1(kChildArg))) {
        KvLogHandler::install();
        qDebug("before the fatal message");
        qFatal("the fatal message itself");
        return 0;
    }
    tst_KvLogHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KvLogHandler.moc"
