#include "KvInviteDlg.h"

KvInviteDlg::KvInviteDlg(QWidget *parent)
    : KvDialogBase(parent)
{
    setObjectName(QStringLiteral("KvInviteDlg"));
    setTitleBarButtonsVisible(true, false, false, false, false);
}

KvInviteDlg::~KvInviteDlg() = default;
