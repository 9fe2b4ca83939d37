/*
 * Each paint first draws the style's PE_Widget primitive for this widget, which is where the
 * style-sheet background comes from, then runs the base paint.
 */
#include "KvStyledPage.h"

#include <QPainter>
#include <QStyleOption>

KvStyledPage::KvStyledPage(QWidget *parent)
    : QWidget(parent)
{
}

KvStyledPage::~KvStyledPage() = default;

void KvStyledPage::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
