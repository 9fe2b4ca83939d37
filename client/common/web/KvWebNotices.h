#pragma once

// How the backend client tells a connected web page about session events, without knowing the web
// bridge. The bridge installs its implementation; until then (and with no page connected) notices
// go nowhere.
class KvWebNotices
{
public:
    // Error code of the status notice sent when the backend reports the token expired.
    static constexpr int kTokenExpiredCode = 4001;

    virtual ~KvWebNotices() = default;

    // Sends the connected page its status message carrying errorCode.
    virtual void sendStatusNotice(int errorCode) = 0;

    // The installed implementation, or one that does nothing.
    static KvWebNotices &instance();
    // Not owned; nullptr restores the one that does nothing.
    static void install(KvWebNotices *notices);
};
