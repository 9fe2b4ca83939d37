/*
 * A left click builds the parentless number grid once, with the stored host and range, and shows
 * it above the field; a chosen number fills the field, hides the grid, hands the focus back to the
 * host and is emitted as an int.
 */
#include "TimeEditPopEdit.h"

#include "TimePopWidget.h"

#include <QMouseEvent>

TimeEditPopEdit::TimeEditPopEdit(QWidget *parent, int kind)
    : QLineEdit(parent)
    , m_kind(kind)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

TimeEditPopEdit::~TimeEditPopEdit()
{
    // The grid has no parent, so it is deleted here along with the field.
    delete m_popWidget;
}

void TimeEditPopEdit::setPopupHost(QWidget *host)
{
    m_popupHost = host;
    if (m_popWidget)
        m_popWidget->setPopupHost(host);
}

void TimeEditPopEdit::setTimeRange(const QDateTime &minimum, const QDateTime &maximum, const QDateTime &current)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_current = current;
    if (m_popWidget)
        m_popWidget->setTimeRange(minimum, maximum, current);
}

void TimeEditPopEdit::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first so the field still takes the click; only the left button opens
    // the grid.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        showGrid();
}

void TimeEditPopEdit::showGrid()
{
    if (!m_popWidget) {
        m_popWidget = new TimePopWidget(m_kind);
        m_popWidget->setPopupHost(m_popupHost);
        m_popWidget->setTimeRange(m_minimum, m_maximum, m_current);
        connect(m_popWidget, &TimePopWidget::signalTimeBtnClicked, this, &TimeEditPopEdit::onSignalTimeBtnClicked);
        m_popWidget->hide();
    }
    // Bottom edge on the field's top edge.
    const QPoint fieldTopLeft = mapToGlobal(QPoint(0, 0));
    // Example: a field at global (100, 500) with a 160-pixel-high grid puts the grid at (72, 340).
    m_popWidget->move(fieldTopLeft.x() - kGridLeftOffset, fieldTopLeft.y() - m_popWidget->height());
    m_popWidget->show();
    m_popWidget->raise();
    m_popWidget->activateWindow();
    m_popWidget->setFocus(Qt::PopupFocusReason);
}

void TimeEditPopEdit::onSignalTimeBtnClicked(QString number)
{
    setText(number);
    if (m_popWidget)
        m_popWidget->hide();
    // Without a window manager nothing would be active once the grid is gone; giving the focus
    // back to the host keeps "a click outside closes the picker" true.
    if (m_popupHost && m_popupHost->isVisible()) {
        m_popupHost->activateWindow();
        m_popupHost->setFocus(Qt::OtherFocusReason);
    }
    // Text such as "07" is emitted as 7.
    emit signalTimeSelect(number.toInt());
}
