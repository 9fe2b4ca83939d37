// The record parsers of the backend's answers. Every object of the answer, at any depth (the
// records come at the top, under "data" and in lists), is read as each kind of record, as the
// endpoints do with the parts they expect.
#include "KvFuzzSupport.h"

#include "KvNetwork.h"
#include "records/ConferenceInfo.h"
#include "records/DepartmentInfo.h"
#include "records/MeetingAccountVo.h"
#include "records/PartAttendeeInfo.h"
#include "records/PortalUserCompanyVo.h"
#include "records/UserInfo.h"
#include "records/UserServicePlan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Bounds the work per input: a deep or wide answer is read as far as this.
constexpr int kMaxObjects = 64;

void readAsRecords(const QJsonObject &object)
{
    UserInfo::fromJson(object);
    ConferenceInfo::fromJson(object);
    MeetingAccountVo::fromJson(object);
    PartAttendeeInfo::fromJson(object);
    PortalUserCompanyVo::fromJson(object);
    UserServicePlan::fromJson(object);
    DepartmentInfo::fromJson(object, DepartmentInfo::Kind::Department);
    DepartmentInfo::fromJson(object, DepartmentInfo::Kind::Group);
}

void walk(const QJsonValue &value, int &budget)
{
    if (budget <= 0)
        return;
    if (value.isObject()) {
        --budget;
        const QJsonObject object = value.toObject();
        readAsRecords(object);
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            walk(it.value(), budget);
    } else if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            walk(item, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KvFuzz::ensureApplication();
    const QString text = KvFuzz::text(data, size);
    // The checks every answer passes before a parser sees it.
    const QJsonObject answer = KvNetwork::answerObject(text);
    KvNetwork::resultCodeEquals(answer, 200);
    KvNetwork::resultMessage(answer);
    int budget = kMaxObjects;
    walk(QJsonDocument::fromJson(text.toUtf8()).object(), budget);
    return 0;
}
