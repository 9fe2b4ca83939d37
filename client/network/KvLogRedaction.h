#pragma once

#include <QString>

// Keeps secrets out of the log: the values of "accessToken", "userToken", "password",
// "meetingPassword", "passWord" and "verifyCode" in JSON texts ("key": value) and in URL or form
// parameters (key=value) are replaced by "***". Everything else is left as it is.
class KvLogRedaction final
{
public:
    static QString redact(const QString &text);

    KvLogRedaction() = delete;
};
