#pragma once

#include <QString>

// The web address a phone opens to join a meeting (the details card's QR code):
//   <backend>/h5/?<seconds since 1970>=#/guild/<conference id>/<guest password>/am
// The time value makes every showing a fresh address.
namespace KvMeetingLink {
QString build(const QString &serverAddress, const QString &conferenceId, const QString &guestPassword,
              qint64 secondsSinceEpoch);
} // namespace KvMeetingLink
