#pragma once

#include <QRect>
#include <QSize>

// Every designed pixel size of the client is drawn for a 1920-pixel-wide screen and multiplied by
// the primary screen's width over 1920. Evaluated afresh at every call, so a screen change or a
// test override takes effect at once.
double screenScale();

// A designed length or size multiplied by screenScale(), rounded to the nearest integer.
int scaled(int designed);
QSize scaledSize(int designedWidth, int designedHeight);

// The primary screen as the widgets see it. Tests replace it, since the offscreen platform always
// reports an 800x600 screen and Xvfb one fixed size per server.
class KvScreen final
{
public:
    KvScreen() = delete;

    static constexpr double kDesignWidth = 1920.0;

    // Full geometry of the primary screen (toast placement, the scale).
    static QRect geometry();
    // The primary screen's available virtual geometry (popup placement).
    static QRect availableVirtualGeometry();

    // Pretend the primary screen has this geometry (and this available area; an empty one means the
    // whole geometry). clearOverride() returns to the real screen.
    static void setOverride(const QRect &geometry, const QRect &available = QRect());
    static void clearOverride();
};
