/*
 * A wrapping layout that owns its items in a list and places them in lines. setGeometry and
 * heightForWidth both run doLayout: the first moves the items, the second only measures them, so a
 * parent learns the height needed at a given width. A spacing of -1 is resolved from the parent
 * widget's style or the parent layout's spacing. If that still gives -1, each item widget's style
 * is asked.
 */
#include "FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

// Made without a parent; it gets one when installed on a widget or added to another layout.
FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. The layout owns every
    // item it holds and deletes it here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value() gives null for an index outside the list, which is what QLayout callers expect.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // Expands in no direction, so every item keeps its size hint.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // Height 0 because only the width bounds the lines; testOnly leaves the items where they are.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    // The widest and tallest minimum of any single item, plus the margins, since any item may end
    // up alone on a line.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    // One past the last usable column: an item may end exactly on the edge.
    const int edge = area.x() + area.width();
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        int spaceX = horizontalSpacing();
        int spaceY = verticalSpacing();
        // A style without a layout metric answers per pair of controls.
        if (const QWidget *widget = item->widget()) {
            // Still -1 here means no spacing was given and none came from the parent.
            if (spaceX == -1)
                spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                        Qt::Horizontal);
            if (spaceY == -1)
                spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                        Qt::Vertical);
        }
        spaceX = qMax(spaceX, 0);
        spaceY = qMax(spaceY, 0);
        // The lineHeight check keeps the first item of a line in place, even when it is wider than
        // the area. Example: with area x 0, width 100 and 40-wide items spaced 10, items go at 0
        // and 50; the next starts at 100, 140 > 100, so it wraps to x 0.
        if (x + hint.width() > edge && lineHeight > 0) {
            x = area.x();
            y += lineHeight + spaceY;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spaceX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // y started at rect.y() plus the top margin, so the height includes both margins; with no
    // items it is top + bottom.
    return y + lineHeight - rect.y() + bottom;
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    // A parent that is not a widget is taken to be a layout.
    return static_cast<QLayout *>(owner)->spacing();
}
