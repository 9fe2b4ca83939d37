#include "KvConferenceSaveNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvConferenceSaveNetwork";
} // namespace

KvConferenceSaveNetwork::KvConferenceSaveNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

void KvConferenceSaveNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvConferenceSaveNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvConferenceSaveNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvConferenceSaveNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
