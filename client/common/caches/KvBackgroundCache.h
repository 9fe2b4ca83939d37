#pragma once

#include "state/KvProcessWide.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class KvCacheFilesManagerment;
class KvGetDepartmentUsersNetwork;
class KvGetMeetingGroupUserNetwork;
class KvGetRelationUsersNetwork;

// After sign-in, fetches the three directories (groups, departments unless the user's account is
// personal, relations) with its own request objects, collects the picture URL of every listed
// user that has an id and an icon, and once every answer is in hands the whole collection to the
// picture cache (requestCach). A failed directory only leaves its users out. URLs accumulate over
// all requests of the run. GUI thread only.
class KvBackgroundCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvBackgroundCache)
    friend class KvProcessWide<KvBackgroundCache>;

public:
    static constexpr int kPageNo = 1;
    static constexpr int kPageSize = 1000;
    static constexpr const char *kDataType = "1";

    // Made on first use, without a parent; destroyed when the application object goes.
    static KvBackgroundCache *instance();

    // Sends the directory requests; does nothing while disabled.
    void requestCache();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int pendingAnswers() const { return m_pendingAnswers; }
    QMap<QString, QString> pictureUrls() const { return m_pictureUrls; }

    // Back to the state after construction, dropping answers still on their way (tests).
    void reset();
    // reset() on the shared object, if it was ever made.
    static void resetForTests();

signals:
    // Kept for code that would fill the cache on a worker thread; the client never emits it.
    void startCacheThread();
    // A user picture now in the cache (passed on from the picture cache).
    void cacheFinish(QString urlLoaclPath);
    void requestCach(QMap<QString, QString> pictureUrls);

private slots:
    void slotGetDepartmentUsersSuccess(QString response);
    void slotGetDepartmentUsersFailed(QString response);
    void slotGetRelationUsersSuccess(QString response);
    void slotGetRelationUsersFailed(QString response);
    void slotGetGroupUserSuccess(QString response);
    void slotGetGroupUserFailed(QString response);

private:
    KvBackgroundCache();
    ~KvBackgroundCache() override;

    void makeRequests();
    void collect(const QString &userId, const QString &icon);
    void answerArrived();

    std::unique_ptr<KvGetDepartmentUsersNetwork> m_departmentUsers;
    std::unique_ptr<KvGetRelationUsersNetwork> m_relationUsers;
    std::unique_ptr<KvGetMeetingGroupUserNetwork> m_groupUsers;
    KvCacheFilesManagerment *m_cacheFiles;
    bool m_enabled = true;
    int m_pendingAnswers = 0;
    QMap<QString, QString> m_pictureUrls; // user id -> picture URL
};
