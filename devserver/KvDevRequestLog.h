#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <mutex>

// The last requests the server answered, for tests that check what a client sent.
class KvDevRequestLog final
{
public:
    static constexpr size_t kCapacity = 500;

    KvDevRequestLog() = default;
    Q_DISABLE_COPY_MOVE(KvDevRequestLog)

    void add(const QJsonObject& entry);
    // Entries for one path (all when empty), oldest first.
    QJsonArray entries(const QString& path) const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::deque<QJsonObject> m_entries;
};
