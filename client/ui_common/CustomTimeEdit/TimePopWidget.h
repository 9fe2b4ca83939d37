#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QWidget>

class QPushButton;

// The grid of numbers a TimeEditPopEdit opens above itself: 00-23 for hours (kind 0), 00-59 for
// minutes (1) and seconds (2), ten to a line. A number is disabled when putting it into the
// current date-time would leave the allowed window. Choosing one emits signalTimeBtnClicked().
// Losing the focus hides the grid (unless the mouse is over it), and closes the popup host too
// unless the mouse is over the host.
class TimePopWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimePopWidget)

public:
    static constexpr const char *kObjectName = "TimePopWidget";
    static constexpr const char *kStyleSheet =
        "QWidget#TimePopWidget{border-image: url(:/images/frame_bk2.png);border-width: 8px 8px 8px 8px;}"
        "QPushButton{color: white;border:none;background-color:rgb(86, 94, 127);}"
        "QPushButton:hover{border: 1px solid #108EE9;border-radius: 2px;color: #108EE9;}"
        "QPushButton:disabled{background-color:rgb(86, 94, 127);color:rgb(153, 153, 153);}";
    static constexpr int kOuterMargin = 8;
    static constexpr int kFlowMargin = 6;
    static constexpr int kWidth = 460;
    static constexpr int kButtonSize = 40;
    static constexpr int kButtonFontPixelSize = 24;
    static constexpr int kPerLine = 10;

    TimePopWidget(int kind, QWidget *parent = nullptr);

    int kind() const { return m_kind; }
    // How many numbers a kind offers: 24 hours, 60 minutes, 60 seconds.
    static int numberCount(int kind);
    // Designed height for a count: one 40-pixel line per started ten, plus 40 of frame.
    static int designedHeight(int count);

    // The widget holding the picker; closed with the grid when the focus goes elsewhere. Not owned.
    void setPopupHost(QWidget *host) { m_popupHost = host; }
    QWidget *popupHost() const { return m_popupHost; }

    // Enables exactly the numbers n for which current with n in this grid's place lies within
    // [minimum, maximum]; an invalid bound does not limit.
    void setTimeRange(const QDateTime &minimum, const QDateTime &maximum, const QDateTime &current);

    const QList<QPushButton *> &buttons() const { return m_buttons; }

signals:
    void signalTimeBtnClicked(QString number);

public slots:
    void onBtnClicked();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fixButtonSizes();

    int m_kind;
    QWidget *m_popupHost = nullptr;
    QMap<int, int> m_countOfKind;
    QList<QPushButton *> m_buttons;
};
