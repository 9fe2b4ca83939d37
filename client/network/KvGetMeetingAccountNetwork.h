#pragma once

#include "KvEndpointNetwork.h"

// Fetches the company's meeting accounts: the current user's own replaces its meeting account,
// the others replace KvMeetingLists::meetingAccounts (an empty list leaves them as they were).
class KvGetMeetingAccountNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetMeetingAccountNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/listMeetingAccountByUserId.do";
    static constexpr const char *kSuccessText = "Meeting account requst successed.";

    explicit KvGetMeetingAccountNetwork(QObject *parent = nullptr);
    static KvGetMeetingAccountNetwork *instance();
    // query: a JSON text (e.g. {"needself": 1}), sent re-serialised; empty sends "{}".
    void send(RequestType type, const QString &query);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
};
