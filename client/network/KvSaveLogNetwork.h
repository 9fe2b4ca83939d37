#pragma once

#include "KvEndpointNetwork.h"

// Records a sign-in of this client with the backend.
class KvSaveLogNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSaveLogNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/saveLog.do";
    static constexpr const char *kSuccessText = "Save login successed.";

    explicit KvSaveLogNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvSaveLogNetwork *instance();
    void send(RequestType type);
};
