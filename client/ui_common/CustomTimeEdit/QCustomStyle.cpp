/*
 * Draws everything through the base style except the focus-frame primitive, which is skipped, so
 * no focus frame is drawn.
 */
#include "QCustomStyle.h"

QCustomStyle::QCustomStyle(QStyle *base)
    : QProxyStyle(base)
{
}

void QCustomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
