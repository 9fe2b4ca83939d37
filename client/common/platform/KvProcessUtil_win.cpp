#include "platform/KvProcessUtil.h"

#include <windows.h>
#include <tlhelp32.h>

#include <memory>
#include <vector>

namespace {

// The user SID of a process token, copied into buf; false when it cannot be read.
bool tokenUser(HANDLE process, std::unique_ptr<char[]> &buf)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    bool ok = false;
    if (size > 0) {
        buf.reset(new char[size]);
        ok = GetTokenInformation(token, TokenUser, buf.get(), size, &size) != 0;
    }
    CloseHandle(token);
    return ok;
}

bool sameUser(HANDLE process)
{
    std::unique_ptr<char[]> mine;
    std::unique_ptr<char[]> theirs;
    if (!tokenUser(GetCurrentProcess(), mine) || !tokenUser(process, theirs))
        return false;
    return EqualSid(reinterpret_cast<TOKEN_USER *>(mine.get())->User.Sid,
                    reinterpret_cast<TOKEN_USER *>(theirs.get())->User.Sid) != 0;
}

struct ProcessEntry {
    DWORD pid;
    DWORD parentPid;
    QString exe;
};

// When the process was started, as a FILETIME count; 0 when it cannot be read.
ULONGLONG creationTime(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return 0;
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    ULONGLONG result = 0;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user))
        result = (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    CloseHandle(process);
    return result;
}

bool sameName(const QString &a, const QString &b)
{
    return executableBaseName(a).compare(executableBaseName(b), Qt::CaseInsensitive) == 0;
}

// Windows keeps a gone parent's id in the child's entry and may give it to a new process, so the
// parent counts only when it runs the client and was started before the child.
bool parentIsClient(const ProcessEntry &child, const std::vector<ProcessEntry> &all, const QString &clientName)
{
    for (const ProcessEntry &entry : all) {
        if (entry.pid != child.parentPid)
            continue;
        if (!sameName(entry.exe, clientName))
            return false;
        const ULONGLONG parentStart = creationTime(entry.pid);
        const ULONGLONG childStart = creationTime(child.pid);
        // Times that cannot be read spare the process: ending a live engine is the worse mistake.
        return parentStart == 0 || childStart == 0 || parentStart <= childStart;
    }
    return false;
}

} // namespace

int terminateProcessByName(const QString &name, const QString &clientName)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    if (!Process32FirstW(snapshot, &entry)) {
        CloseHandle(snapshot);
        return 0;
    }
    // The first entry is the system idle process and is never compared.
    std::vector<ProcessEntry> all;
    while (Process32NextW(snapshot, &entry))
        all.push_back({entry.th32ProcessID, entry.th32ParentProcessID, QString::fromWCharArray(entry.szExeFile)});
    CloseHandle(snapshot);

    for (const ProcessEntry &candidate : all) {
        if (!sameName(candidate.exe, name) || parentIsClient(candidate, all, clientName))
            continue;
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, candidate.pid);
        if (!process)
            continue; // another user's process, or one we may not touch
        if (sameUser(process)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
            break;
        }
        CloseHandle(process);
    }
    return 1;
}
