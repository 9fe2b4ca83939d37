#include "KvCheckAccessTokenNetwork.h"

#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "records/UserInfo.h"

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvCheckAccessTokenNetwork";
} // namespace

KvCheckAccessTokenNetwork::KvCheckAccessTokenNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvCheckAccessTokenNetwork *KvCheckAccessTokenNetwork::instance()
{
    return sharedInstance<KvCheckAccessTokenNetwork>();
}

void KvCheckAccessTokenNetwork::send(RequestType type)
{
    const QString body;
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvCheckAccessTokenNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvCheckAccessTokenNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        KvSession::instance().tokenValid = false;
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    KvSession &session = KvSession::instance();
    session.currentUser = std::make_unique<UserInfo>(UserInfo::fromJson(answer));
    session.userToken = session.currentUser->accessToken;
    session.tokenValid = true;
    session.signedIn = true;
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvCheckAccessTokenNetwork::handleError(const QString &message)
{
    KvSession::instance().tokenValid = false;
    emit requstFailedSig(message);
}
