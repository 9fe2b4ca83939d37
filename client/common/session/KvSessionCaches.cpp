/*
 * Supplies the standard picture caches as one function-local static behind the KvSessionCaches
 * interface. Directory caching is forwarded to KvBackgroundCache, and the user's picture is looked
 * up first among the prefetched files, then through KvLogoManagerment.
 */
#include "session/KvSessionCaches.h"

#include "caches/KvBackgroundCache.h"
#include "caches/KvCacheFilesManagerment.h"
#include "caches/KvLogoManagerment.h"

#include <QFileInfo>

namespace {
class KvStandardCaches final : public KvSessionCaches
{
public:
    void startDirectoryCache() override { KvBackgroundCache::instance()->requestCache(); }
    void rearmDirectoryCache() override { KvBackgroundCache::instance()->setEnabled(true); }
    QString userPicture(const QString &userId, const QString &iconUrl,
                        std::function<void(const QString &)> ready, QObject *context) override
    {
        // The directory prefetch may have filed this user's picture already.
        const QString prefetched = KvCacheFilesManagerment::userPicturePath(userId);
        // A prefetched path counts only when it names an existing file; otherwise the URL-based
        // cache is asked.
        if (!prefetched.isEmpty() && QFileInfo(prefetched).isFile())
            return prefetched;
        KvLogoManagerment *pictures = KvLogoManagerment::instance();
        // When image returns true, the local path for the URL is returned; otherwise the empty
        // text leaves the answer to ready.
        return pictures->image(iconUrl, std::move(ready), context) ? pictures->localPath(iconUrl) : QString();
    }
};
} // namespace

KvSessionCaches &KvSessionCaches::standard()
{
    static KvStandardCaches caches;
    return caches;
}
