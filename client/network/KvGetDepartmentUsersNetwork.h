#pragma once

#include "KvDirectoryNetwork.h"

// Fetches the company's departments with their members into KvDirectoryLists::departments.
class KvGetDepartmentUsersNetwork final : public KvDirectoryNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetDepartmentUsersNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/listMeetingDepartmentUser.do";
    static constexpr const char *kSuccessText = "Department users requst successed.";

    explicit KvGetDepartmentUsersNetwork(QObject *parent = nullptr);
    // The object shared by the whole client: its signals reach every slot ever connected to them.
    static KvGetDepartmentUsersNetwork *instance();

protected:
    void storeList(const QJsonArray &list) override;
};
