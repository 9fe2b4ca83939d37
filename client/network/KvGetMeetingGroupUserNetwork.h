#pragma once

#include "KvDirectoryNetwork.h"

// Fetches the user's meeting groups with their members into KvDirectoryLists::meetingGroups.
class KvGetMeetingGroupUserNetwork final : public KvDirectoryNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetMeetingGroupUserNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/listMeetingGroupUser.do";
    static constexpr const char *kSuccessText = "Meeting group users requst successed.";

    explicit KvGetMeetingGroupUserNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvGetMeetingGroupUserNetwork *instance();

protected:
    void storeList(const QJsonArray &list) override;
};
