/*
 * Keeps a set of waiting chips and one QTimer that runs only while the set is non-empty. add()
 * starts the timer, and remove() stops it once the last chip leaves. Each timeout calls tick(),
 * which gives every chip in the set one call of slotTimerout().
 */
#include "KvAvatarRetryTimer.h"

#include "KvHeadPortrait.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {
QPointer<KvAvatarRetryTimer> &sharedTimer()
{
    static QPointer<KvAvatarRetryTimer> timer;
    return timer;
}
} // namespace

KvAvatarRetryTimer *KvAvatarRetryTimer::shared()
{
    QPointer<KvAvatarRetryTimer> &timer = sharedTimer();
    // Parented to the application object when one exists, so the timer dies with it and the
    // QPointer then reads null.
    if (!timer)
        timer = new KvAvatarRetryTimer(QCoreApplication::instance());
    return timer;
}

KvAvatarRetryTimer *KvAvatarRetryTimer::existing()
{
    // Never creates the timer, so a chip can unregister without making a new one.
    return sharedTimer();
}

KvAvatarRetryTimer::KvAvatarRetryTimer(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kDefaultIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &KvAvatarRetryTimer::tick);
}

void KvAvatarRetryTimer::setInterval(int ms)
{
    m_timer.setInterval(ms);
}

void KvAvatarRetryTimer::add(KvHeadPortrait *chip)
{
    if (!chip)
        return;
    // A set, so adding the same chip twice keeps one entry.
    m_chips.insert(chip);
    if (!m_timer.isActive())
        m_timer.start();
}

void KvAvatarRetryTimer::remove(KvHeadPortrait *chip)
{
    m_chips.remove(chip);
    if (m_chips.isEmpty())
        m_timer.stop();
}

bool KvAvatarRetryTimer::contains(const KvHeadPortrait *chip) const
{
    return m_chips.contains(const_cast<KvHeadPortrait *>(chip));
}

void KvAvatarRetryTimer::tick()
{
    // A chip's try may remove it, and its owner may delete chips in answer to the request.
    QList<QPointer<KvHeadPortrait>> round;
    // Snapshot in guarded pointers: the loop walks the copy while tries change the set, and skips
    // chips that were destroyed or removed meanwhile.
    round.reserve(m_chips.size());
    for (KvHeadPortrait *chip : qAsConst(m_chips))
        round.append(chip);
    for (const QPointer<KvHeadPortrait> &chip : qAsConst(round)) {
        if (chip && m_chips.contains(chip.data()))
            chip->slotTimerout();
    }
}
