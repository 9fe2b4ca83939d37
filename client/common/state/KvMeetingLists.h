#pragma once

#include "records/ConferenceInfo.h"
#include "records/MeetingAccountVo.h"
#include "records/UserServicePlan.h"

#include <QRecursiveMutex>

#include <memory>
#include <vector>

// The meeting-related lists the backend answers replace as a whole. Entries are owned by the lists.
// GUI thread; myMeetings is read only under myMeetingsLock (recursive: the list query holds it while
// its success signal runs, and the my-meetings page locks it again to read the new list).
class KvMeetingLists final
{
    Q_DISABLE_COPY_MOVE(KvMeetingLists)

public:
    static KvMeetingLists &instance();

    // Meeting accounts of the other users of the company (the current user's own is in currentUser).
    std::vector<std::unique_ptr<MeetingAccountVo>> meetingAccounts;
    // Plan fetched for another user (a plan request with parameters); absent until then.
    std::unique_ptr<UserServicePlan> otherServicePlan;
    // The user's conferences, by ascending start time.
    std::vector<std::unique_ptr<ConferenceInfo>> myMeetings;
    QRecursiveMutex myMeetingsLock;
    // Who is in the running conference.
    std::vector<std::unique_ptr<MeetingAccountVo>> realTimeAttendees;

    void reset();

private:
    KvMeetingLists() = default;
};
