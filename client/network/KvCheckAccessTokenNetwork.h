#pragma once

#include "KvEndpointNetwork.h"

// Checks the session token (sent in the "userToken" header); on success the answer becomes the
// current user and its token the session token, and the session counts as signed in.
class KvCheckAccessTokenNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvCheckAccessTokenNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/checkAccessToken.do";
    static constexpr const char *kSuccessText = "Check access token successed.";

    explicit KvCheckAccessTokenNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvCheckAccessTokenNetwork *instance();
    void send(RequestType type);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
};
