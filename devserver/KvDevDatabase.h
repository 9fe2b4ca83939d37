#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;

// A thin wrapper over one SQLite connection. Not thread-safe by itself: its owner serialises access.
class KvDevDatabase final
{
public:
    using Row = QVariantMap;

    KvDevDatabase() = default;
    ~KvDevDatabase();
    Q_DISABLE_COPY_MOVE(KvDevDatabase)

    bool open(const QString& path, QString* error);
    void close();

    // Runs one statement with positional parameters (?); false and lastError() on failure.
    bool exec(const QString& sql, const QVariantList& args = {});
    // Runs several statements without parameters (schema scripts).
    bool script(const QString& sql);
    QList<Row> query(const QString& sql, const QVariantList& args = {});
    // First column of the first row, or an invalid variant.
    QVariant scalar(const QString& sql, const QVariantList& args = {});
    int changes() const;
    QString lastError() const { return m_lastError; }

private:
    bool run(const QString& sql, const QVariantList& args, QList<Row>* rows);

    sqlite3* m_db = nullptr;
    QString m_lastError;
};
