#include "KvGetMeetingGroupUserNetwork.h"

#include "KvSettings.h"
#include "KvDirectoryLists.h"

#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvGetMeetingGroupUserNetwork";
} // namespace

KvGetMeetingGroupUserNetwork::KvGetMeetingGroupUserNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvGetMeetingGroupUserNetwork *KvGetMeetingGroupUserNetwork::instance()
{
    return sharedInstance<KvGetMeetingGroupUserNetwork>();
}

void KvGetMeetingGroupUserNetwork::send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name)
{
    QJsonObject object;
    object.insert(QStringLiteral("dataType"), dataType);
    object.insert(QStringLiteral("pageNo"), pageNo);
    object.insert(QStringLiteral("pageSize"), pageSize);
    if (!name.isEmpty())
        object.insert(QStringLiteral("name"), name);
    const QString body = indentedJson(object);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvGetMeetingGroupUserNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvGetMeetingGroupUserNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    auto &target = KvDirectoryLists::instance().meetingGroups;
    target.clear();
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    for (const QJsonValue &entry : list)
        target.push_back(DepartmentInfo::fromJson(entry.toObject(), DepartmentInfo::Kind::Group));
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvGetMeetingGroupUserNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
