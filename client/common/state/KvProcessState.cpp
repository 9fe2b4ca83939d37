/*
 * Brings every process-wide object back to its start state in one call, so each test case sees
 * what a fresh run would. The singletons are reset through their instance(), the caches through
 * their own static test resets.
 */
#include "state/KvProcessState.h"

#include "state/KvConferenceState.h"
#include "caches/KvBackgroundCache.h"
#include "caches/KvCacheFilesManagerment.h"
#include "state/KvDirectoryLists.h"
#include "caches/KvLogoManagerment.h"
#include "state/KvMeetingLists.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "web/KvWebPageNotices.h"
#include "web/KvWebRequests.h"

void KvProcessState::resetForTests()
{
    KvSettings::instance().reset();
    KvSession::instance().reset();
    KvMeetingLists::instance().reset();
    KvDirectoryLists::instance().reset();
    KvNavigationState::instance().reset();
    KvConferenceState::instance().reset();
    KvWebRequests::instance().reset();
    // The web-page notices get no reset call; installing a null object takes their place.
    KvWebPageNotices::install(nullptr);
    // These three caches are reset through static functions, not through an instance().
    KvBackgroundCache::resetForTests();
    KvCacheFilesManagerment::resetForTests();
    KvLogoManagerment::resetForTests();
}
