#pragma once

#include "KvFrameBase.h"

#include <QStringList>

class QStackedWidget;
class KvInviteFrame;

// Starts an instant meeting or reserves one for later, with the attendees chosen on the attendee picker page.
// The main window switches pages on its navigation signals.
class KvVideoMeetingFrame final : public KvFrameBase
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvVideoMeetingFrame)

public:
    explicit KvVideoMeetingFrame(QWidget *parent = nullptr);
    ~KvVideoMeetingFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    // The attendee picker page whose choice this page shows.
    void setInviteFrame(KvInviteFrame *inviteFrame) { m_inviteFrame = inviteFrame; }
    KvInviteFrame *inviteFrame() const { return m_inviteFrame; }
    // The attendees the meeting is started or reserved with: picked and confirmed on the picker.
    QStringList chosenAttendeeIds() const;

signals:
    void logoClicked();
    void joinMeetingClicked();
    void myMeetingsClicked();
    void addClicked();
    void deleteClicked();

public slots:
    // Redraws the list of chosen attendees.
    void updateMeetingUserListSlot();

private:
    QStackedWidget *m_pageStack = nullptr;
    KvInviteFrame *m_inviteFrame = nullptr;
};
