/*
 * Writes and reads the invitation text. build fills one fixed format with the subject, the id, the
 * password and three phrases translated under kContext. parse splits pasted text into lines and
 * looks for an "ID:" line followed by a line that has a colon, so the text is read back whatever
 * language its phrases are in.
 */
#include "conference/KvInvitationText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace KvInvitationText {
namespace {
// The markers follow build's arguments: %1 subject, %2 invite words, %3 id, %4 password word, %5
// password, %6 instruction.
constexpr const char *kFormat = "%1%2:\nID:%3\n%4:%5\n%6";
constexpr const char *kInviteWords = QT_TRANSLATE_NOOP("KvDetailsOfTheMyMeetingPage", "Invite you to the meeting");
constexpr const char *kPasswordWord = QT_TRANSLATE_NOOP("KvDetailsOfTheMyMeetingPage", "password");
constexpr const char *kInstruction =
    QT_TRANSLATE_NOOP("KvDetailsOfTheMyMeetingPage", "Copy this description and go to the [join meeting] page to open it");
const QChar kFullWidthColon(0xFF1A);

// Gives the earliest ':' or '：', or -1 when the line has neither. For example, in "pw：12:3" the
// wide colon at 2 comes before the ASCII one at 5, so 2 is returned and the password is "12:3".
int firstColon(const QString &line)
{
    const int ascii = line.indexOf(QLatin1Char(':'));
    const int wide = line.indexOf(kFullWidthColon);
    if (ascii < 0)
        return wide;
    return wide < 0 ? ascii : qMin(ascii, wide);
}
} // namespace

QString build(const QString &subject, const QString &conferenceId, const QString &guestPassword)
{
    // The multi-argument arg() replaces every marker in one pass.
    return QString::fromLatin1(kFormat)
        .arg(subject, QCoreApplication::translate(kContext, kInviteWords), conferenceId,
             QCoreApplication::translate(kContext, kPasswordWord), guestPassword,
             QCoreApplication::translate(kContext, kInstruction));
}

std::optional<Meeting> parse(const QString &text)
{
    // The alternation tries "\r\n" first, so a Windows line break counts as one break and not as
    // two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // From the end: the subject line comes first and may itself begin with "ID:".
    for (int i = lines.size() - 2; i >= 0; --i) {
        // i starts at the second-to-last line, so line i+1 always exists. A text of one line never
        // gets here.
        const QString line = lines.at(i).trimmed();
        // The line is trimmed first, so leading spaces are allowed. The third character must be a
        // colon of either kind, so lines such as "IDX:" or "ID" alone are skipped.
        if (!line.startsWith(QLatin1String("ID")) || line.size() < 3
            || (line.at(2) != QLatin1Char(':') && line.at(2) != kFullWidthColon))
            continue;
        const QString id = line.mid(3).trimmed();
        const QString next = lines.at(i + 1);
        const int colon = firstColon(next);
        // An empty id, or a next line with no colon, moves the search to earlier lines instead of
        // failing.
        if (id.isEmpty() || colon < 0)
            continue;
        return Meeting{id, next.mid(colon + 1).trimmed()};
    }
    return std::nullopt;
}

} // namespace KvInvitationText
