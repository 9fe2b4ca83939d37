#pragma once

#include "conference/KvPendingTask.h"

#include <QString>

#include <deque>

// The process-wide state of the conference the engine runs, and the conference actions waiting for
// the engine's sign-in. User-interface thread only.
class KvConferenceState final
{
    Q_DISABLE_COPY_MOVE(KvConferenceState)

public:
    // Values of `state`, as web pages receive them in "meetingStatus".
    enum State {
        Idle = 0,
        InConference = 1,
        Left = 3,
        Ended = 4,
        SignedInElsewhere = 5,
        HungUpByChairman = 6,
        SessionTimeout = 7,
        NoStream = 8,
        ResourceRunOut = 9,
    };

    // What the engine reported about the conference it started or joined.
    struct ConferenceInfo {
        QString subject;
        QString conferenceId;
        int mediaType = 0;
        QString chairPassword;
        QString guestPassword;
        QString joinLink;
    };

    static KvConferenceState &instance();

    int state = Idle;
    QString currentConferenceId;
    ConferenceInfo conferenceInfo;
    // From the engine's call information; the conference id is emptied after every state record.
    int callMediaType = 0;
    QString callConferenceId;
    // Repetitions of "Common failed." results, shared by creating and joining; 1 after a success.
    int theSameTaskCount = 1;
    // First in, first out.
    std::deque<KvPendingTask> pendingTasks;

    void reset();

private:
    KvConferenceState() = default;
};
