/*
 * Posts a conference id and password, and succeeds with the answer's meetingPassword instead of a
 * fixed text, which is empty.
 */
#include "KvEngineMeetingLoginNetwork.h"


namespace {
constexpr const char *kLogSource = "network\\KvEngineMeetingLoginNetwork";
} // namespace

KvEngineMeetingLoginNetwork::KvEngineMeetingLoginNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, "", kLogSource, parent)
{
}

void KvEngineMeetingLoginNetwork::send(RequestType type, const QString &conferenceId, const QString &password)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    object.insert(QStringLiteral("passWord"), password);
    sendJson(type, object);
}

QString KvEngineMeetingLoginNetwork::storeAnswer(const QJsonObject &answer)
{
    // A missing or non-string member yields an empty string, still reported as a success.
    return answer.value(QLatin1String("meetingPassword")).toString();
}
