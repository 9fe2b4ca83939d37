/*
 * Gives the frame a "Contents" child in a margin-free layout that the frame never installs and a
 * unique_ptr keeps; the styled background is painted before the frame.
 */
#include "KvFrameBase.h"

#include <QVBoxLayout>

KvFrameBase::KvFrameBase(QWidget *parent)
    : QFrame(parent)
    , m_contents(new QWidget(this))
    , m_layout(std::make_unique<QVBoxLayout>())
{
    m_contents->setObjectName(QStringLiteral("Contents"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_contents);
}

KvFrameBase::~KvFrameBase() = default;

void KvFrameBase::paintEvent(QPaintEvent *event)
{
    paintStyledBackground(this);
    QFrame::paintEvent(event);
}
