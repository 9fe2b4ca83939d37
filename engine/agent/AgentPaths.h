#pragma once

#include <QString>

namespace meetingagent {

// The engine program: MEETING_SDK_ENGINE when set, else "MeetingSdk" beside the agent library.
QString enginePath();

// The folder of the agent library itself (platform code).
QString agentLibraryDir();

} // namespace meetingagent
