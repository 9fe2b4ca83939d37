#include "KvUpgradeRequestNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvUpgradeRequestNetwork";
} // namespace

KvUpgradeRequestNetwork::KvUpgradeRequestNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

QNetworkReply *KvUpgradeRequestNetwork::send(RequestType type)
{
    return request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, QString());
}

void KvUpgradeRequestNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvUpgradeRequestNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requestResult(kNoAnswer, QString());
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    const QString downloadUrl = answer.value(QLatin1String("url")).toString();
    const int rect = answer.value(QLatin1String("status")).toInt(kNoAnswer);
    emit requestResult(rect, downloadUrl);
    emit requstSuccessSig(QString());
}

void KvUpgradeRequestNetwork::handleError(const QString &message)
{
    Q_UNUSED(message)
    emit requestResult(kNoAnswer, QString());
}

// Start-up waits for requestResult: an expired-token or server-error answer must end that wait too.
void KvUpgradeRequestNetwork::handleSettledFailure(const QString &message)
{
    emit requestResult(kNoAnswer, QString());
    KvNetwork::handleSettledFailure(message);
}
