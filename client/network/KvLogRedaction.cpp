#include "KvLogRedaction.h"

#include <QRegularExpression>

namespace {
constexpr const char *kSecretKeys = "accessToken|userToken|password|meetingPassword|passWord|verifyCode";
constexpr const char *kMask = "***";
} // namespace

QString KvLogRedaction::redact(const QString &text)
{
    // JSON member: the key in quotes, a colon, then a string (escapes included) or a bare value.
    static const QRegularExpression jsonMember(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)").arg(QLatin1String(kSecretKeys)));
    // URL query or form parameter.
    static const QRegularExpression parameter(
        QStringLiteral("((?:^|[?&;\\s])(?:%1)=)([^&#\\s]*)").arg(QLatin1String(kSecretKeys)));
    QString out = text;
    out.replace(jsonMember, QStringLiteral("\\1\"%1\"").arg(QLatin1String(kMask)));
    out.replace(parameter, QStringLiteral("\\1%1").arg(QLatin1String(kMask)));
    return out;
}
