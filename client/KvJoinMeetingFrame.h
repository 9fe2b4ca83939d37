#pragma once

#include "KvFrameBase.h"
#include "view/KvScreenView.h"

#include <memory>

class KvConferenceController;
class KvEngineCalls;
class KvEngineMeetingLoginNetwork;
class KvJoinMeetingFlow;
class KvMeetingNavigation;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// Joins a meeting by its ID and password: asks the backend for the meeting's password, then joins
// through the conference controller (which signs the engine in first when needed). An invitation
// pasted into the ID field opens into its ID and password. What the page decides lives in
// KvJoinMeetingFlow; the page draws the form, shows the flow's toasts and busy overlay, and forwards
// its button and its request answers. The main window switches pages on its navigation signals.
class KvJoinMeetingFrame final : public KvFrameBase, private KvScreenView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvJoinMeetingFrame)

public:
    static constexpr const char *kFontFamily = "Microsoft YaHei";
    static constexpr int kFontPixelSize = 30;
    static constexpr const char *kInputStyle =
        "color: white;background-color: rgba(221,221,221,0.1);selection-color: rgba(221,221,221,0.1);"
        "selection-background-color: rgba(221,221,221,0.1);border-width:0;border-style:outset;";
    static constexpr const char *kJoinButtonStyle =
        "color: white;background: rgba(75, 124, 223, 1);opacity:0.73;border-radius:4px;padding:2px 4px;";
    static constexpr const char *kNoteStyle = "color:rgba(153,153,153,1)";
    static constexpr const char *kBorderImage = ":/images/frame_bk2.png";

    KvJoinMeetingFrame(KvConferenceController &conference, KvEngineCalls &engine, QWidget *parent = nullptr);
    ~KvJoinMeetingFrame() override;

    // The main window's page stack.
    void setPageStack(QStackedWidget *pageStack) { m_pageStack = pageStack; }
    QStackedWidget *pageStack() const { return m_pageStack; }

    KvJoinMeetingFlow *flow() const { return m_flow.get(); }
    KvMeetingNavigation *navigation() const { return m_navigation; }
    QLineEdit *meetingIdEdit() const { return m_meetingId; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *joinButton() const { return m_joinButton; }

signals:
    void videoMeetingClicked();
    void myMeetingsClicked();
    void logoClicked();
    // Never emitted here; the main window's sign-in road has its own.
    void loginSuccessed();

public slots:
    void videoMeetingPushButtonClicked();
    void myMeetingsPushButtonClicked();
    void myJoinMeetingClicked();
    void slotGetMeetingAccountSuccess(QString strSuccessResponse);
    void slotGetMeetingAccountFailed(QString strFailedResponse);
    void slotNotifyKiravoSuccess(QString strSuccessResponse);
    void slotNotifyKiravoFailed(QString strFailedResponse);
    void slotEngineMeetingLoginSuccess(QString strSuccessResponse);
    void slotEngineMeetingLoginFailed(QString strFailedResponse);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // KvScreenView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;

    void buildForm();
    // The ID field's text changed under the user's hands: an invitation opens at once.
    void meetingIdEdited(const QString &text);
    void showForm(const QString &conferenceId, const QString &password);

    KvMeetingNavigation *m_navigation = nullptr;
    QLineEdit *m_meetingId = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_joinButton = nullptr;
    QLabel *m_note = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    KvEngineMeetingLoginNetwork *m_meetingLogin = nullptr;
    std::unique_ptr<KvJoinMeetingFlow> m_flow;
};
