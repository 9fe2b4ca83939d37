/*
 * Sends one conference id under the lowercase key "conferenceid". There is no storeAnswer()
 * override, so the answer is settled by KvEndpointNetwork's common rules and this class's success
 * text.
 */
#include "KvRefreshConferenceSizeNetwork.h"


namespace {
constexpr const char *kLogSource = "network\\KvRefreshConferenceSizeNetwork";
} // namespace

KvRefreshConferenceSizeNetwork::KvRefreshConferenceSizeNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvRefreshConferenceSizeNetwork *KvRefreshConferenceSizeNetwork::instance()
{
    return sharedInstance<KvRefreshConferenceSizeNetwork>();
}

void KvRefreshConferenceSizeNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    sendJson(type, object);
}
