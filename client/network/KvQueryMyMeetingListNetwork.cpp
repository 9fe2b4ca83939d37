/*
 * Builds a one-page request for the user's conference list and, on an accepted answer, rebuilds
 * KvMeetingLists::myMeetings from it. send() fixes the query mode and sort order and hands the
 * indented JSON to the endpoint base. storeAnswer() turns the answer's entries into ConferenceInfo
 * objects and returns the success text. answerLock() names the lock that storeAnswer() works
 * under.
 */
#include "KvQueryMyMeetingListNetwork.h"

#include "state/KvMeetingLists.h"

#include <QJsonArray>

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvQueryMyMeetingListNetwork";
} // namespace

KvQueryMyMeetingListNetwork::KvQueryMyMeetingListNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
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
    sendBody(type, indentedJson(object));
}

QString KvQueryMyMeetingListNetwork::storeAnswer(const QJsonObject &answer)
{
    const QJsonObject data = answer.value(QLatin1String("data")).toObject();
    const int totalCount = data.value(QLatin1String("totalCount")).toInt();
    KvMeetingLists &lists = KvMeetingLists::instance();
    // Cleared before the count is checked. A missing, zero or negative totalCount therefore leaves
    // the list empty, even when data.data holds entries; a totalCount of 0 with three entries
    // stores none.
    lists.myMeetings.clear();
    if (totalCount > 0) {
        const QJsonArray meetings = data.value(QLatin1String("data")).toArray();
        for (const QJsonValue &meeting : meetings)
            lists.myMeetings.push_back(std::make_unique<ConferenceInfo>(ConferenceInfo::fromJson(meeting.toObject())));
    }
    return QString::fromLatin1(kSuccessText);
}

QRecursiveMutex *KvQueryMyMeetingListNetwork::answerLock()
{
    return &KvMeetingLists::instance().myMeetingsLock;
}
