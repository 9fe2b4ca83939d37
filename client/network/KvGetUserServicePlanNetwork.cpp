#include "KvGetUserServicePlanNetwork.h"

#include "state/KvMeetingLists.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "records/UserServicePlan.h"

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvGetUserServicePlanNetwork";
} // namespace

KvGetUserServicePlanNetwork::KvGetUserServicePlanNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvGetUserServicePlanNetwork *KvGetUserServicePlanNetwork::instance()
{
    return sharedInstance<KvGetUserServicePlanNetwork>();
}

void KvGetUserServicePlanNetwork::send(RequestType type, const QMap<QString, QString> &parameters)
{
    QString body;
    if (!parameters.isEmpty()) {
        QJsonObject object;
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            object.insert(it.key(), it.value());
        body = indentedJson(object);
    }
    m_forOther = !parameters.isEmpty();
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvGetUserServicePlanNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvGetUserServicePlanNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    UserServicePlan plan = UserServicePlan::fromJson(answer);
    if (m_forOther) {
        KvMeetingLists::instance().otherServicePlan = std::make_unique<UserServicePlan>(plan);
    } else {
        KvSession &session = KvSession::instance();
        if (session.currentUser)
            session.currentUser->userServicePlan = plan;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvGetUserServicePlanNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
