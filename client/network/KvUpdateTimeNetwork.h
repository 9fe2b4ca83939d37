#pragma once

#include "KvEndpointNetwork.h"

// Reports meeting time to the backend while a conference runs.
class KvUpdateTimeNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvUpdateTimeNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/updateTime.do";
    static constexpr const char *kSuccessText = "Update time successed.";

    explicit KvUpdateTimeNetwork(QObject *parent = nullptr);
    void send(RequestType type);
};
