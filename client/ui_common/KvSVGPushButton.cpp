/*
 * A push button whose face is a child QSvgWidget, created in the constructor and laid out inside
 * the button; setSvg() only reloads that widget.
 */
#include "KvSVGPushButton.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSvgWidget>

KvSVGPushButton::KvSVGPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_svg = new QSvgWidget(this);
    // The image only decorates: presses belong to the button.
    m_svg->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_svg);
}

KvSVGPushButton::~KvSVGPushButton() = default;

void KvSVGPushButton::setSvg(const QString &path)
{
    // m_svg exists from construction, so no null check is needed here.
    m_svg->load(path);
}

void KvSVGPushButton::resizeEvent(QResizeEvent *event)
{
    // Any QIcon set on the button is scaled to the button's full size.
    setIconSize(event->size());
    QPushButton::resizeEvent(event);
}
