#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class KvHeadPortrait;

// The one timer behind every person chip still waiting for its picture. A chip whose picture file
// is missing registers here; each tick runs slotTimerout() of every registered chip, which shows the
// picture once it exists, asks its owner for it otherwise, and leaves after its last try. The timer
// runs only while some chip waits, so thousands of chips cost one timer, and none when no picture
// is missing.
class KvAvatarRetryTimer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvAvatarRetryTimer)

public:
    static constexpr int kDefaultIntervalMs = 3000;

    // The timer the chips use, made on first use; it goes with the application object.
    static KvAvatarRetryTimer *shared();
    // The shared timer if it was made and is still there, else null.
    static KvAvatarRetryTimer *existing();

    explicit KvAvatarRetryTimer(QObject *parent = nullptr);

    // Milliseconds between tries (tests shorten it).
    void setInterval(int ms);
    int interval() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }

    void add(KvHeadPortrait *chip);
    void remove(KvHeadPortrait *chip);
    bool contains(const KvHeadPortrait *chip) const;
    int waitingCount() const { return int(m_chips.size()); }

    // One try for every waiting chip, as a tick of the timer does.
    void tick();

private:
    QTimer m_timer;
    QSet<KvHeadPortrait *> m_chips;
};
