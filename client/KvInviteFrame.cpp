#include "KvInviteFrame.h"

KvInviteFrame::KvInviteFrame(QWidget *parent)
    : KvFrameBase(parent)
{
    setObjectName(QStringLiteral("KvInviteFrame"));
}

KvInviteFrame::~KvInviteFrame() = default;
