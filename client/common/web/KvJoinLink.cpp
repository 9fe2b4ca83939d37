/*
 * Turns link text into a KvJoinLink. parse checks the length and the scheme-and-host prefix
 * without regard to case. It then splits the query on '&' into an id part, optionally followed by
 * a pwd part in that order, and passes each value to decodeValue. decodeValue percent-decodes the
 * bytes, refuses delimiters and white space, converts from UTF-8 and refuses control characters.
 */
#include "web/KvJoinLink.h"

#include <QTextCodec>

namespace {

constexpr char kIdKey[] = "id=";
constexpr char kPasswordKey[] = "pwd=";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// C0 controls, DEL and the C1 range 0x80–0x9F, tested on decoded UTF-16 units, so %C2%85 (U+0085)
// is refused.
bool isControl(uint c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0);
}

// One value of the query: %XX decoded, '+' kept. Nothing for a bad escape, a raw delimiter or white
// space, bytes that are not UTF-8, or a control character (which would reach the form and the log).
std::optional<QString> decodeValue(const QByteArray &raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '%') {
            // Both hex digits must lie inside the value: "%4" at the end or "%G1" is refused,
            // while "%41" gives 4*16+1 = 0x41.
            const bool complete = i + 2 < raw.size();
            const int high = complete ? hexValue(raw.at(i + 1)) : -1;
            const int low = complete ? hexValue(raw.at(i + 2)) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.append(char(high * 16 + low));
            i += 2;
            continue;
        }
        // Bytes from 0x80 up pass here raw, so unescaped UTF-8 is taken and left to the codec
        // below.
        if (c == '&' || c == '#' || c == '?' || uchar(c) <= 0x20 || c == 0x7f)
            return std::nullopt;
        bytes.append(c);
    }
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Either count refuses the value, as for a lone %C3 cut off at the end.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    for (const QChar ch : text) {
        if (isControl(ch.unicode()))
            return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<KvJoinLink> KvJoinLink::parse(const QString &text)
{
    const QByteArray link = text.toUtf8();
    if (link.isEmpty() || link.size() > kMaxLength)
        return std::nullopt;

    const QByteArray prefix = QByteArray(kScheme) + "://" + kHost + '?';
    if (!link.left(prefix.size()).toLower().startsWith(prefix))
        return std::nullopt;
    const QByteArray query = link.mid(prefix.size());

    // Exactly "id=<v>" or "id=<v>&pwd=<v>".
    const QList<QByteArray> parts = query.split('&');
    // Trace: "id=7&pwd=" has two parts and an empty password and is taken; "pwd=1&id=7" and
    // "id=7&" are refused.
    if (parts.size() > 2 || !parts.at(0).startsWith(kIdKey))
        return std::nullopt;
    if (parts.size() == 2 && !parts.at(1).startsWith(kPasswordKey))
        return std::nullopt;

    const std::optional<QString> id = decodeValue(parts.at(0).mid(int(qstrlen(kIdKey))));
    if (!id || id->isEmpty())
        return std::nullopt;
    KvJoinLink result;
    result.conferenceId = *id;
    if (parts.size() == 2) {
        const std::optional<QString> password = decodeValue(parts.at(1).mid(int(qstrlen(kPasswordKey))));
        if (!password)
            return std::nullopt;
        result.password = *password;
    }
    return result;
}
