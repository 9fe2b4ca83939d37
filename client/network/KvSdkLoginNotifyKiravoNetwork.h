#pragma once

#include "KvEndpointNetwork.h"

// Tells the backend that the meeting engine signed in.
class KvSdkLoginNotifyKiravoNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSdkLoginNotifyKiravoNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/hloginSuccess.do";
    static constexpr const char *kSuccessText = "Sdk login notify Kiravo successed.";

    explicit KvSdkLoginNotifyKiravoNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvSdkLoginNotifyKiravoNetwork *instance();
    void send(RequestType type);
};
