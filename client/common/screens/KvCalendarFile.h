#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// An iCalendar file (RFC 5545) holding one meeting as one VEVENT, for the user's calendar program:
// UTF-8, CRLF line ends, lines folded at 75 octets (never inside a character), commas, semicolons,
// backslashes and line breaks of text values escaped.
namespace KvCalendarFile {
// A meeting that lasts less than nothing or has no end gets this long.
constexpr int kDefaultMinutes = 60;
constexpr int kFoldOctets = 75;
constexpr const char *kProductId = "-//KIRAVO//Meetings//EN";
// The UID is the conference id at this domain, so a second export of a meeting replaces the first.
constexpr const char *kUidDomain = "kiravo";

struct Meeting {
    QString conferenceId;
    QString subject;
    QDateTime start;
    QDateTime end;
    QString description;
    QString url;
};

// stamp is the moment the file is made (DTSTAMP).
QByteArray build(const Meeting &meeting, const QDateTime &stamp);

// A text value with its special characters escaped.
QString escapeText(const QString &text);
// One content line, folded, with its CRLF.
QByteArray foldLine(const QString &line);
// A file name for the meeting: the subject without the characters file systems refuse.
QString fileName(const QString &subject);
} // namespace KvCalendarFile
