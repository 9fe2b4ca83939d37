/*
 * Sends a request with no fields through the shared object, and KvEndpointNetwork alone settles
 * the answer. The empty body is handed to sendBody() as it is.
 */
#include "KvSdkLoginNotifyKiravoNetwork.h"


namespace {
constexpr const char *kLogSource = "network\\KvSdkLoginNotifyKiravoNetwork";
} // namespace

KvSdkLoginNotifyKiravoNetwork::KvSdkLoginNotifyKiravoNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvSdkLoginNotifyKiravoNetwork *KvSdkLoginNotifyKiravoNetwork::instance()
{
    return sharedInstance<KvSdkLoginNotifyKiravoNetwork>();
}

void KvSdkLoginNotifyKiravoNetwork::send(RequestType type)
{
    const QString body;
    sendBody(type, body);
}
