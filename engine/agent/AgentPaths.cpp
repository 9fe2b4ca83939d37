#include "AgentPaths.h"

#include <QDir>

namespace meetingagent {

QString enginePath()
{
    const QString overridden = qEnvironmentVariable("MEETING_SDK_ENGINE");
    if (!overridden.isEmpty())
        return overridden;
#if defined(Q_OS_WIN)
    const QString program = QStringLiteral("MeetingSdk.exe");
#else
    const QString program = QStringLiteral("MeetingSdk");
#endif
    return QDir(agentLibraryDir()).filePath(program);
}

} // namespace meetingagent
