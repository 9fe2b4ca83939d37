/*
 * Lays out the chrome without tabs in a four-row grid whose last row, the content layout, takes
 * all spare height; the subclass fills that row from initPages. As in the tabbed frame, initPages
 * runs once, from whichever of setVisible or showEvent sees the first show.
 */
#include "KvPersonalCenterFrameBaseSecond.h"

#include "KvPersonalCenterChrome.h"
#include "KvSVGLabel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

KvPersonalCenterFrameBaseSecond::KvPersonalCenterFrameBaseSecond(QWidget *parent)
    : KvFrameBase(parent)
{
    setObjectName(QStringLiteral("KvPersonalCenterFrameBaseSecond"));
    m_logo = KvPersonalCenterChrome::makeLogo(this);
    m_titleLabel = KvPersonalCenterChrome::makeTitle(this);
    m_exitBtn = KvPersonalCenterChrome::makeExitButton(this);
    // Left without a parent until the grid takes it in at row 3; its zero margins line the page up
    // with the title and the line above it.
    m_contentLayout = new QHBoxLayout;
    m_contentLayout->setObjectName(QStringLiteral("contentLayout"));
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QGridLayout(this);
    KvPersonalCenterChrome::setPageMargins(layout);
    layout->addWidget(m_logo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_exitBtn, 0, 2, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(KvPersonalCenterChrome::makeLine(this), 1, 0, 1, 3);
    layout->addWidget(m_titleLabel, 2, 0, 1, 3);
    layout->addLayout(m_contentLayout, 3, 0, 1, 3);
    // Column 1 takes the spare width, so the exit button in column 2 stays at the right edge.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);

    connect(m_exitBtn, &QPushButton::clicked, this, &KvPersonalCenterFrameBaseSecond::on_exitBtn_clicked);
}

KvPersonalCenterFrameBaseSecond::~KvPersonalCenterFrameBaseSecond() = default;

void KvPersonalCenterFrameBaseSecond::setPageTitle(const QString &text)
{
    m_titleLabel->setText(text);
}

void KvPersonalCenterFrameBaseSecond::resetPages()
{
}

void KvPersonalCenterFrameBaseSecond::initStyle()
{
    KvPersonalCenterChrome::applyStyle(this);
}

void KvPersonalCenterFrameBaseSecond::initPages()
{
}

void KvPersonalCenterFrameBaseSecond::on_exitBtn_clicked()
{
    emit exitPage();
}

void KvPersonalCenterFrameBaseSecond::setVisible(bool visible)
{
    // Clearing the flag before initPages means a show triggered from inside initPages does not
    // build the page a second time.
    if (visible && m_firstShow) {
        m_firstShow = false;
        initPages();
    }
    KvFrameBase::setVisible(visible);
}

void KvPersonalCenterFrameBaseSecond::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        m_firstShow = false;
        initPages();
    }
    KvFrameBase::showEvent(event);
}

void KvPersonalCenterFrameBaseSecond::resizeEvent(QResizeEvent *event)
{
    // Each resize replaces the 28-pixel built size with the scaled 30.
    KvPersonalCenterChrome::fitExitButton(m_exitBtn);
    KvFrameBase::resizeEvent(event);
}
