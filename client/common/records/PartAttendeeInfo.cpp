/*
 * Reads one attendee from JSON; isMute is read as a number, so a JSON true gives 0.
 */
#include "records/PartAttendeeInfo.h"

#include "records/KvRecordJson.h"

using namespace KvRecordJson;

PartAttendeeInfo PartAttendeeInfo::fromJson(const QJsonObject &json)
{
    PartAttendeeInfo r;
    r.hidePhone = flag(json, "hidePhone");
    r.isMute = integer(json, "isMute");
    r.name = text(json, "name");
    r.phone = text(json, "phone");
    r.role = integer(json, "role");
    r.type = text(json, "type");
    return r;
}
