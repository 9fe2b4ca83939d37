/*
 * Builds one conference record from its JSON object with the shared KvRecordJson conversions. It
 * then fills the two passwords from passwordEntry and the attendee list from partAttendeeInfo.
 */
#include "records/ConferenceInfo.h"

#include "records/KvRecordJson.h"

#include <QJsonArray>

using namespace KvRecordJson;

ConferenceInfo ConferenceInfo::fromJson(const QJsonObject &json)
{
    ConferenceInfo r;
    // The paging fields ostype, pageNo and pageSize are not read and keep their defaults.
    r.conferenceID = text(json, "conferenceID");
    r.subject = text(json, "subject");
    r.ischair = flag(json, "ischair");
    r.startTime = utcDateTime(json, "startTime");
    r.endTime = utcDateTime(json, "endTime");
    r.mediaTypes = text(json, "mediaTypes");
    r.size = integer(json, "size");
    r.conferenceState = text(json, "conferenceState");
    r.accessNumber = text(json, "accessNumber");
    r.userUUID = text(json, "userUUID");
    r.scheduserName = text(json, "scheduserName");
    r.multiStreamFlag = integer(json, "multiStreamFlag");
    // A missing or non-array passwordEntry gives an empty array, so both passwords stay empty.
    const QJsonArray passwords = json.value(QLatin1String("passwordEntry")).toArray();
    for (const QJsonValue &entry : passwords) {
        const QJsonObject o = entry.toObject();
        // The role comparison is case-sensitive, and an entry without conferenceRole counts as a
        // guest entry.
        if (text(o, "conferenceRole") == QLatin1String(kChairRole))
            r.chairPassword = text(o, "password");
        else
            r.guestPassword = text(o, "password");
    }
    const QJsonArray attendees = json.value(QLatin1String("partAttendeeInfo")).toArray();
    // Attendees are appended in the order they were sent.
    for (const QJsonValue &attendee : attendees)
        r.partAttendeeInfo.append(PartAttendeeInfo::fromJson(attendee.toObject()));
    return r;
}
