#pragma once

#include <QWidget>

// A popup container drawn by its style sheet (backgrounds and border images apply). It takes the
// keyboard focus when shown and hides as soon as the focus goes to something outside it, so a
// click anywhere else closes it. A focus change while the mouse is over it (a click on one of its
// own children) does not close it: it takes the focus back.
class BackPaintWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackPaintWidget)

public:
    explicit BackPaintWidget(QWidget *parent = nullptr);

    // The widget the host shows inside it (the picker); not owned.
    void setPartnerWidget(QWidget *partner) { m_partner = partner; }
    QWidget *partnerWidget() const { return m_partner; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *m_partner = nullptr;
};
