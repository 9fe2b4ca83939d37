#include "KvGetPublicKeyNetwork.h"

#include "state/KvSession.h"
#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvGetPublicKeyNetwork";
} // namespace

KvGetPublicKeyNetwork::KvGetPublicKeyNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

void KvGetPublicKeyNetwork::send(RequestType type)
{
    const QString body;
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvGetPublicKeyNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvGetPublicKeyNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    KvSession::instance().rsaPublicKey = answer.value(QLatin1String("keyword")).toString();
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvGetPublicKeyNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
