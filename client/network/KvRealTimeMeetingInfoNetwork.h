#pragma once

#include "KvEndpointNetwork.h"

// Fetches who is in a running conference into KvMeetingLists::realTimeAttendees.
class KvRealTimeMeetingInfoNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvRealTimeMeetingInfoNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/realTimeInfo.do";
    static constexpr const char *kSuccessText = "Real time meeting info requst successed.";

    explicit KvRealTimeMeetingInfoNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvRealTimeMeetingInfoNetwork *instance();
    void send(RequestType type, const QString &conferenceId);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
};
