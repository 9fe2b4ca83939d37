/*
 * Asks for the attendees of one conference and replaces KvMeetingLists::realTimeAttendees with the
 * answer's entries, returning the endpoint's success text to the base.
 */
#include "KvRealTimeMeetingInfoNetwork.h"

#include "state/KvMeetingLists.h"

#include <QJsonArray>
#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvRealTimeMeetingInfoNetwork";
} // namespace

KvRealTimeMeetingInfoNetwork::KvRealTimeMeetingInfoNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvRealTimeMeetingInfoNetwork *KvRealTimeMeetingInfoNetwork::instance()
{
    return sharedInstance<KvRealTimeMeetingInfoNetwork>();
}

void KvRealTimeMeetingInfoNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    sendJson(type, object);
}

QString KvRealTimeMeetingInfoNetwork::storeAnswer(const QJsonObject &answer)
{
    auto &attendees = KvMeetingLists::instance().realTimeAttendees;
    attendees.clear();
    // Read from the top-level "list", not from "data". A missing or non-array value gives an empty
    // array, so the attendees stay cleared. A non-object entry reaches fromJson() as an empty
    // object.
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    for (const QJsonValue &entry : list)
        attendees.push_back(std::make_unique<MeetingAccountVo>(MeetingAccountVo::fromJson(entry.toObject())));
    return QString::fromLatin1(kSuccessText);
}
