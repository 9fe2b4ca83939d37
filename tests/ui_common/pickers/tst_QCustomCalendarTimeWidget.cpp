/*
 * Tests the date-and-time picker, its hour and minute fields with their pop-up number grids, the
 * BackPaintWidget host and QCustomStyle. Most tests build a HostedPicker with a frozen clock, set
 * a minimum and maximum, and then read the fields, the year-month label, which grid numbers are
 * enabled, each day's CellLook and the pixels paintCell draws. Others press the confirm and clear
 * buttons and the page buttons, check sizes scaled from a KvScreen width override, and check where
 * the grid opens and when focus loss closes it. initTestCase and cleanup pin the screen to
 * 1920x1080 and park the cursor, so each test starts from the same state.
 */
#include "CustomTimeEdit/BackPaintWidget.h"
#include "CustomTimeEdit/QCustomCalendarTimeWidget.h"
#include "CustomTimeEdit/QCustomStyle.h"
#include "CustomTimeEdit/TimeEditPopEdit.h"
#include "CustomTimeEdit/TimePopWidget.h"
#include "KvScreen.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOption>
#include <QtTest>

using Look = QCustomCalendarTimeWidget::CellLook;

namespace {
QDateTime at(const char *text)
{
    // A text that does not match the pattern gives an invalid QDateTime, which would make a data
    // row compare against nothing.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// "10-23" or "2-59" or "" -> the numbers it names.
QList<int> numbers(const QString &ranges)
{
    // Bounds are inclusive: "2-59" gives 58 numbers, 2 through 59. An empty string gives an empty
    // list, for a grid with nothing enabled.
    QList<int> out;
    if (ranges.isEmpty())
        return out;
    const QStringList bounds = ranges.split(QLatin1Char('-'));
    for (int n = bounds.at(0).toInt(); n <= bounds.at(1).toInt(); ++n)
        out.append(n);
    return out;
}

QList<int> enabledNumbers(const TimePopWidget *grid)
{
    QList<int> out;
    // Collects indexes, not labels; the sizes test shows the first button reads "00" and the last
    // "23", so index and number match.
    for (int i = 0; i < grid->buttons().size(); ++i) {
        if (grid->buttons().at(i)->isEnabled())
            out.append(i);
    }
    return out;
}

// Opens the field's grid the way a user does: the mouse over the field, a left click.
TimePopWidget *openGrid(TimeEditPopEdit *field)
{
    // The cursor is put on the field first, because focusRules shows the pop-up's focus-out
    // handling decides by where the real cursor is.
    QCursor::setPos(field->mapToGlobal(QPoint(2, 2)));
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The grid is read back from the field after the click; gridPlacement shows the same object is
    // returned each time it opens.
    return field->popWidget();
}

QImage paintedCell(const QCustomCalendarTimeWidget &picker, const QDate &date)
{
    // Magenta is not one of the picker's colours, so any pixel the cell paints stands apart from
    // the background.
    QImage image(60, 50, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    // paintCell is called straight onto the image, so no window has to be shown or exposed.
    picker.paintCell(&painter, image.rect(), date);
    return image;
}

bool hasPixel(const QImage &image, const QColor &color, int tolerance = 0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each colour channel may differ by up to tolerance, and alpha is ignored. With
            // tolerance 8, anti-aliased day numbers near the disabled colour still count.
            if (qAbs(c.red() - color.red()) <= tolerance && qAbs(c.green() - color.green()) <= tolerance
                && qAbs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    return false;
}

// A picker in its popup host, as the reserve page builds it, with a fixed "now".
struct HostedPicker
{
    // now is captured by value, so every read of the clock returns the same instant and the
    // expected numbers do not drift with the real time.
    explicit HostedPicker(const QDateTime &now)
    {
        host.setObjectName(QStringLiteral("calendarFramWidget"));
        host.resize(700, 600);
        picker = new QCustomCalendarTimeWidget(&host);
        host.setPartnerWidget(picker);
        picker->setClock([now] { return now; });
    }
    BackPaintWidget host;
    // Owned by host as its child and deleted with it; the struct only keeps the pointer.
    QCustomCalendarTimeWidget *picker = nullptr;
};
} // namespace

class tst_QCustomCalendarTimeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void rangeRules_data();
    void rangeRules();
    void choosingANumber();
    void confirm_data();
    void confirm();
    void clearOnlyEmits();
    void navigation_data();
    void navigation();
    void sizes_data();
    void sizes();
    void gridPlacement();
    void focusRules_data();
    void focusRules();
    void hostFocusRules_data();
    void hostFocusRules();
    void styleDrawsNoFocusFrame_data();
    void styleDrawsNoFocusFrame();
};

void tst_QCustomCalendarTimeWidget::initTestCase()
{
    // Sizes follow the screen width, so every test starts from a known 1920x1080 screen.
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
}

void tst_QCustomCalendarTimeWidget::cleanup()
{
    // sizes changes the override, so it is set back after each test.
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
    // The cursor decides the focus rules, so a position left over from one test must not reach the
    // next.
    QCursor::setPos(0, 0);
}

void tst_QCustomCalendarTimeWidget::rangeRules_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("minimum");
    QTest::addColumn<QDateTime>("maximum");
    QTest::addColumn<QDate>("select");      // clicked after the bounds; invalid: leave the selection
    QTest::addColumn<QString>("fields");    // hour and minute fields
    QTest::addColumn<QString>("label");     // year-month label
    QTest::addColumn<QString>("hours");     // enabled hours
    QTest::addColumn<QString>("minutes");   // enabled minutes
    QTest::addColumn<QStringList>("days");  // "yyyy-MM-dd=look"

    const QDateTime now = at("2024-03-14 10:15:30");
    // Minimum 10:17:30. Minute 17 is enabled although 10:17:00 is before it, so minutes are judged
    // whole. The maximum's own day, 2124-03-14, is Standard, and the day after it is OutOfRange.
    QTest::newRow("minimum now + 120 s, today selected")
        << now << now.addSecs(120) << now.addYears(100) << QDate() << "10:17" << "2024年3月" << "10-23" << "17-59"
        << QStringList{"2024-03-13=OutOfRange", "2024-03-14=Selected", "2024-03-15=Plain",
                       "2124-03-14=Standard", "2124-03-15=OutOfRange"};
    // Choosing the 15th lifts the limit from every hour and minute, and today falls back to its
    // Today look.
    QTest::newRow("minimum now + 120 s, tomorrow selected")
        << now << now.addSecs(120) << now.addYears(100) << day("2024-03-15") << "10:17" << "2024年3月" << "0-23"
        << "0-59" << QStringList{"2024-03-14=Today", "2024-03-15=Selected", "2024-03-16=Plain"};
    // now lies after the maximum, so the selection moves to the maximum's day and the fields show
    // 18:45. Today, the 14th, is OutOfRange instead of Today.
    QTest::newRow("maximum in the past")
        << now << at("2024-03-01 08:00:00") << at("2024-03-10 18:45:10") << QDate() << "18:45" << "2024年3月"
        << "0-18" << "0-45"
        << QStringList{"2024-02-29=OutOfRange", "2024-03-01=Standard", "2024-03-05=Standard",
                       "2024-03-10=Selected", "2024-03-11=OutOfRange", "2024-03-14=OutOfRange"};
    // Both bounds fall on the leap day: hours 8 to 12, and because 08 is shown, minutes from 2.
    QTest::newRow("both bounds on a month end")
        << at("2024-02-29 08:00:00") << at("2024-02-29 08:02:00") << at("2024-02-29 12:30:00") << QDate() << "08:02"
        << "2024年2月" << "8-12" << "2-59"
        << QStringList{"2024-02-28=OutOfRange", "2024-02-29=Selected", "2024-03-01=OutOfRange"};
    // The minimum falls on the next month, so the page turns to February. Minute 0 stays open
    // although the minimum is 00:00:30.
    QTest::newRow("minimum across a month end")
        << at("2024-01-31 23:58:30") << at("2024-02-01 00:00:30") << at("2124-01-31 23:58:30") << QDate() << "00:00"
        << "2024年2月" << "0-23" << "0-59"
        << QStringList{"2024-01-31=OutOfRange", "2024-02-01=Selected", "2024-02-02=Plain"};
    QTest::newRow("minimum across a year end")
        << at("2024-12-31 23:59:00") << at("2025-01-01 00:01:00") << at("2124-12-31 23:59:00") << QDate() << "00:01"
        << "2025年1月" << "0-23" << "1-59"
        << QStringList{"2024-12-31=OutOfRange", "2025-01-01=Selected", "2025-01-02=Plain"};
    // The hour field shows 24-hour time.
    QTest::newRow("21:00 reads 21, not 09")
        << at("2024-06-10 20:59:00") << at("2024-06-10 21:01:00") << at("2124-06-10 20:59:00") << QDate() << "21:01"
        << "2024年6月" << "21-23" << "1-59" << QStringList{"2024-06-10=Selected", "2024-06-11=Plain"};
    // now falls between the bounds, so the fields show now itself. A maximum of exactly 17:00:00
    // leaves hour 17 disabled.
    QTest::newRow("now inside the window shows now")
        << at("2024-06-10 14:05:00") << at("2024-06-10 09:00:00") << at("2024-06-10 17:00:00") << QDate() << "14:05"
        << "2024年6月" << "9-16" << "0-59"
        << QStringList{"2024-06-09=OutOfRange", "2024-06-10=Selected", "2024-06-11=OutOfRange"};
}

void tst_QCustomCalendarTimeWidget::rangeRules()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, minimum);
    QFETCH(QDateTime, maximum);
    QFETCH(QDate, select);
    QFETCH(QString, fields);
    QFETCH(QString, label);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QStringList, days);

    HostedPicker hosted(now);
    QCustomCalendarTimeWidget *picker = hosted.picker;
    picker->setMinimumDateTime(minimum);
    picker->setMaximumDateTime(maximum);
    // The manual emit stands in for the calendar's own click signal, so the picker's click
    // handling runs as it would for a user.
    if (select.isValid()) {
        picker->setSelectedDate(select);
        emit picker->clicked(select);
    }

    QCOMPARE(picker->hourEdit()->text() + QLatin1Char(':') + picker->minuteEdit()->text(), fields);
    QCOMPARE(picker->yearMonthLabel()->text(), label);
    // The hour grid is opened first, then the minute grid; both must exist before their buttons
    // are read.
    TimePopWidget *hourGrid = openGrid(picker->hourEdit());
    TimePopWidget *minuteGrid = openGrid(picker->minuteEdit());
    QVERIFY(hourGrid && minuteGrid);
    QCOMPARE(hourGrid->buttons().size(), 24);
    QCOMPARE(minuteGrid->buttons().size(), 60);
    QCOMPARE(enabledNumbers(hourGrid), numbers(hours));
    QCOMPARE(enabledNumbers(minuteGrid), numbers(minutes));

    const QMetaEnum looks = QMetaEnum::fromType<Look>();
    for (const QString &entry : days) {
        const QStringList parts = entry.split(QLatin1Char('='));
        const QDate date = QDate::fromString(parts.at(0), QStringLiteral("yyyy-MM-dd"));
        // keyToValue needs CellLook registered with the meta-object system; a name not in the enum
        // gives -1.
        const auto expected = Look(looks.keyToValue(qPrintable(parts.at(1))));
        QCOMPARE(picker->cellLook(date), expected);
        // What the rule paints: the fill at a corner and the colour of the day number.
        const QImage cell = paintedCell(*picker, date);
        // The pixel at (1,1) is the cell's fill, clear of the day number drawn in the middle.
        const QColor corner = cell.pixelColor(1, 1);
        switch (expected) {
        case Look::Selected:
            QCOMPARE(corner, QCustomCalendarTimeWidget::selectedColor());
            QVERIFY(hasPixel(cell, Qt::white));
            break;
        case Look::OutOfRange:
            QCOMPARE(corner, QCustomCalendarTimeWidget::cellColor());
            QVERIFY(hasPixel(cell, QCustomCalendarTimeWidget::disabledTextColor(), 8));
            QVERIFY(!hasPixel(cell, Qt::white));
            break;
        case Look::Today:
        case Look::Plain:
            QCOMPARE(corner, QCustomCalendarTimeWidget::cellColor());
            QVERIFY(hasPixel(cell, Qt::white));
            break;
        case Look::Standard:
            // The calendar's own cell (its weekday formats share the cell colour); never the blue.
            QVERIFY(corner != QCustomCalendarTimeWidget::selectedColor());
            break;
        }
    }
}

void tst_QCustomCalendarTimeWidget::choosingANumber()
{
    // With now at 08:40 and the minimum at 08:42, hour 08 opens only minutes 42 to 59.
    const QDateTime now = at("2024-03-14 08:40:00");
    HostedPicker hosted(now);
    QCustomCalendarTimeWidget *picker = hosted.picker;
    picker->setMinimumDateTime(now.addSecs(120));
    picker->setMaximumDateTime(now.addYears(100));
    QCOMPARE(picker->hourEdit()->text(), QStringLiteral("08"));
    TimePopWidget *minutes = openGrid(picker->minuteEdit());
    QCOMPARE(enabledNumbers(minutes), numbers(QStringLiteral("42-59")));

    TimePopWidget *hours = openGrid(picker->hourEdit());
    QVERIFY(hours->isVisible());
    QSignalSpy selected(picker->hourEdit(), &TimeEditPopEdit::signalTimeSelect);
    // A click on an enabled number sets the field, hides the grid and emits the number once, as an
    // int in the first argument.
    QTest::mouseClick(hours->buttons().at(9), Qt::LeftButton);
    QCOMPARE(picker->hourEdit()->text(), QStringLiteral("09"));
    QVERIFY(!hours->isVisible());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 9);
    // At 09 every minute is after 08:42.
    QCOMPARE(enabledNumbers(minutes), numbers(QStringLiteral("0-59")));

    // Back to 08: the early minutes close again.
    openGrid(picker->hourEdit());
    // The grid opened just before is the same object as hours, so its buttons can be clicked
    // again.
    QTest::mouseClick(hours->buttons().at(8), Qt::LeftButton);
    QCOMPARE(enabledNumbers(minutes), numbers(QStringLiteral("42-59")));
    // A disabled number cannot be chosen.
    openGrid(picker->minuteEdit());
    // Minute 10 is disabled at hour 08. The click changes nothing, and the grid stays open.
    QTest::mouseClick(minutes->buttons().at(10), Qt::LeftButton);
    QCOMPARE(picker->minuteEdit()->text(), QStringLiteral("42"));
    QVERIFY(minutes->isVisible());
}

void tst_QCustomCalendarTimeWidget::confirm_data()
{
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("fields as shown") << "10" << "17" << "30" << at("2024-03-15 10:17:30");
    QTest::newRow("late evening") << "21" << "05" << "00" << at("2024-03-15 21:05:00");
    // Each field whose text is not a number counts as 0, so the hour here becomes 00 on the
    // selected day.
    QTest::newRow("unreadable hour counts 0") << "ab" << "17" << "30" << at("2024-03-15 00:17:30");
    QTest::newRow("unreadable minute counts 0") << "10" << "" << "30" << at("2024-03-15 10:00:30");
    QTest::newRow("unreadable second counts 0") << "10" << "17" << "x" << at("2024-03-15 10:17:00");
}

void tst_QCustomCalendarTimeWidget::confirm()
{
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, second);
    QFETCH(QDateTime, expected);

    const QDateTime now = at("2024-03-14 10:15:30");
    HostedPicker hosted(now);
    QCustomCalendarTimeWidget *picker = hosted.picker;
    picker->setMinimumDateTime(now.addSecs(120));
    picker->setMaximumDateTime(now.addYears(100));
    picker->setSelectedDate(day("2024-03-15"));
    // The texts are set directly, not picked from the grids, so the emitted value is read from the
    // fields as they stand.
    picker->hourEdit()->setText(hour);
    picker->minuteEdit()->setText(minute);
    picker->secondEdit()->setText(second);
    // The host is shown so the confirm button is visible when it is clicked.
    hosted.host.show();

    QSignalSpy confirmed(picker, &QCustomCalendarTimeWidget::signalSetCalendarTime);
    QSignalSpy cleared(picker, &QCustomCalendarTimeWidget::signalClearDateTime);
    QTest::mouseClick(picker->ensureButton(), Qt::LeftButton);
    QCOMPARE(confirmed.count(), 1);
    // The selected day, 2024-03-15, is joined with the three fields, including the seconds.
    QCOMPARE(confirmed.at(0).at(0).toDateTime(), expected);
    QCOMPARE(cleared.count(), 0);
    // The picker does not close itself.
    QVERIFY(picker->isVisible());
}

void tst_QCustomCalendarTimeWidget::clearOnlyEmits()
{
    const QDateTime now = at("2024-03-14 10:15:30");
    HostedPicker hosted(now);
    QCustomCalendarTimeWidget *picker = hosted.picker;
    picker->setMinimumDateTime(now.addSecs(120));
    picker->setMaximumDateTime(now.addYears(100));
    // The date and hour are set so the test can see that clearing leaves them alone.
    picker->setSelectedDate(day("2024-03-20"));
    picker->hourEdit()->setText(QStringLiteral("15"));
    hosted.host.show();

    QSignalSpy confirmed(picker, &QCustomCalendarTimeWidget::signalSetCalendarTime);
    QSignalSpy cleared(picker, &QCustomCalendarTimeWidget::signalClearDateTime);
    QTest::mouseClick(picker->clearButton(), Qt::LeftButton);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(confirmed.count(), 0);
    QVERIFY(picker->isVisible());
    QVERIFY(hosted.host.isVisible());
    QCOMPARE(picker->selectedDate(), day("2024-03-20"));
    QCOMPARE(picker->hourEdit()->text(), QStringLiteral("15"));
    // Minute 17 comes from the minimum, 10:17:30, which the picker showed before the hour was
    // changed.
    QCOMPARE(picker->minuteEdit()->text(), QStringLiteral("17"));
}

void tst_QCustomCalendarTimeWidget::navigation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::newRow("previous year") << "CalendarLeftYearBtn" << "2023年3月";
    QTest::newRow("previous month") << "CalendarLeftMonthBtn" << "2024年2月";
    QTest::newRow("next month") << "CalendarRightMonthBtn" << "2024年4月";
    QTest::newRow("next year") << "CalendarRightYearBtn" << "2025年3月";
}

void tst_QCustomCalendarTimeWidget::navigation()
{
    QFETCH(QString, button);
    QFETCH(QString, label);
    HostedPicker hosted(at("2024-03-14 10:15:30"));
    QCustomCalendarTimeWidget *picker = hosted.picker;
    // The page buttons are looked up by object name, so renaming them breaks this test.
    auto *target = picker->findChild<QPushButton *>(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(picker->yearMonthLabel()->text(), label);
    // Only the page moves; the chosen day stays.
    QCOMPARE(picker->selectedDate(), day("2024-03-14"));
}

void tst_QCustomCalendarTimeWidget::sizes_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QSize>("hourGrid");
    QTest::addColumn<QSize>("minuteGrid");
    QTest::addColumn<int>("gridButton");
    // Grid sizes and button sides are the 1920 values scaled by screenWidth / 1920 and rounded. At
    // 1366: 460 to 327, 160 to 114, 280 to 199, 40 to 28. At 800: 192, 67, 117, 17. The factor
    // itself stays at 1 below 1920.
    QTest::newRow("1920: f 2") << 1920 << 2 << QSize(460, 160) << QSize(460, 280) << 40;
    QTest::newRow("1366: f 1") << 1366 << 1 << QSize(327, 114) << QSize(327, 199) << 28;
    QTest::newRow("3840: f 4") << 3840 << 4 << QSize(920, 320) << QSize(920, 560) << 80;
    QTest::newRow("800: f stays 1") << 800 << 1 << QSize(192, 67) << QSize(192, 117) << 17;
}

void tst_QCustomCalendarTimeWidget::sizes()
{
    QFETCH(int, screenWidth);
    QFETCH(int, factor);
    QFETCH(QSize, hourGrid);
    QFETCH(QSize, minuteGrid);
    QFETCH(int, gridButton);
    // The override has to be set before the picker is built, because the sizes are fixed when it
    // is made.
    KvScreen::setOverride(QRect(0, 0, screenWidth, 1080));

    HostedPicker hosted(at("2024-03-14 10:15:30"));
    QCustomCalendarTimeWidget *picker = hosted.picker;
    // The fixed bars, fields and buttons are sized by the whole-number factor, unlike the grids.
    QCOMPARE(QCustomCalendarTimeWidget::sizeFactor(), factor);
    QCOMPARE(picker->findChild<QWidget *>(QStringLiteral("CalendarTopWidget"))->height(), 40 * factor);
    QCOMPARE(picker->findChild<QWidget *>(QStringLiteral("CalendarTimeEidtWidget"))->height(), 44 * factor);
    QCOMPARE(picker->findChild<QWidget *>(QStringLiteral("CalendarBottomWidget"))->height(), 40 * factor);
    QCOMPARE(picker->findChild<QPushButton *>(QStringLiteral("CalendarLeftYearBtn"))->size(),
             QSize(16 * factor, 16 * factor));
    QCOMPARE(picker->hourEdit()->size(), QSize(22 * factor, 22 * factor));
    QCOMPARE(picker->ensureButton()->size(), QSize(40 * factor, 22 * factor));
    QCOMPARE(picker->clearButton()->size(), QSize(40 * factor, 22 * factor));

    TimePopWidget *hours = openGrid(picker->hourEdit());
    TimePopWidget *minutes = openGrid(picker->minuteEdit());
    QCOMPARE(hours->size(), hourGrid);
    QCOMPARE(minutes->size(), minuteGrid);
    QCOMPARE(hours->buttons().constFirst()->size(), QSize(gridButton, gridButton));
    // Ten numbers to a line, every number inside the grid.
    QCOMPARE(hours->buttons().at(9)->y(), hours->buttons().at(0)->y());
    // 24 hours at ten to a line fill three lines and 60 minutes fill six, which is why the minute
    // grid is taller.
    QVERIFY(hours->buttons().at(10)->y() > hours->buttons().at(0)->y());
    for (const TimePopWidget *grid : {hours, minutes}) {
        for (const QPushButton *button : grid->buttons())
            QVERIFY2(grid->rect().contains(button->geometry()), qPrintable(button->text()));
    }
    QCOMPARE(hours->buttons().constFirst()->text(), QStringLiteral("00"));
    QCOMPARE(hours->buttons().constLast()->text(), QStringLiteral("23"));
    QCOMPARE(minutes->buttons().constLast()->text(), QStringLiteral("59"));
}

void tst_QCustomCalendarTimeWidget::gridPlacement()
{
    HostedPicker hosted(at("2024-03-14 10:15:30"));
    hosted.picker->setFixedSize(700, 600);
    hosted.host.move(300, 200);
    hosted.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hosted.host));
    TimeEditPopEdit *field = hosted.picker->minuteEdit();
    TimePopWidget *grid = openGrid(field);
    QVERIFY(grid->isVisible());
    // The grid is its own top-level window, so its geometry is in screen coordinates.
    QVERIFY(grid->isWindow());
    const QPoint fieldAt = field->mapToGlobal(QPoint(0, 0));
    // The grid opens 28 pixels left of the field, with its bottom edge right above the field's
    // top. QRect::bottom is the last row, hence the + 1.
    QCOMPARE(grid->geometry().left(), fieldAt.x() - 28);
    QCOMPARE(grid->geometry().bottom() + 1, fieldAt.y());
    // The same grid again, kept between uses.
    grid->hide();
    QCOMPARE(openGrid(field), grid);
    QVERIFY(grid->isVisible());
}

void tst_QCustomCalendarTimeWidget::focusRules_data()
{
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<bool>("gridVisible");
    QTest::addColumn<bool>("hostVisible");
    QTest::newRow("over the grid: grid keeps the focus") << "grid" << true << true;
    QTest::newRow("over the host: host takes the focus") << "host" << false << true;
    QTest::newRow("elsewhere: both close") << "outside" << false << false;
}

void tst_QCustomCalendarTimeWidget::focusRules()
{
    QFETCH(QString, cursor);
    QFETCH(bool, gridVisible);
    QFETCH(bool, hostVisible);

    HostedPicker hosted(at("2024-03-14 10:15:30"));
    hosted.picker->setFixedSize(700, 600);
    hosted.host.move(300, 300);
    hosted.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hosted.host));
    TimePopWidget *grid = openGrid(hosted.picker->hourEdit());
    QVERIFY(grid->isVisible());
    QVERIFY(grid->popupHost() == &hosted.host);

    // (650, 100) lies inside the 700x600 host; (5, 5) lies outside the host, which starts at (300,
    // 300).
    if (cursor == QLatin1String("grid"))
        QCursor::setPos(grid->mapToGlobal(grid->rect().center()));
    else if (cursor == QLatin1String("host"))
        QCursor::setPos(hosted.host.mapToGlobal(QPoint(650, 100)));
    else
        QCursor::setPos(5, 5);
    // FocusOut is sent directly instead of moving real focus, so only the cursor position decides
    // the result.
    QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(grid, &lost);
    QCOMPARE(grid->isVisible(), gridVisible);
    QCOMPARE(hosted.host.isVisible(), hostVisible);
}

void tst_QCustomCalendarTimeWidget::hostFocusRules_data()
{
    QTest::addColumn<bool>("cursorInside");
    QTest::addColumn<bool>("visible");
    QTest::newRow("a click inside keeps it") << true << true;
    QTest::newRow("a click elsewhere closes it") << false << false;
}

void tst_QCustomCalendarTimeWidget::hostFocusRules()
{
    QFETCH(bool, cursorInside);
    QFETCH(bool, visible);
    BackPaintWidget host;
    // (250, 250) lies inside this rect and (5, 5) outside, as the data rows need.
    host.setGeometry(200, 200, 300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCursor::setPos(cursorInside ? QPoint(250, 250) : QPoint(5, 5));
    QFocusEvent lost(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&host, &lost);
    QCOMPARE(host.isVisible(), visible);
}

void tst_QCustomCalendarTimeWidget::styleDrawsNoFocusFrame_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("focus rectangle") << int(QStyle::PE_FrameFocusRect) << false;
    QTest::newRow("down arrow") << int(QStyle::PE_IndicatorArrowDown) << true;
    QTest::newRow("right arrow") << int(QStyle::PE_IndicatorArrowRight) << true;
}

void tst_QCustomCalendarTimeWidget::styleDrawsNoFocusFrame()
{
    QFETCH(int, element);
    QFETCH(bool, drawn);
    QCustomStyle custom;
    // Each style paints the same element with the same option into its own magenta image, so
    // results can be compared pixel for pixel.
    auto paint = [element](const QStyle *style) {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(QColor(255, 0, 255));
        QStyleOptionFocusRect option;
        option.rect = image.rect().adjusted(4, 4, -4, -4);
        option.state = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        option.palette = QApplication::palette();
        option.backgroundColor = Qt::white;
        QPainter painter(&image);
        style->drawPrimitive(QStyle::PrimitiveElement(element), &option, &painter);
        painter.end();
        return image;
    };
    QImage blank(40, 40, QImage::Format_ARGB32);
    blank.fill(QColor(255, 0, 255));
    const QImage base = paint(QApplication::style());
    // The base style does draw every one of them; the picker's style draws all but the focus frame.
    QVERIFY(base != blank);
    const QImage own = paint(&custom);
    // The focus frame leaves the image blank, and the arrows match the base style exactly.
    QCOMPARE(own != blank, drawn);
    if (drawn)
        QCOMPARE(own, base);
}

QTEST_MAIN(tst_QCustomCalendarTimeWidget)
#include "tst_QCustomCalendarTimeWidget.moc"
