/*
 * Fetches single storage pictures on demand and calls back whoever waits for them. image() returns
 * true when the cached file exists; otherwise it files the callback under the local path and
 * starts a download, and slotNetworkDownLoadFinish() calls each callback whose context is still
 * alive. One shared object is created lazily by instance() and deleted by a post routine when the
 * application object is destroyed.
 */
#include "KvLogoManagerment.h"

#include "KvCacheFilesManagerment.h"
#include "KvDownLoadNetwork.h"
#include "KvSettings.h"

#include <QCoreApplication>
#include <QFile>

namespace {
KvLogoManagerment *s_instance = nullptr;
} // namespace

KvLogoManagerment::KvLogoManagerment()
    : m_download(new KvDownLoadNetwork(this))
{
    connect(m_download, &KvDownLoadNetwork::downloadFinish, this, &KvLogoManagerment::slotNetworkDownLoadFinish);
}

KvLogoManagerment::~KvLogoManagerment() = default;

KvLogoManagerment *KvLogoManagerment::instance()
{
    // The lambda runs once, on the first call, creating the object and registering its deletion;
    // after the post routine has run, instance() returns null.
    static KvLogoManagerment *const created = [] {
        s_instance = new KvLogoManagerment;
        qAddPostRoutine([] {
            delete s_instance;
            s_instance = nullptr;
        });
        return s_instance;
    }();
    Q_UNUSED(created)
    return s_instance;
}

void KvLogoManagerment::resetForTests()
{
    if (s_instance)
        s_instance->reset();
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
    // Leading slashes are stripped so exactly one separates base and path: "//logo.png" gives
    // downloadAddress + "/logo.png".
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
        // Skips callbacks whose context object has been destroyed; hasContext tells that apart
        // from a callback given no context, which is always called.
        if (entry.hasContext && !entry.context)
            continue;
        if (entry.callback)
            entry.callback(loaclPath);
    }
}
