/*
 * Builds the help centre: the constructor sets up the background, and initPages, run once at the
 * first show, adds the help page and then styles it.
 */
#include "KvHelpCenterFrame.h"

#include "KvHelpCenterCommonProblemPage.h"
#include "KvPersonalCenterChrome.h"

#include <QHBoxLayout>

KvHelpCenterFrame::KvHelpCenterFrame(QWidget *parent)
    : KvPersonalCenterFrameBaseSecond(parent)
{
    // Must come before setBackground, whose rule selects the frame by this object name.
    setObjectName(QStringLiteral("KvHelpCenterFrame"));
    KvPersonalCenterChrome::setBackground(this);
}

KvHelpCenterFrame::~KvHelpCenterFrame() = default;

void KvHelpCenterFrame::initPages()
{
    setPageTitle(tr(kTitle));
    m_helpPage = new KvHelpCenterCommonProblemPage(this);
    contentLayout()->addWidget(m_helpPage);
    initStyle();
}
