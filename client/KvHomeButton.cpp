/*
 * Draws a home-page tile button. Each paint renders the SVG picture scaled to the whole button,
 * adds a translucent white veil while the button is hovered or pressed, and writes the text in
 * white. The text goes into a band whose edges are scaled from the picture's 320-unit design to
 * the button's current size.
 */
#include "KvHomeButton.h"

#include <QPainter>
#include <QPainterPath>

KvHomeButton::KvHomeButton(const QString &picture, QWidget *parent)
    : QPushButton(parent)
    , m_picture(picture)
    , m_renderer(picture)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QRect KvHomeButton::textRect() const
{
    // Each design coordinate is scaled to the current size with integer truncation. For a 160×160
    // button: the margin is 20·160/320 = 10, the top is 111 and the bottom is 150, which gives the
    // rectangle from (10,111) to (149,149).
    const auto at = [](int length, int design) { return length * design / kDesignSide; };
    return QRect(QPoint(at(width(), kTextMargin), at(height(), kTextTop)),
                 QPoint(width() - at(width(), kTextMargin) - 1, at(height(), kTextBottom) - 1));
}

void KvHomeButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    m_renderer.render(&painter, QRectF(rect()));
    if (isDown() || underMouse()) {
        // A light veil over the tile (whose corners are rounded by 36 of 320) while pointed at.
        const qreal radius = width() * 36.0 / kDesignSide;
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        painter.fillPath(tile, QColor(255, 255, 255, isDown() ? 36 : 18));
    }
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(textRect(), Qt::AlignCenter | Qt::TextWordWrap, text());
}
