#pragma once

#include "KvDialogBase.h"
#include "directory/KvAttendeeSelection.h"
#include "view/KvScreenView.h"

class KvDirectoryModel;
class KvDirectoryView;
class KvEngineCalls;
class KvGetDepartmentUsersNetwork;
class KvGetMeetingGroupUserNetwork;
class KvGetRelationUsersNetwork;

// The in-meeting invitation dialog: chooses colleagues from the company directory and invites them
// into the running conference. People already in the meeting are shown checked and cannot be
// unchecked; only new invitees are counted, and their number must fit the plan's participants per
// meeting. The main window creates it once and keeps it: it is shown and hidden, never closed, and
// every way it hides forgets the choice.
class KvInviteDlg final : public KvDialogBase, private KvScreenView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvInviteDlg)

public:
    static constexpr const char *kTitleText = QT_TR_NOOP("Invite participants");
    static constexpr const char *kLoadingText = QT_TR_NOOP("Loading...");
    static constexpr const char *kInvitingText = QT_TR_NOOP("Inviting...");
    static constexpr const char *kSentText = QT_TR_NOOP("invitation has been sent.");
    static constexpr int kDesignWidth = 994;
    static constexpr int kDesignHeight = 720;

    // engine defaults to the real engine bridge.
    explicit KvInviteDlg(QWidget *parent = nullptr, KvEngineCalls *engine = nullptr);
    ~KvInviteDlg() override;

    // Empties the three views and shows the dialog; the lists load once the attendees are known.
    void resetAndShow();

    KvDirectoryView *directoryView() const { return m_view; }
    KvDirectoryModel *model() const { return m_model; }
    const KvAttendeeSelection &selection() const { return m_selection; }

public slots:
    void slotGetDepartmentUsersSuccess(QString strSuccessResponse);
    void slotGetDepartmentUsersFailed(QString strFailedResponse);
    void slotGetRelationUsersSuccess(QString strSuccessResponse);
    void slotGetRelationUsersFailed(QString strFailedResponse);
    void slotGetGroupUserSuccess(QString strSuccessResponse);
    void slotGetGroupUserFailed(QString strFailedResponse);
    void slotGetRealTimeMeetingInfoSuccess(QString strSuccessResponse);
    void slotGetRealTimeMeetingInfoFailed(QString strFailedResponse);
    void slotAddAttendeeSuccess(QString strSuccessResponse);
    void slotAddAttendeeFailed(QString strFailedResponse);
    void on_okPushButton_clicked();
    void on_cancelPushButton_clicked();
    void checkRalationListSelectAllStatus();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Escape is a close like any other.
    void reject() override;

private:
    // KvScreenView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

    bool isBusy();
    void reloadCurrentTab();
    void loaded(int tab);
    void failed(const QString &text, const char *slot);

    KvEngineCalls &m_engine;
    KvAttendeeSelection m_selection;
    KvDirectoryModel *m_model = nullptr;
    KvDirectoryView *m_view = nullptr;
    KvGetDepartmentUsersNetwork *m_departments = nullptr;
    KvGetRelationUsersNetwork *m_relations = nullptr;
    KvGetMeetingGroupUserNetwork *m_groups = nullptr;
    // Set while this dialog's invitation is on its way: the add-attendee request is shared with
    // the start of a meeting, whose answers are not this dialog's.
    bool m_inviting = false;
};
