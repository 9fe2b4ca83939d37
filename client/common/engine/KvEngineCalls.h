#pragma once

#include <QMap>
#include <QString>

// The meeting engine operations the controllers start. The standard implementation forwards to
// KvMeetingEngineAPI; tests put a recorder in its place. Outcomes arrive as engine callbacks.
class KvEngineCalls
{
public:
    virtual ~KvEngineCalls() = default;

    virtual void init() = 0;
    virtual void config() = 0;
    virtual void login(const QString &account, const QString &password) = 0;
    virtual void logout() = 0;
    virtual void exit() = 0;
    virtual void creatMeetingWithMembers(const QString &subject, int kind, const QMap<QString, QString> &members,
                                         int flag) = 0;
    virtual void joinConfById(const QString &conferenceId, const QString &password, const QString &displayName) = 0;
    virtual void renameSelf(const QString &displayName) = 0;

    // The process-wide forwarder to the engine bridge.
    static KvEngineCalls &standard();
};
