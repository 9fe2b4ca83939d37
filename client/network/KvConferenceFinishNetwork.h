#pragma once

#include "KvEndpointNetwork.h"

// Tells the backend that a conference ended.
class KvConferenceFinishNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvConferenceFinishNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/conferencefinish.do";
    static constexpr const char *kSuccessText = "Conference finish notify successed.";

    explicit KvConferenceFinishNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvConferenceFinishNetwork *instance();
    void send(RequestType type, const QString &conferenceId);
};
