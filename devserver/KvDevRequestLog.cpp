/*
 * A bounded, mutex-guarded log of request entries: add appends and then drops the oldest entries
 * beyond kCapacity, and entries filters by the exact "path" value.
 */
#include "KvDevRequestLog.h"

void KvDevRequestLog::add(const QJsonObject& entry)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.push_back(entry);
    // Only the single entry just added can exceed the capacity, so this drops at most one entry
    // per call.
    while (m_entries.size() > kCapacity)
        m_entries.pop_front();
}

QJsonArray KvDevRequestLog::entries(const QString& path) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QJsonArray out;
    for (const QJsonObject& e : m_entries) {
        if (path.isEmpty() || e.value(QStringLiteral("path")).toString() == path)
            out.append(e);
    }
    return out;
}

void KvDevRequestLog::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.clear();
}
