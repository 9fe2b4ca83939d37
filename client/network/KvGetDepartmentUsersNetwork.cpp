#include "KvGetDepartmentUsersNetwork.h"

#include "KvSettings.h"
#include "KvDirectoryLists.h"

#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvGetDepartmentUsersNetwork";
} // namespace

KvGetDepartmentUsersNetwork::KvGetDepartmentUsersNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvGetDepartmentUsersNetwork *KvGetDepartmentUsersNetwork::instance()
{
    return sharedInstance<KvGetDepartmentUsersNetwork>();
}

void KvGetDepartmentUsersNetwork::send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name)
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

void KvGetDepartmentUsersNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvGetDepartmentUsersNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    auto &target = KvDirectoryLists::instance().departments;
    target.clear();
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    for (const QJsonValue &entry : list)
        target.push_back(DepartmentInfo::fromJson(entry.toObject(), DepartmentInfo::Kind::Department));
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvGetDepartmentUsersNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
