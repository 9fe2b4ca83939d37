#pragma once

#include <QDialog>

// A frameless popup with a pointer arrow that shows one content widget beside an anchor widget.
// It closes when it loses activation and when its content is destroyed.
class KvPopupDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPopupDialog)

public:
    static constexpr int kDesignArrowSize = 10;
    static constexpr int kCornerRadius = 10;

    explicit KvPopupDialog(QWidget *parent = nullptr);
    ~KvPopupDialog() override;

    // The arrow's size in pixels, shared by every popup; each construction sets it for the screen.
    static int arrowSize();

    // Puts widget into the popup, filling it. Null is ignored.
    void setContentWidget(QWidget *widget);
    // Places the popup beside anchor, whose position is in reference's coordinates: below right,
    // below left, above right, above left, whichever first fits on the screen; else it stays.
    void showNextTo(QWidget *reference, QWidget *anchor);

    int arrowX() const { return m_arrowX; }
    // Zero while the arrow points up from the top edge; else the y of the arrow tip at the bottom.
    int arrowBottom() const { return m_arrowBottom; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_arrowX = 0;
    int m_arrowBottom = 0;
    QMetaObject::Connection m_contentDestroyed;
};
