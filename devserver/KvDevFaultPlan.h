#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>
#include <deque>

// One scripted answer for a path, set through the admin interface.
struct KvDevFault
{
    int httpStatus = 200;
    QJsonValue resultCode;   // replaces the envelope's code when set (number or text, sent as given)
    QString resultMessage;
    QJsonValue body;         // replaces the whole answer when set (an object, or a text sent as it is)
    int delayMs = 0;
    bool drop = false;       // close the connection before any body is sent
    int times = 1;           // answers it applies to; -1 for every answer until cleared

    // Only a delay: the real answer follows it.
    bool delayOnly() const { return httpStatus == 200 && resultCode.isUndefined() && body.isUndefined() && !drop; }
    static std::optional<KvDevFault> fromJson(const QJsonObject& o, QString* error);
    QJsonObject toJson() const;
};

// Faults queued per path, consumed in order by the answers to that path.
class KvDevFaultPlan final
{
public:
    KvDevFaultPlan() = default;
    Q_DISABLE_COPY_MOVE(KvDevFaultPlan)

    void add(const QString& path, const KvDevFault& fault);
    std::optional<KvDevFault> take(const QString& path);
    void clear();
    QJsonObject toJson() const;

private:
    mutable std::mutex m_lock;
    QMap<QString, std::deque<KvDevFault>> m_faults;
};
