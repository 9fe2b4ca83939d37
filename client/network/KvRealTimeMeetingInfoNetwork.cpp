#include "KvRealTimeMeetingInfoNetwork.h"

#include "state/KvSettings.h"
#include "state/KvMeetingLists.h"

#include <QJsonArray>
#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvRealTimeMeetingInfoNetwork";
} // namespace

KvRealTimeMeetingInfoNetwork::KvRealTimeMeetingInfoNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvRealTimeMeetingInfoNetwork *KvRealTimeMeetingInfoNetwork::instance()
{
    return sharedInstance<KvRealTimeMeetingInfoNetwork>();
}

void KvRealTimeMeetingInfoNetwork::send(RequestType type, const QString &conferenceId)
{
    QJsonObject object;
    object.insert(QStringLiteral("conferenceid"), conferenceId);
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvRealTimeMeetingInfoNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvRealTimeMeetingInfoNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    auto &attendees = KvMeetingLists::instance().realTimeAttendees;
    attendees.clear();
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    for (const QJsonValue &entry : list)
        attendees.push_back(std::make_unique<MeetingAccountVo>(MeetingAccountVo::fromJson(entry.toObject())));
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvRealTimeMeetingInfoNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
