#pragma once

#include "KvEndpointNetwork.h"

#include <QMap>

// Fetches a service plan. Without parameters it is the current user's company plan, stored in
// KvSession::currentUser; with parameters (forOther) it is stored in KvMeetingLists::otherServicePlan.
class KvGetUserServicePlanNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetUserServicePlanNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/userserviceplan.do";
    static constexpr const char *kSuccessText = "User service plan requst successed.";

    explicit KvGetUserServicePlanNetwork(QObject *parent = nullptr);
    static KvGetUserServicePlanNetwork *instance();
    // Every entry becomes a text member of the body.
    void send(RequestType type, const QMap<QString, QString> &parameters = {});

    // Whether the last request carried parameters.
    bool forOther() const { return m_forOther; }

protected:
    QString storeAnswer(const QJsonObject &answer) override;

private:
    bool m_forOther = false;
};
