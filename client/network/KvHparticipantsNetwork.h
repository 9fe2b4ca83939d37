#pragma once

#include "KvEndpointNetwork.h"

#include <QStringList>

// Adds attendees (user ids) to a running conference.
class KvHparticipantsNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHparticipantsNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/hparticipants.do";
    static constexpr const char *kSuccessText = "Add attendee successed.";

    explicit KvHparticipantsNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvHparticipantsNetwork *instance();
    void send(RequestType type, const QStringList &participantIds, const QString &conferenceId);
};
