/*
 * Posts the finished conference's id as "conferenceid" in a JSON body. It goes through one object
 * shared across the client.
 */
#include "KvConferenceFinishNetwork.h"

#include "state/KvSession.h"

namespace {
constexpr const char *kLogSource = "network\\KvConferenceFinishNetwork";
} // namespace

KvConferenceFinishNetwork::KvConferenceFinishNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent, FailureRule::ClearsToken)
{
}

KvConferenceFinishNetwork *KvConferenceFinishNetwork::instance()
{
    return sharedInstance<KvConferenceFinishNetwork>();
}

void KvConferenceFinishNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    // An empty id is still sent; nothing here checks it.
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    sendJson(type, object);
}
