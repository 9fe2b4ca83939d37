#include "KvSdkLoginNotifyKiravoNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvSdkLoginNotifyKiravoNetwork";
} // namespace

KvSdkLoginNotifyKiravoNetwork::KvSdkLoginNotifyKiravoNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvSdkLoginNotifyKiravoNetwork *KvSdkLoginNotifyKiravoNetwork::instance()
{
    return sharedInstance<KvSdkLoginNotifyKiravoNetwork>();
}

void KvSdkLoginNotifyKiravoNetwork::send(RequestType type)
{
    const QString body;
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvSdkLoginNotifyKiravoNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvSdkLoginNotifyKiravoNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvSdkLoginNotifyKiravoNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
