#pragma once

#include "KvEndpointNetwork.h"

#include <QJsonArray>

// The three directory lists (departments, meeting groups, contacts) are asked for and answered
// alike: a page of entries under "list". This base builds the request; each endpoint only names
// its path and files the entries into its own process-wide list.
class KvDirectoryNetwork : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDirectoryNetwork)

public:
    // An empty name asks for everybody.
    void send(RequestType type, int pageNo, int pageSize, const QString &dataType, const QString &name);

protected:
    KvDirectoryNetwork(const char *apiPath, const char *successText, const char *logSource, QObject *parent);

    // Replaces the endpoint's list with the answer's entries.
    virtual void storeList(const QJsonArray &list) = 0;

    QString storeAnswer(const QJsonObject &answer) override;
};
