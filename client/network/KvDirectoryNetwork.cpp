#include "KvDirectoryNetwork.h"

#include "state/KvSettings.h"

KvDirectoryNetwork::KvDirectoryNetwork(const char *apiPath, const char *successText, const char *logSource,
                                       QObject *parent)
    : KvNetwork(parent)
    , m_apiPath(apiPath)
    , m_successText(successText)
    , m_logSource(logSource)
{
}

void KvDirectoryNetwork::send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name)
{
    QJsonObject object;
    object.insert(QStringLiteral("dataType"), dataType);
    object.insert(QStringLiteral("pageNo"), pageNo);
    object.insert(QStringLiteral("pageSize"), pageSize);
    if (!name.isEmpty())
        object.insert(QStringLiteral("name"), name);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(m_apiPath), type, indentedJson(object));
}

void KvDirectoryNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, m_logSource, "KvDirectoryNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    storeList(answer.value(QLatin1String("list")).toArray());
    emit requstSuccessSig(QString::fromLatin1(m_successText));
}

void KvDirectoryNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
