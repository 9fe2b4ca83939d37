#pragma once

#include "KvEndpointNetwork.h"

#include <QStringList>

// Books a conference for later with the given attendees (user ids, in order).
// Succeeds when resultCode is 200 or the answer carries "useruuid"; any other code is a refusal.
class KvSubscribeConferencesNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSubscribeConferencesNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/conferences.do";
    static constexpr const char *kSuccessText = "Subscribe conferences successed.";

    explicit KvSubscribeConferencesNetwork(QObject *parent = nullptr);
    static KvSubscribeConferencesNetwork *instance();
    void send(RequestType type, const QString &startTime, const QString &subject, const QString &mediaTypes,
              const QStringList &attendeeIds);

protected:
    bool isAccepted(const QJsonObject &answer, const QString &text) const override;
};
