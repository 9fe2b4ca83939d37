/*
 * Keeps the process-wide notices object. Until one is installed it falls back to a static object
 * that does nothing, so instance() never yields null.
 */
#include "web/KvWebNotices.h"

namespace {
class KvNoWebNotices final : public KvWebNotices
{
public:
    void sendStatusNotice(int) override {}
};

KvNoWebNotices s_none;
KvWebNotices *s_installed = &s_none;
} // namespace

KvWebNotices &KvWebNotices::instance()
{
    return *s_installed;
}

void KvWebNotices::install(KvWebNotices *notices)
{
    s_installed = notices ? notices : &s_none;
}
