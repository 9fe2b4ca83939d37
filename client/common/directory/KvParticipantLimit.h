#pragma once

#include "records/UserServicePlan.h"

#include <QCoreApplication>
#include <QString>

// Whether inviting more people into a running meeting stays within the plan's participants per
// meeting. peopleNumber 0 blocks every invitation; peopleNumberAll -1 means no limit; a negative
// peopleNumber never blocks. Without a plan (its request failed) nothing is checked, as when a
// meeting is started.
class KvParticipantLimit final
{
    Q_DECLARE_TR_FUNCTIONS(KvParticipantLimit)

public:
    static constexpr const char *kReachedPrefix = QT_TR_NOOP("The current meeting has reached the maximum number of ");
    static constexpr const char *kReachedSuffix = QT_TR_NOOP(" people.");

    // attendees: people in the meeting now; newInvitees: people about to be invited.
    static bool blocks(const UserServicePlan *plan, int attendees, int newInvitees);
    // The toast naming the plan's peopleNumberAll.
    static QString reachedText(const UserServicePlan &plan);
};
