/*
 * A label that hosts a QSvgWidget, created on the first setSvg() call. The label keeps the image
 * at its own size and emits sinnalLabelClicked() on every mouse press.
 */
#include "KvSVGLabel.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSvgWidget>

KvSVGLabel::KvSVGLabel(QWidget *parent)
    : QLabel(parent)
{
}

void KvSVGLabel::setSvg(const QString &path)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Later calls reuse the same child and only reload the image.
    if (!m_svg) {
        m_svg = new QSvgWidget(this);
        auto *layout = new QHBoxLayout(this);
        layout->setSpacing(0);
        layout->addWidget(m_svg);
    }
    m_svg->load(path);
}

void KvSVGLabel::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the base handling, for any mouse button.
    emit sinnalLabelClicked();
    QLabel::mousePressEvent(event);
}

void KvSVGLabel::resizeEvent(QResizeEvent *event)
{
    if (m_svg)
        m_svg->setGeometry(0, 0, event->size().width(), event->size().height());
    QLabel::resizeEvent(event);
}
