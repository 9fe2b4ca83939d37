/*
 * Parses fault descriptions from JSON and queues them by path. fromJson checks each optional
 * field, stops at the first bad one with a message, and fills defaults for absent ones. add
 * appends to the path's queue under the lock. take hands out the front fault, counts down its
 * times and drops it when they are used up. A fault with times -1 is never counted down, so it
 * stays at the front and hides any later faults for that path.
 */
#include "KvDevFaultPlan.h"

#include <QJsonArray>

std::optional<KvDevFault> KvDevFault::fromJson(const QJsonObject& o, QString* error)
{
    // Fields left out of the object keep the defaults f was built with.
    KvDevFault f;
    const QJsonValue status = o.value(QStringLiteral("httpStatus"));
    if (!status.isUndefined()) {
        // toInt() of a non-whole number gives 0, so a status of 404.5 is rejected like any
        // out-of-range one.
        if (!status.isDouble() || status.toInt() < 100 || status.toInt() > 599) {
            *error = QStringLiteral("httpStatus must be a number from 100 to 599");
            return std::nullopt;
        }
        f.httpStatus = status.toInt();
    }
    // Kept as the raw JSON value so both text and number codes survive; an absent code stays
    // undefined.
    f.resultCode = o.value(QStringLiteral("resultCode"));
    if (!f.resultCode.isUndefined() && !f.resultCode.isDouble() && !f.resultCode.isString()) {
        *error = QStringLiteral("resultCode must be a number or a text");
        return std::nullopt;
    }
    const QJsonValue message = o.value(QStringLiteral("resultMessage"));
    if (!message.isUndefined() && !message.isString()) {
        *error = QStringLiteral("resultMessage must be a text");
        return std::nullopt;
    }
    f.resultMessage = message.toString();
    f.body = o.value(QStringLiteral("body"));
    if (!f.body.isUndefined() && !f.body.isObject() && !f.body.isString() && !f.body.isArray()) {
        *error = QStringLiteral("body must be an object, an array or a text");
        return std::nullopt;
    }
    const QJsonValue delay = o.value(QStringLiteral("delayMs"));
    // A fractional delay such as 1.5 reads as 0 through toInt() and passes as no delay.
    if (!delay.isUndefined() && (!delay.isDouble() || delay.toInt() < 0 || delay.toInt() > 600000)) {
        *error = QStringLiteral("delayMs must be a number from 0 to 600000");
        return std::nullopt;
    }
    f.delayMs = delay.toInt();
    const QJsonValue drop = o.value(QStringLiteral("drop"));
    if (!drop.isUndefined() && !drop.isBool()) {
        *error = QStringLiteral("drop must be true or false");
        return std::nullopt;
    }
    f.drop = drop.toBool();
    const QJsonValue times = o.value(QStringLiteral("times"));
    // 0, values below -1 and fractions such as 2.5 are refused; an absent field means one use.
    if (!times.isUndefined() && (!times.isDouble() || times.toInt() == 0 || times.toInt() < -1)) {
        *error = QStringLiteral("times must be a positive number, or -1 for always");
        return std::nullopt;
    }
    f.times = times.isUndefined() ? 1 : times.toInt();
    return f;
}

QJsonObject KvDevFault::toJson() const
{
    QJsonObject o{{QStringLiteral("httpStatus"), httpStatus}, {QStringLiteral("delayMs"), delayMs},
                  {QStringLiteral("drop"), drop}, {QStringLiteral("times"), times}};
    // Optional fields appear only when set, so an empty resultMessage looks the same as a missing
    // one.
    if (!resultCode.isUndefined())
        o.insert(QStringLiteral("resultCode"), resultCode);
    if (!resultMessage.isEmpty())
        o.insert(QStringLiteral("resultMessage"), resultMessage);
    if (!body.isUndefined())
        o.insert(QStringLiteral("body"), body);
    return o;
}

void KvDevFaultPlan::add(const QString& path, const KvDevFault& fault)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Faults for one path are applied in the order they were added.
    m_faults[path].push_back(fault);
}

std::optional<KvDevFault> KvDevFaultPlan::take(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_faults.find(path);
    if (it == m_faults.end() || it->empty())
        return std::nullopt;
    KvDevFault& front = it->front();
    // The copy is taken before the count goes down, so a fault added with times 2 is returned
    // first with 2, then with 1, and is removed on that second take.
    const KvDevFault out = front;
    if (front.times > 0 && --front.times == 0)
        it->pop_front();
    // Emptied queues are removed, so toJson lists only paths that still have faults waiting.
    if (it->empty())
        m_faults.erase(it);
    return out;
}

void KvDevFaultPlan::clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults.clear();
}

QJsonObject KvDevFaultPlan::toJson() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    QJsonObject out;
    for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it) {
        QJsonArray list;
        for (const KvDevFault& f : it.value())
            list.append(f.toJson());
        out.insert(it.key(), list);
    }
    return out;
}
