/*
 * Posts a conference id with a JSON array of participant ids, and succeeds on resultCode 200 with
 * the fixed text.
 */
#include "KvHparticipantsNetwork.h"


#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvHparticipantsNetwork";
} // namespace

KvHparticipantsNetwork::KvHparticipantsNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvHparticipantsNetwork *KvHparticipantsNetwork::instance()
{
    return sharedInstance<KvHparticipantsNetwork>();
}

void KvHparticipantsNetwork::send(RequestType type, const QStringList &participantIds, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    // An empty id list still sends an empty participants array.
    object.insert(QStringLiteral("participants"), QJsonArray::fromStringList(participantIds));
    sendJson(type, object);
}
