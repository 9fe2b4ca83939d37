#pragma once

#include "KvNetwork.h"

#include <QMap>

// Fetches a service plan. Without parameters it is the current user's company plan, stored in
// KvSession::currentUser; with parameters (forOther) it is stored in KvMeetingLists::otherServicePlan.
class KvGetUserServicePlanNetwork final : public KvNetwork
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
    void parseResponse(const QString &response) override;
    void handleError(const QString &message) override;

private:
    bool m_forOther = false;
};
