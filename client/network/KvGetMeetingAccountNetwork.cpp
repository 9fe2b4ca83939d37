#include "KvGetMeetingAccountNetwork.h"

#include "state/KvMeetingLists.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvGetMeetingAccountNetwork";
} // namespace

KvGetMeetingAccountNetwork::KvGetMeetingAccountNetwork(QObject *parent)
    : KvNetwork(parent)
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
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvGetMeetingAccountNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvGetMeetingAccountNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    auto &accounts = KvMeetingLists::instance().meetingAccounts;
    if (!list.isEmpty())
        accounts.clear();
    KvSession &session = KvSession::instance();
    for (const QJsonValue &entry : list) {
        MeetingAccountVo account = MeetingAccountVo::fromJson(entry.toObject());
        if (session.currentUser && account.userId == session.currentUser->id)
            session.currentUser->meetingAccountVo = account;
        else
            accounts.push_back(std::make_unique<MeetingAccountVo>(account));
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvGetMeetingAccountNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
