// Ending a left-over process by executable name: name matching, only the first match, only our own user,
// never the live engine of a running client.
#include "state/KvNavigationState.h"
#include "platform/KvProcessUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <unistd.h>

class tst_KvProcessUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void matchesName_data();
    void matchesName();
    void endsOnlyTheFirst();
    void sparesOtherUsers();
    void sparesTheEngineOfARunningClient_data();
    void sparesTheEngineOfARunningClient();
    void navigationDefaults();

private:
    // Unreaped: the target has ended but its parent (a live other program) never collects it.
    enum Parent { RunningClient, OtherProgram, Gone, Unreaped };
    // Starts a long sleep under the executable name of this run.
    QProcess *startTarget(const QStringList &wrapper = {});
    // Starts the same sleep as the child of a shell that stays (named as the client, or not) or that
    // leaves at once; returns its pid once it runs the target program (or, unreaped, once it has
    // ended), 0 on failure.
    pid_t startTargetUnder(Parent parent);
    int running() const;

    QTemporaryDir m_dir{QStringLiteral("/tmp/kvproc-XXXXXX")};
    QString m_name;
    QString m_binary;
    QString m_clientName;
    QString m_clientBinary;
    QString m_shell;
    QList<QProcess *> m_targets;
    QList<pid_t> m_grandchildren;
};

namespace {

// Running, neither gone nor a zombie nobody reaped yet.
bool alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

} // namespace

void tst_KvProcessUtil::initTestCase()
{
    // A name of our own, so that no other program on the machine can ever match.
    m_name = QStringLiteral("KvProbe%1").arg(getpid());
    QVERIFY(m_dir.isValid());
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    m_binary = m_dir.path() + QLatin1Char('/') + m_name;
    QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), m_binary));
    QVERIFY(QFile::setPermissions(m_binary, QFile::permissions(m_binary) | QFileDevice::ExeOther | QFileDevice::ReadOther));
    // The client is a shell under a name of our own; its children are what a client's engine is.
    m_shell = QStandardPaths::findExecutable("sh");
    QVERIFY(!m_shell.isEmpty());
    m_clientName = QStringLiteral("KvClient%1").arg(getpid());
    m_clientBinary = m_dir.path() + QLatin1Char('/') + m_clientName;
    QVERIFY(QFile::copy(m_shell, m_clientBinary));
    QVERIFY(QFile::setPermissions(m_clientBinary, QFile::permissions(m_clientBinary) | QFileDevice::ExeOwner));
}

void tst_KvProcessUtil::cleanup()
{
    for (pid_t pid : m_grandchildren)
        ::kill(pid, SIGKILL);
    m_grandchildren.clear();
    for (QProcess *p : m_targets) {
        p->kill();
        p->waitForFinished();
        delete p;
    }
    m_targets.clear();
}

QProcess *tst_KvProcessUtil::startTarget(const QStringList &wrapper)
{
    auto *p = new QProcess;
    m_targets << p;
    if (wrapper.isEmpty())
        p->start(m_binary, {QStringLiteral("600")});
    else
        p->start(wrapper.first(), wrapper.mid(1) + QStringList{m_binary, QStringLiteral("600")});
    p->waitForStarted();
    return p;
}

pid_t tst_KvProcessUtil::startTargetUnder(Parent parent)
{
    auto *shell = new QProcess;
    m_targets << shell;
    // The staying shells wait for their child; the leaving one detaches it from every pipe and exits;
    // the last one ends its child at once and becomes a program that never reaps it.
    const QString start = QStringLiteral("\"$0\" %1 </dev/null >/dev/null 2>&1 & echo $!; ")
                              .arg(parent == Unreaped ? 0 : 600);
    const QString script = start + (parent == Gone ? QString() : parent == Unreaped ? QStringLiteral("exec sleep 600")
                                                                                     : QStringLiteral("wait"));
    shell->start(parent == RunningClient ? m_clientBinary : m_shell, {QStringLiteral("-c"), script, m_binary});
    if (!shell->waitForStarted(10000))
        return 0;
    if (parent == Gone && !shell->waitForFinished(10000))
        return 0;
    if (!shell->canReadLine() && !shell->waitForReadyRead(10000))
        return 0;
    const pid_t pid = pid_t(shell->readLine().trimmed().toInt());
    if (pid <= 0)
        return 0;
    m_grandchildren << pid;
    if (parent == Unreaped)
        return QTest::qWaitFor([&] { return !alive(pid); }, 10000) ? pid : 0;
    // Forked is not yet executed: until then it still runs the shell under the shell's name.
    const QString exe = QStringLiteral("/proc/%1/exe").arg(pid);
    if (!QTest::qWaitFor([&] { return QFileInfo(QFile::symLinkTarget(exe)).fileName() == m_name; }, 10000))
        return 0;
    return pid;
}

int tst_KvProcessUtil::running() const
{
    return int(std::count_if(m_targets.cbegin(), m_targets.cend(),
                             [](QProcess *p) { return p->state() == QProcess::Running; }));
}

void tst_KvProcessUtil::matchesName_data()
{
    QTest::addColumn<QString>("name"); // %1 is the target's executable name
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<bool>("ends");

    QTest::newRow("with .exe") << "%1.exe" << false << true;
    QTest::newRow("lower case, .EXE") << "%1.EXE" << true << true;
    QTest::newRow("without .exe") << "%1" << false << true;
    QTest::newRow("prefix only") << "%1x.exe" << false << false;
    QTest::newRow("longer name") << "x%1" << false << false;
}

void tst_KvProcessUtil::matchesName()
{
    QFETCH(QString, name);
    QFETCH(bool, lowerCase);
    QFETCH(bool, ends);
    QProcess *target = startTarget();
    QCOMPARE(target->state(), QProcess::Running);

    const QString asked = name.arg(lowerCase ? m_name.toLower() : m_name);
    QCOMPARE(terminateProcessByName(asked, m_clientName), 1);
    if (ends) {
        QVERIFY(target->waitForFinished(10000));
        QCOMPARE(target->exitStatus(), QProcess::CrashExit);
    } else {
        QVERIFY(!target->waitForFinished(200));
    }
}

void tst_KvProcessUtil::endsOnlyTheFirst()
{
    startTarget();
    startTarget();
    QCOMPARE(running(), 2);
    QCOMPARE(terminateProcessByName(m_name + ".exe", m_clientName), 1);
    QTRY_COMPARE(running(), 1); // the kill is done when the call returns: no second one can follow
}

void tst_KvProcessUtil::sparesOtherUsers()
{
    if (geteuid() != 0)
        QSKIP("needs root to start a process as another user");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        QSKIP("setpriv is not installed");
    // setpriv executes the target in place, so the process carries the target's name and nobody's id.
    QProcess *foreign = startTarget({setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    QVERIFY(!foreign->waitForFinished(200)); // really running under the other user
    QCOMPARE(terminateProcessByName(m_name + ".exe", m_clientName), 1);
    QVERIFY(!foreign->waitForFinished(300));

    QProcess *own = startTarget();
    QCOMPARE(terminateProcessByName(m_name + ".exe", m_clientName), 1);
    QVERIFY(own->waitForFinished(10000));
    QCOMPARE(foreign->state(), QProcess::Running);
}

void tst_KvProcessUtil::sparesTheEngineOfARunningClient_data()
{
    QTest::addColumn<int>("parent");
    QTest::addColumn<QString>("clientName"); // %1 is the client's executable name
    QTest::addColumn<bool>("targetEnded");   // else the sentinel behind it is the one ended

    QTest::newRow("child of a running client") << int(RunningClient) << "%1" << false;
    QTest::newRow("child of a running client, named with .EXE in other case") << int(RunningClient) << "%1.EXE"
                                                                             << false;
    QTest::newRow("child of another program") << int(OtherProgram) << "%1" << true;
    QTest::newRow("parent gone") << int(Gone) << "%1" << true;
    QTest::newRow("ended, never reaped") << int(Unreaped) << "%1" << false;
}

// A running client's engine is started first, so it is the first match; the target follows and a
// left-over sentinel comes last. One call ends one process, so once the expected one has ended the
// others are known to have been spared.
void tst_KvProcessUtil::sparesTheEngineOfARunningClient()
{
    QFETCH(int, parent);
    QFETCH(QString, clientName);
    QFETCH(bool, targetEnded);
    const pid_t liveEngine = startTargetUnder(RunningClient);
    const pid_t target = startTargetUnder(Parent(parent));
    const pid_t sentinel = startTargetUnder(Gone);
    QVERIFY(liveEngine && target && sentinel);
    QVERIFY(liveEngine < target && target < sentinel); // the order the process list is read in
    const bool targetWasAlive = alive(target);

    QCOMPARE(terminateProcessByName(m_name + ".exe", clientName.arg(m_clientName)), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!alive(targetEnded ? target : sentinel), 10000);
    QVERIFY(alive(liveEngine));
    if (targetEnded)
        QVERIFY(alive(sentinel));
    else
        QCOMPARE(alive(target), targetWasAlive);
}

void tst_KvProcessUtil::navigationDefaults()
{
    KvNavigationState &nav = KvNavigationState::instance();
    nav.currentPage = KvNavigationState::MyMeetingsPage;
    nav.startMaximized = false;
    nav.reset();
    QCOMPARE(nav.currentPage, 0);
    QVERIFY(nav.startMaximized);
}

QTEST_GUILESS_MAIN(tst_KvProcessUtil)
#include "tst_KvProcessUtil.moc"
