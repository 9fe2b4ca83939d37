/*
 * Requests meeting accounts with an optional JSON query, and splits the answer's list between the
 * signed-in user and the shared account list.
 */
#include "KvGetMeetingAccountNetwork.h"

#include "state/KvMeetingLists.h"
#include "state/KvSession.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvGetMeetingAccountNetwork";
} // namespace

KvGetMeetingAccountNetwork::KvGetMeetingAccountNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvGetMeetingAccountNetwork *KvGetMeetingAccountNetwork::instance()
{
    return sharedInstance<KvGetMeetingAccountNetwork>();
}

void KvGetMeetingAccountNetwork::send(RequestType type, const QString &query)
{
    QString body;
    if (!query.isEmpty())
        body = QString::fromUtf8(QJsonDocument::fromJson(query.toLatin1()).toJson(QJsonDocument::Indented));
    sendBody(type, body);
}

QString KvGetMeetingAccountNetwork::storeAnswer(const QJsonObject &answer)
{
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    auto &accounts = KvMeetingLists::instance().meetingAccounts;
    // An absent or non-array "list" member also counts as empty here.
    if (!list.isEmpty())
        accounts.clear();
    KvSession &session = KvSession::instance();
    for (const QJsonValue &entry : list) {
        MeetingAccountVo account = MeetingAccountVo::fromJson(entry.toObject());
        // With no signed-in user every entry goes to the shared list; with one, the entry whose
        // userId matches replaces that user's meetingAccountVo instead of being listed.
        if (session.currentUser() && account.userId == session.currentUser()->id)
            session.currentUser()->meetingAccountVo = account;
        else
            accounts.push_back(std::make_unique<MeetingAccountVo>(account));
    }
    return QString::fromLatin1(kSuccessText);
}
