/*
 * Finds, on Windows, the folder of the DLL holding this code, and gives the engine's executable
 * name.
 */
#include "AgentPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <windows.h>

namespace meetingagent {

QString agentLibraryDir()
{
    HMODULE module = nullptr;
    // The module is looked up by an address inside it, and its reference count is left as it was,
    // so no FreeLibrary is needed.
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&agentLibraryDir), &module)) {
        // The buffer holds paths up to four times MAX_PATH.
        wchar_t path[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(module, path, static_cast<DWORD>(sizeof path / sizeof path[0]));
        // A zero length means the call failed, and the application folder is used instead.
        if (length > 0)
            return QFileInfo(QString::fromWCharArray(path, static_cast<int>(length))).absolutePath();
    }
    return QCoreApplication::applicationDirPath();
}

QString engineProgramName()
{
    return QStringLiteral("MeetingSdk.exe");
}

} // namespace meetingagent
