// The iCalendar file of a meeting: the exact text for a fixed clock, and a reader that holds it to
// the file format's rules (CRLF only, physical lines of at most 75 octets, folding that never splits
// a character, escaped text values that read back to what was written).
#include "screens/KvCalendarFile.h"

#include <QTimeZone>
#include <QtTest>

namespace {
// A fixed UTC clock handed to every build call, so DTSTAMP is the same text in every run.
const QDateTime kStamp(QDate(2026, 3, 5), QTime(8, 30, 15), Qt::UTC);

// The unfolded content lines of a file, after checking its physical lines.
QStringList readLines(const QByteArray &file, QString *problem)
{
    QStringList lines;
    // A file whose last line lacks CRLF is rejected before any splitting.
    if (!file.endsWith("\r\n")) {
        *problem = QStringLiteral("no CRLF at the end");
        return {};
    }
    // Dropping the final LF before splitting on LF gives one element per physical line with its CR
    // still attached and no empty trailing element: "A\r\nB\r\n" becomes "A\r" and "B\r".
    const QList<QByteArray> physical = file.left(file.size() - 1).split('\n');
    QByteArray current;
    for (int i = 0; i < physical.size(); ++i) {
        QByteArray line = physical.at(i);
        // An LF without a CR before it shows up here as a line that does not end in CR.
        if (!line.endsWith('\r')) {
            *problem = QStringLiteral("line %1 ends without CR").arg(i);
            return {};
        }
        line.chop(1);
        // After the line's own CR is chopped, any CR left inside it is a bare one.
        if (line.contains('\r')) {
            *problem = QStringLiteral("bare CR in line %1").arg(i);
            return {};
        }
        // The limit counts octets of the line without its CRLF, so the byte array's size is
        // compared, not its character count.
        if (line.size() > KvCalendarFile::kFoldOctets) {
            *problem = QStringLiteral("line %1 has %2 octets").arg(i).arg(line.size());
            return {};
        }
        // Every physical line must be valid UTF-8 on its own: no character split by a fold.
        if (QString::fromUtf8(line).toUtf8() != line) {
            *problem = QStringLiteral("line %1 splits a character").arg(i);
            return {};
        }
        // A leading space marks a folded continuation: the single space is dropped and the rest is
        // appended to the content line being built.
        if (line.startsWith(' ')) {
            current += line.mid(1);
        } else {
            // At the first line current is still empty, so that line only starts a content line.
            if (i > 0)
                lines << QString::fromUtf8(current);
            current = line;
        }
    }
    // The last content line is flushed here, since no following non-continuation line exists to
    // push it.
    lines << QString::fromUtf8(current);
    return lines;
}

// Reverses text escaping: a backslash makes the next character literal, except n or N, which
// becomes a newline; a lone backslash at the end is kept. For example, "a\\,b\\n" reads back as
// "a,b" followed by a newline.
QString unescape(const QString &value)
{
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            text += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
        } else {
            text += value.at(i);
        }
    }
    return text;
}

// The value of the first property of this name, as written (still escaped).
QString valueOf(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        // Requiring the colon right after the name keeps a name from matching a longer property
        // that starts with it. Only the first match is returned.
        if (line.startsWith(name + QLatin1Char(':')))
            return line.mid(name.size() + 1);
    }
    // A missing property gives a null string, which fails any comparison against a non-empty
    // expectation.
    return QString();
}
} // namespace

class tst_KvCalendarFile : public QObject
{
    Q_OBJECT

private slots:
    void exactText();
    void readsBack_data();
    void readsBack();
    void times_data();
    void times();
    void fileName_data();
    void fileName();
};

void tst_KvCalendarFile::exactText()
{
    // The description holds all three characters that a text value must escape: semicolon, comma
    // and newline.
    const KvCalendarFile::Meeting meeting{QStringLiteral("123456"), QStringLiteral("Weekly"),
                                          QDateTime(QDate(2026, 3, 6), QTime(9, 0), Qt::UTC),
                                          QDateTime(QDate(2026, 3, 6), QTime(10, 0), Qt::UTC),
                                          QStringLiteral("Weekly; a, b\nID:123456"),
                                          QStringLiteral("https://example.test/h5/?1=#/guild/123456/x/am")};
    // Only the DESCRIPTION value is escaped; the URL is written raw despite its '=', '#' and '/',
    // every time ends in Z, and UID is the meeting id with a fixed suffix.
    const QByteArray expected = "BEGIN:VCALENDAR\r\n"
                                "VERSION:2.0\r\n"
                                "PRODID:-//KIRAVO//Meetings//EN\r\n"
                                "CALSCALE:GREGORIAN\r\n"
                                "METHOD:PUBLISH\r\n"
                                "BEGIN:VEVENT\r\n"
                                "UID:123456@kiravo\r\n"
                                "DTSTAMP:20260305T083015Z\r\n"
                                "DTSTART:20260306T090000Z\r\n"
                                "DTEND:20260306T100000Z\r\n"
                                "SUMMARY:Weekly\r\n"
                                "DESCRIPTION:Weekly\\; a\\, b\\nID:123456\r\n"
                                "URL:https://example.test/h5/?1=#/guild/123456/x/am\r\n"
                                "END:VEVENT\r\n"
                                "END:VCALENDAR\r\n";
    // The bytes are compared exactly, so any change in property order, line ending or escaping
    // fails here.
    QCOMPARE(KvCalendarFile::build(meeting, kStamp), expected);
}

void tst_KvCalendarFile::readsBack_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("description");
    QTest::newRow("plain") << "Board" << "Board\nID:1";
    // The backslash itself needs escaping, and a trailing backslash in the description must read
    // back unchanged.
    QTest::newRow("separators") << "a,b;c\\d" << "x;y,z\\";
    // CRLF, a lone CR and a lone LF must each come back as one newline.
    QTest::newRow("line breaks of every kind") << "one\ntwo" << "a\r\nb\rc\nd";
    // 200 ASCII characters force several folds of the SUMMARY line.
    QTest::newRow("long ASCII")
        << QString(200, QLatin1Char('s'))
        << QStringLiteral("Invite you to the meeting:\nID:1234567890\npassword:654321\nCopy this description and go "
                          "to the [join meeting] page to open it");
    // Folding must break only between whole characters.
    QTest::newRow("long Chinese (three octets each)")
        << QString::fromUtf8("季度总结会议季度总结会议季度总结会议季度总结会议季度总结会议季度总结会议")
        << QString::fromUtf8("邀请您参加会议:\nID:1234567890\n密码:654321\n复制此描述并转到[加入会议]页面打开，谢谢；再见");
    // Escaped separators mixed among four-octet characters let a fold fall next to an escape or
    // inside a long character run.
    QTest::newRow("four-octet characters") << QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀")
                                           << QString::fromUtf8("x😀y😀z😀,;😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀");
}

void tst_KvCalendarFile::readsBack()
{
    QFETCH(QString, subject);
    QFETCH(QString, description);
    // The meeting runs across a year boundary.
    const KvCalendarFile::Meeting meeting{QStringLiteral("987"), subject,
                                          QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC),
                                          QDateTime(QDate(2027, 1, 1), QTime(0, 30), Qt::UTC), description,
                                          QStringLiteral("https://h/h5/?5=#/guild/987/pw/am")};
    QString problem;
    // readLines enforces the physical-line rules; an empty problem means every line passed.
    const QStringList lines = readLines(KvCalendarFile::build(meeting, kStamp), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(lines.first(), QStringLiteral("BEGIN:VCALENDAR"));
    QCOMPARE(lines.last(), QStringLiteral("END:VCALENDAR"));
    QCOMPARE(lines.count(QStringLiteral("BEGIN:VEVENT")), 1);
    QCOMPARE(lines.count(QStringLiteral("END:VEVENT")), 1);
    QString normalised = description;
    // The expected text turns each kind of break into one LF. CRLF is replaced first; doing the
    // lone CR first would turn a CRLF into two newlines.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(unescape(valueOf(lines, QStringLiteral("SUMMARY"))), subject);
    QCOMPARE(unescape(valueOf(lines, QStringLiteral("DESCRIPTION"))), normalised);
    // The URL is compared without unescaping because it is written as given.
    QCOMPARE(valueOf(lines, QStringLiteral("URL")), meeting.url);
    QCOMPARE(valueOf(lines, QStringLiteral("UID")), QStringLiteral("987@kiravo"));
    // Unescaped separators never survive in a text value.
    const QString summary = valueOf(lines, QStringLiteral("SUMMARY"));
    // The walk skips the character after each backslash, so an escaped comma or semicolon is
    // passed over and any unescaped one fails.
    for (int i = 0; i < summary.size(); ++i) {
        if (summary.at(i) == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        QVERIFY(summary.at(i) != QLatin1Char(',') && summary.at(i) != QLatin1Char(';'));
    }
}

void tst_KvCalendarFile::times_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("dtstart");
    QTest::addColumn<QString>("dtend");
    // A fixed +8 offset, so the expected UTC text does not depend on the machine's own zone.
    const QTimeZone shanghai(8 * 3600);
    // 07:30 at +8 is 23:30 UTC on the previous day.
    QTest::newRow("UTC+8 to UTC, across the day")
        << QDateTime(QDate(2026, 3, 6), QTime(7, 30), shanghai) << QDateTime(QDate(2026, 3, 6), QTime(9, 0), shanghai)
        << "20260305T233000Z" << "20260306T010000Z";
    QTest::newRow("across the year") << QDateTime(QDate(2027, 1, 1), QTime(2, 0), shanghai)
                                     << QDateTime(QDate(2027, 1, 1), QTime(3, 0), shanghai) << "20261231T180000Z"
                                     << "20261231T190000Z";
    // An invalid end makes the end one hour after the start.
    QTest::newRow("no end: one hour") << QDateTime(QDate(2026, 3, 6), QTime(9, 0), Qt::UTC) << QDateTime()
                                      << "20260306T090000Z" << "20260306T100000Z";
    // An end before the start is also replaced by start plus one hour.
    QTest::newRow("end before start: one hour")
        << QDateTime(QDate(2026, 3, 6), QTime(9, 0), Qt::UTC) << QDateTime(QDate(2026, 3, 6), QTime(8, 0), Qt::UTC)
        << "20260306T090000Z" << "20260306T100000Z";
}

void tst_KvCalendarFile::times()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QString, dtstart);
    QFETCH(QString, dtend);
    QString problem;
    // An empty description and URL must still give a file that passes the physical checks.
    const QStringList lines = readLines(
        KvCalendarFile::build({QStringLiteral("1"), QStringLiteral("s"), start, end, QString(), QString()}, kStamp),
        &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(valueOf(lines, QStringLiteral("DTSTART")), dtstart);
    QCOMPARE(valueOf(lines, QStringLiteral("DTEND")), dtend);
    // DTSTAMP comes from the clock argument, never from the meeting's times.
    QCOMPARE(valueOf(lines, QStringLiteral("DTSTAMP")), QStringLiteral("20260305T083015Z"));
}

void tst_KvCalendarFile::fileName_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Alice 's Conference" << "Alice 's Conference.ics";
    QTest::newRow("path characters") << "a/b\\c:d*e?f\"g<h>i|j" << "a_b_c_d_e_f_g_h_i_j.ics";
    // An empty subject falls back to a fixed name.
    QTest::newRow("empty") << "" << "meeting.ics";
    // Non-ASCII subjects are kept as they are.
    QTest::newRow("Chinese") << QString::fromUtf8("周会") << QString::fromUtf8("周会.ics");
}

void tst_KvCalendarFile::fileName()
{
    QFETCH(QString, subject);
    QFETCH(QString, name);
    QCOMPARE(KvCalendarFile::fileName(subject), name);
}

QTEST_GUILESS_MAIN(tst_KvCalendarFile)
#include "tst_KvCalendarFile.moc"
