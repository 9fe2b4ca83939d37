#pragma once

#include "KvNetwork.h"

// Fetches the user's meeting groups with their members into KvDirectoryLists::meetingGroups.
class KvGetMeetingGroupUserNetwork final : public KvNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetMeetingGroupUserNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/listMeetingGroupUser.do";
    static constexpr const char *kSuccessText = "Meeting group users requst successed.";

    explicit KvGetMeetingGroupUserNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvGetMeetingGroupUserNetwork *instance();
    void send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name);

protected:
    void parseResponse(const QString &response) override;
    void handleError(const QString &message) override;
};
