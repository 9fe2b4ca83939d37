#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Copies a directory tree over another, replacing files of the same name and keeping all others.
//
// The client may still be closing when the copy starts and hold its files; a file that cannot be
// replaced is tried again after a pause, within one budget of waiting for the whole copy
// (retryLimitMs). Each file is replaced atomically (written beside the target, then renamed over
// it), so a file that cannot be replaced stays exactly as it was, never half written or deleted.
class KvTreeCopier final
{
    Q_DISABLE_COPY_MOVE(KvTreeCopier)

public:
    static constexpr int kDefaultRetryLimitMs = 10000;
    static constexpr int kDefaultRetryPauseMs = 250;

    // Waits the given time between two tries; the default keeps the event loop running.
    using Pause = std::function<void(int ms)>;

    KvTreeCopier(int retryLimitMs = kDefaultRetryLimitMs, int retryPauseMs = kDefaultRetryPauseMs,
                 Pause pause = Pause());

    // True when every file and directory was copied; the rest are listed by failedPaths().
    bool copy(const QString &sourceDirectory, const QString &targetDirectory);

    // Targets left as they were by the last copy.
    QStringList failedPaths() const { return m_failed; }
    // Pauses taken by the last copy.
    int pausesTaken() const { return m_pausesTaken; }

    // The default pause: waits in a local event loop so the window stays alive.
    static void waitProcessingEvents(int ms);

private:
    bool copyDirectory(const QString &source, const QString &target);
    bool replaceFile(const QString &source, const QString &target);
    // Takes one pause when the budget allows it; false once the budget is spent.
    bool pauseBeforeRetry();

    const int m_retryPauseMs;
    const int m_maxPauses;
    const Pause m_pause;
    int m_pausesTaken = 0;
    QStringList m_failed;
};
