#include "KvGetRelationUsersNetwork.h"

#include "KvSettings.h"
#include "KvDirectoryLists.h"

#include <QJsonArray>
#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvGetRelationUsersNetwork";
} // namespace

KvGetRelationUsersNetwork::KvGetRelationUsersNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

KvGetRelationUsersNetwork *KvGetRelationUsersNetwork::instance()
{
    return sharedInstance<KvGetRelationUsersNetwork>();
}

void KvGetRelationUsersNetwork::send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name)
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

void KvGetRelationUsersNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvGetRelationUsersNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    auto &users = KvDirectoryLists::instance().relationUsers;
    users.clear();
    const QJsonArray list = answer.value(QLatin1String("list")).toArray();
    for (const QJsonValue &entry : list) {
        auto user = std::make_unique<UserInfo>(UserInfo::fromJson(entry.toObject()));
        if (user->status == 0) // inactive accounts cannot be invited
            users.push_back(std::move(user));
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvGetRelationUsersNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
