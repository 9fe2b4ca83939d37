/*
 * Provides a shared default KvSessionCaches whose directory-cache hooks do nothing and whose
 * userPicture() returns an empty string without calling the callback.
 */
#include "KvSessionCaches.h"

namespace {
class KvStandardCaches final : public KvSessionCaches
{
public:
    void startDirectoryCache() override {}
    void rearmDirectoryCache() override {}
    QString userPicture(const QString &, const QString &, std::function<void(const QString &)>) override
    {
        return QString();
    }
};
} // namespace

KvSessionCaches &KvSessionCaches::standard()
{
    static KvStandardCaches caches;
    return caches;
}
