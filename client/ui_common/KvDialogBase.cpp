/*
 * Builds a frameless dialog whose vertical layout holds a KvTitleBar over a "Contents" widget,
 * with no margins or spacing. The title-bar setters only forward to the title bar, and painting
 * and the background image go through the KvStyleSheet helpers.
 */
#include "KvDialogBase.h"

#include "KvTitleBar.h"

#include <QVBoxLayout>

KvDialogBase::KvDialogBase(QWidget *parent)
    : QDialog(parent)
{
    // Adds the frameless flag to the flags the dialog already has instead of replacing them.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    m_titleBar = new KvTitleBar(this);
    m_contents = new QWidget(this);
    m_contents->setObjectName(QStringLiteral("Contents"));

    m_layout = new QVBoxLayout(this);
    // Stretches of 40 and 980 share the spare height, giving the title bar about 4 percent.
    m_layout->addWidget(m_titleBar, kTitleBarStretch);
    m_layout->addWidget(m_contents, kContentsStretch);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

KvDialogBase::~KvDialogBase() = default;

void KvDialogBase::setTitle(const QString &text, Qt::Alignment alignment)
{
    m_titleBar->setTitle(text, alignment);
}

void KvDialogBase::setTitleFont(int pixelSize, const QString &color)
{
    m_titleBar->setTitleFont(pixelSize, color);
}

void KvDialogBase::setTitleBarButtonsVisible(bool close, bool minimize, bool maximize, bool icon, bool title)
{
    m_titleBar->setTitleBarButtonsVisible(close, minimize, maximize, icon, title);
}

void KvDialogBase::setCloseButtonImages(const QString &normal, const QString &hover, const QString &pressed)
{
    m_titleBar->setCloseButtonImages(normal, hover, pressed);
}

void KvDialogBase::setDoubleClickDisabled(bool disabled)
{
    m_titleBar->setDoubleClickDisabled(disabled);
}

void KvDialogBase::addTitleBarWidget(QWidget *widget)
{
    m_titleBar->addTitleBarWidget(widget);
}

void KvDialogBase::addTitleBarSeparator()
{
    m_titleBar->addTitleBarSeparator();
}

void KvDialogBase::setBackgroundImage(const QString &path)
{
    const QString zero = QStringLiteral("0");
    setBorderImageStyleSheet(QStringLiteral("QDialog"), this, objectName(), path, zero, zero, zero, zero);
}

void KvDialogBase::paintEvent(QPaintEvent *event)
{
    // The styled background is painted before the base dialog painting.
    paintStyledBackground(this);
    QDialog::paintEvent(event);
}
