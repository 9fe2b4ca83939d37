#include "session/KvSessionCaches.h"

#include "caches/KvBackgroundCache.h"
#include "caches/KvLogoManagerment.h"

namespace {
class KvStandardCaches final : public KvSessionCaches
{
public:
    void startDirectoryCache() override { KvBackgroundCache::instance()->requestCache(); }
    void rearmDirectoryCache() override { KvBackgroundCache::instance()->setEnabled(true); }
    QString userPicture(const QString &userId, const QString &iconUrl,
                        std::function<void(const QString &)> ready, QObject *context) override
    {
        Q_UNUSED(userId)
        KvLogoManagerment *pictures = KvLogoManagerment::instance();
        return pictures->image(iconUrl, std::move(ready), context) ? pictures->localPath(iconUrl) : QString();
    }
};
} // namespace

KvSessionCaches &KvSessionCaches::standard()
{
    static KvStandardCaches caches;
    return caches;
}
