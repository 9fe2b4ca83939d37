#pragma once

#include "KvFrameBase.h"

class QStackedWidget;

// The personal centre: the user, his company and the company's service plan, on tabs.
// Leaving it (the logo) emits exitPage(); the main window then returns to the working page.
class KvPersonalCenterFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvPersonalCenterFrame)

public:
    explicit KvPersonalCenterFrame(QWidget *parent = nullptr);
    ~KvPersonalCenterFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

    // The next visit starts on the first tab again.
    void resetPages();

signals:
    void exitPage();
    void enterPage();

private:
    QStackedWidget *m_pageStack = nullptr;
};
