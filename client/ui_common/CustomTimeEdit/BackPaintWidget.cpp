/*
 * A popup container painted from its style sheet that hides itself when keyboard focus leaves
 * while the mouse is outside it.
 */
#include "BackPaintWidget.h"

#include "KvStyleSheet.h"

#include <QCursor>

BackPaintWidget::BackPaintWidget(QWidget *parent)
    : QWidget(parent)
{
    // Strong focus lets it hold the focus whose loss focusOutEvent watches.
    setFocusPolicy(Qt::StrongFocus);
}

void BackPaintWidget::paintEvent(QPaintEvent *event)
{
    KvStyleSheet::paintStyledBackground(this);
    QWidget::paintEvent(event);
}

void BackPaintWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void BackPaintWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        setFocus(Qt::OtherFocusReason);
    else
        hide();
}
