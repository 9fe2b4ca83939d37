#pragma once

#include "state/KvProcessWide.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

template <typename T>
class QFutureWatcher;
class KvDownLoadNetwork;

// Keeps the user pictures of the whole directory in the images cache: "<images>/<user id>.png",
// the picture exactly as the storage served it.
//
// slotSetDownLoadList() replaces the wish list (user id -> picture URL). Each distinct URL is
// downloaded once into "<images>/<URL file name>", at most kParallelDownloads at a time; every
// finished, failed or stalled download lets the next queued one start. A finished download is filed
// on the global thread pool for every user who has that URL (fileUserPicture()); cacheFinish(path)
// then reports each user picture in place; cacheFailed(path) reports each user picture whose
// download failed (a person chip stops waiting for it). Filing tasks never overlap, and no download writes a file
// that is still being filed. Ids and URLs that would name a file outside the cache are skipped.
// GUI thread only, apart from the filing tasks.
class KvCacheFilesManagerment final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvCacheFilesManagerment)
    friend class KvProcessWide<KvCacheFilesManagerment>;

public:
    static constexpr int kParallelDownloads = 6;

    // Made on first use, without a parent; destroyed when the application object goes.
    static KvCacheFilesManagerment *instance();

    // The images cache folder, with a trailing "/".
    static QString imagesDirectory();
    // "<images>/<id>.png"; empty for an id that is no plain file name.
    static QString userPicturePath(const QString &userId);
    // "<images>/<fully decoded last path segment of url>"; empty when that is no plain file name.
    static QString downloadedFilePath(const QString &url);

    // The filing task: puts the downloaded file in place as the user picture. When both exist and
    // their MD5 digests are equal the download is discarded, else it replaces the picture; a missing
    // download changes nothing. Returns userPicture.
    static QString fileUserPicture(const QString &userPicture, const QString &downloaded);
    // Files one download for several users sharing its URL: all but one get a copy.
    static QStringList fileUserPictures(const QStringList &userPictures, const QString &downloaded);

    int runningCount() const { return int(m_pending.size()); }
    int queuedCount() const { return int(m_queue.size()); }

    // Drops the list and every running download, and waits for running filing tasks (tests).
    void reset();
    // reset() on the shared object, if it was ever made.
    static void resetForTests();

signals:
    // Kept for code that would run the manager on a worker thread; the client emits neither.
    void startThread(QThread::Priority priority);
    void startThread();
    void cacheFinish(QString userPicturePath);
    void cacheFailed(QString userPicturePath);

public slots:
    void slotNetworkDownLoadFinish(QString loaclPath);
    void slotSetDownLoadList(QMap<QString, QString> fileHash);

private slots:
    void slotNetworkDownLoadFailed(QString loaclPath);

private:
    KvCacheFilesManagerment();
    ~KvCacheFilesManagerment() override;

    void startNext();
    void filingDone(const QString &downloaded, QFutureWatcher<QStringList> *watcher);

    KvDownLoadNetwork *m_download;
    QStringList m_queue;                   // distinct URLs still to fetch, in order
    QMap<QString, QString> m_userPictures; // user picture path -> picture URL
    QMap<QString, QString> m_pending;      // downloaded-file path -> URL being fetched into it
    QSet<QString> m_filing;                // downloaded-file paths a filing task still works on
    QList<QFutureWatcher<QStringList> *> m_watchers;
};
