#include "KvHparticipantsNetwork.h"

#include "state/KvSettings.h"

#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvHparticipantsNetwork";
} // namespace

KvHparticipantsNetwork::KvHparticipantsNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvHparticipantsNetwork *KvHparticipantsNetwork::instance()
{
    return sharedInstance<KvHparticipantsNetwork>();
}

void KvHparticipantsNetwork::send(RequestType type, const QStringList &participantIds, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    object.insert(QStringLiteral("participants"), QJsonArray::fromStringList(participantIds));
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvHparticipantsNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvHparticipantsNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvHparticipantsNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
