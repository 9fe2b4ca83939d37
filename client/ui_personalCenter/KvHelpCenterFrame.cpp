#include "KvHelpCenterFrame.h"

#include "KvSVGLabel.h"
#include "KvScreen.h"

#include <QGridLayout>

KvHelpCenterFrame::KvHelpCenterFrame(QWidget *parent)
    : KvFrameBase(parent)
{
    setObjectName(QStringLiteral("KvHelpCenterFrame"));
    auto *logo = new KvSVGLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setSvg(QStringLiteral(":/images/logo.svg"));
    logo->setFixedSize(scaledSize(214, 65));
    connect(logo, &KvSVGLabel::sinnalLabelClicked, this, &KvHelpCenterFrame::exitPage);
    auto *layout = new QGridLayout(this);
    layout->addWidget(logo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
}

KvHelpCenterFrame::~KvHelpCenterFrame() = default;

void KvHelpCenterFrame::resetPages()
{
    // Its tabs come with the page's content; until then there is nothing to go back to.
}
