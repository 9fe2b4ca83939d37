#pragma once

#include "KvDialogBase.h"

// The in-meeting invitation dialog: chooses colleagues from the company directory and invites them
// into the running conference. The main window creates it once and keeps it.
class KvInviteDlg final : public KvDialogBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvInviteDlg)

public:
    explicit KvInviteDlg(QWidget *parent = nullptr);
    ~KvInviteDlg() override;
};
