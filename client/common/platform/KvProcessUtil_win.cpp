#include "platform/KvProcessUtil.h"

#include <windows.h>
#include <tlhelp32.h>

#include <memory>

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

} // namespace

int terminateProcessByName(const QString &name)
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
    const QString wanted = executableBaseName(name);
    // The first entry is the system idle process and is never compared.
    while (Process32NextW(snapshot, &entry)) {
        const QString exe = QString::fromWCharArray(entry.szExeFile);
        if (executableBaseName(exe).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID);
        if (!process)
            continue; // another user's process, or one we may not touch
        if (sameUser(process)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
            break;
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return 1;
}
