/*
 * Requests the sign-in public key with an empty body and stores the answer's keyword text in the
 * session.
 */
#include "KvGetPublicKeyNetwork.h"

#include "state/KvSession.h"

namespace {
constexpr const char *kLogSource = "network\\KvGetPublicKeyNetwork";
} // namespace

KvGetPublicKeyNetwork::KvGetPublicKeyNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

void KvGetPublicKeyNetwork::send(RequestType type)
{
    const QString body;
    sendBody(type, body);
}

QString KvGetPublicKeyNetwork::storeAnswer(const QJsonObject &answer)
{
    // A missing keyword stores an empty string, yet success is still reported.
    KvSession::instance().setRsaPublicKey(answer.value(QLatin1String("keyword")).toString());
    return QString::fromLatin1(kSuccessText);
}
