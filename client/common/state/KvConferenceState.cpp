/*
 * Returns the one conference state object; reset puts every field back to its declared default and
 * drops all waiting tasks.
 */
#include "state/KvConferenceState.h"

KvConferenceState &KvConferenceState::instance()
{
    static KvConferenceState state;
    return state;
}

void KvConferenceState::reset()
{
    state = Idle;
    currentConferenceId.clear();
    conferenceInfo = ConferenceInfo();
    callMediaType = 0;
    callConferenceId.clear();
    theSameTaskCount = 1;
    pendingTasks.clear();
}
