#pragma once

#include "KvEndpointNetwork.h"

// Sends the meeting tip, a JSON text built by the caller, unchanged.
class KvSendMeetingTipNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSendMeetingTipNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/sendMeetingTip.do";
    static constexpr const char *kSuccessText = "Send meeting tip successed.";

    explicit KvSendMeetingTipNetwork(QObject *parent = nullptr);
    void send(RequestType type, const QString &body);
};
