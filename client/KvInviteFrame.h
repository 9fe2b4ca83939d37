#pragma once

#include "KvFrameBase.h"

class QStackedWidget;

// Chooses the attendees of a meeting from the company directory before it starts.
// The main window switches pages on its navigation signals.
class KvInviteFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvInviteFrame)

public:
    explicit KvInviteFrame(QWidget *parent = nullptr);
    ~KvInviteFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

signals:
    void signal_returnClicked();
    void cancelPushButton_clicked();
    void signal_okPushButton_clicked();

private:
    QStackedWidget *m_pageStack = nullptr;
};
