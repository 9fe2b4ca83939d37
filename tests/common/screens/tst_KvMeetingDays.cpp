// The day words above the my-meetings list's days, across month and year ends.
#include "screens/KvMeetingDays.h"

#include <QLocale>
#include <QtTest>

class tst_KvMeetingDays : public QObject
{
    Q_OBJECT

private slots:
    // Day names come from the default locale, so pinning US English keeps the expected "Sat" and
    // "Wednesday" the same on any machine that runs the test.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void dayWord_data();
    void dayWord();
};

void tst_KvMeetingDays::dayWord_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("word");
    // 2026-03-05 is a Thursday.
    QTest::newRow("same day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << "Today";
    QTest::newRow("next day") << QDate(2026, 3, 5) << QDate(2026, 3, 6) << "Tomorrow";
    QTest::newRow("two days on, short name") << QDate(2026, 3, 5) << QDate(2026, 3, 7) << "Sat";
    QTest::newRow("day before, short name") << QDate(2026, 3, 5) << QDate(2026, 3, 4) << "Wed";
    // Both dates fall in March, one day apart, so the 30th sees the 31st as Tomorrow.
    QTest::newRow("last day of the month") << QDate(2026, 3, 30) << QDate(2026, 3, 31) << "Tomorrow";
    // From here on each pair crosses a month or year end, and the rows expect the full day name
    // even one day ahead: 31 March to 1 April gives Wednesday, not Tomorrow.
    QTest::newRow("tomorrow in the next month") << QDate(2026, 3, 31) << QDate(2026, 4, 1) << "Wednesday";
    // 5 April is 31 days after Thursday 5 March, which is three weekdays on, so Sunday.
    QTest::newRow("same day number, next month") << QDate(2026, 3, 5) << QDate(2026, 4, 5) << "Sunday";
    QTest::newRow("day+1 number, next month") << QDate(2026, 3, 5) << QDate(2026, 4, 6) << "Monday";
    QTest::newRow("tomorrow in the next year") << QDate(2026, 12, 31) << QDate(2027, 1, 1) << "Friday";
    QTest::newRow("same day, next year") << QDate(2026, 3, 5) << QDate(2027, 3, 5) << "Friday";
    QTest::newRow("yesterday in the last year") << QDate(2027, 1, 1) << QDate(2026, 12, 31) << "Thursday";
    // 2028 is a leap year, so 29 February exists and is still the same month as the 28th.
    QTest::newRow("February to March, leap year") << QDate(2028, 2, 28) << QDate(2028, 2, 29) << "Tomorrow";
    QTest::newRow("February end to March 1") << QDate(2028, 2, 29) << QDate(2028, 3, 1) << "Wednesday";
    // From 30 December, days three to six ahead in the next year all come out as full names.
    QTest::newRow("Tuesday") << QDate(2026, 12, 30) << QDate(2027, 1, 5) << "Tuesday";
    QTest::newRow("Saturday") << QDate(2026, 12, 30) << QDate(2027, 1, 2) << "Saturday";
    QTest::newRow("Sunday") << QDate(2026, 12, 30) << QDate(2027, 1, 3) << "Sunday";
    QTest::newRow("Monday") << QDate(2026, 12, 30) << QDate(2027, 1, 4) << "Monday";
}

void tst_KvMeetingDays::dayWord()
{
    QFETCH(QDate, today);
    QFETCH(QDate, day);
    QFETCH(QString, word);
    // dayWord takes the shown day first and today second, the reverse of the column order above.
    QCOMPARE(KvMeetingDays::dayWord(day, today), word);
}

QTEST_GUILESS_MAIN(tst_KvMeetingDays)
#include "tst_KvMeetingDays.moc"
