#include "KvConferenceFinishNetwork.h"

#include "state/KvSession.h"
#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvConferenceFinishNetwork";
} // namespace

KvConferenceFinishNetwork::KvConferenceFinishNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvConferenceFinishNetwork *KvConferenceFinishNetwork::instance()
{
    return sharedInstance<KvConferenceFinishNetwork>();
}

void KvConferenceFinishNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvConferenceFinishNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvConferenceFinishNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        KvSession::instance().tokenValid = false;
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvConferenceFinishNetwork::handleError(const QString &message)
{
    KvSession::instance().tokenValid = false;
    emit requstFailedSig(message);
}
