#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace enginelink {
class LineReader;
}

namespace meetingagent {

class AgentCore;

// The control channel for tests and demos: a local socket named by MEETING_SDK_CONTROL, speaking
// JSON lines (one command, one reply). Commands go to AgentCore::control; {"cmd": "watch"} turns a
// connection into a watcher that also receives every call, callback and notification as it happens.
// Lives on the agent thread beside the core.
class AgentControlServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentControlServer)

public:
    static constexpr const char *kEnvironmentName = "MEETING_SDK_CONTROL";

    explicit AgentControlServer(AgentCore *core, QObject *parent = nullptr);
    ~AgentControlServer() override;

    // Starts listening on `name`. A name that a live process already serves is left alone
    // (a second instance must not steal the first one's channel); a stale one is taken over.
    bool listen(const QString &name);

private:
    void accept();
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    void broadcast(const QJsonObject &event);

    AgentCore *m_core;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, enginelink::LineReader *> m_readers;
    QSet<QLocalSocket *> m_watchers;
};

} // namespace meetingagent
