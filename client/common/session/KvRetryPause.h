#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Spaces out the repetitions of a failing operation: the first repetition runs after firstMs, each
// further one after twice the previous pause, never more than maxMs; a success starts again at
// firstMs. So an engine that keeps failing is retried without spinning the processor.
class KvRetryPause final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvRetryPause)

public:
    static constexpr int kFirstMs = 1000;
    static constexpr int kMaxMs = 30000;

    explicit KvRetryPause(QObject *parent = nullptr);

    // Tests shorten the pauses (0 runs the repetition at the next turn of the event loop).
    void setDelays(int firstMs, int maxMs);
    // Runs action after the next pause; an action still waiting is replaced.
    void schedule(std::function<void()> action);
    // The operation succeeded: forget a waiting repetition, the next pause is firstMs again.
    void succeeded();
    void cancel();

    bool isPending() const;
    // The pause the next schedule() will wait.
    int nextDelay() const { return m_nextMs; }

private:
    void fire();

    QTimer *m_timer;
    std::function<void()> m_action;
    int m_firstMs = kFirstMs;
    int m_maxMs = kMaxMs;
    int m_nextMs = kFirstMs;
};
