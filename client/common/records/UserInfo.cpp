/*
 * Reads a user record from JSON and builds the nested meeting account and company records only
 * when their keys hold objects.
 */
#include "records/UserInfo.h"

#include "records/KvRecordJson.h"

using namespace KvRecordJson;

UserInfo UserInfo::fromJson(const QJsonObject &json)
{
    UserInfo r;
    r.accessToken = text(json, "accessToken");
    r.icon = text(json, "icon");
    r.email = text(json, "email");
    r.account = text(json, "account");
    r.userName = text(json, "userName");
    r.certification = text(json, "certification");
    r.id = text(json, "id");
    r.creator = text(json, "creator");
    // createTime, lastUpdateTime and logonTime keep only their date part.
    r.createTime = date(json, "createTime");
    r.lastUpdator = text(json, "lastUpdator");
    r.lastUpdateTime = date(json, "lastUpdateTime");
    r.logonTime = date(json, "logonTime");
    const QJsonValue account = json.value(QLatin1String("meetingAccountVo"));
    // A missing or non-object value leaves a default-built MeetingAccountVo, so its pageNo stays 1
    // and its pageSize 10 rather than 0.
    if (account.isObject())
        r.meetingAccountVo = MeetingAccountVo::fromJson(account.toObject());
    // Unlike the nested records, ostype is read here, so an absent key gives 0.
    r.ostype = integer(json, "ostype");
    r.pageNo = integer(json, "pageNo");
    r.pageSize = integer(json, "pageSize");
    r.parentId = text(json, "parentId");
    r.password = text(json, "password");
    r.phone = text(json, "phone");
    const QJsonValue company = json.value(QLatin1String("portalUserCompanyVo"));
    if (company.isObject())
        r.portalUserCompanyVo = PortalUserCompanyVo::fromJson(company.toObject());
    r.status = integer(json, "status");
    r.useCache = integer(json, "useCache");
    r.userCode = text(json, "userCode");
    r.verifyCode = text(json, "verifyCode");
    return r;
}
