#pragma once

#include "KvDirectoryNetwork.h"

// Fetches the user's personal contacts into KvDirectoryLists::relationUsers.
class KvGetRelationUsersNetwork final : public KvDirectoryNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetRelationUsersNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/listRelation.do";
    static constexpr const char *kSuccessText = "Relation users requst successed.";

    explicit KvGetRelationUsersNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvGetRelationUsersNetwork *instance();

protected:
    void storeList(const QJsonArray &list) override;
};
