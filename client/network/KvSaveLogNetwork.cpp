/*
 * Sends a fixed one-field body through the shared object. Unlike most endpoints here it is built
 * with FailureRule::ClearsToken, so its failures follow that rule of the base.
 */
#include "KvSaveLogNetwork.h"

#include "state/KvSession.h"

namespace {
constexpr const char *kLogSource = "network\\KvSaveLogNetwork";
} // namespace

KvSaveLogNetwork::KvSaveLogNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent, FailureRule::ClearsToken)
{
}

KvSaveLogNetwork *KvSaveLogNetwork::instance()
{
    return sharedInstance<KvSaveLogNetwork>();
}

void KvSaveLogNetwork::send(RequestType type)
{
    QJsonObject object;
    object.insert(QStringLiteral("userFrom"), 1);
    sendJson(type, object);
}
