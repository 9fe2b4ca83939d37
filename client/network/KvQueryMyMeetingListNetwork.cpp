#include "KvQueryMyMeetingListNetwork.h"

#include "state/KvMeetingLists.h"
#include "state/KvSettings.h"

#include <QJsonArray>
#include <QMutexLocker>

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvQueryMyMeetingListNetwork";
} // namespace

KvQueryMyMeetingListNetwork::KvQueryMyMeetingListNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvQueryMyMeetingListNetwork *KvQueryMyMeetingListNetwork::instance()
{
    return sharedInstance<KvQueryMyMeetingListNetwork>();
}

void KvQueryMyMeetingListNetwork::send(RequestType type, int pageIndex, int pageSize)
{
    QJsonObject object;
    object.insert(QStringLiteral("pageIndex"), pageIndex);
    object.insert(QStringLiteral("pageSize"), pageSize);
    object.insert(QStringLiteral("queryConfMode"), QStringLiteral("ALL"));
    object.insert(QStringLiteral("sortType"), QStringLiteral("ASC_StartTIME"));
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, indentedJson(object));
}

void KvQueryMyMeetingListNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvQueryMyMeetingListNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const int totalCount = data.value(QLatin1String("totalCount")).toInt();
    KvMeetingLists &lists = KvMeetingLists::instance();
    QMutexLocker lock(&lists.myMeetingsLock);
    lists.myMeetings.clear();
    if (totalCount > 0) {
        const QJsonArray meetings = data.value(QLatin1String("data")).toArray();
        for (const QJsonValue &meeting : meetings)
            lists.myMeetings.push_back(std::make_unique<ConferenceInfo>(ConferenceInfo::fromJson(meeting.toObject())));
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvQueryMyMeetingListNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
