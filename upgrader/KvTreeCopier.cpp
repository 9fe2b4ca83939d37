/*
 * Copies a tree over another with retries, and each KvTreeCopier instance keeps one pause budget
 * per copy() call. copy() resets the budget and failure list, then copyDirectory recurses and
 * hands each non-directory to replaceFile. Every failed directory creation or file write draws on
 * the shared pauseBeforeRetry budget, so a locked file early in the tree can use up waiting time
 * meant for later ones. Once the budget is spent, each further failure is recorded at its first
 * try.
 */
#include "KvTreeCopier.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

namespace {
constexpr qint64 kChunkSize = 1 << 20;

// QSaveFile writes beside the target and renames it over the target only on commit, so any early
// return leaves the old file in place.
bool writeCopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkSize);
        // An empty chunk before the end means a read error; cancelling makes the commit skip the
        // rename.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    // Programs must stay executable.
    QFile::setPermissions(target, in.permissions());
    return true;
}
} // namespace

// The budget is counted in pauses: the defaults give 10000 / 250 = 40 pauses for the whole copy,
// and a negative limit gives none.
KvTreeCopier::KvTreeCopier(int retryLimitMs, int retryPauseMs, Pause pause)
    : m_retryPauseMs(qMax(1, retryPauseMs))
    , m_maxPauses(qMax(0, retryLimitMs) / qMax(1, retryPauseMs))
    , m_pause(pause ? std::move(pause) : Pause(&KvTreeCopier::waitProcessingEvents))
{
}

bool KvTreeCopier::copy(const QString &sourceDirectory, const QString &targetDirectory)
{
    // Reset so that pausesTaken() and failedPaths() describe only this copy.
    m_pausesTaken = 0;
    m_failed.clear();
    return copyDirectory(sourceDirectory, targetDirectory);
}

void KvTreeCopier::waitProcessingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool KvTreeCopier::copyDirectory(const QString &source, const QString &target)
{
    QDir targetDir(target);
    // Retries until the directory exists; if it cannot be made, its contents are not attempted and
    // it alone is listed as failed.
    while (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
        if (!pauseBeforeRetry()) {
            qWarning() << "cannot create directory, its files are not installed:" << target;
            m_failed << target;
            return false;
        }
    }
    bool ok = true;
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // Sorted by name, so files are replaced in a stable order. Evaluating the copy before "&& ok"
    // lets every entry be tried even after an earlier one failed.
    for (const QFileInfo &entry : entries) {
        const QString to = targetDir.filePath(entry.fileName());
        if (entry.isDir() && !entry.isSymLink())
            ok = copyDirectory(entry.filePath(), to) && ok;
        else
            ok = replaceFile(entry.filePath(), to) && ok;
    }
    return ok;
}

bool KvTreeCopier::replaceFile(const QString &source, const QString &target)
{
    while (!writeCopy(source, target)) {
        if (!pauseBeforeRetry()) {
            qWarning() << "file could not be replaced and stays as it was:" << target;
            m_failed << target;
            return false;
        }
    }
    return true;
}

bool KvTreeCopier::pauseBeforeRetry()
{
    // Never sleeps past the budget; the pause count is shared by directories and files alike.
    if (m_pausesTaken >= m_maxPauses)
        return false;
    ++m_pausesTaken;
    m_pause(m_retryPauseMs);
    return true;
}
