/*
 * Counts every directory request it sends, and each answer, success or failure, counts down
 * through answerArrived(). Before counting down, success slots gather the users that
 * KvDirectoryLists now holds into the id-to-URL map. When the count reaches zero and the map is
 * not empty, the map is emitted, and the constructor wires that signal straight to the picture
 * cache's download list. reset() swaps in fresh request objects before zeroing the count, so a
 * late answer of the old run cannot count down the new one.
 */
#include "caches/KvBackgroundCache.h"

#include "caches/KvPictureAddress.h"

#include "caches/KvCacheFilesManagerment.h"
#include "state/KvDirectoryLists.h"
#include "KvGetDepartmentUsersNetwork.h"
#include "KvGetMeetingGroupUserNetwork.h"
#include "KvGetRelationUsersNetwork.h"
#include "KvLogHandler.h"
#include "state/KvSession.h"


namespace {
constexpr const char *kLogSource = "common\\KvBackgroundCache";


// False when no user is signed in; otherwise compares the certification with the personal-account
// constant.
bool isPersonalAccount()
{
    const auto &user = KvSession::instance().currentUser();
    return user && user->certification == QLatin1String(UserInfo::kCertificationPersonal);
}
} // namespace

KvBackgroundCache::KvBackgroundCache()
    : m_cacheFiles(KvCacheFilesManagerment::instance())
{
    makeRequests();
    // Each emission replaces the picture cache's whole wish list; the picture cache's cacheFinish
    // is forwarded as this object's own signal.
    connect(this, &KvBackgroundCache::requestCach, m_cacheFiles, &KvCacheFilesManagerment::slotSetDownLoadList);
    connect(m_cacheFiles, &KvCacheFilesManagerment::cacheFinish, this, &KvBackgroundCache::cacheFinish);
}

KvBackgroundCache::~KvBackgroundCache() = default;

KvBackgroundCache *KvBackgroundCache::instance()
{
    return KvProcessWide<KvBackgroundCache>::instance();
}

void KvBackgroundCache::resetForTests()
{
    if (KvBackgroundCache *made = KvProcessWide<KvBackgroundCache>::existing())
        made->reset();
}

void KvBackgroundCache::reset()
{
    makeRequests();
    m_enabled = true;
    m_pendingAnswers = 0;
    m_pictureUrls.clear();
}

void KvBackgroundCache::makeRequests()
{
    // Fresh objects: answers to the old ones go with them.
    m_departmentUsers = std::make_unique<KvGetDepartmentUsersNetwork>();
    m_relationUsers = std::make_unique<KvGetRelationUsersNetwork>();
    m_groupUsers = std::make_unique<KvGetMeetingGroupUserNetwork>();
    connect(m_departmentUsers.get(), &KvNetwork::requstSuccessSig, this, &KvBackgroundCache::slotGetDepartmentUsersSuccess);
    connect(m_departmentUsers.get(), &KvNetwork::requstFailedSig, this, &KvBackgroundCache::slotGetDepartmentUsersFailed);
    connect(m_relationUsers.get(), &KvNetwork::requstSuccessSig, this, &KvBackgroundCache::slotGetRelationUsersSuccess);
    connect(m_relationUsers.get(), &KvNetwork::requstFailedSig, this, &KvBackgroundCache::slotGetRelationUsersFailed);
    connect(m_groupUsers.get(), &KvNetwork::requstSuccessSig, this, &KvBackgroundCache::slotGetGroupUserSuccess);
    connect(m_groupUsers.get(), &KvNetwork::requstFailedSig, this, &KvBackgroundCache::slotGetGroupUserFailed);
}

void KvBackgroundCache::requestCache()
{
    if (!m_enabled)
        return;
    const QString dataType = QString::fromLatin1(kDataType);
    m_groupUsers->send(KvNetwork::Post, kPageNo, kPageSize, dataType, QString());
    // One per request sent: a company account waits for three answers, a personal one for two.
    ++m_pendingAnswers;
    // A personal account has no department directory.
    if (!isPersonalAccount()) {
        m_departmentUsers->send(KvNetwork::Post, kPageNo, kPageSize, dataType, QString());
        ++m_pendingAnswers;
    }
    m_relationUsers->send(KvNetwork::Post, kPageNo, kPageSize, dataType, QString());
    ++m_pendingAnswers;
}

void KvBackgroundCache::collect(const QString &userId, const QString &icon)
{
    // Entries lacking an id or an icon are skipped; a user listed in several directories keeps the
    // URL collected last.
    if (!userId.isEmpty() && !icon.isEmpty())
        m_pictureUrls.insert(userId, KvPictureAddress::resolve(icon));
}

void KvBackgroundCache::answerArrived()
{
    if (m_pendingAnswers > 0)
        --m_pendingAnswers;
    // Example: three requests sent, the third answer brings the count to 0 and the map goes out;
    // if every request failed and the map is empty, nothing is emitted. The map is not cleared, so
    // a later round sends earlier users again.
    if (m_pendingAnswers == 0 && !m_pictureUrls.isEmpty()) {
        KV_TRACE(kLogSource, "KvBackgroundCache::answerArrived") << "**" << m_pictureUrls.size() << "pictures **";
        emit requestCach(m_pictureUrls);
    }
}

void KvBackgroundCache::slotGetDepartmentUsersSuccess(QString response)
{
    Q_UNUSED(response)
    for (const auto &department : KvDirectoryLists::instance().departments) {
        for (const auto &user : department->users)
            collect(user->id, user->icon);
    }
    answerArrived();
}

void KvBackgroundCache::slotGetDepartmentUsersFailed(QString response)
{
    Q_UNUSED(response)
    answerArrived();
}

void KvBackgroundCache::slotGetRelationUsersSuccess(QString response)
{
    Q_UNUSED(response)
    for (const auto &user : KvDirectoryLists::instance().relationUsers)
        collect(user->id, user->icon);
    answerArrived();
}

void KvBackgroundCache::slotGetRelationUsersFailed(QString response)
{
    Q_UNUSED(response)
    answerArrived();
}

void KvBackgroundCache::slotGetGroupUserSuccess(QString response)
{
    Q_UNUSED(response)
    for (const auto &group : KvDirectoryLists::instance().meetingGroups) {
        for (const auto &user : group->users)
            collect(user->id, user->icon);
    }
    answerArrived();
}

void KvBackgroundCache::slotGetGroupUserFailed(QString response)
{
    Q_UNUSED(response)
    answerArrived();
}
