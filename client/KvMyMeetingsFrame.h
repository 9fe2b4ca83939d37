#pragma once

#include "KvFrameBase.h"

class QStackedWidget;

// Lists the user's meetings, to join them, show their details or cancel them.
// The main window switches pages on its navigation signals.
class KvMyMeetingsFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMyMeetingsFrame)

public:
    explicit KvMyMeetingsFrame(QWidget *parent = nullptr);
    ~KvMyMeetingsFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

signals:
    void logoClicked();
    void videoMeetingClicked();
    void joinMeetingClicked();

private:
    QStackedWidget *m_pageStack = nullptr;
};
