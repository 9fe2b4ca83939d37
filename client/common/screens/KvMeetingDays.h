#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QString>

// The word above a day of the my-meetings list. Within today's month: "Today", "Tomorrow", else the
// short weekday name; in another month or year always the full weekday name, so a tomorrow across a
// month end reads as its weekday. All in the client's language.
class KvMeetingDays final
{
    Q_DECLARE_TR_FUNCTIONS(KvMeetingDays)
    Q_DISABLE_COPY_MOVE(KvMeetingDays)

public:
    static constexpr const char *kToday = QT_TR_NOOP("Today");
    static constexpr const char *kTomorrow = QT_TR_NOOP("Tomorrow");
    // A day of the current month: its short weekday name, in the client's language rather than
    // the system's.
    static constexpr const char *kShortWeekdays[] = {QT_TR_NOOP("Mon"), QT_TR_NOOP("Tue"), QT_TR_NOOP("Wed"),
                                                     QT_TR_NOOP("Thu"), QT_TR_NOOP("Fri"), QT_TR_NOOP("Sat"),
                                                     QT_TR_NOOP("Sun")};
    // Monday first, as QDate::dayOfWeek() counts.
    static constexpr const char *kWeekdays[] = {QT_TR_NOOP("Monday"),   QT_TR_NOOP("Tuesday"), QT_TR_NOOP("Wednesday"),
                                                QT_TR_NOOP("Thursday"), QT_TR_NOOP("Friday"),  QT_TR_NOOP("Saturday"),
                                                QT_TR_NOOP("Sunday")};

    static QString dayWord(const QDate &day, const QDate &today);
};
