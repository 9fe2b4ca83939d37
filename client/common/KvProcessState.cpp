/*
 * Returns the process-wide state objects and picture caches to their initial state for tests, in a
 * fixed order.
 */
#include "KvProcessState.h"

#include "KvConferenceState.h"
#include "KvBackgroundCache.h"
#include "KvCacheFilesManagerment.h"
#include "KvDirectoryLists.h"
#include "KvLogoManagerment.h"
#include "KvMeetingLists.h"
#include "KvNavigationState.h"
#include "KvSession.h"
#include "KvSettings.h"
#include "KvWebPageNotices.h"
#include "KvWebRequests.h"

void KvProcessState::resetForTests()
{
    KvSettings::instance().reset();
    KvSession::instance().reset();
    KvMeetingLists::instance().reset();
    KvDirectoryLists::instance().reset();
    KvNavigationState::instance().reset();
    KvConferenceState::instance().reset();
    KvWebRequests::instance().reset();
    KvWebPageNotices::install(nullptr);
    // These three reset only objects already created, so this call never makes them.
    KvBackgroundCache::resetForTests();
    KvCacheFilesManagerment::resetForTests();
    KvLogoManagerment::resetForTests();
}
