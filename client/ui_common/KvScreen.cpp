/*
 * Reports screen geometry from a process-wide override when one is active, otherwise from the
 * primary screen. The design scale is derived from that geometry's width.
 */
#include "KvScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
struct Override
{
    bool active = false;
    QRect geometry;
    QRect available;
};

Override &screenOverride()
{
    static Override o;
    return o;
}
} // namespace

QRect KvScreen::geometry()
{
    if (screenOverride().active)
        return screenOverride().geometry;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the fallback is 1920x1080, so the scale is 1.0.
    return screen ? screen->geometry() : QRect(0, 0, int(kDesignWidth), 1080);
}

QRect KvScreen::availableVirtualGeometry()
{
    if (screenOverride().active)
        return screenOverride().available;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen this falls back to geometry(), which honours no override here but gives the
    // 1920x1080 default.
    return screen ? screen->availableVirtualGeometry() : geometry();
}

void KvScreen::setOverride(const QRect &geometry, const QRect &available)
{
    Override &o = screenOverride();
    o.active = true;
    o.geometry = geometry;
    // An empty available area stands for the whole geometry.
    o.available = available.isEmpty() ? geometry : available;
}

void KvScreen::clearOverride()
{
    // A default Override is inactive, so later calls read the real screen again.
    screenOverride() = Override();
}

double screenScale()
{
    // Example: a 2560-wide screen gives 1.333, and scaled(16) is qRound(21.33) = 21.
    return KvScreen::geometry().width() / KvScreen::kDesignWidth;
}

int scaled(int designed)
{
    return qRound(designed * screenScale());
}

QSize scaledSize(int designedWidth, int designedHeight)
{
    return QSize(scaled(designedWidth), scaled(designedHeight));
}
