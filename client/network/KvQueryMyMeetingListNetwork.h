#pragma once

#include "KvEndpointNetwork.h"

// Fetches the user's conferences into KvMeetingLists::myMeetings. The list is replaced and the
// success signal emitted while myMeetingsLock is held, so a directly connected reader sees exactly
// this answer.
class KvQueryMyMeetingListNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvQueryMyMeetingListNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/engineMeeting/list.do";
    static constexpr const char *kSuccessText = "Query my meeting list successed.";
    // The whole list comes in one page.
    static constexpr int kPageIndex = 1;
    static constexpr int kPageSize = 1000;

    explicit KvQueryMyMeetingListNetwork(QObject *parent = nullptr);
    static KvQueryMyMeetingListNetwork *instance();
    void send(RequestType type, int pageIndex = kPageIndex, int pageSize = kPageSize);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
    // The list is replaced and announced under myMeetingsLock.
    QRecursiveMutex *answerLock() override;
};
