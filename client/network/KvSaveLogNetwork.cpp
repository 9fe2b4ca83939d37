#include "KvSaveLogNetwork.h"

#include "state/KvSession.h"
#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvSaveLogNetwork";
} // namespace

KvSaveLogNetwork::KvSaveLogNetwork(QObject *parent)
    : KvNetwork(parent)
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
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvSaveLogNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvSaveLogNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        KvSession::instance().tokenValid = false;
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvSaveLogNetwork::handleError(const QString &message)
{
    KvSession::instance().tokenValid = false;
    emit requstFailedSig(message);
}
