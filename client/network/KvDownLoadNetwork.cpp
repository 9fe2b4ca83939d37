/*
 * Downloads files into local paths, keeping one entry per live reply in m_entries with its target
 * path and progress counters. download() registers the reply and starts the stall timer, and
 * progress signals update the counter. A finished reply is checked and written through a save
 * file. Transfer errors, bad answers, write errors and stalls drop the entry and emit
 * downloadFailed. Every path removes the entry before signalling and stops the timer once no entry
 * is left, and a reply with no entry is ignored, so each download is reported at most once.
 */
#include "KvDownLoadNetwork.h"

#include "KvLogHandler.h"
#include "KvLogRedaction.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

namespace {
constexpr const char *kLogSource = "network\\KvDownLoadNetwork";

// Shared by all instances. It is read only when the timer starts, so a change reaches a running
// timer only after that timer has stopped.
int s_stallIntervalMs = KvDownLoadNetwork::kDefaultStallIntervalMs;

bool isSuccessStatus(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only an HTTP answer with a 2xx status carries the file; anything else would be written as it.
    return status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create the folder");
        return false;
    }
    // Readers never see a half-written picture, and a failed write leaves the old file. Owner only:
    // the pictures show whom the user meets.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
} // namespace

KvDownLoadNetwork::KvDownLoadNetwork(QObject *parent)
    : KvNetwork(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &KvDownLoadNetwork::slotTimeout);
}

KvDownLoadNetwork::~KvDownLoadNetwork()
{
    // The replies would go with the base part, after this object's own part is gone: end them now.
    abortAll();
}

void KvDownLoadNetwork::setStallInterval(int milliseconds)
{
    s_stallIntervalMs = milliseconds > 0 ? milliseconds : kDefaultStallIntervalMs;
}

int KvDownLoadNetwork::stallInterval()
{
    return s_stallIntervalMs;
}

void KvDownLoadNetwork::download(const QString &url, const QString &localPath)
{
    // TolerantMode accepts loosely written addresses. NoLessSafeRedirectPolicy follows redirects
    // but not from https to http.
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    applyTransportSecurity(request);
    KV_TRACE(kLogSource, "KvDownLoadNetwork::download")
        << "**" << KvLogRedaction::redact(request.url().toString()) << "**" << localPath << "**";

    QNetworkReply *reply = adoptReply(accessManager()->get(request));
    // An endless or huge "picture" is abandoned like a failed transfer.
    limitAnswerSize(reply, kLogSource);
    connect(reply, &QNetworkReply::errorOccurred, this, &KvDownLoadNetwork::slotReplyError);
    connect(reply, &QNetworkReply::downloadProgress, this, &KvDownLoadNetwork::slotDownLoadProgress);
    Entry entry;
    entry.localPath = localPath;
    m_entries.insert(reply, entry);
    // A timer already running keeps its phase. A download started just before a tick is checked
    // early, and its previous value of -1 makes that harmless.
    if (!m_timer.isActive())
        m_timer.start(s_stallIntervalMs);
}

void KvDownLoadNetwork::abortAll()
{
    // The entries and the timer are cleared before deleting, so no later slot finds an entry for a
    // deleted reply.
    const QList<QNetworkReply *> replies = m_entries.keys();
    m_entries.clear();
    m_timer.stop();
    for (QNetworkReply *reply : replies) {
        // Disconnecting first keeps this object's slots from running for a reply being destroyed.
        reply->disconnect(this);
        delete reply; // aborts the transfer without any signal
    }
}

bool KvDownLoadNetwork::dropEntry(QNetworkReply *reply, const char *reason)
{
    const auto it = m_entries.find(reply);
    // A reply dropped already returns false here, so a second failure path for the same reply
    // reports nothing.
    if (it == m_entries.end())
        return false;
    const QString localPath = it->localPath;
    m_entries.erase(it);
    KV_TRACE(kLogSource, "KvDownLoadNetwork::dropEntry") << "**" << reason << "**" << localPath << "**";
    // Bookkeeping comes before the signal. A listener that starts a new download then finds a
    // consistent map, and the download restarts a stopped timer.
    stopTimerWhenIdle();
    emit downloadFailed(localPath);
    return true;
}

void KvDownLoadNetwork::stopTimerWhenIdle()
{
    if (m_entries.isEmpty())
        m_timer.stop();
}

void KvDownLoadNetwork::slotReplyError(QNetworkReply::NetworkError code)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    // The error signal comes before finished. Dropping the entry here makes finishedSlot find no
    // entry and only free the reply.
    if (!reply || code == QNetworkReply::NoError)
        return;
    dropEntry(reply, "transfer failed");
    reply->deleteLater();
}

void KvDownLoadNetwork::finishedSlot(QNetworkReply *reply)
{
    // Scheduled for deletion on every path, including when there is no entry, since nothing uses
    // the reply after this slot.
    reply->deleteLater();
    const auto it = m_entries.constFind(reply);
    if (it == m_entries.constEnd())
        return; // failed or dropped already
    // A reply without a transport error is still refused when its status is not 2xx or the base
    // reports it exceeded the answer size limit.
    if (reply->error() != QNetworkReply::NoError || !isSuccessStatus(reply) || wasTooLarge(reply)) {
        dropEntry(reply, "no file in the answer");
        return;
    }
    const QString localPath = it->localPath;
    QString error;
    if (!writeWholeFile(localPath, reply->readAll(), &error)) {
        KV_TRACE(kLogSource, "KvDownLoadNetwork::finishedSlot") << "**" << error << "**";
        dropEntry(reply, "cannot write the file");
        return;
    }
    // Removed directly rather than through dropEntry, which would emit downloadFailed.
    m_entries.remove(reply);
    stopTimerWhenIdle();
    emit downloadFinish(localPath);
}

void KvDownLoadNetwork::slotDownLoadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    Q_UNUSED(bytesTotal)
    const auto it = m_entries.find(qobject_cast<QNetworkReply *>(sender()));
    if (it != m_entries.end())
        it->current = bytesReceived;
}

void KvDownLoadNetwork::slotTimeout()
{
    QStringList stalledPaths;
    QList<QNetworkReply *> stalledReplies;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Example: with previous 500 and current 500 at a tick, the download has stalled. A fresh
        // download with previous -1 survives its first tick even at 0 bytes, and its previous
        // becomes 0.
        if (it->current == it->previous) {
            stalledPaths.append(it->localPath);
            stalledReplies.append(it.key());
            it = m_entries.erase(it);
        } else {
            it->previous = it->current;
            ++it;
        }
    }
    stopTimerWhenIdle();
    // All bookkeeping is done before anyone hears of it: a listener may start or drop downloads.
    for (QNetworkReply *reply : stalledReplies) {
        // Deleting the replies inside the loop above would leave the map half updated. So they are
        // collected and deleted only after every entry is settled.
        reply->disconnect(this);
        delete reply; // aborts the transfer without any signal
    }
    for (const QString &path : stalledPaths) {
        KV_TRACE(kLogSource, "KvDownLoadNetwork::slotTimeout") << "** no progress **" << path << "**";
        emit downloadFailed(path);
    }
}
