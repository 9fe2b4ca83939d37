#pragma once

#include "KvEndpointNetwork.h"

// Tells the backend about a conference the meeting engine created.
class KvConferenceSaveNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvConferenceSaveNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/conferencesave.do";
    static constexpr const char *kSuccessText = "Conference save successed.";

    explicit KvConferenceSaveNetwork(QObject *parent = nullptr);
    void send(RequestType type, const QString &conferenceId);
};
