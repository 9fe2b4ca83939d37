#include "screens/KvMeetingLink.h"

namespace KvMeetingLink {
namespace {
constexpr const char *kFormat = "%1/h5/?%2=#/guild/%3/%4/am";
} // namespace

QString build(const QString &serverAddress, const QString &conferenceId, const QString &guestPassword,
              qint64 secondsSinceEpoch)
{
    // One pass: a value holding "%3" or the like stays as it is.
    return QString::fromLatin1(kFormat).arg(serverAddress, QString::number(secondsSinceEpoch), conferenceId,
                                            guestPassword);
}
} // namespace KvMeetingLink
