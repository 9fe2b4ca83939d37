#pragma once

#include "KvNetwork.h"

#include <QHash>
#include <QNetworkReply>
#include <QString>
#include <QTimer>

// Fetches files from the object storage into local paths: a plain GET without the backend's
// headers (no token leaves for the storage), certificates checked like every backend request.
//
// A finished download is written whole to its local path (created with its folders, replaced
// atomically, readable by the owner only) and reported by downloadFinish(localPath). A download that fails, answers with an
// HTTP error status, grows past KvNetwork::answerSizeLimit(), cannot be written, or makes no progress for a whole stall interval is dropped
// and reported by downloadFailed(localPath); no retry. A new download always gets at least one full
// interval before it can count as stalled, so a download is dropped after one to two intervals
// without progress. GUI thread only.
class KvDownLoadNetwork final : public KvNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDownLoadNetwork)

public:
    static constexpr int kDefaultStallIntervalMs = 30000;

    explicit KvDownLoadNetwork(QObject *parent = nullptr);
    ~KvDownLoadNetwork() override;

    void download(const QString &url, const QString &localPath);
    // Drops every running download without reporting it.
    void abortAll();
    int runningCount() const { return int(m_entries.size()); }

    // The stall check interval of downloads started from now on. Tests shorten it; 0 or less
    // restores the default.
    static void setStallInterval(int milliseconds);
    static int stallInterval();

signals:
    void downloadFinish(QString localPath);
    void downloadFailed(QString localPath);

private slots:
    void slotReplyError(QNetworkReply::NetworkError code);
    void finishedSlot(QNetworkReply *reply) override;
    void slotDownLoadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void slotTimeout();

private:
    struct Entry {
        QString localPath;
        qint64 previous = -1; // -1 until the first check: a fresh download is never stalled yet
        qint64 current = 0;
    };

    // Forgets the reply's entry and reports it failed; false when it had none.
    bool dropEntry(QNetworkReply *reply, const char *reason);
    void stopTimerWhenIdle();

    QTimer m_timer;
    QHash<QNetworkReply *, Entry> m_entries;
};
