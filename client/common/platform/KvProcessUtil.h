#pragma once

#include <QString>

// Ends the first running process of the current user whose executable file name equals name, compared
// without regard to case and with or without a trailing ".exe" (so "MeetingSdk.exe" also finds the
// engine process "MeetingSdk" on Linux). Processes of other users are never touched, even when running
// with administrator rights. Returns 0 when the process list cannot be read, 1 otherwise (whether or
// not a process was found and ended).
int terminateProcessByName(const QString &name);

// The name without a trailing ".exe" (any case), for comparing executable names across platforms.
QString executableBaseName(const QString &name);
