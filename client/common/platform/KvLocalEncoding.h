#pragma once

// Local 8-bit text is GB18030 from the loading of the configuration on: the log is written in it.
// On Windows it becomes the process's local 8-bit encoding. On Linux the local encoding also
// encodes every file name and program argument, so it stays the system's (UTF-8) there, and only
// the log is told to write GB18030: otherwise a home or install folder with some non-ASCII names
// could no longer be opened, and the log and the remembered token would be lost.
#include "KvLogHandler.h"

namespace KvLocalEncoding {
// The day log's encoding, which the upgrader's log shares.
constexpr const char *kCodecName = KvLogHandler::kDayLogCodecName;

void apply();
} // namespace KvLocalEncoding
