#pragma once

#include "KvFrameBase.h"

class QStackedWidget;

// Joins a meeting by its ID and password.
// The main window switches pages on its navigation signals.
class KvJoinMeetingFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvJoinMeetingFrame)

public:
    explicit KvJoinMeetingFrame(QWidget *parent = nullptr);
    ~KvJoinMeetingFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

signals:
    void logoClicked();
    void videoMeetingClicked();
    void myMeetingsClicked();

private:
    QStackedWidget *m_pageStack = nullptr;
};
