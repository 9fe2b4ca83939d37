#pragma once

#include "KvNetwork.h"

// Fetches the user's personal contacts into KvDirectoryLists::relationUsers.
class KvGetRelationUsersNetwork final : public KvNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetRelationUsersNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/listRelation.do";
    static constexpr const char *kSuccessText = "Relation users requst successed.";

    explicit KvGetRelationUsersNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvGetRelationUsersNetwork *instance();
    void send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name);

protected:
    void parseResponse(const QString &response) override;
    void handleError(const QString &message) override;
};
