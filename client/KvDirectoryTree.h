#pragma once

#include <QTreeWidget>

// A directory tree that can put off laying out its rows. Giving a row a widget while the tree's
// layout is current places the widget at once, and placing one means summing the heights of every
// row above it: filling a tree cell by cell would be quadratic. With the layout put off, the tree
// lays out all rows once, when it next needs to.
class KvDirectoryTree final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDirectoryTree)

public:
    using QTreeWidget::QTreeWidget;

    void deferLayout() { scheduleDelayedItemsLayout(); }
};
