#pragma once

#include <QString>

// Ends the first left-over process of the current user whose executable file name equals name. Names
// are compared without regard to case and with or without a trailing ".exe" (so "MeetingSdk.exe" also
// finds the engine process "MeetingSdk" on Linux).
//
// Left over means its parent is not a running clientName: the parent has gone (the process was handed
// to init or a subreaper) or runs another program. The engine of a client running right now is that
// client's child and is spared, so a second client (another desktop session, another rendezvous) does
// not throw the first one's user out of his meeting. Processes of other users are never touched, even
// with administrator rights. Returns 0 when the process list cannot be read, 1 otherwise (whether or
// not a process was found and ended).
int terminateProcessByName(const QString &name, const QString &clientName);

// The name without a trailing ".exe" (any case), for comparing executable names across platforms.
QString executableBaseName(const QString &name);
