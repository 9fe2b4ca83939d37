/*
 * Sends a page request for a directory list. A successful answer's "list" array goes to the
 * subclass before the base's own handling.
 */
#include "KvDirectoryNetwork.h"

KvDirectoryNetwork::KvDirectoryNetwork(const char *apiPath, const char *successText, const char *logSource,
                                       QObject *parent)
    : KvEndpointNetwork(apiPath, successText, logSource, parent)
{
}

void KvDirectoryNetwork::send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name)
{
    QJsonObject object;
    object.insert(QStringLiteral("dataType"), dataType);
    object.insert(QStringLiteral("pageNo"), pageNo);
    object.insert(QStringLiteral("pageSize"), pageSize);
    // The request asks for everybody by leaving "name" out, not by sending it empty.
    if (!name.isEmpty())
        object.insert(QStringLiteral("name"), name);
    sendJson(type, object);
}

QString KvDirectoryNetwork::storeAnswer(const QJsonObject &answer)
{
    // A missing "list" reads as an empty array, so the subclass then receives no entries.
    storeList(answer.value(QLatin1String("list")).toArray());
    return KvEndpointNetwork::storeAnswer(answer);
}
