/*
 * A date-and-time picker built on QCalendarWidget. Above the month grid sits a bar with year and
 * month navigation and a year-month label. Below it come a row of TimeEditPopEdit fields and a bar
 * with clear and confirm buttons. Every size is a designed value times a factor f from the screen
 * scale, and fonts are capped and shrunk to fit those sizes. An injectable clock supplies the
 * current time: it sets what the fields first show and how the cells are coloured. After each date
 * or field change, updateRanges gives every field the bounds and the combined date and time;
 * confirm emits the chosen moment.
 */
#include "QCustomCalendarTimeWidget.h"

#include "KvScreen.h"
#include "QCustomStyle.h"
#include "TimeEditPopEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {
// Shared by all pickers: each constructor overwrites it, and sizeFactor() returns the latest
// value.
int s_sizeFactor = 2;

constexpr int kBarMargin = 12;
constexpr int kTopBarSpacing = 4;

// The picker's texts: the designed size scaled with the screen, but never larger than the parts
// sized by f allow (f is a whole number, the screen scale is not: on a 1366-pixel screen f is 1
// while the scale is 0.71, and two 21-pixel digits would not fit a 22-pixel field).
QFont textFont(int designedPixelSize, int factor)
{
    QFont font(QString::fromLatin1(QCustomCalendarTimeWidget::kFontFamily));
    // Example: a designed size of 20 at f = 1 is capped at 20 * 1 / 2 = 10, whatever the scaled
    // size. At f = 2 the cap is the designed 20 itself. qMax keeps at least 1 pixel.
    font.setPixelSize(qMax(1, qMin(scaled(designedPixelSize), designedPixelSize * factor / 2)));
    font.setWeight(QFont::Normal);
    return font;
}

// Shrinks the widget's font until sample fits into room pixels (two digits into a field,
// "取消" into its button), for the smallest sizes of f.
void fitFont(QWidget *widget, const QString &sample, int room)
{
    QFont font = widget->font();
    // Stops at 6 pixels even if the sample still does not fit. A font sized in points (pixelSize()
    // of -1) is left as it is.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(sample) > room)
        font.setPixelSize(font.pixelSize() - 1);
    widget->setFont(font);
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Hours, minutes or seconds as the fields show them; "hh" is the 24-hour clock (21 stays 21).
const char *fieldFormat(int kind)
{
    switch (kind) {
    case 0:
        return "hh";
    case 1:
        return "mm";
    default:
        return "ss";
    }
}
} // namespace

int QCustomCalendarTimeWidget::sizeFactor()
{
    return s_sizeFactor;
}

QCustomCalendarTimeWidget::QCustomCalendarTimeWidget(QWidget *parent)
    : QCalendarWidget(parent)
    , m_owner(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    // int() truncates: a scale of 0.71 gives 1.42, so f = 1; 1.0 gives 2; 1.5 gives 3. qMax keeps
    // f at 1 or more, so no size becomes 0.
    s_sizeFactor = qMax(1, int(2 * screenScale()));
    m_factor = s_sizeFactor;

    layout()->setSizeConstraint(QLayout::SetMaximumSize);
    setLocale(QLocale(QLocale::Chinese));
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_style = new QCustomStyle();
    m_style->setParent(this);
    setStyle(m_style);

    // The header row and every weekday name share white text on the cell colour.
    QTextCharFormat header;
    header.setForeground(Qt::white);
    header.setBackground(cellColor());
    setHeaderTextFormat(header);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), header);

    // Order matters: the bars must exist before fixSizes gives them sizes, and fitFont reads those
    // fixed widths, so it runs after fixSizes.
    buildTopBar();
    buildTimeRow();
    buildBottomBar();
    fixSizes();
    // Frame, border and the line edit's own margins take 6 pixels of a field.
    for (TimeEditPopEdit *edit : {m_hourEdit, m_minuteEdit, m_secondEdit})
        fitFont(edit, QStringLiteral("00"), edit->width() - 6);
    // A button's text gets its width less 4 pixels of room.
    for (QPushButton *button : {m_clearBtn, m_ensureBtn})
        fitFont(button, button->text(), button->width() - 4);
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        // The month grid is found by its object name; if it is not found, it is neither restyled
        // nor stretched. Stretch 1 gives the grid all spare height, while the bars keep their
        // fixed heights.
        if (auto *view = findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"))) {
            // Keep the focus frame off the cells too.
            view->setStyle(m_style);
            box->setStretchFactor(view, 1);
        }
    }

    connect(this, &QCalendarWidget::currentPageChanged, this, &QCustomCalendarTimeWidget::setYearMonthLabel);
    // A click has already selected the date, so the cells are repainted and the field ranges
    // recomputed for the new day.
    connect(this, &QCalendarWidget::clicked, this, [this](const QDate &date) {
        updateCells();
        onUpdateHMSmmTime(date);
    });
    connect(m_ensureBtn, &QPushButton::clicked, this, &QCustomCalendarTimeWidget::confirm);
    // Clear is passed straight on as signalClearDateTime, with no state changed here.
    connect(m_clearBtn, &QPushButton::clicked, this, &QCustomCalendarTimeWidget::signalClearDateTime);
}

void QCustomCalendarTimeWidget::buildTopBar()
{
    auto *top = new QWidget(this);
    m_topBar = top;
    top->setObjectName(QStringLiteral("CalendarTopWidget"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(kBarMargin, 0, kBarMargin, 0);
    row->setSpacing(kTopBarSpacing);

    auto navButton = [&](const char *name) {
        auto *button = new QPushButton(top);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, &QCustomCalendarTimeWidget::onbtnClicked);
        return button;
    };
    m_leftYearBtn = navButton("CalendarLeftYearBtn");
    m_leftMonthBtn = navButton("CalendarLeftMonthBtn");
    m_dataLabel = new QLabel(top);
    m_dataLabel->setObjectName(QStringLiteral("CalendarDataLabel"));
    m_dataLabel->setFont(textFont(kTextPixelSize, m_factor));
    m_dataLabel->setAlignment(Qt::AlignCenter);
    m_rightMonthBtn = navButton("CalendarRightMonthBtn");
    m_rightYearBtn = navButton("CalendarRightYearBtn");

    row->addWidget(m_leftYearBtn);
    row->addWidget(m_leftMonthBtn);
    row->addStretch();
    row->addWidget(m_dataLabel);
    row->addStretch();
    row->addWidget(m_rightMonthBtn);
    row->addWidget(m_rightYearBtn);

    // Index 0 puts the bar above the grid; buildTimeRow and buildBottomBar append their rows below
    // it.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, top);
    setYearMonthLabel(selectedDate().year(), selectedDate().month());
}

void QCustomCalendarTimeWidget::buildTimeRow()
{
    auto *timeRow = new QWidget(this);
    m_timeRow = timeRow;
    timeRow->setObjectName(QStringLiteral("CalendarTimeEidtWidget"));
    auto *row = new QHBoxLayout(timeRow);
    row->setContentsMargins(kBarMargin, 0, kBarMargin, 0);
    row->setSpacing(0);

    auto label = [&](const char *name, const char *text) {
        auto *l = new QLabel(utf8(text), timeRow);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(textFont(kTextPixelSize, m_factor));
        return l;
    };
    auto field = [&](int kind, const char *name) {
        auto *edit = new TimeEditPopEdit(timeRow, kind);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFont(textFont(kTextPixelSize, m_factor));
        edit->setAlignment(Qt::AlignCenter);
        // Each field's popup is hosted by m_owner, the parent given to the constructor.
        edit->setPopupHost(m_owner);
        return edit;
    };

    QLabel *title = label("CalendarTitleLabel", kTimeTitle);
    m_hourEdit = field(0, "hhTimeeditEdit");
    QLabel *colon1 = label("CalendarColon1Label", kColon);
    m_minuteEdit = field(1, "hhTimeeditEdit");
    QLabel *colon2 = label("CalendarColon2Label", kColon);
    m_secondEdit = field(2, "mmTimeeditEdit");
    // The seconds field and its colon are built, wired and sized but hidden, so only hours and
    // minutes show; fieldsTime() still reads the seconds text.
    colon2->hide();
    m_secondEdit->hide();
    connect(m_hourEdit, &TimeEditPopEdit::signalTimeSelect, this, &QCustomCalendarTimeWidget::onHHTimeSelect);
    connect(m_minuteEdit, &TimeEditPopEdit::signalTimeSelect, this, &QCustomCalendarTimeWidget::onMMTimeSelect);
    connect(m_secondEdit, &TimeEditPopEdit::signalTimeSelect, this, &QCustomCalendarTimeWidget::onSSTimeSelect);

    row->addWidget(title);
    row->addWidget(m_hourEdit);
    row->addWidget(colon1);
    row->addWidget(m_minuteEdit);
    row->addWidget(colon2);
    row->addWidget(m_secondEdit);
    row->addStretch();
    layout()->addWidget(timeRow);
}

void QCustomCalendarTimeWidget::buildBottomBar()
{
    auto *bottom = new QWidget(this);
    m_bottomBar = bottom;
    bottom->setObjectName(QStringLiteral("CalendarBottomWidget"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(kBarMargin, 0, kBarMargin, 0);
    row->setSpacing(0);

    auto button = [&](const char *name, const char *text) {
        auto *b = new QPushButton(utf8(text), bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(textFont(kTextPixelSize, m_factor));
        return b;
    };
    m_clearBtn = button("CalendarClearBtn", kClearText);
    m_ensureBtn = button("CalendarEnsureBtn", kEnsureText);
    row->addStretch();
    row->addWidget(m_clearBtn);
    row->addWidget(m_ensureBtn);
    layout()->addWidget(bottom);
}

void QCustomCalendarTimeWidget::fixSizes()
{
    const int f = m_factor;
    // Each fixed size is the designed value times f: at f = 2, every bar is twice kBarHeight high.
    m_topBar->setFixedHeight(kBarHeight * f);
    m_timeRow->setFixedHeight(kTimeRowHeight * f);
    m_bottomBar->setFixedHeight(kBarHeight * f);
    for (QPushButton *button : {m_leftYearBtn, m_leftMonthBtn, m_rightMonthBtn, m_rightYearBtn})
        button->setFixedSize(kNavButtonSize * f, kNavButtonSize * f);
    for (TimeEditPopEdit *edit : {m_hourEdit, m_minuteEdit, m_secondEdit})
        edit->setFixedSize(kFieldSize * f, kFieldSize * f);
    for (QPushButton *button : {m_clearBtn, m_ensureBtn})
        button->setFixedSize(kActionWidth * f, kActionHeight * f);
}

void QCustomCalendarTimeWidget::showEvent(QShowEvent *event)
{
    // A style sheet's min-height or min-width (the application's buttons and fields have them)
    // replaces a fixed size when it polishes the widget: fix the sizes again once polished.
    fixSizes();
    QCalendarWidget::showEvent(event);
}

void QCustomCalendarTimeWidget::setClock(Clock clock)
{
    // A null clock brings back the system clock.
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
    // The calendar starts on the system's today; follow the clock's.
    setSelectedDate(now().date());
    updateCells();
}

QDateTime QCustomCalendarTimeWidget::now() const
{
    return m_clock();
}

void QCustomCalendarTimeWidget::setMinimumDateTime(const QDateTime &dateTime)
{
    m_minimum = dateTime;
    // QCalendarWidget keeps only the date; the time of day stays in m_minimum for the fields'
    // ranges.
    setMinimumDate(dateTime.date());
    refreshFields();
}

void QCustomCalendarTimeWidget::setMaximumDateTime(const QDateTime &dateTime)
{
    m_maximum = dateTime;
    setMaximumDate(dateTime.date());
    refreshFields();
}

void QCustomCalendarTimeWidget::refreshFields()
{
    const QDateTime current = now();
    // The current time is clamped into the bounds. Example: at 21:05 with a minimum of tomorrow
    // 08:30, the fields show 08 and 30. An invalid bound is ignored.
    QDateTime shown = current;
    if (m_minimum.isValid() && current < m_minimum)
        shown = m_minimum;
    else if (m_maximum.isValid() && m_maximum < current)
        shown = m_maximum;
    for (TimeEditPopEdit *edit : {m_hourEdit, m_minuteEdit, m_secondEdit})
        edit->setText(shown.toString(QString::fromLatin1(fieldFormat(edit->kind()))));
    onUpdateHMSmmTime(selectedDate());
}

// A text out of range, such as "25" hours, makes the QTime invalid.
QTime QCustomCalendarTimeWidget::fieldsTime() const
{
    // toInt() gives 0 for an unreadable text.
    return QTime(m_hourEdit->text().toInt(), m_minuteEdit->text().toInt(), m_secondEdit->text().toInt());
}

void QCustomCalendarTimeWidget::updateRanges(const QTime &time)
{
    // The selected date joined to the given time, handed with both bounds to every field; an
    // invalid bound is passed on as it is.
    const QDateTime current(selectedDate(), time);
    for (TimeEditPopEdit *edit : {m_hourEdit, m_minuteEdit, m_secondEdit})
        edit->setTimeRange(m_minimum, m_maximum, current);
}

void QCustomCalendarTimeWidget::onUpdateHMSmmTime(QDate date)
{
    Q_UNUSED(date) // the selected date is read instead; clicks have already selected it
    updateRanges(fieldsTime());
}

void QCustomCalendarTimeWidget::onHHTimeSelect(int hour)
{
    // The picked hour replaces the field's text, which is read only for minutes and seconds.
    // Picking 9 with fields at 14:30:00 passes 09:30:00.
    const QTime fields = fieldsTime();
    updateRanges(QTime(hour, fields.minute(), fields.second()));
}

void QCustomCalendarTimeWidget::onMMTimeSelect(int minute)
{
    const QTime fields = fieldsTime();
    updateRanges(QTime(fields.hour(), minute, fields.second()));
}

void QCustomCalendarTimeWidget::onSSTimeSelect(int second)
{
    const QTime fields = fieldsTime();
    updateRanges(QTime(fields.hour(), fields.minute(), second));
}

void QCustomCalendarTimeWidget::setYearMonthLabel(int year, int month)
{
    // The year and month fill the format's two lowest-numbered markers in turn.
    m_dataLabel->setText(utf8(kYearMonthFormat).arg(year).arg(month));
}

void QCustomCalendarTimeWidget::onbtnClicked()
{
    // All four navigation buttons share this slot and are told apart by sender; any other sender
    // does nothing.
    QObject *button = sender();
    if (button == m_leftYearBtn)
        showPreviousYear();
    else if (button == m_leftMonthBtn)
        showPreviousMonth();
    else if (button == m_rightYearBtn)
        showNextYear();
    else if (button == m_rightMonthBtn)
        showNextMonth();
}

void QCustomCalendarTimeWidget::confirm()
{
    // The fields are read at confirm time; a text that cannot be read counts as 0.
    emit signalSetCalendarTime(QDateTime(selectedDate(), fieldsTime()));
}

QCustomCalendarTimeWidget::CellLook QCustomCalendarTimeWidget::cellLook(const QDate &date) const
{
    // The checks run in order. The selected day wins even outside the bounds, and out-of-range
    // days are greyed before the today check. Past days and the maximum date get the standard
    // look, and later days within range are Plain.
    if (date == selectedDate())
        return CellLook::Selected;
    if (date < minimumDate() || date > maximumDate())
        return CellLook::OutOfRange;
    const QDate today = now().date();
    if (date == today)
        return CellLook::Today;
    if (date < today || date == maximumDate())
        return CellLook::Standard;
    return CellLook::Plain;
}

void QCustomCalendarTimeWidget::paintCell(QPainter *painter, const QRect &rect, const QDate &date) const
{
    const CellLook look = cellLook(date);
    // Standard cells are drawn by QCalendarWidget; every other look is painted here.
    if (look == CellLook::Standard) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    const QColor fill = look == CellLook::Selected ? selectedColor() : cellColor();
    const QColor text = look == CellLook::OutOfRange ? disabledTextColor() : QColor(Qt::white);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRect(rect);
    // In step with the cells, which are sized by f: at f = 1 the designed size overran the rows.
    QFont font(QString::fromLatin1(kCellFontFamily));
    // Integer division: at f = 1 the cell font is half of kCellFontPointSize, at f = 2 the full
    // size, and at f = 3 one and a half times.
    font.setPointSize(qMax(1, kCellFontPointSize * m_factor / 2));
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
