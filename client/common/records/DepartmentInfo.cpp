/*
 * Builds a department or group and its members from JSON. The returned object owns every member
 * through unique_ptr.
 */
#include "records/DepartmentInfo.h"

#include "records/KvRecordJson.h"

#include <QJsonArray>

using namespace KvRecordJson;

std::unique_ptr<DepartmentInfo> DepartmentInfo::fromJson(const QJsonObject &json, Kind kind)
{
    auto r = std::make_unique<DepartmentInfo>();
    r->name = text(json, kind == Kind::Department ? "departmentName" : "groupName");
    r->id = text(json, "id");
    r->pageNo = integer(json, "pageNo");
    r->pageSize = integer(json, "pageSize");
    const QJsonArray members = json.value(QLatin1String("childList")).toArray();
    for (const QJsonValue &member : members) {
        auto user = std::make_unique<UserInfo>(UserInfo::fromJson(member.toObject()));
        // A missing status reads as 0, so such a member is kept.
        if (user->status != 0)
            continue; // inactive accounts cannot be invited
        // UserInfo::fromJson does not fill these ids; they come only from the enclosing entry.
        if (kind == Kind::Department)
            user->departmentId = r->id;
        else
            user->groupId = r->id;
        r->users.push_back(std::move(user));
    }
    return r;
}
