// Two real KIRAVO processes: a later start hands its last argument to the running one and ends with
// status 0 before touching anything; a crashed instance's endpoint does not block the next start.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString kKiravo = QStringLiteral(KV_BIN_DIR "/KIRAVO");

// Gives an empty array when the file cannot be opened, so polling the day log before the client
// has created it simply fails the check again instead of aborting the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class tst_KiravoStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void laterStartHandsOver_data();
    void laterStartHandsOver();
    void staleEndpointIsReplaced();

private:
    QProcessEnvironment environment() const;
    void startFirst();
    QString dayLog() const;
    // The socket path inside the test's own TMPDIR; staleEndpointIsReplaced leaves a dead socket
    // file here before any client starts.
    QString endpoint() const { return m_root->path() + QStringLiteral("/tmp/KIRAVO"); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QProcess> m_first;
};

void tst_KiravoStartup::init()
{
    // A fresh directory for every case and data row, so each starts with no running client, no
    // socket file and no log; the config directory is deliberately left uncreated.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir(m_root->path()).mkpath("tmp"));
    QVERIFY(QDir(m_root->path()).mkpath("work"));
}

void tst_KiravoStartup::cleanup()
{
    // Null when a case failed before startFirst or never called it.
    if (m_first) {
        m_first->kill();
        m_first->waitForFinished();
        m_first.reset();
    }
}

QProcessEnvironment tst_KiravoStartup::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", m_root->path() + "/tmp");
    // No configuration directory yet: the client must create it and keep its log.
    env.insert("XDG_CONFIG_HOME", m_root->path() + "/config");
    return env;
}

QString tst_KiravoStartup::dayLog() const
{
    // Today's log file, named yyyyMMdd.txt under config/KIRAVO.
    return m_root->path() + "/config/KIRAVO/" + QDate::currentDate().toString("yyyyMMdd") + ".txt";
}

void tst_KiravoStartup::startFirst()
{
    m_first = std::make_unique<QProcess>();
    m_first->setProcessEnvironment(environment());
    m_first->setWorkingDirectory(m_root->path() + "/work");
    m_first->start(kKiravo, {});
    QVERIFY(m_first->waitForStarted());
    // Listening once its log has the configuration line (written after the rendezvous is set up).
    QTRY_VERIFY_WITH_TIMEOUT(readAll(dayLog()).contains("kiravo.cfg no content"), 30000);
}

void tst_KiravoStartup::laterStartHandsOver_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("word");

    // With no argument the handed-over word is empty, so the expected log line has two spaces
    // between "is:" and the line end.
    QTest::newRow("no argument") << QStringList() << "";
    QTest::newRow("one argument") << QStringList{"meeting-42"} << "meeting-42";
    // Only the last argument is handed over, and the running client logs only its first word:
    // "join now" is expected as "join".
    QTest::newRow("the last one, first word") << QStringList{"--ignored", "join now"} << "join";
}

void tst_KiravoStartup::laterStartHandsOver()
{
    QFETCH(QStringList, args);
    QFETCH(QString, word);
    startFirst();
    const QByteArray logBefore = readAll(dayLog());

    QProcess later;
    QProcessEnvironment env = environment();
    // Its own config directory, so any file the later start created would show up in the check
    // below.
    env.insert("XDG_CONFIG_HOME", m_root->path() + "/later-config");
    later.setProcessEnvironment(env);
    later.start(kKiravo, args);
    QVERIFY(later.waitForFinished(30000));
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QVERIFY(later.readAllStandardError().contains("Connected server,program will quit"));
    QVERIFY2(!QFileInfo::exists(m_root->path() + "/later-config"), "the later start must touch nothing");

    // For the word "join" this is " [Debug] The value is: join \n\r\n".
    const QByteArray expected = " [Debug] The value is: " + word.toUtf8() + " \n\r\n";
    // Only the part of the log written after the later start is searched, so nothing from the
    // first client's own startup can match.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(dayLog()).mid(logBefore.size()).contains(expected), 10000);
    QCOMPARE(m_first->state(), QProcess::Running);
}

void tst_KiravoStartup::staleEndpointIsReplaced()
{
    // What a crashed instance leaves: a socket file nobody listens on.
    const QByteArray path = QFile::encodeName(endpoint());
    // Binding a Unix socket creates its file on disk; closing it without unlinking leaves that
    // file with no listener, as a crash would.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // qstrncpy truncates the path to fit sun_path and always terminates it.
    qstrncpy(addr.sun_path, path.constData(), sizeof(addr.sun_path));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(endpoint()));

    startFirst();
    // Connecting proves the new instance replaced the stale file with a live listener, and the
    // written text reaches its log as a handed-over value.
    QLocalSocket probe;
    probe.connectToServer(endpoint());
    QVERIFY(probe.waitForConnected(5000));
    probe.write("probe");
    QVERIFY(probe.waitForBytesWritten(5000));
    QTRY_VERIFY_WITH_TIMEOUT(readAll(dayLog()).contains("The value is: probe \n"), 10000);
}

QTEST_GUILESS_MAIN(tst_KiravoStartup)
#include "tst_KiravoStartup.moc"
