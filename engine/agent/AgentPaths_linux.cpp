/*
 * Finds, on Linux, the folder of the shared library holding this code.
 */
#include "AgentPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

namespace meetingagent {

QString agentLibraryDir()
{
    Dl_info info{};
    // dladdr on this function's own address names the file it was loaded from; otherwise the
    // application folder is used.
    if (dladdr(reinterpret_cast<void *>(&agentLibraryDir), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString engineProgramName()
{
    return QStringLiteral("MeetingSdk");
}

} // namespace meetingagent
