#pragma once

#include <QThread>

#include <functional>
#include <mutex>

namespace meetingagent {

class AgentCore;

// Owns the agent's own thread, where AgentCore (and the control channel) live and every callback is
// made. The caller needs no event loop of its own for the agent's work; a QCoreApplication object
// must exist. The thread starts with the application object when MEETING_SDK_CONTROL is set (so a
// test can prepare answers before the first call), else at the first call, and stops when the
// application object is destroyed or the library is unloaded.
class AgentHost final
{
    Q_DISABLE_COPY_MOVE(AgentHost)

public:
    static AgentHost &instance();

    // Runs `work` later on the agent thread, after everything posted before it.
    void post(std::function<void(AgentCore &)> work);
    // Starts the agent thread if it is not running.
    void ensureStarted();
    // Ends the engine process and the agent thread (waits for it unless called on it).
    void stop();

private:
    class Thread;

    AgentHost();
    ~AgentHost();

    std::mutex m_mutex;
    Thread *m_thread = nullptr;
};

} // namespace meetingagent
