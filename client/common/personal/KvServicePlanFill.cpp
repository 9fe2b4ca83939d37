/*
 * Turns one plan record into the page's display texts; count and minutes format the numeric
 * fields, and kUnlimited becomes the translated no-limit text.
 */
#include "personal/KvServicePlanFill.h"

#include "personal/KvPersonalCenterRules.h"
#include "records/UserServicePlan.h"

QString KvServicePlanFill::count(int value)
{
    return value == kUnlimited ? tr(kNoLimit) : QString::number(value);
}

QString KvServicePlanFill::minutes(int value)
{
    // For -1 this gives the no-limit text followed directly by kMinutesUtf8; 30 gives "30"
    // followed by it.
    return count(value) + QString::fromUtf8(kMinutesUtf8);
}

KvServicePlanFill KvServicePlanFill::fromPlan(const UserServicePlan &plan)
{
    KvServicePlanFill fill;
    fill.servicePlan = plan.name;
    fill.servicePlanDuration = minutes(plan.callDurationAll);
    fill.remainingTime = minutes(plan.callDuration);
    fill.number = count(plan.peopleNumberAll);
    fill.roomCount = count(plan.roomQuantityAll);
    fill.company = KvPersonalCenterRules::orNotSet(plan.companyName);
    // Only callDurationAll decides: 0 gives "expired" even when timeExpires lies ahead.
    fill.termOfValidity = plan.callDurationAll != 0 ? plan.timeExpires.toString(QLatin1String(kDateFormat)) : tr(kExpired);
    return fill;
}
