/*
 * Builds a title bar row for frameless windows and makes it behave like a native one. The
 * constructor lays out the icon, the title, a layout for host widgets, a menu bar and three
 * buttons. It then styles the buttons and routes all three clicks to onClicked(), which tells them
 * apart by sender() and acts on hostWindow(). A left press records the global cursor point and
 * sets m_pressed, each move shifts the move target (or the parent, or the bar itself) by the
 * cursor's travel, and release clears the flag. A left double click replays a maximize click
 * unless setDoubleClickDisabled(true) was called.
 */
#include "KvTitleBar.h"

#include "KvScreen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// Passed as all four slice arguments of every button sheet built in this file.
const QString kSliceFive = QStringLiteral("5");
}

KvTitleBar::KvTitleBar(QWidget *parent)
    : QWidget(parent)
{
    // Fixed so the layout never grows the bar with its window; only its width follows the host.
    setFixedHeight(scaled(kHeight));
    setWindowFlags(Qt::FramelessWindowHint);

    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(scaledSize(kIconSize, kIconSize));
    // The icon picture is stretched to the label's fixed square whatever its own size.
    m_iconLabel->setScaledContents(true);

    m_titleLabel = new QLabel(this);
    // Expanding lets the title take free width horizontally, while the fixed vertical policy keeps
    // its hinted height.
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_minimizeButton = new QPushButton(this);
    m_maximizeButton = new QPushButton(this);
    m_closeButton = new QPushButton(this);
    // The object names are what the button sheets select on, and setPushButtonStyleSheet() reads
    // them below, so they must be set first.
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_maximizeButton->setObjectName(QStringLiteral("maximizeButton"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton *button : {m_minimizeButton, m_maximizeButton, m_closeButton})
        button->setFixedSize(scaledSize(kButtonSize, kButtonSize));

    // Created without a parent; adding it to the bar's layout below makes the bar own it, and
    // addTitleBarWidget() fills it.
    m_extraLayout = new QHBoxLayout;
    m_menuBar = new QMenuBar(this);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_iconLabel);
    // The stretch factors split the spare width, 32 before the title against 600 after it. The
    // title therefore sits near the icon, and everything from the extra widgets to the close
    // button is pushed toward the right end.
    layout->addStretch(32);
    layout->addWidget(m_titleLabel);
    layout->addStretch(600);
    layout->addLayout(m_extraLayout);
    layout->addStretch(0);
    layout->addWidget(m_menuBar);
    layout->addStretch(0);
    layout->addWidget(m_minimizeButton);
    layout->addWidget(m_maximizeButton);
    layout->addWidget(m_closeButton);
    layout->setSpacing(scaled(kSpacing));

    // A dynamic property lets application style sheets pick out title bars with a
    // [titleBar="true"] selector.
    setProperty("titleBar", true);
    setObjectName(QStringLiteral("titleBar"));

    const QString minimizeImage = QLatin1String(kMinimizeImage);
    setPushButtonStyleSheet(m_minimizeButton->objectName(), m_minimizeButton, minimizeImage, minimizeImage,
                            minimizeImage, kSliceFive, kSliceFive, kSliceFive, kSliceFive);
    const QString closeImage = QLatin1String(kCloseImage);
    setPushButtonStyleSheet(m_closeButton->objectName(), m_closeButton, closeImage, closeImage, closeImage,
                            kSliceFive, kSliceFive, kSliceFive, kSliceFive);

    // No picture exists for maximize: a drawn window outline in the colours of the other two.
    const QString frameMargin = QString::number(scaled(kMaximizeGlyphMargin));
    // The margin insets the 2px outline inside the button: an unscaled 27-pixel button with a
    // 7-pixel margin leaves an outlined box 27 - 2 × 7 = 13 pixels across.
    m_maximizeButton->setStyleSheet(QStringLiteral("QPushButton#maximizeButton{background: transparent; "
                                                   "border: 2px solid rgba(255, 255, 255, 0.8); margin: %1px;}"
                                                   "QPushButton#maximizeButton:hover{border-color: #FFFFFF;}")
                                        .arg(frameMargin));

    // All three buttons share one slot, which tells them apart by sender().
    for (QPushButton *button : {m_minimizeButton, m_maximizeButton, m_closeButton})
        connect(button, &QPushButton::clicked, this, &KvTitleBar::onClicked);
}

void KvTitleBar::setTitle(const QString &text, Qt::Alignment alignment)
{
    // The alignment is always set too, so a call without one resets it to left and vertically
    // centred.
    m_titleLabel->setAlignment(alignment);
    m_titleLabel->setText(text);
}

void KvTitleBar::setTitleFont(int pixelSize, const QString &color)
{
    // Starts from the label's current font so only the family and pixel size change; the colour
    // goes into the label's own style sheet, replacing any sheet set on it before.
    QFont font = m_titleLabel->font();
    font.setFamily(QLatin1String(kTitleFontFamily));
    font.setPixelSize(pixelSize);
    m_titleLabel->setFont(font);
    m_titleLabel->setStyleSheet(QStringLiteral("color: ") + color + QLatin1Char(';'));
}

void KvTitleBar::setTitleBarButtonsVisible(bool close, bool minimize, bool maximize, bool icon, bool title)
{
    m_closeVisible = close;
    m_minimizeVisible = minimize;
    m_maximizeVisible = maximize;
    m_iconVisible = icon;
    m_titleVisible = title;
    m_closeButton->setVisible(close);
    m_minimizeButton->setVisible(minimize);
    m_maximizeButton->setVisible(maximize);
    m_iconLabel->setVisible(icon);
    m_titleLabel->setVisible(title);
}

void KvTitleBar::setCloseButtonImages(const QString &normal, const QString &hover, const QString &pressed)
{
    // Uses the same slice values as the constructor's close button sheet; only the three state
    // images change.
    setPushButtonStyleSheet(m_closeButton->objectName(), m_closeButton, normal, hover, pressed, kSliceFive,
                            kSliceFive, kSliceFive, kSliceFive);
}

void KvTitleBar::setDoubleClickDisabled(bool disabled)
{
    m_doubleClickDisabled = disabled;
}

void KvTitleBar::addTitleBarWidget(QWidget *widget)
{
    // Widgets land after those already added, separators included, and the layout reparents each
    // to the bar.
    if (widget)
        m_extraLayout->addWidget(widget);
}

void KvTitleBar::addTitleBarSeparator()
{
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setLineWidth(1);
    // The same value serves as vertical and horizontal margin, so the line is inset from the bar's
    // top and bottom and padded on both sides.
    const QString margin = QString::number(kSeparatorMargin * screenScale());
    separator->setStyleSheet(QStringLiteral("border:1px solid rgba(229, 229, 229, 0.1); "
                                            "background:rgba(229, 229, 229, 0.1); margin:%1px %2px;")
                                 .arg(margin, margin));
    m_extraLayout->addWidget(separator);
}

void KvTitleBar::setMoveTarget(QWidget *widget)
{
    // Because QPointer turns null when its widget is destroyed, a destroyed target makes drags and
    // buttons fall back to the parent.
    m_hasMoveTarget = widget != nullptr;
    m_moveTarget = widget;
}

QWidget *KvTitleBar::moveTarget() const
{
    return m_hasMoveTarget ? m_moveTarget.data() : nullptr;
}

QWidget *KvTitleBar::hostWindow()
{
    // Order of choice is move target, then parent widget, then the bar itself, so the result is
    // never null.
    if (QWidget *target = moveTarget())
        return target;
    return parentWidget() ? parentWidget() : this;
}

void KvTitleBar::toggleMaximized(QWidget *window)
{
    // Flips between maximized and normal, so both the maximize button and a double click restore a
    // maximized window.
    if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
}

void KvTitleBar::onClicked()
{
    // hostWindow() never returns null, so isWindow() can be asked directly.
    QWidget *window = hostWindow();
    // A bar inside an embedded (non top-level) window must not minimize or close anything.
    if (!window->isWindow())
        return;
    // sender() is null when onClicked() is called directly instead of through a signal; then no
    // branch matches and nothing happens.
    const QObject *button = sender();
    if (button == m_minimizeButton)
        window->showMinimized();
    else if (button == m_maximizeButton)
        toggleMaximized(window);
    else if (button == m_closeButton)
        window->close();
}

void KvTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Only the left button starts a drag; the global point is kept so each move can measure
        // the cursor's travel.
        m_pressed = true;
        m_lastGlobalX = event->globalX();
        m_lastGlobalY = event->globalY();
    }
    QWidget::mousePressEvent(event);
}

void KvTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the drag begun in mousePressEvent(), so later moves pass to the base class.
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void KvTitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_doubleClickDisabled && event->button() == Qt::LeftButton) {
        // Replaying a maximize click sends the double click through onClicked(), so the same
        // isWindow() check and toggle apply; the event is not passed on.
        m_maximizeButton->click();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void KvTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Same order as hostWindow(): move target, else parent, else the bar.
    QWidget *target = moveTarget() ? moveTarget() : parentWidget();
    if (!target)
        target = this;
    // A press at (100, 50) followed by a move to (110, 45) shifts the target by (10, -5); pos() is
    // in the parent's coordinates, or the screen's for a window.
    const QPoint delta(event->globalX() - m_lastGlobalX, event->globalY() - m_lastGlobalY);
    target->move(target->pos() + delta);
    // The new point becomes the base for the next move, so each delta covers only one step.
    m_lastGlobalX = event->globalX();
    m_lastGlobalY = event->globalY();
}

void KvTitleBar::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not draw its style sheet background by itself, hence this call
    // before the base paint.
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}
