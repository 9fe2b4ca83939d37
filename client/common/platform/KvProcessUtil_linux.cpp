#include "platform/KvProcessUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The executable's file name: from the exe link, or from comm when the link cannot be read.
QString processName(const QString &procDir)
{
    const QString target = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        QString name = QFileInfo(target).fileName();
        name.remove(QStringLiteral(" (deleted)")); // the binary was replaced while it ran
        return name;
    }
    QFile comm(procDir + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

// From /proc/<pid>/stat: the state letter and the parent's pid ('?' and 0 when it cannot be read). The
// command name in the second field may hold spaces and parentheses, so the fields are counted from its
// closing parenthesis.
struct ProcessStat {
    char state = '?';
    pid_t parent = 0;
};

ProcessStat readStat(const QString &procDir)
{
    QFile file(procDir + QStringLiteral("/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields.at(0).isEmpty())
        return {};
    return {fields.at(0).at(0), pid_t(fields.at(1).toInt())};
}

// Already ended, only not yet reaped (a parent or an init that does not reap leaves it for good).
bool hasEnded(const ProcessStat &stat)
{
    return stat.state == 'Z' || stat.state == 'X' || stat.state == '?';
}

// A process whose parent is gone has been handed to init (pid 1) or to a subreaper, neither of which
// is the client; so one test covers both: does the parent run the client's program?
bool parentIsClient(const ProcessStat &stat, const QString &clientName)
{
    if (stat.parent <= 1)
        return false;
    const QString parentName = processName(QStringLiteral("/proc/%1").arg(stat.parent));
    return executableBaseName(parentName).compare(executableBaseName(clientName), Qt::CaseInsensitive) == 0;
}

} // namespace

int terminateProcessByName(const QString &name, const QString &clientName)
{
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return 0;
    QList<pid_t> pids;
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (isPid && pid > 0)
            pids << pid;
    }
    if (pids.isEmpty())
        return 0;
    std::sort(pids.begin(), pids.end());

    const QString wanted = executableBaseName(name);
    const uid_t me = geteuid();
    const pid_t self = getpid();
    for (const pid_t pid : pids) {
        if (pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/%1").arg(pid);
        struct stat st{};
        // Only our own processes: a client started by root must not end other users' engines.
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
            continue;
        if (executableBaseName(processName(dir)).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const ProcessStat info = readStat(dir);
        if (hasEnded(info))
            continue; // nothing left to end; it must not stand in for a live left-over
        if (parentIsClient(info, clientName))
            continue; // the live engine of a running client
        ::kill(pid, SIGKILL);
        break;
    }
    return 1;
}
