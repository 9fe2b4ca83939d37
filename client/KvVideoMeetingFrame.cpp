#include "KvVideoMeetingFrame.h"

#include "KvInviteFrame.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSVGLabel.h"
#include "KvScreen.h"

#include <QGridLayout>

KvVideoMeetingFrame::KvVideoMeetingFrame(QWidget *parent)
    : KvFrameBase(parent)
{
    setObjectName(QStringLiteral("KvVideoMeetingFrame"));
    // The logo leads back to the home page.
    auto *logo = new KvSVGLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setSvg(QStringLiteral(":/images/logo.svg"));
    logo->setFixedSize(scaledSize(214, 65));
    connect(logo, &KvSVGLabel::sinnalLabelClicked, this, &KvVideoMeetingFrame::logoClicked);
    auto *layout = new QGridLayout(this);
    layout->addWidget(logo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
}

KvVideoMeetingFrame::~KvVideoMeetingFrame() = default;

void KvVideoMeetingFrame::updateMeetingUserListSlot()
{
    update();
    // The picker's OK left the overlay up until the list is redrawn here.
    KvProgressIndicatorHUD *busy = KvProgressIndicatorHUD::instance();
    if (busy->tag() == QLatin1String(KvInviteFrame::kAddAttendeeTag))
        busy->hideHUD();
}

QStringList KvVideoMeetingFrame::chosenAttendeeIds() const
{
    return KvInviteFrame::chosenAttendeeIds();
}
