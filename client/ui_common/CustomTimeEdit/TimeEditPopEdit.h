#pragma once

#include <QDateTime>
#include <QLineEdit>

class TimePopWidget;

// An hour (kind 0), minute (1) or second (2) field of the picker. A left click opens its grid of
// numbers just above it (the grid's top-left 28 pixels left of the field); choosing a number writes
// it into the field, closes the grid and emits signalTimeSelect(). The grid is made on the first
// click and kept, hidden between uses, until the field goes.
class TimeEditPopEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimeEditPopEdit)

public:
    static constexpr int kGridLeftOffset = 28;

    TimeEditPopEdit(QWidget *parent, int kind);
    ~TimeEditPopEdit() override;

    int kind() const { return m_kind; }

    // The widget that holds the picker (closed with the grid when the focus leaves both). Not owned.
    void setPopupHost(QWidget *host);
    QWidget *popupHost() const { return m_popupHost; }

    // The window the grid enables numbers for, and the date-time they are put into; passed on to
    // the grid when it exists, and to the grid when it is made.
    void setTimeRange(const QDateTime &minimum, const QDateTime &maximum, const QDateTime &current);
    QDateTime minimumDateTime() const { return m_minimum; }
    QDateTime maximumDateTime() const { return m_maximum; }
    QDateTime currentDateTime() const { return m_current; }

    // Null until the first click.
    TimePopWidget *popWidget() const { return m_popWidget; }

signals:
    void signalTimeSelect(int time);

public slots:
    void onSignalTimeBtnClicked(QString number);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showGrid();

    int m_kind;
    QWidget *m_popupHost = nullptr;
    TimePopWidget *m_popWidget = nullptr; // parentless window, owned
    QDateTime m_minimum;
    QDateTime m_maximum;
    QDateTime m_current;
};
