#pragma once

#include "KvEndpointNetwork.h"

// Asks the backend to recount a conference's participants.
class KvRefreshConferenceSizeNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvRefreshConferenceSizeNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/refreshConferenceSize.do";
    static constexpr const char *kSuccessText = "Refresh conference size successed.";

    explicit KvRefreshConferenceSizeNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvRefreshConferenceSizeNetwork *instance();
    void send(RequestType type, const QString &conferenceId);
};
