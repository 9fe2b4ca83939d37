/*
 * Builds a UserServicePlan from a backend JSON answer, reading each field by key through the
 * KvRecordJson helpers: integer for counts, text for strings and epochDate for the two validity
 * dates.
 */
#include "records/UserServicePlan.h"

#include "records/KvRecordJson.h"

using namespace KvRecordJson;

UserServicePlan UserServicePlan::fromJson(const QJsonObject &json)
{
    // The answer's pageNo and pageSize overwrite the struct's defaults of 1 and 10, while ostype
    // is never read and keeps 7.
    UserServicePlan r;
    r.accountQuantity = integer(json, "accountQuantity");
    r.accountQuantityAll = integer(json, "accountQuantityAll");
    r.callDuration = integer(json, "callDuration");
    r.callDurationAll = integer(json, "callDurationAll");
    r.companyName = text(json, "companyName");
    r.expires = integer(json, "expires");
    r.id = text(json, "id");
    r.maxExpires = integer(json, "maxExpires");
    r.name = text(json, "name");
    r.pageNo = integer(json, "pageNo");
    r.pageSize = integer(json, "pageSize");
    r.peopleNumber = integer(json, "peopleNumber");
    r.peopleNumberAll = integer(json, "peopleNumberAll");
    r.roomQuantity = integer(json, "roomQuantity");
    r.roomQuantityAll = integer(json, "roomQuantityAll");
    r.timeExpires = epochDate(json, "timeExpires");
    r.timeStart = epochDate(json, "timeStart");
    r.validityPeriod = integer(json, "validityPeriod");
    return r;
}
