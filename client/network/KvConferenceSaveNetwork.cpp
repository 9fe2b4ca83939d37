/*
 * Posts a conference id under "conferenceid". Unlike the finish endpoint, it has no shared
 * instance and is built without FailureRule::ClearsToken.
 */
#include "KvConferenceSaveNetwork.h"


namespace {
constexpr const char *kLogSource = "network\\KvConferenceSaveNetwork";
} // namespace

KvConferenceSaveNetwork::KvConferenceSaveNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

void KvConferenceSaveNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    sendJson(type, object);
}
