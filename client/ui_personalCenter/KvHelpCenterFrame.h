#pragma once

#include "KvPersonalCenterFrameBaseSecond.h"

class KvHelpCenterCommonProblemPage;

// The help centre: the service's help page under the personal centre's chrome, without tabs. The
// page (and with it the web view's module) is made at the first show. The exit button emits
// exitPage(); the main window then returns to the working page.
class KvHelpCenterFrame final : public KvPersonalCenterFrameBaseSecond
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHelpCenterFrame)

public:
    static constexpr const char *kTitle = QT_TR_NOOP("HelpCenter");

    explicit KvHelpCenterFrame(QWidget *parent = nullptr);
    ~KvHelpCenterFrame() override;

    // Null until the first show.
    KvHelpCenterCommonProblemPage *helpPage() const { return m_helpPage; }

    void initPages() override;

private:
    KvHelpCenterCommonProblemPage *m_helpPage = nullptr;
};
