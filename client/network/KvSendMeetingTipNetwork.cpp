#include "KvSendMeetingTipNetwork.h"

#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvSendMeetingTipNetwork";
} // namespace

KvSendMeetingTipNetwork::KvSendMeetingTipNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

void KvSendMeetingTipNetwork::send(RequestType type, const QString &body)
{
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvSendMeetingTipNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvSendMeetingTipNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvSendMeetingTipNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
