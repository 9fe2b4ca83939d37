/*
 * Implements the growing retry pause with one single-shot timer that the object owns. schedule
 * stores the action and starts the timer with the current pause, and fire runs the stored action.
 * succeeded and cancel stop the timer and drop the action.
 */
#include "session/KvRetryPause.h"

#include <QTimer>

#include <algorithm>

KvRetryPause::KvRetryPause(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &KvRetryPause::fire);
}

void KvRetryPause::setDelays(int firstMs, int maxMs)
{
    // Negative values become 0, maxMs is never below firstMs, and the next pause starts again at
    // firstMs.
    m_firstMs = std::max(0, firstMs);
    m_maxMs = std::max(m_firstMs, maxMs);
    m_nextMs = m_firstMs;
}

void KvRetryPause::schedule(std::function<void()> action)
{
    m_action = std::move(action);
    m_timer->start(m_nextMs);
    // Doubles the pause for next time up to maxMs: 1000, 2000, 4000, 8000, 16000, then 30000.
    // Through max(1, …) a zero first pause grows to 2.
    m_nextMs = std::min(m_maxMs, std::max(1, m_nextMs) * 2);
    // When both delays are zero, every pause stays at zero.
    if (m_firstMs == 0 && m_maxMs == 0)
        m_nextMs = 0;
}

void KvRetryPause::succeeded()
{
    cancel();
    m_nextMs = m_firstMs;
}

void KvRetryPause::cancel()
{
    m_timer->stop();
    m_action = nullptr;
}

bool KvRetryPause::isPending() const
{
    return m_timer->isActive();
}

void KvRetryPause::fire()
{
    // Taken first: the action may schedule the next repetition.
    std::function<void()> action = std::move(m_action);
    m_action = nullptr;
    if (action)
        action();
}
