/*
 * Checks an invitation against the plan's per-meeting count and builds the toast shown when it is
 * refused.
 */
#include "directory/KvParticipantLimit.h"

namespace {
constexpr int kNoLimit = -1;
}

bool KvParticipantLimit::blocks(const UserServicePlan *plan, int attendees, int newInvitees)
{
    if (!plan)
        return false;
    const int perMeeting = plan->peopleNumber;
    if (perMeeting == 0)
        return true;
    // With peopleNumber 10 and 8 attendees, 3 new invitees block, since 3 > 10 - 8.
    return plan->peopleNumberAll != kNoLimit && perMeeting > 0 && newInvitees > perMeeting - attendees;
}

QString KvParticipantLimit::reachedText(const UserServicePlan &plan)
{
    return tr(kReachedPrefix) + QString::number(plan.peopleNumberAll) + tr(kReachedSuffix);
}
