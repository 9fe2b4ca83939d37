/*
 * Takes screenshots of the calendar-time picker and of the list, tree and portrait item widgets on
 * a real 1920x1080 screen, and saves them as PNG files under the artefact directory. Each test
 * builds its widgets and shows them. It then checks sizes, text fit and current values through the
 * widgets' accessors. Last, it grabs the screen rectangle with screenArea, saves it with saveShot,
 * and uses countColour to check that the expected colours are present. The picker test runs once
 * per data row, and cleanup clears any screen-width override the row set, so the next row or test
 * sees the real screen again.
 */
#include "CustomTimeEdit/BackPaintWidget.h"
#include "CustomTimeEdit/QCustomCalendarTimeWidget.h"
#include "CustomTimeEdit/TimeEditPopEdit.h"
#include "CustomTimeEdit/TimePopWidget.h"
#include "KvScreen.h"
#include "KvSVGLabel.h"
#include "KvSVGPushButton.h"
#include "items/KvHeadPortrait.h"
#include "items/KvListHeadWidget.h"
#include "items/KvListItemWidget.h"
#include "items/KvTreeItemWidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
const char *kCss = ":/ui_common/CustomTimeEdit/Resources/QSS/CalendarWidget.css";
const char *kBlueButton = "color: white;background: rgba(75, 124, 223, 1);opacity:0.73;border-radius:4px;margin:%1px %2px;";
const char *kDetailsButton = "color: rgba(75,124,223, 1);background: rgba(75,124,223, 0.01);\t\t\t\t\topacity:0.01;"
                             "border-width: 1px;border-style: solid;border-radius:4px;margin:%1px %2px;";

// Returns an empty string when the image cannot be written, so callers can fail the test with a
// single QVERIFY on isEmpty().
QString saveShot(const QImage &image, const QString &name)
{
    const QString path = QDir(QStringLiteral(KV_ARTIFACT_DIR)).filePath(name);
    if (!image.save(path))
        return {};
    qInfo("screenshot: %s", qPrintable(path));
    return path;
}

QImage screenArea(const QRect &area)
{
    // Let the X server draw what the windows painted before taking the picture.
    QTest::qWait(300);
    // Window id 0 grabs from the whole desktop, so area is in global screen coordinates; callers
    // pass window geometries directly.
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Yields an empty string when the calendar sheet cannot be opened; initTestCase relies on this to
// fail early when the resource is missing.
QString css()
{
    QFile file(QString::fromLatin1(kCss));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The popup the reserve page builds around the picker.
struct PickerPopup
{
    // Builds the picker as a child of host, so host owns it and deletes it. The widget's clock is
    // fixed to now, which keeps the shown hour and minute the same on every run.
    explicit PickerPopup(const QDateTime &now)
    {
        host.setObjectName(QStringLiteral("calendarFramWidget"));
        host.setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        host.setStyleSheet(host.styleSheet() + css()
                           + QStringLiteral("QWidget#calendarFramWidget{background-color:#565E7F;}"));
        picker = new QCustomCalendarTimeWidget(&host);
        host.setPartnerWidget(picker);
        picker->setClock([now] { return now; });
        picker->setStyleSheet(QStringLiteral("background-color:#565E7F;"));
        picker->setFixedSize(scaledSize(700, 600));
        QFont font = picker->font();
        font.setPixelSize(scaled(22));
        picker->setFont(font);
        picker->setMinimumDateTime(now.addSecs(120));
        picker->setMaximumDateTime(now.addYears(100));
    }
    BackPaintWidget host;
    QCustomCalendarTimeWidget *picker = nullptr;
};

// Counts pixels whose red, green and blue each lie within tolerance of colour, bounds included.
// With tolerance 3 and red 86, red values 83 to 89 match. The comparison is a bool that adds 0 or
// 1 per pixel; the alpha channel is ignored.
int countColour(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance;
        }
    return count;
}
} // namespace

// The picker at f = 2 and f = 1 with a number grid open, and the item widgets in their states, on
// a real X server at 1920x1080 (scale 1) with the client's style sheets. The pictures are kept as
// test artefacts for a person to look at.
class tst_KvPickerAndItemsScreenshot : public QObject
{
    Q_OBJECT

private slots:
    // Fails the whole run unless the primary screen is exactly 1920x1080 at origin, then loads the
    // application resources and style sheet so widgets are polished as in the client.
    void initTestCase();
    // Runs after every row, so the 1366-wide override from picker_data never leaks into the next
    // row or into items().
    void cleanup() { KvScreen::clearOverride(); }
    void picker_data();
    void picker();
    void items();
};

void tst_KvPickerAndItemsScreenshot::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
    QFile qss(QStringLiteral(":/qss/KIRAVO.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    QVERIFY(!css().isEmpty());
}

void tst_KvPickerAndItemsScreenshot::picker_data()
{
    // Each row pairs a simulated screen width with the size factor the picker must report, plus
    // the output file name.
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QString>("file");
    QTest::newRow("f 2 (1920 wide)") << 1920 << 2 << "picker-f2.png";
    QTest::newRow("f 1 (1366 wide)") << 1366 << 1 << "picker-f1.png";
}

void tst_KvPickerAndItemsScreenshot::picker()
{
    QFETCH(int, screenWidth);
    QFETCH(int, factor);
    QFETCH(QString, file);
    // The real screen is already 1920 wide, so only the narrower row needs an override.
    if (screenWidth != 1920)
        KvScreen::setOverride(QRect(0, 0, screenWidth, 1080));

    const QDateTime now(QDate(2024, 3, 14), QTime(10, 15, 30));
    PickerPopup popup(now);
    // Checked after the popup is built, so the assertion covers the factor the widget actually
    // used for its sizes.
    QCOMPARE(QCustomCalendarTimeWidget::sizeFactor(), factor);
    popup.host.move(300, 400);
    popup.host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup.host));
    // host has no size of its own here; its size must match the picker it was partnered with.
    QCOMPARE(popup.host.size(), popup.picker->size());
    // Keep the sizes the picker was built with, also after the style sheets polished it.
    QCustomCalendarTimeWidget *picker = popup.picker;
    // Expected sizes scale linearly with the factor: at f = 2 the confirm button must be 80x44 and
    // the hour field 44x44.
    QCOMPARE(picker->ensureButton()->size(), QSize(40 * factor, 22 * factor));
    QCOMPARE(picker->hourEdit()->size(), QSize(22 * factor, 22 * factor));
    QCOMPARE(picker->findChild<QWidget *>(QStringLiteral("CalendarTopWidget"))->height(), 40 * factor);
    QCOMPARE(picker->hourEdit()->text(), QStringLiteral("10"));
    QCOMPARE(picker->minuteEdit()->text(), QStringLiteral("17"));
    // Nothing cut: the fields' numbers and the two buttons' words fit inside them.
    for (const QLineEdit *field : {static_cast<QLineEdit *>(picker->hourEdit()), static_cast<QLineEdit *>(picker->minuteEdit())})
        QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) <= field->width() - 6);
    for (const QPushButton *button : {picker->clearButton(), picker->ensureButton()})
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 2);

    // The hour grid, opened by a click with the mouse on the field.
    QCursor::setPos(picker->hourEdit()->mapToGlobal(QPoint(3, 3)));
    QTest::mouseClick(picker->hourEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    TimePopWidget *grid = picker->hourEdit()->popWidget();
    QVERIFY(grid);
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    // Opening the grid must not hide the popup that hosts the picker.
    QVERIFY(popup.host.isVisible());
    for (const QPushButton *button : grid->buttons()) {
        QCOMPARE(button->size(), scaledSize(40, 40));
        // Each grid button must lie wholly inside the grid's own rectangle, so none is cut off at
        // an edge.
        QVERIFY(grid->rect().contains(button->geometry()));
    }

    // The capture covers both the popup and the grid, with 10 pixels added on every side, so width
    // and height each grow by 20.
    const QRect area = popup.host.geometry().united(grid->geometry()).adjusted(-10, -10, 10, 10);
    const QImage shot = screenArea(area);
    QVERIFY(!saveShot(shot, file).isEmpty());
    // The dark panel dominates; the selected day is drawn in the blue.
    QVERIFY(countColour(shot, QColor(86, 94, 127), 3) > shot.width() * shot.height() / 4);
    QVERIFY(countColour(shot, QColor(0, 145, 255), 3) > 100);
    // Hidden so the grid window does not stay on screen into the next data row.
    grid->hide();
}

void tst_KvPickerAndItemsScreenshot::items()
{
    // The temporary directory removes the generated portrait when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A picture from the cache: a simple two-colour portrait.
    const QString picturePath = dir.filePath(QStringLiteral("u-3.png"));
    {
        // Rows 0 to 59 get the first colour and rows 60 to 95 the second, so a portrait that is
        // drawn can be told apart from an empty one.
        QImage picture(96, 96, QImage::Format_ARGB32);
        picture.fill(QColor(0xE0, 0x9B, 0x5A));
        for (int y = 60; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                picture.setPixelColor(x, y, QColor(0x3B, 0x6E, 0xA8));
        QVERIFY(picture.save(picturePath));
    }

    QWidget window;
    window.setObjectName(QStringLiteral("ItemsWindow"));
    window.setStyleSheet(QStringLiteral("QWidget#ItemsWindow{background-color:#0F1424;}"));
    // A plain QWidget paints a style-sheet background only with this attribute, which gives the
    // dark backdrop behind the items.
    window.setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *header = new KvTreeItemWidget;
    header->setFixedSize(scaledSize(840, 45));
    header->setArrowImage(QStringLiteral(":/images/tree_item_down_1.png"));
    header->setTitle(QStringLiteral("研发部(12)"));
    header->setTitleFont(scaled(18));
    header->setTitleStyle(QStringLiteral("color:rgba(153,153,153,1)"));
    header->setSelectAllText(QStringLiteral("全选部门人员"));
    header->setSelectAllStyle(QStringLiteral("color:rgba(75,124,223,1)"));
    header->setSelectAllFont(scaled(16));
    column->addWidget(header);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(0);
    // The helper builds one portrait chip, appends it to the chips row and returns it so callers
    // can change its state further.
    auto cell = [&](const QString &name, bool checked, const QString &picture) {
        auto *chip = new KvHeadPortrait;
        chip->setFixedSize(scaledSize(113, 120));
        chip->setName(name);
        chip->setNameFont(scaled(13));
        chip->setNameColor(QStringLiteral("rgba(255,255,255,1)"));
        chip->setFrameColors(true, QStringLiteral("rgba(47,128,237,0.25)"), QStringLiteral("transparent"),
                             QStringLiteral("rgba(58,68,102,1)"));
        chip->setChecked(checked);
        chip->setAvatar(QStringLiteral(":/images/touxiang2.png"), picture);
        chips->addWidget(chip);
        return chip;
    };
    cell(QStringLiteral("张三"), true, picturePath);
    cell(QStringLiteral("李四"), false, QString());
    // This chip shows its delete button and later gets a synthetic Enter event, so it is captured
    // in its hovered look.
    KvHeadPortrait *hovered = cell(QStringLiteral("13800138000"), false, QString());
    hovered->setDeleteButtonHidden(false);
    auto *strip = new KvHeadPortrait;
    // An attendee chip of the start page: the chairman mark, in its 86x100 cell.
    strip->setFixedSize(scaledSize(86, 100));
    strip->setName(QStringLiteral("欧阳王五"));
    strip->setNameFont(scaled(13));
    strip->setNameColor(QStringLiteral("rgba(255,255,255,1)"));
    strip->setCheckBoxHidden(true);
    strip->setDeleteButtonHidden(false);
    strip->setChairmanIconHidden(false);
    strip->setAvatar(QStringLiteral(":/images/touxiang2.png"), picturePath);
    // Top-aligned because this cell is shorter than the other three chips in the row.
    chips->addWidget(strip, 0, Qt::AlignTop);
    chips->addStretch();
    column->addLayout(chips);

    auto *day = new KvListHeadWidget;
    day->setStyleSheet(QStringLiteral("background-color:transparent"));
    day->setFixedSize(scaledSize(900, 70));
    day->setDayText(QStringLiteral("今天"));
    day->setDateText(QStringLiteral("2024/03/14"));
    // Pointer-to-member loop that applies one colour rule to both the day label and the date
    // label.
    for (auto set : {&KvListHeadWidget::setDayStyleSheet, &KvListHeadWidget::setDateStyleSheet})
        (day->*set)(QStringLiteral("color:rgba(255,255,255,1)"));
    day->setDayFont(scaled(19));
    day->setDateFont(scaled(19));
    day->setDayAlignment(Qt::AlignLeft | Qt::AlignBottom);
    day->setDateAlignment(Qt::AlignLeft | Qt::AlignBottom);
    day->setButtonText(QStringLiteral("刷新"));
    day->showButton();
    column->addWidget(day);

    // The same scale factor multiplies both margins, which then fill kBlueButton and
    // kDetailsButton.
    const QString margin15 = QString::number(15 * screenScale());
    const QString margin6 = QString::number(6 * screenScale());
    // The helper builds one list item with uniform fonts and colours and adds it to the column. An
    // empty details or join text gives that button a transparent background instead of the styled
    // sheet.
    auto row = [&](const char *icon, const QString &subject, const QString &time, const QString &state,
                   const QString &details, const QString &join) {
        auto *item = new KvListItemWidget;
        item->setStyleSheet(QStringLiteral("QFrame#KvListItemWidget{background-color:rgba(221,221,221,0.1);}"));
        item->setFixedSize(scaledSize(900, 70));
        item->setMediaIcon(QString::fromLatin1(icon));
        item->setSubject(subject);
        item->setTime(time);
        item->setState(state);
        for (auto font : {&KvListItemWidget::setSubjectFont, &KvListItemWidget::setTimeFont,
                          &KvListItemWidget::setStateFont})
            (item->*font)(scaled(22));
        for (auto style : {&KvListItemWidget::setSubjectStyleSheet, &KvListItemWidget::setTimeStyleSheet,
                           &KvListItemWidget::setStateStyleSheet})
            (item->*style)(QStringLiteral("color:rgba(255,255,255,1)"));
        item->setSubjectAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setTimeAlignment(Qt::AlignCenter);
        item->setStateAlignment(Qt::AlignCenter);
        item->setDetailsButtonText(details);
        item->setDetailsButtonStyleSheet(details.isEmpty() ? QStringLiteral("background: transparent;")
                                                           : QString::fromLatin1(kDetailsButton).arg(margin15, margin6));
        item->setJoinButtonText(join);
        item->setJoinButtonStyleSheet(join.isEmpty() ? QStringLiteral("background: transparent;")
                                                     : QString::fromLatin1(kBlueButton).arg(margin15, margin6));
        item->setDetailsButtonFont(scaled(19));
        item->setJoinButtonFont(scaled(19));
        column->addWidget(item);
        return item;
    };
    KvListItemWidget *started = row(":/images/shipin.svg", QStringLiteral("项目周例会"), QStringLiteral("09:30"),
                                    QStringLiteral("待加入"), QStringLiteral("详情"), QStringLiteral("加入"));
    KvListItemWidget *future = row(":/images/maikefeng.svg", QStringLiteral("季度预算评审...计划"),
                                   QStringLiteral("15:00"), QStringLiteral("未开始"), QString(), QStringLiteral("取消"));
    column->addStretch();

    // Width is the items' fixed scaled(900) plus the column's 20-pixel left and right margins, for
    // 40 in all.
    window.setGeometry(200, 100, scaled(900) + 40, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The Enter event is sent straight to the chip, which puts it in its hover state without
    // moving the real pointer.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hovered, &enter);

    // Nothing squeezed: every text fits its widget.
    for (const QLabel *label : {started->nameLabel(), started->timeLabel(), started->meetingStatusLabel(),
                                future->nameLabel(), day->dayLabel(), day->dateLabel()})
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    for (const QPushButton *button : {started->detailsButton(), started->joinButton(), future->joinButton(),
                                      day->button(), header->selectAllButton()})
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width(), qPrintable(button->text()));
    // The last item must lie fully inside the window, so the fixed height of 520 leaves room for
    // every row.
    QVERIFY(window.rect().contains(QRect(future->mapTo(&window, QPoint(0, 0)), future->size())));
    // The parts keep their designed sizes under the application's style sheet, hovered or not.
    for (const KvHeadPortrait *chip : {hovered, strip}) {
        QCOMPARE(chip->deleteButton()->size(), scaledSize(22, 22));
        QCOMPARE(chip->checkBox()->size(), scaledSize(22, 22));
    }
    QCOMPARE(header->arrowButton()->size(), scaledSize(16, 16));

    const QImage shot = screenArea(window.geometry());
    QVERIFY(!saveShot(shot, QStringLiteral("item-widgets.png")).isEmpty());
    // The checked cell's mark and the blue action buttons show in the accent colours.
    QVERIFY(countColour(shot, QColor(0x2F, 0x80, 0xED), 10) > 50);
    QVERIFY(countColour(shot, QColor(75, 124, 223), 10) > 200);
}

// QTEST_MAIN creates the application object that the widgets need and runs the private slots in
// declaration order.
QTEST_MAIN(tst_KvPickerAndItemsScreenshot)
#include "tst_KvPickerAndItemsScreenshot.moc"
