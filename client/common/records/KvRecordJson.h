#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <cmath>

// The conversions every backend record applies to its JSON values. A missing key or a value of the
// wrong JSON type gives the empty text, 0, false or an invalid date.
namespace KvRecordJson {

inline QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// Only JSON numbers count: an integer sent as a string reads as 0.
inline int integer(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt();
}

inline bool flag(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toBool();
}

// ISO 8601 date text ("2020-05-01", a date-time's date part also reads).
inline QDate date(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toVariant().toDate();
}

// ISO 8601 date-time text sent in UTC, returned in local time.
inline QDateTime utcDateTime(const QJsonObject &o, const char *key)
{
    QDateTime when = o.value(QLatin1String(key)).toVariant().toDateTime();
    if (!when.isValid())
        return when;
    when.setTimeSpec(Qt::UTC);
    return when.toLocalTime();
}

// Seconds since the epoch in UTC, sent as a number or as text; only the first ten characters are
// read, so a millisecond value reads as its seconds. Returns the local date.
inline QDate epochDate(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // A number's text form is its integer digits, never an exponent form, however large it is: a
    // number beyond the range of qint64 is read like the same digits sent as text.
    const QString digits = v.isDouble() ? QString::number(std::trunc(v.toDouble()), 'f', 0) : v.toVariant().toString();
    bool ok = false;
    const qint64 seconds = digits.left(10).toLongLong(&ok);
    if (!ok)
        return QDate();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime().date();
}

} // namespace KvRecordJson
