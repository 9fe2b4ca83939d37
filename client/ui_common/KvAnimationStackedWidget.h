#pragma once

#include <QStackedWidget>

// The main window's page stack. Pages change at once through the ordinary stacked-widget
// operations; no transition is run.
class KvAnimationStackedWidget final : public QStackedWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvAnimationStackedWidget)

public:
    using QStackedWidget::QStackedWidget;
};
