/*
 * Supplies the standard KvEngineCalls: every method forwards its arguments unchanged to the
 * KvMeetingEngineAPI singleton, fetched anew on each call. Outcomes come back through the engine's
 * callbacks, not through these calls.
 */
#include "engine/KvEngineCalls.h"

#include "engine/KvMeetingEngineAPI.h"

namespace {
// The class is hidden in this file, so standard() is the only way to reach it.
class KvBridgeCalls final : public KvEngineCalls
{
public:
    void init() override { KvMeetingEngineAPI::instance()->init(); }
    void config() override { KvMeetingEngineAPI::instance()->config(); }
    void login(const QString &account, const QString &password) override
    {
        KvMeetingEngineAPI::instance()->login(account, password);
    }
    void logout() override { KvMeetingEngineAPI::instance()->logout(); }
    void exit() override { KvMeetingEngineAPI::instance()->exit(); }
    void creatMeetingWithMembers(const QString &subject, int kind, const QMap<QString, QString> &members,
                                 int flag) override
    {
        KvMeetingEngineAPI::instance()->creatMeetingWithMembers(subject, kind, members, flag);
    }
    void joinConfById(const QString &conferenceId, const QString &password, const QString &displayName) override
    {
        KvMeetingEngineAPI::instance()->joinConfById(conferenceId, password, displayName);
    }
    void renameSelf(const QString &displayName) override { KvMeetingEngineAPI::instance()->renameSelf(displayName); }
};
} // namespace

KvEngineCalls &KvEngineCalls::standard()
{
    // This is a function-local static, built on first use and shared by every caller until the
    // process ends.
    static KvBridgeCalls calls;
    return calls;
}
