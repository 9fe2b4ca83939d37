/*
 * Rebuilds the department list from the directory answer, making one Department-kind entry per
 * array element.
 */
#include "KvGetDepartmentUsersNetwork.h"

#include "state/KvDirectoryLists.h"

namespace {
constexpr const char *kLogSource = "network\\KvGetDepartmentUsersNetwork";
} // namespace

KvGetDepartmentUsersNetwork::KvGetDepartmentUsersNetwork(QObject *parent)
    : KvDirectoryNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvGetDepartmentUsersNetwork *KvGetDepartmentUsersNetwork::instance()
{
    return sharedInstance<KvGetDepartmentUsersNetwork>();
}

void KvGetDepartmentUsersNetwork::storeList(const QJsonArray &list)
{
    auto &target = KvDirectoryLists::instance().departments;
    // Cleared before filling, so the list holds only the latest answer, and an empty array leaves
    // it empty.
    target.clear();
    for (const QJsonValue &entry : list)
        target.push_back(DepartmentInfo::fromJson(entry.toObject(), DepartmentInfo::Kind::Department));
}
