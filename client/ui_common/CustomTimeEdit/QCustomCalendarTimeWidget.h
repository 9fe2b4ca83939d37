#pragma once

#include <QCalendarWidget>
#include <QDateTime>

#include <functional>

class QCustomStyle;
class QLabel;
class QPushButton;
class TimeEditPopEdit;

// The dark date-and-time picker: a month calendar with year and month buttons above it, hour and
// minute fields below it (each opens a grid of numbers), and "取消" / "确定". Days and numbers
// outside [minimum, maximum] are shown disabled. "确定" emits signalSetCalendarTime() with the
// selected day and the fields' time (an unreadable field counts 0); "取消" only emits
// signalClearDateTime(). The picker never closes itself: its host (a BackPaintWidget given as
// parent) does, on either signal or when the focus leaves it.
//
// Fixed sizes are designed for a factor f = integer part of 2 x screenScale() (2 on a
// 1920-pixel-wide screen), shared by every picker and taken anew by each one built; f is at
// least 1, so a screen narrower than 960 pixels still gets a usable picker.
class QCustomCalendarTimeWidget final : public QCalendarWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QCustomCalendarTimeWidget)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr const char *kCellFontFamily = "'Times New Roman";
    static constexpr int kCellFontPointSize = 25; // at f = 2, in proportion to f
    static constexpr int kTextPixelSize = 30;
    static constexpr int kBarHeight = 40;     // top and bottom bars, x f
    static constexpr int kTimeRowHeight = 44; // x f
    static constexpr int kNavButtonSize = 16; // x f, square
    static constexpr int kFieldSize = 22;     // x f, square
    static constexpr int kActionWidth = 40;   // x f
    static constexpr int kActionHeight = 22;  // x f
    static constexpr const char *kYearMonthFormat = "%1年%2月";
    static constexpr const char *kTimeTitle = "时间  ";
    static constexpr const char *kColon = " ：";
    static constexpr const char *kClearText = "取消";
    static constexpr const char *kEnsureText = "确定";

    // The colours of the day cells.
    static QColor selectedColor() { return QColor(0, 145, 255); }
    static QColor cellColor() { return QColor(86, 94, 127); }
    static QColor disabledTextColor() { return QColor(153, 153, 153); }

    // How paintCell() draws a day; the first rule that applies, in this order.
    enum class CellLook {
        Selected,   // white on blue
        OutOfRange, // grey on the cell colour
        Today,      // white on the cell colour
        Standard,   // the calendar's own painting (past days, and the maximum date itself)
        Plain,      // white on the cell colour
    };
    Q_ENUM(CellLook)

    // parent: the popup container, also the popup host of the number grids.
    explicit QCustomCalendarTimeWidget(QWidget *parent = nullptr);

    static int sizeFactor();

    // Where "now" comes from (tests fix it); read when a bound is set and for "today". Selects the
    // clock's today, as construction selects the system's.
    void setClock(Clock clock);

    // Store the bound, limit the calendar's days to its date and refresh the fields: they show
    // the minimum's time when now is before it, else the maximum's when now is after it, else now.
    void setMinimumDateTime(const QDateTime &dateTime);
    void setMaximumDateTime(const QDateTime &dateTime);
    QDateTime minimumDateTime() const { return m_minimum; }
    QDateTime maximumDateTime() const { return m_maximum; }

    CellLook cellLook(const QDate &date) const;
    // Public so that the cell rules can be checked on a plain painter.
    void paintCell(QPainter *painter, const QRect &rect, const QDate &date) const override;

    TimeEditPopEdit *hourEdit() const { return m_hourEdit; }
    TimeEditPopEdit *minuteEdit() const { return m_minuteEdit; }
    TimeEditPopEdit *secondEdit() const { return m_secondEdit; }
    QLabel *yearMonthLabel() const { return m_dataLabel; }
    QPushButton *clearButton() const { return m_clearBtn; }
    QPushButton *ensureButton() const { return m_ensureBtn; }

signals:
    void signalSetCalendarTime(QDateTime dateTime);
    void signalClearDateTime();

public slots:
    void onbtnClicked();
    void onUpdateHMSmmTime(QDate date);
    void onHHTimeSelect(int hour);
    void onMMTimeSelect(int minute);
    void onSSTimeSelect(int second);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildTopBar();
    void fixSizes();
    void buildTimeRow();
    void buildBottomBar();
    void setYearMonthLabel(int year, int month);
    void refreshFields();
    void updateRanges(const QTime &time);
    QTime fieldsTime() const;
    void confirm();
    QDateTime now() const;

    QWidget *m_owner;
    int m_factor = 2; // the size factor this picker was built with
    QWidget *m_topBar = nullptr;
    QWidget *m_timeRow = nullptr;
    QWidget *m_bottomBar = nullptr;
    QDateTime m_minimum;
    QDateTime m_maximum;
    Clock m_clock;
    QCustomStyle *m_style = nullptr;
    QPushButton *m_leftYearBtn = nullptr;
    QPushButton *m_leftMonthBtn = nullptr;
    QPushButton *m_rightMonthBtn = nullptr;
    QPushButton *m_rightYearBtn = nullptr;
    QLabel *m_dataLabel = nullptr;
    TimeEditPopEdit *m_hourEdit = nullptr;
    TimeEditPopEdit *m_minuteEdit = nullptr;
    TimeEditPopEdit *m_secondEdit = nullptr;
    QPushButton *m_clearBtn = nullptr;
    QPushButton *m_ensureBtn = nullptr;
};
