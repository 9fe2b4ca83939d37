#pragma once

#include <QString>

// A conference action that waits for the meeting engine's sign-in.
struct KvPendingTask {
    enum Type {
        Nothing = 0,     // leaves the list at once
        CreateMeeting = 1, // start page: create with the own member; leaves on conference-save success
        JoinMeeting = 2,   // join or my-meetings page: join with the data below; leaves after the call
        WebCreate = 3,     // the pending web create request; leaves on conference-save success
        WebJoin = 4,       // the pending web join request; leaves after the call
        WebSignIn = 5,     // the pending web sign-in request is discarded; leaves at once
    };

    int type = Nothing;
    // CreateMeeting: the start page's subject and kind (2 video, 1 voice) at the time it was asked.
    QString subject;
    int kind = 2;
    // JoinMeeting: conference id, its password and the name shown in the conference.
    QString conferenceId;
    QString password;
    QString displayName;
};
