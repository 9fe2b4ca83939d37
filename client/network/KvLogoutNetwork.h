#pragma once

#include "KvEndpointNetwork.h"

// Signs out. Completes differently from the other requests: a transport failure reports the
// reply's own error text, and resultCode 401 is an ordinary refusal (the token is gone anyway),
// reported with "resultMessage" and leaving tokenValid set.
class KvLogoutNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvLogoutNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/logout.do";
    static constexpr const char *kSuccessText = "Logout requst successed.";

    explicit KvLogoutNetwork(QObject *parent = nullptr);
    void send(RequestType type);

protected slots:
    void finishedSlot(QNetworkReply *reply) override;
};
