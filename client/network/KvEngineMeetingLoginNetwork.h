#pragma once

#include "KvEndpointNetwork.h"

// Asks the backend for a conference's meeting password; the success text is that password.
class KvEngineMeetingLoginNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvEngineMeetingLoginNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/engineMeetingLogin.do";
    // Succeeds with the answer's "meetingPassword" rather than a fixed text.

    explicit KvEngineMeetingLoginNetwork(QObject *parent = nullptr);
    void send(RequestType type, const QString &conferenceId, const QString &password);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
};
