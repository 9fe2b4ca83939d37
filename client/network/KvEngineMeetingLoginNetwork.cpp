#include "KvEngineMeetingLoginNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvEngineMeetingLoginNetwork";
} // namespace

KvEngineMeetingLoginNetwork::KvEngineMeetingLoginNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

void KvEngineMeetingLoginNetwork::send(RequestType type, const QString &conferenceId, const QString &password)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    object.insert(QStringLiteral("passWord"), password);
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvEngineMeetingLoginNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvEngineMeetingLoginNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(answer.value(QLatin1String("meetingPassword")).toString());
}

void KvEngineMeetingLoginNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
