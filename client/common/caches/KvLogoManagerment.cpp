/*
 * Resolves a picture name to its cache file through KvPictureAddress and the picture cache's
 * file-name rule, downloads it when missing and keeps callbacks per local path until a download
 * finishes. A failure only emits pictureFailed, and only for paths that callbacks wait for. The
 * callbacks stay registered, so the next finished download of that path calls them.
 */
#include "caches/KvLogoManagerment.h"

#include "caches/KvCacheFilesManagerment.h"
#include "caches/KvPictureAddress.h"
#include "KvDownLoadNetwork.h"
#include "config/KvSysConfig.h"

#include <QFile>

KvLogoManagerment::KvLogoManagerment()
    : m_download(new KvDownLoadNetwork(this))
{
    connect(m_download, &KvDownLoadNetwork::downloadFinish, this, &KvLogoManagerment::slotNetworkDownLoadFinish);
    connect(m_download, &KvDownLoadNetwork::downloadFailed, this, [this](const QString &local) {
        if (m_callbacks.contains(local))
            emit pictureFailed(local);
    });
}

KvLogoManagerment::~KvLogoManagerment() = default;

KvLogoManagerment *KvLogoManagerment::instance()
{
    return KvProcessWide<KvLogoManagerment>::instance();
}

void KvLogoManagerment::resetForTests()
{
    if (KvLogoManagerment *made = KvProcessWide<KvLogoManagerment>::existing())
        made->reset();
}

void KvLogoManagerment::reset()
{
    m_download->abortAll();
    m_callbacks.clear();
}

QString KvLogoManagerment::localPath(const QString &name) const
{
    if (name.isEmpty())
        return {};
    // Uses the same file-name rule as the user-picture cache, so both caches put a given URL's
    // picture into the same file.
    return KvCacheFilesManagerment::downloadedFilePath(KvPictureAddress::resolve(name));
}

bool KvLogoManagerment::image(const QString &name, Callback callback, QObject *context)
{
    const QString local = localPath(name);
    if (local.isEmpty())
        return false;
    if (QFile::exists(local))
        return true;
    m_callbacks[local].append(Waiting{std::move(callback), QPointer<QObject>(context), context != nullptr});
    // The pictures' folder lies inside it: it must not come into being readable by everybody.
    KvSysConfig::ensureUserDataDirectory();
    m_download->download(KvPictureAddress::resolve(name), local);
    return false;
}

void KvLogoManagerment::slotNetworkDownLoadFinish(QString loaclPath)
{
    // Taken out first: a callback may ask for more pictures.
    const QList<Waiting> waiting = m_callbacks.take(loaclPath);
    for (const Waiting &entry : waiting) {
        // Callbacks whose context object was destroyed are skipped; a callback given no context is
        // always called.
        if (entry.hasContext && !entry.context)
            continue;
        if (entry.callback)
            entry.callback(loaclPath);
    }
}
