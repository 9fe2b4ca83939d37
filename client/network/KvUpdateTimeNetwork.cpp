#include "KvUpdateTimeNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvUpdateTimeNetwork";
} // namespace

KvUpdateTimeNetwork::KvUpdateTimeNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

void KvUpdateTimeNetwork::send(RequestType type)
{
    const QString body;
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvUpdateTimeNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvUpdateTimeNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvUpdateTimeNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
