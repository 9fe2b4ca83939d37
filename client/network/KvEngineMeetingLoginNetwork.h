#pragma once

#include "KvNetwork.h"

// Asks the backend for a conference's meeting password; the success text is that password.
class KvEngineMeetingLoginNetwork final : public KvNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvEngineMeetingLoginNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/engineMeetingLogin.do";

    explicit KvEngineMeetingLoginNetwork(QObject *parent = nullptr);
    void send(RequestType type, const QString &conferenceId, const QString &password);

protected:
    void parseResponse(const QString &response) override;
    void handleError(const QString &message) override;
};
