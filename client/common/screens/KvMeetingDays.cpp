/*
 * Compares year, month and day numbers directly, so "Tomorrow" is only recognised within the same
 * month.
 */
#include "screens/KvMeetingDays.h"


QString KvMeetingDays::dayWord(const QDate &day, const QDate &today)
{
    if (day.year() == today.year() && day.month() == today.month()) {
        if (day.day() == today.day())
            return tr(kToday);
        if (day.day() - today.day() == 1)
            return tr(kTomorrow);
        // dayOfWeek runs 1 to 7, Monday first; subtracting one indexes the seven-entry tables.
        return tr(kShortWeekdays[day.dayOfWeek() - 1]);
    }
    return tr(kWeekdays[day.dayOfWeek() - 1]);
}
