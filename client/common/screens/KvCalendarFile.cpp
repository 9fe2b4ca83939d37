/*
 * Writes one meeting as iCalendar bytes and derives a file name for it. build lays out the fixed
 * VCALENDAR/VEVENT lines, formats the three times in UTC, and escapes the subject and description
 * with escapeText. It then passes every line through foldLine, which turns it into UTF-8, breaks
 * it at kFoldOctets and adds its CRLF. fileName works on the subject alone and shares no state
 * with the rest.
 */
#include "screens/KvCalendarFile.h"

#include <QRegularExpression>

namespace KvCalendarFile {
namespace {
// Quoted T and Z are literal, giving the basic UTC form yyyyMMddTHHmmssZ that DTSTAMP, DTSTART and
// DTEND use.
constexpr const char *kUtcFormat = "yyyyMMdd'T'HHmmss'Z'";

QString utc(const QDateTime &time)
{
    // Converting to UTC first makes the trailing Z true whatever time zone the QDateTime carries.
    return time.toUTC().toString(QString::fromLatin1(kUtcFormat));
}
} // namespace

QString escapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Backslash, comma and semicolon each get one leading backslash, so "a,b" becomes "a\,b".
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\r')) {
            // CRLF and a lone CR are one line break each.
            escaped += QLatin1String("\\n");
            // Skipping the LF after a CR turns "a\r\nb" into "a\nb" (one escaped break) rather
            // than two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QByteArray foldLine(const QString &line)
{
    QByteArray folded;
    int lineOctets = 0;
    // Whole characters (surrogate pairs included) so no UTF-8 sequence is split.
    for (int i = 0; i < line.size(); ++i) {
        // A surrogate pair is taken as one character, so its four UTF-8 octets always land on the
        // same output line.
        int units = 1;
        if (line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            units = 2;
        const QByteArray octets = line.mid(i, units).toUtf8();
        i += units - 1;
        // The break comes before the character that would pass the limit. For example, 80 ASCII
        // characters give 75 octets, then CRLF, a space and the last 5.
        if (lineOctets + octets.size() > kFoldOctets) {
            folded += "\r\n ";
            // The leading space of a continuation line counts towards its 75.
            lineOctets = 1;
        }
        folded += octets;
        lineOctets += octets.size();
    }
    // Every line ends in CRLF, including one that never needed folding.
    folded += "\r\n";
    return folded;
}

QByteArray build(const Meeting &meeting, const QDateTime &stamp)
{
    QDateTime end = meeting.end;
    // With no end, or an end at or before the start, the event lasts kDefaultMinutes. A start of
    // 10:00 with an end of 09:30 becomes 10:00 to 11:00.
    if (!end.isValid() || end <= meeting.start)
        end = meeting.start.addSecs(qint64(kDefaultMinutes) * 60);
    const QStringList lines{
        QStringLiteral("BEGIN:VCALENDAR"),
        QStringLiteral("VERSION:2.0"),
        QStringLiteral("PRODID:") + QString::fromLatin1(kProductId),
        QStringLiteral("CALSCALE:GREGORIAN"),
        QStringLiteral("METHOD:PUBLISH"),
        QStringLiteral("BEGIN:VEVENT"),
        QStringLiteral("UID:") + meeting.conferenceId + QLatin1Char('@') + QString::fromLatin1(kUidDomain),
        QStringLiteral("DTSTAMP:") + utc(stamp),
        QStringLiteral("DTSTART:") + utc(meeting.start),
        QStringLiteral("DTEND:") + utc(end),
        QStringLiteral("SUMMARY:") + escapeText(meeting.subject),
        QStringLiteral("DESCRIPTION:") + escapeText(meeting.description),
        // URL is a URI value, not text: nothing to escape.
        QStringLiteral("URL:") + meeting.url,
        QStringLiteral("END:VEVENT"),
        QStringLiteral("END:VCALENDAR"),
    };
    QByteArray file;
    for (const QString &line : lines)
        file += foldLine(line);
    return file;
}

QString fileName(const QString &subject)
{
    // Matches backslash, slash, colon, asterisk, question mark, double quote, angle brackets, bar
    // and the control characters 0x00 to 0x1f.
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = subject;
    name.replace(refused, QStringLiteral("_"));
    // Trimming comes after the replacement, so a subject made only of refused characters keeps its
    // underscores, while one of spaces alone ends up empty.
    name = name.trimmed();
    // An empty or all-space subject gives "meeting.ics".
    if (name.isEmpty())
        name = QStringLiteral("meeting");
    return name + QStringLiteral(".ics");
}
} // namespace KvCalendarFile
