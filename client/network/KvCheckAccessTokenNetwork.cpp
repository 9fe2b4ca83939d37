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
    const QString body;
    sendBody(type, body);
}

QString KvCheckAccessTokenNetwork::storeAnswer(const QJsonObject &answer)
{
    KvSession &session = KvSession::instance();
    session.currentUser = std::make_unique<UserInfo>(UserInfo::fromJson(answer));
    session.userToken = session.currentUser->accessToken;
    session.tokenValid = true;
    session.signedIn = true;
    return QString::fromLatin1(kSuccessText);
}
