#include "KvProcessState.h"

#include "KvBackgroundCache.h"
#include "KvCacheFilesManagerment.h"
#include "KvDirectoryLists.h"
#include "KvLogoManagerment.h"
#include "KvMeetingLists.h"
#include "KvSession.h"
#include "KvSettings.h"
#include "KvWebNotices.h"

void KvProcessState::resetForTests()
{
    KvSettings::instance().reset();
    KvSession::instance().reset();
    KvMeetingLists::instance().reset();
    KvDirectoryLists::instance().reset();
    KvWebNotices::install(nullptr);
    KvBackgroundCache::resetForTests();
    KvCacheFilesManagerment::resetForTests();
    KvLogoManagerment::resetForTests();
}
