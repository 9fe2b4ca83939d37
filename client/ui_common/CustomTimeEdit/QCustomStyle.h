#pragma once

#include <QProxyStyle>

// The picker's style: everything as the base style draws it, except the dotted focus frame, which
// would otherwise box the clicked day and buttons on the dark panel.
class QCustomStyle final : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QCustomStyle)

public:
    explicit QCustomStyle(QStyle *base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
