#include "caches/KvLogoManagerment.h"

#include "caches/KvCacheFilesManagerment.h"
#include "KvDownLoadNetwork.h"
#include "state/KvSettings.h"

#include <QFile>

KvLogoManagerment::KvLogoManagerment()
    : m_download(new KvDownLoadNetwork(this))
{
    connect(m_download, &KvDownLoadNetwork::downloadFinish, this, &KvLogoManagerment::slotNetworkDownLoadFinish);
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

QString KvLogoManagerment::storageUrl(const QString &relativePath)
{
    QString relative = relativePath;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return KvSettings::instance().downloadAddress + QLatin1Char('/') + relative;
}

QString KvLogoManagerment::localPath(const QString &relativePath) const
{
    if (relativePath.isEmpty())
        return {};
    return KvCacheFilesManagerment::downloadedFilePath(storageUrl(relativePath));
}

bool KvLogoManagerment::image(const QString &relativePath, Callback callback, QObject *context)
{
    const QString local = localPath(relativePath);
    if (local.isEmpty())
        return false;
    if (QFile::exists(local))
        return true;
    m_callbacks[local].append(Waiting{std::move(callback), QPointer<QObject>(context), context != nullptr});
    m_download->download(storageUrl(relativePath), local);
    return false;
}

void KvLogoManagerment::slotNetworkDownLoadFinish(QString loaclPath)
{
    // Taken out first: a callback may ask for more pictures.
    const QList<Waiting> waiting = m_callbacks.take(loaclPath);
    for (const Waiting &entry : waiting) {
        if (entry.hasContext && !entry.context)
            continue;
        if (entry.callback)
            entry.callback(loaclPath);
    }
}
