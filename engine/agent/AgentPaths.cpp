/*
 * Gives the path of the engine program, which MEETING_SDK_ENGINE replaces when it is set and not
 * empty.
 */
#include "AgentPaths.h"

#include <QDir>

namespace meetingagent {

QString enginePath()
{
    const QString overridden = qEnvironmentVariable("MEETING_SDK_ENGINE");
    if (!overridden.isEmpty())
        return overridden;
    return QDir(agentLibraryDir()).filePath(engineProgramName());
}

} // namespace meetingagent
