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

} // namespace

int terminateProcessByName(const QString &name)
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
        ::kill(pid, SIGKILL);
        break;
    }
    return 1;
}
