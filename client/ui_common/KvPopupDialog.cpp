/*
 * A frameless, translucent popup that hosts one content widget, places itself beside an anchor and
 * paints a rounded card with a pointer arrow. The constructor reserves top and bottom margins one
 * arrow size high, so the arrow is drawn outside contentsRect(). showNextTo() picks a corner and
 * records the arrow's x and tip, and paintEvent() reads those two fields. The popup closes when it
 * is deactivated in favour of another window, or when its content widget is destroyed.
 */
#include "KvPopupDialog.h"

#include "KvScreen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// Shared by every popup in the process; the latest construction overwrites it with the current
// screen's scaled value.
int s_arrowSize = 0;
const QColor kFillColor(30, 29, 38);
constexpr int kPenWidth = 2;

// Strictly smaller in both directions, as the popup needs room for its shadowless edge.
bool fits(const QSize &popup, int regionWidth, int regionHeight)
{
    // Example: a popup 200 wide with exactly 200 pixels of room does not fit; it needs 201.
    return popup.width() < regionWidth && popup.height() < regionHeight;
}
} // namespace

KvPopupDialog::KvPopupDialog(QWidget *parent)
    : QDialog(parent)
{
    // With a 1920-wide screen this is 10; with a 3840-wide one, qRound(10 * 2.0) = 20.
    s_arrowSize = scaled(kDesignArrowSize);
    setWindowModality(Qt::WindowModal);
    setContentsMargins(0, s_arrowSize, 0, s_arrowSize);
    // Kept a dialog-type window so that, with a parent too, it floats at screen coordinates.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

KvPopupDialog::~KvPopupDialog()
{
    // The content dies with us; its destruction must not call back into a half-destroyed dialog.
    disconnect(m_contentDestroyed);
}

int KvPopupDialog::arrowSize()
{
    return s_arrowSize;
}

void KvPopupDialog::setContentWidget(QWidget *widget)
{
    if (!widget)
        return;
    // Drops the link to the previous content, so that widget's later destruction no longer closes
    // this popup.
    disconnect(m_contentDestroyed);
    // QWidget::setLayout refuses a second layout, so the old one must go first. Deleting a layout
    // leaves its widgets as children of the dialog.
    delete layout();
    auto *box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(widget);
    setLayout(box);
    // The handle is kept so that the next setContentWidget() and the destructor can break this
    // link.
    m_contentDestroyed = connect(widget, &QObject::destroyed, this, &QWidget::close);
}

void KvPopupDialog::showNextTo(QWidget *reference, QWidget *anchor)
{
    if (!reference || !anchor)
        return;
    // The x is in popup coordinates: with the popup's left edge at the anchor's left edge, half
    // the anchor's width puts the tip under the anchor's centre.
    m_arrowX = anchor->width() / 2;
    // Global positions of the anchor's bottom-left, bottom-right and top-left corners.
    const QPoint bl = reference->mapToGlobal(QPoint(anchor->x(), anchor->y() + anchor->height()));
    const QPoint br = reference->mapToGlobal(QPoint(anchor->x() + anchor->width(), anchor->y() + anchor->height()));
    const QPoint tl = reference->mapToGlobal(anchor->pos());
    const QRect area = KvScreen::availableVirtualGeometry();
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const QSize popup = size();
    const int w = popup.width();
    const int h = popup.height();

    // Example: screen right edge 1920, bl.x() 1800 and popup width 200 gives 120 < 200, so the
    // popup falls through to the left-hand placement.
    if (fits(popup, areaRight - bl.x(), areaBottom - bl.y())) {
        m_arrowBottom = 0;
        move(bl);
    } else if (fits(popup, br.x(), areaBottom - bl.y())) {
        m_arrowBottom = 0;
        move(bl.x() - w, bl.y());
    } else if (fits(popup, areaRight - tl.x(), tl.y())) {
        // A nonzero m_arrowBottom tells paintEvent to draw the arrow at the bottom edge, tip at y
        // = h.
        m_arrowBottom = h;
        // bl.y() minus the anchor's height is tl.y(), so the popup's bottom edge lands on the
        // anchor's top edge.
        move(bl.x(), bl.y() - h - anchor->height());
    } else if (fits(popup, tl.x(), tl.y())) {
        m_arrowBottom = h;
        move(bl.x() - w, bl.y() - h - anchor->height());
    }
    // Runs even when no case fits and the popup keeps its place, so the new m_arrowX is repainted.
    update();
}

bool KvPopupDialog::event(QEvent *event)
{
    // Deactivation while this popup is still the active window does not close it.
    if (event->type() == QEvent::WindowDeactivate && QApplication::activeWindow() != this)
        close();
    return QDialog::event(event);
}

void KvPopupDialog::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Almost transparent rather than fully: the margin around the card stays clickable.
        painter.fillRect(rect(), QColor(0, 0, 0, 1));
        painter.setPen(QPen(kFillColor, kPenWidth));
        painter.setBrush(kFillColor);
        painter.drawRoundedRect(contentsRect(), kCornerRadius, kCornerRadius);

        // Both fields are zero only before any successful placement, so no arrow is drawn then.
        if (m_arrowX != 0 || m_arrowBottom != 0) {
            const int a = s_arrowSize;
            // An x beyond the popup's width is replaced by the centre.
            const int x = m_arrowX > width() ? width() / 2 : m_arrowX;
            QPainterPath arrow;
            if (m_arrowBottom != 0) {
                // The base sits on the bottom margin's top edge (height() - a) and the tip at the
                // recorded m_arrowBottom.
                arrow.moveTo(x - a / 2.0, height() - a);
                arrow.lineTo(x, m_arrowBottom);
                arrow.lineTo(x + a / 2.0, height() - a);
            } else {
                // Up-pointing arrow: the base sits on the top margin's bottom edge (y = a) and the
                // tip at y = 0.
                arrow.moveTo(x - a / 2.0, a);
                arrow.lineTo(x, 0);
                arrow.lineTo(x + a / 2.0, a);
            }
            arrow.closeSubpath();
            painter.drawPath(arrow);
        }
    }
    // The inner scope ends our painter first, so the base class is free to open its own.
    QDialog::paintEvent(event);
}
