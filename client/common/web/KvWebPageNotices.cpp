/*
 * Holds the process-wide page notices object. By default it is a static one whose every notice
 * does nothing.
 */
#include "web/KvWebPageNotices.h"

namespace {
class KvNoWebPageNotices final : public KvWebPageNotices
{
public:
    void sendLoginStatus(int) override {}
    void sendMeetingStatus(int, int) override {}
    void sendSdkInitialised(int) override {}
    void sendTokenInvalid(int, int) override {}
    void sendSdkSignedIn(int, int) override {}
    void sendCreateError(int, int) override {}
    void sendJoinError(int, int) override {}
    void sendCallBusy(int, int, const QString &, int) override {}
};

KvNoWebPageNotices s_silent;
KvWebPageNotices *s_current = &s_silent;
} // namespace

KvWebPageNotices &KvWebPageNotices::instance()
{
    return *s_current;
}

void KvWebPageNotices::install(KvWebPageNotices *notices)
{
    s_current = notices ? notices : &s_silent;
    // The request core's token notice now goes through the same object. Passing nullptr resets
    // both to their silent objects.
    KvWebNotices::install(notices);
}
