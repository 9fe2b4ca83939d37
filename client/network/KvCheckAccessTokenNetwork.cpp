/*
 * Sends a token check with an empty body. On a successful answer it stores the returned user and
 * marks the session's token valid and the session signed in.
 */
#include "KvCheckAccessTokenNetwork.h"

#include "state/KvSession.h"
#include "records/UserInfo.h"

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvCheckAccessTokenNetwork";
} // namespace

KvCheckAccessTokenNetwork::KvCheckAccessTokenNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent, FailureRule::ClearsToken)
{
}

KvCheckAccessTokenNetwork *KvCheckAccessTokenNetwork::instance()
{
    return sharedInstance<KvCheckAccessTokenNetwork>();
}

void KvCheckAccessTokenNetwork::send(RequestType type)
{
    // The token travels in the header, so the body stays empty.
    const QString body;
    sendBody(type, body);
}

QString KvCheckAccessTokenNetwork::storeAnswer(const QJsonObject &answer)
{
    KvSession &session = KvSession::instance();
    session.adoptUser(UserInfo::fromJson(answer));
    session.markTokenValid(true);
    session.markSignedIn(true);
    // The returned text is this endpoint's own success text.
    return QString::fromLatin1(kSuccessText);
}
