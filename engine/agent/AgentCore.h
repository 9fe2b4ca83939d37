#pragma once

#include "meeting_sdk_agent.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVector>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace enginelink {
class LineReader;
}

namespace meetingagent {

// The agent's whole state and logic. Lives on the agent's own thread: the exported functions post
// their (copied) arguments here, and every callback and notification is made from here, so results
// reach the caller in the order they were produced and never inside the caller's call.
//
// The meeting itself runs in the engine process, started by Init and ended by Exit; this object
// keeps the sign-in and conference state and answers every call with exactly one callback.
class AgentCore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentCore)

public:
    struct Attendee {
        QString displayName;
        QString sipNumber;
    };

    AgentCore();
    ~AgentCore() override;

    // The calls of the nine functions, on the agent thread.
    void init(meetingsdkagent::MeetingAgentNotify *notify, meetingsdkagent::MeetingAgentCallback *callback,
              const QString &workDir, const QString &appName);
    void config(const QByteArray &json);
    void login(const QString &account, const QString &password);
    void logout();
    void createConf(const QString &subject, int mediaType, const QVector<Attendee> &attendees, bool withAttendees);
    void joinConf(const QString &confId, const QString &password, const QString &displayName);
    void renameSelf(const QString &displayName);
    void exitAgent();
    // A call without its parameter record: answered on `slot` with "The param is error.".
    void rejectCall(const QString &function, int slot);

    // A command of the control channel; returns the reply.
    QJsonObject control(const QJsonObject &command);

    // Ends the engine process at once (the agent is going away).
    void shutdown();

    // Waits (engine start, engine answers, engine exit), in milliseconds.
    // MEETING_SDK_TIMEOUT_MS overrides the default.
    static constexpr int kDefaultTimeoutMs = 15000;
    // Largest "count" of one inject command; a larger one is refused on the control channel.
    static constexpr int kMaxInjectionCount = 1000000;

    // Texts of the result codes, for reason texts and logs.
    static QString resultText(std::uint32_t code);

signals:
    // Everything the agent did, for watchers on the control channel.
    void activity(const QJsonObject &event);

private:
    enum class EngineState { Stopped, Starting, Running, Stopping };
    using ReplyHandler = std::function<void(const QJsonObject &reply)>;
    struct Pending {
        ReplyHandler handler;
        QTimer *timer = nullptr;
    };
    // A run of `count` calls that answer the same code: a count is kept, never one entry per call,
    // so a huge count costs nothing.
    struct Injection {
        std::uint32_t code = 0;
        QString reason;
        int count = 1;
    };

    // Result of an injected code for the next call of `function`, if one is queued.
    bool takeInjection(const QString &function, Injection *injection);
    // Calls of `function` that will still answer an injected code.
    qint64 injectionsQueued(const QString &function) const;
    void record(const QString &function, QJsonObject details);

    void startEngine();
    void finishInit(std::uint32_t result);
    void engineConnected();
    void engineLineArrived();
    void engineEvent(const QJsonObject &event);
    void engineFinished();
    void engineLost();
    void resetState();
    void request(const QString &op, QJsonObject args, ReplyHandler handler);
    void failPending(std::uint32_t code);
    void finishExit(std::uint32_t result);

    void enterConference(int resultSlot, const QJsonObject &conference);
    void leftConference(int resultSlot);

    void callback(int slot, std::uint32_t result, std::intptr_t value = 0);
    void loginResult(std::uint32_t result, const QString &reason);
    void notify(int slot, const void *record);
    void notifyConfState(std::int32_t state, std::int32_t reason);

    QJsonObject stateSnapshot() const;
    QJsonObject controlNotify(const QJsonObject &command);
    QJsonObject controlCallback(const QJsonObject &command);
    QJsonObject controlPress(const QJsonObject &command);

    meetingsdkagent::MeetingAgentNotify *m_notify = nullptr;
    meetingsdkagent::MeetingAgentCallback *m_callback = nullptr;
    QString m_workDir;
    QString m_appName;
    int m_timeoutMs = kDefaultTimeoutMs;

    EngineState m_engineState = EngineState::Stopped;
    QProcess *m_process = nullptr;
    QLocalServer *m_linkServer = nullptr;
    QLocalSocket *m_link = nullptr;
    enginelink::LineReader *m_reader = nullptr;
    QTimer *m_startTimer = nullptr;
    QTimer *m_stopTimer = nullptr;
    int m_initWaiters = 0;
    int m_exitWaiters = 0;
    int m_nextRequestId = 1;
    QHash<int, Pending> m_pending;

    QJsonObject m_config;
    bool m_signedIn = false;
    QString m_account;
    QString m_displayName;
    // 0 when idle, else the callback slot of the create or join in process (10, 11, 12).
    int m_confCallInProcess = 0;
    bool m_inConference = false;
    QJsonObject m_conference;

    QHash<QString, QList<Injection>> m_injections;
};

} // namespace meetingagent
