// Ending a left-over process by executable name: name matching, only the first match, only our own user.
#include "state/KvNavigationState.h"
#include "platform/KvProcessUtil.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
    void navigationDefaults();

private:
    // Starts a long sleep under the executable name of this run.
    QProcess *startTarget(const QStringList &wrapper = {});
    int running() const;

    QTemporaryDir m_dir{QStringLiteral("/tmp/kvproc-XXXXXX")};
    QString m_name;
    QString m_binary;
    QList<QProcess *> m_targets;
};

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
}

void tst_KvProcessUtil::cleanup()
{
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
    QCOMPARE(terminateProcessByName(asked), 1);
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
    QCOMPARE(terminateProcessByName(m_name + ".exe"), 1);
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
    QCOMPARE(terminateProcessByName(m_name + ".exe"), 1);
    QVERIFY(!foreign->waitForFinished(300));

    QProcess *own = startTarget();
    QCOMPARE(terminateProcessByName(m_name + ".exe"), 1);
    QVERIFY(own->waitForFinished(10000));
    QCOMPARE(foreign->state(), QProcess::Running);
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
