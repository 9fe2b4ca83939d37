#include "KvLogRedaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {
constexpr const char *kSecretKeys = "accessToken|userToken|password|meetingPassword|passWord|verifyCode";
constexpr const char *kMask = "***";
constexpr const char *kExcerptTail = " ... (%1 bytes in all)";

int s_excerptLimit = KvLogRedaction::kDefaultExcerptLimit;

bool isSecretKey(const QString &key)
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const QString &k : QString::fromLatin1(kSecretKeys).split(QLatin1Char('|')))
            set.insert(k);
        return set;
    }();
    return keys.contains(key);
}

QJsonValue masked(const QJsonValue &value);

QJsonObject maskedObject(QJsonObject object)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = isSecretKey(it.key()) ? QJsonValue(QLatin1String(kMask)) : masked(it.value());
    return object;
}

QJsonArray maskedArray(const QJsonArray &array)
{
    QJsonArray out;
    for (const QJsonValue &item : array)
        out.append(masked(item));
    return out;
}

QJsonValue masked(const QJsonValue &value)
{
    if (value.isObject())
        return maskedObject(value.toObject());
    if (value.isArray())
        return maskedArray(value.toArray());
    return value;
}

// The key of a quoted member as JSON reads it (escapes decoded); the raw text when it is no JSON string.
QString decodedKey(const QString &quoted)
{
    if (!quoted.contains(QLatin1Char('\\')))
        return quoted.mid(1, quoted.size() - 2);
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + quoted.toUtf8() + QByteArray("]"));
    const QJsonValue key = document.array().at(0);
    return key.isString() ? key.toString() : quoted;
}

// The text rule, for whatever is not a whole JSON document (cut-off or broken JSON included).
QString redactText(const QString &text)
{
    // JSON-looking member: a quoted key (any escapes), a colon, then a string or a bare value.
    static const QRegularExpression jsonMember(
        QStringLiteral("(\"(?:[^\"\\\\]|\\\\.)*\")(\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}\\]\\s]+)"));
    // URL query or form parameter.
    static const QRegularExpression parameter(
        QStringLiteral("((?:^|[?&;\\s])(?:%1)=)([^&#\\s]*)").arg(QLatin1String(kSecretKeys)));
    QString out;
    out.reserve(text.size());
    int copied = 0;
    QRegularExpressionMatchIterator members = jsonMember.globalMatch(text);
    while (members.hasNext()) {
        const QRegularExpressionMatch member = members.next();
        if (!isSecretKey(decodedKey(member.captured(1))))
            continue;
        out += text.midRef(copied, member.capturedStart(3) - copied);
        out += QLatin1Char('"') + QLatin1String(kMask) + QLatin1Char('"');
        copied = member.capturedEnd(3);
    }
    out += text.midRef(copied);
    out.replace(parameter, QStringLiteral("\\1%1").arg(QLatin1String(kMask)));
    return out;
}

bool mayBeJsonDocument(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        return c == QLatin1Char('{') || c == QLatin1Char('[');
    }
    return false;
}
} // namespace

QString KvLogRedaction::redact(const QString &text)
{
    if (mayBeJsonDocument(text)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError) {
            // Judged by the parsed keys: no spelling of a key in the text can slip past.
            const QJsonDocument out = document.isArray() ? QJsonDocument(maskedArray(document.array()))
                                                         : QJsonDocument(maskedObject(document.object()));
            return QString::fromUtf8(out.toJson(QJsonDocument::Compact));
        }
    }
    return redactText(text);
}

QString KvLogRedaction::excerpt(const QString &text)
{
    const QByteArray whole = text.toUtf8();
    if (whole.size() <= s_excerptLimit)
        return redact(text);
    // Redacted before it is cut: a cut document no longer parses, and its keys could hide.
    const QByteArray redacted = redact(text).toUtf8();
    int cut = std::min(s_excerptLimit, int(redacted.size()));
    // Never half a character: back to the start of the one the limit falls in.
    while (cut > 0 && cut < redacted.size() && (uchar(redacted.at(cut)) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(redacted.left(cut)) + QString::fromLatin1(kExcerptTail).arg(whole.size());
}

void KvLogRedaction::setExcerptLimit(int bytes)
{
    s_excerptLimit = bytes > 0 ? bytes : kDefaultExcerptLimit;
}

int KvLogRedaction::excerptLimit()
{
    return s_excerptLimit;
}
