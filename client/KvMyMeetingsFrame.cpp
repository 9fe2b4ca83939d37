#include "KvMyMeetingsFrame.h"

#include "KvSVGLabel.h"
#include "KvScreen.h"

#include <QGridLayout>

KvMyMeetingsFrame::KvMyMeetingsFrame(QWidget *parent)
    : KvFrameBase(parent)
{
    setObjectName(QStringLiteral("KvMyMeetingsFrame"));
    // The logo leads back to the home page.
    auto *logo = new KvSVGLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setSvg(QStringLiteral(":/images/logo.svg"));
    logo->setFixedSize(scaledSize(214, 65));
    connect(logo, &KvSVGLabel::sinnalLabelClicked, this, &KvMyMeetingsFrame::logoClicked);
    auto *layout = new QGridLayout(this);
    layout->addWidget(logo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
}

KvMyMeetingsFrame::~KvMyMeetingsFrame() = default;
