#pragma once

#include "KvStyleSheet.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMenuBar;
class QPushButton;

// The drawn title bar of the client's frameless windows: icon, title, a slot for the host's own
// widgets, a menu bar and the minimize / maximize / close buttons. Dragging it moves its window
// (or a chosen move target); a double click toggles maximized unless disabled.
class KvTitleBar final : public QWidget, public KvStyleSheet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvTitleBar)

public:
    static constexpr int kHeight = 64;
    static constexpr int kIconSize = 32;
    static constexpr int kButtonSize = 27;
    static constexpr int kSpacing = 18;
    static constexpr int kSeparatorMargin = 10;
    static constexpr int kMaximizeGlyphMargin = 7;
    static constexpr const char *kMinimizeImage = ":/images/minimize.svg";
    static constexpr const char *kCloseImage = ":/images/close.svg";
    static constexpr const char *kTitleFontFamily = "Microsoft YaHei";

    explicit KvTitleBar(QWidget *parent = nullptr);

    void setTitle(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void setTitleFont(int pixelSize, const QString &color);
    void setTitleBarButtonsVisible(bool close, bool minimize, bool maximize, bool icon, bool title);
    void setCloseButtonImages(const QString &normal, const QString &hover, const QString &pressed);
    void setDoubleClickDisabled(bool disabled);
    bool isDoubleClickDisabled() const { return m_doubleClickDisabled; }
    // Widgets of the host window, shown between the title and the buttons. Null is ignored.
    void addTitleBarWidget(QWidget *widget);
    void addTitleBarSeparator();
    // Drags move this widget instead of the bar's parent; null returns to the parent.
    void setMoveTarget(QWidget *widget);
    QWidget *moveTarget() const;

    QLabel *iconLabel() const { return m_iconLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *minimizeButton() const { return m_minimizeButton; }
    QPushButton *maximizeButton() const { return m_maximizeButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    QHBoxLayout *extraWidgetsLayout() const { return m_extraLayout; }
    QMenuBar *menuBar() const { return m_menuBar; }

public slots:
    void onClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The window the buttons act on: the move target when set, else the widget holding the bar.
    QWidget *hostWindow();
    void toggleMaximized(QWidget *window);

    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_minimizeButton = nullptr;
    QPushButton *m_maximizeButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    int m_lastGlobalX = 0;
    int m_lastGlobalY = 0;
    bool m_pressed = false;
    bool m_closeVisible = true;
    bool m_minimizeVisible = true;
    bool m_maximizeVisible = true;
    bool m_iconVisible = true;
    bool m_titleVisible = true;
    bool m_doubleClickDisabled = false;
    QHBoxLayout *m_extraLayout = nullptr;
    QMenuBar *m_menuBar = nullptr;
    bool m_hasMoveTarget = false;
    QPointer<QWidget> m_moveTarget;
};
