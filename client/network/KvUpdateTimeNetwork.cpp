/*
 * Sends an empty body. There is no instance(), so callers create their own object.
 */
#include "KvUpdateTimeNetwork.h"


namespace {
constexpr const char *kLogSource = "network\\KvUpdateTimeNetwork";
} // namespace

KvUpdateTimeNetwork::KvUpdateTimeNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

void KvUpdateTimeNetwork::send(RequestType type)
{
    const QString body;
    sendBody(type, body);
}
