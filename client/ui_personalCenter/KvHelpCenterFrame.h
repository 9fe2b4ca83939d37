#pragma once

#include "KvFrameBase.h"

// The help centre: the service's help page.
// Leaving it (the logo) emits exitPage(); the main window then returns to the working page.
class KvHelpCenterFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHelpCenterFrame)

public:
    explicit KvHelpCenterFrame(QWidget *parent = nullptr);
    ~KvHelpCenterFrame() override;

    // The next visit starts on the first tab again.
    void resetPages();

signals:
    void exitPage();
    void enterPage();
};
