/*
 * Rebuilds the contact list from the directory answer, keeping only the users whose status is 0.
 */
#include "KvGetRelationUsersNetwork.h"

#include "state/KvDirectoryLists.h"

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvGetRelationUsersNetwork";
} // namespace

KvGetRelationUsersNetwork::KvGetRelationUsersNetwork(QObject *parent)
    : KvDirectoryNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvGetRelationUsersNetwork *KvGetRelationUsersNetwork::instance()
{
    return sharedInstance<KvGetRelationUsersNetwork>();
}

void KvGetRelationUsersNetwork::storeList(const QJsonArray &list)
{
    auto &users = KvDirectoryLists::instance().relationUsers;
    // Cleared first, so users from earlier answers never linger, and an answer with no status-0
    // user leaves the list empty.
    users.clear();
    for (const QJsonValue &entry : list) {
        auto user = std::make_unique<UserInfo>(UserInfo::fromJson(entry.toObject()));
        if (user->status == 0) // inactive accounts cannot be invited
            users.push_back(std::move(user));
    }
}
