/*
 * Reads a meeting account record field by field from JSON. A missing key leaves empty text, 0 or
 * an invalid date, and ostype keeps its default because it is not read.
 */
#include "records/MeetingAccountVo.h"

#include "records/KvRecordJson.h"

using namespace KvRecordJson;

MeetingAccountVo MeetingAccountVo::fromJson(const QJsonObject &json)
{
    MeetingAccountVo r;
    r.accessNumber = text(json, "accessNumber");
    r.account = text(json, "account");
    r.createTime = date(json, "createTime");
    r.creator = text(json, "creator");
    r.id = text(json, "id");
    r.lastUpdateTime = date(json, "lastUpdateTime");
    r.lastUpdator = text(json, "lastUpdator");
    r.meetingHost = text(json, "meetingHost");
    r.meetingPort = text(json, "meetingPort");
    r.troviAccount = text(json, "troviAccount");
    r.phone = text(json, "phone");
    r.name = text(json, "name");
    r.userName = text(json, "userName");
    // pageNo and pageSize are overwritten, so a record without them gets 0 rather than the
    // defaults 1 and 10.
    r.pageNo = integer(json, "pageNo");
    r.pageSize = integer(json, "pageSize");
    r.password = text(json, "password");
    r.role = integer(json, "role");
    r.sip = text(json, "sip");
    r.sn = text(json, "sn");
    r.status = integer(json, "status");
    r.userId = text(json, "userId");
    return r;
}
