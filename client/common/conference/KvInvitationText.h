#pragma once

#include <QString>

#include <optional>

// The invitation a user copies from a meeting's details card and pastes to others:
//   <subject><Invite you to the meeting>:
//   ID:<conference id>
//   <password>:<guest password>
//   <Copy this description and go to the [join meeting] page to open it>
// with the words in the client's language. The join page reads one back.
namespace KvInvitationText {

// Translation context of the invitation's words (the details card's).
constexpr const char *kContext = "KvDetailsOfTheMyMeetingPage";

// The invitation, filled in one pass: a subject holding "%1" or "%2" stays as typed.
QString build(const QString &subject, const QString &conferenceId, const QString &guestPassword);

struct Meeting {
    QString conferenceId;
    QString password;
};

// The meeting an invitation names, read by position and not by its translated words: the ID after
// "ID:" at the start of a line, the password after the first colon (":" or "：") of the next line;
// the last such pair wins, since a subject may begin with "ID:" too.
// Nothing for text that is no invitation, such as a plain meeting ID.
std::optional<Meeting> parse(const QString &text);

} // namespace KvInvitationText
