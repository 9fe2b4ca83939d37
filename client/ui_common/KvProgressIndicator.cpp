/*
 * A timer-driven spinner. startAnimation() starts a Qt timer; each tick adds kStepDegrees to
 * m_angle and repaints. paintEvent() rebuilds the shape from the current size with geometryFor()
 * and draws kCapsules rounded capsules rotated about the centre, each fainter than the one before.
 * m_timerId is the running flag: -1 means stopped.
 */
#include "KvProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

KvProgressIndicator::KvProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

KvProgressIndicator::Geometry KvProgressIndicator::geometryFor(int width, int height)
{
    const int d = qMin(width, height);
    Geometry g;
    // Example, 20x20: outer 9.5, inner 3.61, capsule height 9 - 3 = 6, width int(6 * 0.35) = 2,
    // corner 1. At 120x120: outer 59.5, inner 22.61, height 37, width int(37 * 0.23) = 8, corner
    // 4.
    g.outerRadius = (d - 1) * 0.5;
    g.innerRadius = g.outerRadius * 0.38;
    g.capsuleHeight = int(g.outerRadius) - int(g.innerRadius);
    // Small spinners get wider capsules so they stay visible.
    g.capsuleWidth = int(g.capsuleHeight * (d > 32 ? 0.23 : 0.35));
    g.cornerRadius = g.capsuleWidth / 2.0;
    return g;
}

QSize KvProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int KvProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void KvProgressIndicator::startAnimation()
{
    // Restarting resets the angle, but while a timer runs no second one is started.
    m_angle = 0;
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay);
}

void KvProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    // Repaints so that a spinner hidden when stopped vanishes at once.
    update();
}

void KvProgressIndicator::setAnimationDelay(int delay)
{
    // m_timerId still holds the old id after killTimer, so the check below restarts only a spinner
    // that was running.
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_delay = delay;
    if (m_timerId != -1)
        m_timerId = startTimer(m_delay);
}

void KvProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void KvProgressIndicator::setColor(QColor color)
{
    m_color = color;
    update();
}

void KvProgressIndicator::timerEvent(QTimerEvent *event)
{
    // Timers other than ours go to the base class.
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    m_angle = (m_angle + kStepDegrees) % 360;
    update();
}

void KvProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!m_displayedWhenStopped && !isAnimated())
        return;

    const Geometry g = geometryFor(width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kCapsules; ++i) {
        QColor color = m_color;
        // Capsule 0 is fully opaque; capsule 11 has alpha 1/12.
        color.setAlphaF(1.0 - qreal(i) / kCapsules);
        painter.setBrush(color);
        painter.save();
        // The true centre: QRect::center() lies half a pixel up and left and would clip the capsules.
        painter.translate(width() / 2.0, height() / 2.0);
        // Capsule i trails the leading one by i steps, so the opaque capsule leads and the faint
        // ones follow.
        painter.rotate(m_angle - i * kStepDegrees);
        // Each capsule starts at the outer radius and reaches capsuleHeight toward the centre.
        painter.drawRoundedRect(QRectF(-g.capsuleWidth * 0.5, -g.outerRadius, g.capsuleWidth, g.capsuleHeight),
                                g.cornerRadius, g.cornerRadius);
        painter.restore();
    }
}
