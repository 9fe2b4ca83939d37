/*
 * Returns the one meeting-lists object; reset empties every list and drops any other user's plan.
 */
#include "state/KvMeetingLists.h"

#include <QMutexLocker>

KvMeetingLists &KvMeetingLists::instance()
{
    static KvMeetingLists lists;
    return lists;
}

void KvMeetingLists::reset()
{
    meetingAccounts.clear();
    otherServicePlan.reset();
    {
        // Only myMeetings is cleared under its lock, the same lock its readers hold.
        QMutexLocker lock(&myMeetingsLock);
        myMeetings.clear();
    }
    realTimeAttendees.clear();
}
