#include "KvGetMeetingGroupUserNetwork.h"

#include "state/KvDirectoryLists.h"

namespace {
constexpr const char *kLogSource = "network\\KvGetMeetingGroupUserNetwork";
} // namespace

KvGetMeetingGroupUserNetwork::KvGetMeetingGroupUserNetwork(QObject *parent)
    : KvDirectoryNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvGetMeetingGroupUserNetwork *KvGetMeetingGroupUserNetwork::instance()
{
    return sharedInstance<KvGetMeetingGroupUserNetwork>();
}

void KvGetMeetingGroupUserNetwork::storeList(const QJsonArray &list)
{
    auto &target = KvDirectoryLists::instance().meetingGroups;
    target.clear();
    for (const QJsonValue &entry : list)
        target.push_back(DepartmentInfo::fromJson(entry.toObject(), DepartmentInfo::Kind::Group));
}
