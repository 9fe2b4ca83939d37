#include "AgentHost.h"

#include "AgentControlServer.h"
#include "AgentCore.h"

#include <QCoreApplication>

#include <future>

namespace meetingagent {

class AgentHost::Thread final : public QThread
{
public:
    AgentCore *core() const { return m_core; }

    // Starts the thread and returns once its core exists.
    void startAndWait()
    {
        std::future<void> ready = m_ready.get_future();
        start();
        ready.wait();
    }

protected:
    void run() override
    {
        AgentCore core;
        AgentControlServer control(&core);
        const QString name = qEnvironmentVariable(AgentControlServer::kEnvironmentName);
        if (!name.isEmpty())
            control.listen(name);
        m_core = &core;
        m_ready.set_value();
        exec();
        m_core = nullptr;
        core.shutdown();
    }

private:
    AgentCore *m_core = nullptr;
    std::promise<void> m_ready;
};

namespace {

void stopWithApplication()
{
    AgentHost::instance().stop();
}

} // namespace

AgentHost::AgentHost() = default;

AgentHost::~AgentHost()
{
    stop();
}

AgentHost &AgentHost::instance()
{
    static AgentHost host;
    return host;
}

void AgentHost::ensureStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread)
        return;
    m_thread = new Thread;
    m_thread->setObjectName(QStringLiteral("meeting_sdk_agent"));
    m_thread->startAndWait();
    // Objects of the agent thread must go before the application object does.
    qAddPostRoutine(stopWithApplication);
}

void AgentHost::post(std::function<void(AgentCore &)> work)
{
    ensureStarted();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread)
        return; // stopping: the process is going away
    AgentCore *core = m_thread->core();
    QMetaObject::invokeMethod(core, [core, work = std::move(work)] { work(*core); }, Qt::QueuedConnection);
}

void AgentHost::stop()
{
    Thread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        thread = m_thread;
        m_thread = nullptr;
    }
    if (!thread)
        return;
    thread->quit();
    if (QThread::currentThread() == thread)
        return; // ending from inside a callback: the thread finishes after it; leak the small object
    thread->wait();
    delete thread;
}

} // namespace meetingagent

// With a control channel asked for, the agent listens as soon as the application object exists.
static void meetingAgentStartEarly()
{
    if (!qEnvironmentVariableIsEmpty(meetingagent::AgentControlServer::kEnvironmentName))
        meetingagent::AgentHost::instance().ensureStarted();
}
Q_COREAPP_STARTUP_FUNCTION(meetingAgentStartEarly)
