#include "KvRefreshConferenceSizeNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvRefreshConferenceSizeNetwork";
} // namespace

KvRefreshConferenceSizeNetwork::KvRefreshConferenceSizeNetwork(QObject *parent)
    : KvNetwork(parent)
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
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvRefreshConferenceSizeNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvRefreshConferenceSizeNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvRefreshConferenceSizeNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
