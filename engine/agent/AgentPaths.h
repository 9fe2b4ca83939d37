#pragma once

#include <QString>

namespace meetingagent {

// The engine program: MEETING_SDK_ENGINE when set, else "MeetingSdk" beside the agent library.
QString enginePath();

// The folder of the agent library itself, and the engine's file name (platform code).
QString agentLibraryDir();
QString engineProgramName();

} // namespace meetingagent
