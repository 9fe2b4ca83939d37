/*
 * Wraps one SQLite handle. open() sets it up, and exec, query and scalar all pass through run(),
 * which prepares one statement, binds the arguments as positional parameters and steps through the
 * results. Every failure stores a message for lastError() and also prints it to stderr.
 */
#include "KvDevDatabase.h"

#include <sqlite3.h>

#include <cstdio>

KvDevDatabase::~KvDevDatabase()
{
    close();
}

bool KvDevDatabase::open(const QString& path, QString* error)
{
    close();
    // sqlite3_open can return a handle even when it fails, so the message is read from that handle
    // before it is closed.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return false;
    }
    // While the database is locked, statements wait up to 2000 ms before failing as busy.
    sqlite3_busy_timeout(m_db, 2000);
    script(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"));
    return true;
}

void KvDevDatabase::close()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool KvDevDatabase::exec(const QString& sql, const QVariantList& args)
{
    return run(sql, args, nullptr);
}

bool KvDevDatabase::script(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        std::fprintf(stderr, "kv-devserver: SQL error: %s\n", qPrintable(m_lastError));
        return false;
    }
    return true;
}

// A failed statement also gives an empty list; only lastError() tells it apart from a query that
// found no rows.
QList<KvDevDatabase::Row> KvDevDatabase::query(const QString& sql, const QVariantList& args)
{
    QList<Row> rows;
    run(sql, args, &rows);
    return rows;
}

QVariant KvDevDatabase::scalar(const QString& sql, const QVariantList& args)
{
    const QList<Row> rows = query(sql, args);
    // Row is a QVariantMap sorted by column name, so with several columns this returns the value
    // of the alphabetically first name, not the first column of the SELECT.
    if (rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().first();
}

int KvDevDatabase::changes() const
{
    // Rows changed by the connection's most recent INSERT, UPDATE or DELETE; 0 when no database is
    // open.
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool KvDevDatabase::run(const QString& sql, const QVariantList& args, QList<Row>* rows)
{
    if (!m_db) {
        m_lastError = QStringLiteral("database not open");
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement in sql is compiled and any text after it is ignored, which is why
    // multi-statement scripts go through script().
    if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &stmt, nullptr) != SQLITE_OK) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        std::fprintf(stderr, "kv-devserver: SQL error: %s in %s\n", qPrintable(m_lastError), text.constData());
        return false;
    }
    for (int i = 0; i < args.size(); ++i) {
        const QVariant& v = args.at(i);
        // SQLite parameters are numbered from 1.
        const int index = i + 1;
        switch (v.userType()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(stmt, index);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Bools are stored as 0 or 1.
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            // Every other type, QString included, is bound as text through toString().
            // SQLITE_TRANSIENT makes SQLite copy it, because utf8 is destroyed at the end of this
            // block.
            sqlite3_bind_text(stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        }
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Without a row list the statement is still stepped to the end, so writes complete.
        if (!rows)
            continue;
        Row row;
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            // Columns that share a name overwrite one another in the row.
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.insert(name, static_cast<qlonglong>(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.insert(name, sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row.insert(name, QVariant());
                break;
            // TEXT and BLOB columns both come back as QString.
            default:
                row.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c)));
            }
        }
        rows->append(row);
    }
    // If an error comes after some rows, those rows stay in the list and the call returns false.
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
        std::fprintf(stderr, "kv-devserver: SQL error: %s in %s\n", qPrintable(m_lastError), text.constData());
    }
    sqlite3_finalize(stmt);
    return ok;
}
