#pragma once

#include "web/KvWebNotices.h"

#include <QString>

// The notices the client sends a connected web page, one operation per notice number. The web
// command handler implements them (each builds its values from the process state and sends
// nothing while no page is connected); until it is installed, notices go nowhere.
class KvWebPageNotices : public KvWebNotices
{
public:
    // Error code of the ordinary status notices.
    static constexpr int kStatusCode = 4001;
    // Command type of notices the client sends on its own (not as a reply).
    static constexpr int kEventType = 0;

    // 2: the backend sign-in status and account.
    virtual void sendLoginStatus(int cmdType) = 0;
    // 6: the conference state and id.
    virtual void sendMeetingStatus(int cmdType, int errorCode) = 0;
    // 7: the meeting engine accepted its initialisation.
    virtual void sendSdkInitialised(int cmdType) = 0;
    // 8: the user token is no longer valid.
    virtual void sendTokenInvalid(int cmdType, int errorCode) = 0;
    // 9: the meeting engine signed in.
    virtual void sendSdkSignedIn(int cmdType, int errorCode) = 0;
    // 10, 11: creating or joining failed with this web error code.
    virtual void sendCreateError(int cmdType, int errorCode) = 0;
    virtual void sendJoinError(int cmdType, int errorCode) = 0;
    // 16: a call is in progress.
    virtual void sendCallBusy(int cmdType, int errorCode, const QString &conferenceId, int mediaType) = 0;

    // The token notice of the request core is notice 8.
    void sendStatusNotice(int errorCode) override { sendTokenInvalid(kEventType, errorCode); }

    // The installed implementation, or one that does nothing.
    static KvWebPageNotices &instance();
    // Not owned; also installed as the request core's notices. nullptr restores the silent one.
    static void install(KvWebPageNotices *notices);
};
