/*
 * Requests a service plan and files it according to who asked. send() records whether parameters
 * were given, and storeAnswer() reads that flag to choose between the shared other-user slot and
 * the signed-in user's plan.
 */
#include "KvGetUserServicePlanNetwork.h"

#include "state/KvMeetingLists.h"
#include "state/KvSession.h"
#include "records/UserServicePlan.h"

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvGetUserServicePlanNetwork";
} // namespace

KvGetUserServicePlanNetwork::KvGetUserServicePlanNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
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
    // The flag is read when the answer arrives, so with two requests outstanding both answers are
    // filed by the flag of the later send.
    m_forOther = !parameters.isEmpty();
    sendBody(type, body);
}

QString KvGetUserServicePlanNetwork::storeAnswer(const QJsonObject &answer)
{
    UserServicePlan plan = UserServicePlan::fromJson(answer);
    if (m_forOther) {
        KvMeetingLists::instance().otherServicePlan = std::make_unique<UserServicePlan>(plan);
    } else {
        KvSession &session = KvSession::instance();
        // With no signed-in user the user's own plan is dropped, yet success is still reported.
        if (session.currentUser())
            session.currentUser()->userServicePlan = plan;
    }
    return QString::fromLatin1(kSuccessText);
}
