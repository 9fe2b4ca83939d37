#pragma once

#include "records/UserInfo.h"

#include <QString>

#include <memory>
#include <vector>

// One department or one meeting group of the company directory, with its members.
struct DepartmentInfo {
    QString name; // "departmentName" or "groupName"
    QString id;
    int pageNo = 1;
    int pageSize = 10;
    std::vector<std::unique_ptr<UserInfo>> users; // owned; members with a non-zero status left out

    enum class Kind { Department, Group };
    // Members get this entry's id as their department id (Department) or group id (Group).
    static std::unique_ptr<DepartmentInfo> fromJson(const QJsonObject &json, Kind kind);
};
