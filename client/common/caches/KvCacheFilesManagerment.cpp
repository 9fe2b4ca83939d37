#include "caches/KvCacheFilesManagerment.h"

#include "KvDownLoadNetwork.h"
#include "KvLogHandler.h"
#include "config/KvSysConfig.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent>

namespace {
constexpr const char *kLogSource = "common\\KvCacheFilesManagerment";
constexpr const char *kImagesFolder = "/images/";
constexpr const char *kUserPictureSuffix = ".png";


// Filing tasks run one at a time: two of them for the same picture (a list replaced while the
// first still runs) would otherwise remove and rename the same files under each other.
QMutex s_filingMutex;

// A name that stays inside the cache folder on every platform.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}

QByteArray md5Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

bool sameContents(const QString &a, const QString &b)
{
    const QByteArray digestA = md5Of(a);
    return !digestA.isEmpty() && digestA == md5Of(b);
}

// Replaces target by a copy of source, unless it already holds the same bytes.
void copyInto(const QString &target, const QString &source)
{
    if (QFile::exists(target)) {
        if (sameContents(target, source))
            return;
        QFile::remove(target);
    }
    if (!QFile::copy(source, target))
        KV_TRACE(kLogSource, "KvCacheFilesManagerment::fileUserPictures") << "** cannot copy **" << source << target;
}

// The filing step itself; s_filingMutex is held.
void fileLocked(const QString &userPicture, const QString &downloaded)
{
    // A storage file named like the user picture is already in place: discarding it as a
    // "duplicate" would delete the picture itself.
    if (QFileInfo(userPicture) == QFileInfo(downloaded))
        return;
    const bool haveDownload = QFile::exists(downloaded);
    if (haveDownload && QFile::exists(userPicture)) {
        if (sameContents(userPicture, downloaded)) {
            QFile::remove(downloaded);
            return;
        }
        QFile::remove(userPicture);
    }
    if (haveDownload && !QFile::rename(downloaded, userPicture))
        KV_TRACE(kLogSource, "KvCacheFilesManagerment::fileUserPicture") << "** cannot rename **" << downloaded << userPicture;
}

} // namespace

KvCacheFilesManagerment::KvCacheFilesManagerment()
    : m_download(new KvDownLoadNetwork(this))
{
    connect(m_download, &KvDownLoadNetwork::downloadFinish, this, &KvCacheFilesManagerment::slotNetworkDownLoadFinish);
    connect(m_download, &KvDownLoadNetwork::downloadFailed, this, &KvCacheFilesManagerment::slotNetworkDownLoadFailed);
}

KvCacheFilesManagerment::~KvCacheFilesManagerment()
{
    reset();
}

KvCacheFilesManagerment *KvCacheFilesManagerment::instance()
{
    return KvProcessWide<KvCacheFilesManagerment>::instance();
}

void KvCacheFilesManagerment::resetForTests()
{
    if (KvCacheFilesManagerment *made = KvProcessWide<KvCacheFilesManagerment>::existing())
        made->reset();
}

void KvCacheFilesManagerment::reset()
{
    m_download->abortAll();
    m_queue.clear();
    m_userPictures.clear();
    m_pending.clear();
    for (QFutureWatcher<QStringList> *watcher : qAsConst(m_watchers)) {
        watcher->disconnect(this);
        watcher->waitForFinished();
        delete watcher;
    }
    m_watchers.clear();
    m_filing.clear();
}

QString KvCacheFilesManagerment::imagesDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1String(kImagesFolder);
}

QString KvCacheFilesManagerment::userPicturePath(const QString &userId)
{
    if (!isPlainFileName(userId))
        return {};
    return imagesDirectory() + userId + QLatin1String(kUserPictureSuffix);
}

QString KvCacheFilesManagerment::downloadedFilePath(const QString &url)
{
    const QString name = QUrl(url, QUrl::TolerantMode).fileName(QUrl::FullyDecoded);
    if (!isPlainFileName(name))
        return {};
    return imagesDirectory() + name;
}

QString KvCacheFilesManagerment::fileUserPicture(const QString &userPicture, const QString &downloaded)
{
    QMutexLocker lock(&s_filingMutex);
    fileLocked(userPicture, downloaded);
    return userPicture;
}

QStringList KvCacheFilesManagerment::fileUserPictures(const QStringList &userPictures, const QString &downloaded)
{
    if (userPictures.isEmpty())
        return userPictures;
    // The one that takes the file itself goes last; a picture that is the download itself is that one.
    QStringList order = userPictures;
    for (int i = 0; i < order.size(); ++i) {
        if (QFileInfo(order.at(i)) == QFileInfo(downloaded)) {
            order.move(i, order.size() - 1);
            break;
        }
    }
    QMutexLocker lock(&s_filingMutex);
    if (QFile::exists(downloaded)) {
        for (int i = 0; i + 1 < order.size(); ++i)
            copyInto(order.at(i), downloaded);
    }
    fileLocked(order.constLast(), downloaded);
    return userPictures;
}

void KvCacheFilesManagerment::slotSetDownLoadList(QMap<QString, QString> fileHash)
{
    m_queue.clear();
    m_userPictures.clear();
    for (auto it = fileHash.cbegin(); it != fileHash.cend(); ++it) {
        const QString &url = it.value();
        if (url.isEmpty())
            continue;
        const QString userPicture = userPicturePath(it.key());
        if (userPicture.isEmpty() || downloadedFilePath(url).isEmpty()) {
            KV_TRACE(kLogSource, "KvCacheFilesManagerment::slotSetDownLoadList") << "** skipped **" << it.key() << url;
            continue;
        }
        m_userPictures.insert(userPicture, url);
        if (!m_queue.contains(url))
            m_queue.append(url);
    }
    startNext();
}

void KvCacheFilesManagerment::startNext()
{
    // The pictures' folder lies inside it: it must not come into being readable by everybody.
    if (!m_queue.isEmpty())
        KvSysConfig::ensureUserDataDirectory();
    for (int i = 0; i < m_queue.size() && m_pending.size() < kParallelDownloads;) {
        const QString url = m_queue.at(i);
        const QString downloaded = downloadedFilePath(url);
        // Another picture with the same file name is still on its way or being filed: later.
        if (m_pending.contains(downloaded) || m_filing.contains(downloaded)) {
            ++i;
            continue;
        }
        m_queue.removeAt(i);
        m_pending.insert(downloaded, url);
        m_download->download(url, downloaded);
    }
}

void KvCacheFilesManagerment::slotNetworkDownLoadFinish(QString loaclPath)
{
    const auto pending = m_pending.find(loaclPath);
    if (pending == m_pending.end())
        return;
    const QString url = pending.value();
    m_pending.erase(pending);
    // The queue may hold the same URL again (a newer list): this download serves it.
    m_queue.removeAll(url);

    QStringList users;
    for (auto it = m_userPictures.cbegin(); it != m_userPictures.cend(); ++it) {
        if (it.value() == url)
            users.append(it.key());
    }
    if (!users.isEmpty()) {
        m_filing.insert(loaclPath);
        auto *watcher = new QFutureWatcher<QStringList>(this);
        m_watchers.append(watcher);
        connect(watcher, &QFutureWatcher<QStringList>::finished, this,
                [this, loaclPath, watcher] { filingDone(loaclPath, watcher); });
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &KvCacheFilesManagerment::fileUserPictures,
                                             users, loaclPath));
    }
    startNext();
}

void KvCacheFilesManagerment::slotNetworkDownLoadFailed(QString loaclPath)
{
    const auto pending = m_pending.find(loaclPath);
    if (pending == m_pending.end())
        return;
    const QString url = pending.value();
    m_pending.erase(pending);
    // Collected first: a receiver may hand over a new list.
    QStringList users;
    for (auto it = m_userPictures.cbegin(); it != m_userPictures.cend(); ++it) {
        if (it.value() == url)
            users.append(it.key());
    }
    for (const QString &user : qAsConst(users))
        emit cacheFailed(user);
    startNext();
}

void KvCacheFilesManagerment::filingDone(const QString &downloaded, QFutureWatcher<QStringList> *watcher)
{
    m_watchers.removeOne(watcher);
    watcher->deleteLater();
    m_filing.remove(downloaded);
    const QStringList users = watcher->result();
    for (const QString &user : users) {
        if (QFile::exists(user))
            emit cacheFinish(user);
    }
    startNext();
}
