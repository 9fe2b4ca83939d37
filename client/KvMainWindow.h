#pragma once

#include "KvDialogBase.h"
#include "view/KvMainWindowView.h"
#include "engine/KvMeetingAgentCallback.h"

#include <QPixmap>
#include <QVector>

#include <functional>

class KvAnimationStackedWidget;
class KvConferenceController;
class KvEngineCalls;
class KvHelpCenterFrame;
class KvInviteDlg;
class KvInviteFrame;
class KvJoinMeetingFrame;
class KvLoginFrame;
class KvMainFrame;
class KvMyMeetingsFrame;
class KvPersonalCenterFrame;
class KvPersonalToolButtoncustom;
class KvSessionCaches;
class KvSessionController;
class KvVideoMeetingFrame;
class KvWebAndWindowsKiravoInteractiveHandler;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The client's one top-level window: a page stack holding every screen (indices as
// KvNavigationState::Page), the title bar with the personal button, the tray icon, and the
// confirmation before the application closes. Closing the window never closes it by itself.
//
// The sign-in logic and the engine events live in the session and conference controllers; the
// window forwards its slots to them and shows what they ask for through KvMainWindowView.
class KvMainWindow final : public KvDialogBase, private KvMainWindowView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMainWindow)

public:
    static constexpr int kDesignWidth = 1920;
    static constexpr int kDesignHeight = 1080;
    static constexpr int kNormalWidth = 1400;
    static constexpr int kNormalHeight = 900;
    static constexpr const char *kBackground = ":/images/bg.jpg";

    // engine and caches default to the real engine bridge and picture caches.
    explicit KvMainWindow(KvEngineCalls *engine = nullptr, KvSessionCaches *caches = nullptr,
                          QWidget *parent = nullptr);
    ~KvMainWindow() override;

    // How the process ends on the exit paths; QCoreApplication::exit unless replaced (tests).
    void setExitHandler(std::function<void(int)> handler) { m_exitHandler = std::move(handler); }

    // The home page is built with the window; every other page is built the first time it is
    // shown or asked for here, so its getter never returns null.
    KvAnimationStackedWidget *pageStack() const { return m_pageStack; }
    KvMainFrame *mainFrame() const { return m_mainFrame; }
    KvLoginFrame *loginFrame();
    KvVideoMeetingFrame *videoMeetingFrame();
    KvJoinMeetingFrame *joinMeetingFrame();
    KvMyMeetingsFrame *myMeetingsFrame();
    KvInviteFrame *inviteFrame();
    KvPersonalCenterFrame *personalCenterFrame();
    KvHelpCenterFrame *helpCenterFrame();
    KvPersonalToolButtoncustom *personalButton() const { return m_personalButton; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QAction *trayExitAction() const { return m_exitAction; }
    KvSessionController *sessionController() const { return m_session; }
    KvConferenceController *conferenceController() const { return m_conference; }
    KvWebAndWindowsKiravoInteractiveHandler *webHandler() const { return m_web; }

signals:
    // A sign-in on the sign-in page, after the window's own handling of it.
    void loginSuccessed();

public slots:
    void loginSuccessedSlot();
    void updateUI();
    void resetTitleGeometry(int index);
    void videoMeetingClickedSlot();
    void joinMeetingClickedSlot();
    void myMeetingsClickedSlot();
    void inviteDlgShowSlot();
    void inviteDlgCloseSlot();
    void slotLogoutKiravoSuccess(QString strSuccessResponse);
    void slotLogoutKiravoFailed(QString strFailedResponse);
    void slotNotifyKiravoSuccess(QString strSuccessResponse);
    void slotNotifyKiravoFailed(QString strFailedResponse);
    void slotUpdateMeetingTimeSuccess(QString strSuccessResponse);
    void slotUpdateMeetingTimeFailed(QString strFailedResponse);
    void slotConferenceSaveSuccess(QString strSuccessResponse);
    void slotConferenceSaveFailed(QString strFailedResponse);
    void slotAddAttendeeSuccess(QString strSuccessResponse);
    void slotAddAttendeeFailed(QString strFailedResponse);
    void slotSendMeetingTipSuccess(QString strSuccessResponse);
    void slotSendMeetingTipFailed(QString strFailedResponse);
    void slotConferenceFinishSuccess(QString strSuccessResponse);
    void slotConferenceFinishFailed(QString strFailedResponse);
    void runFirstPendingTask();
    void slotCheckAccessTokenSuccess(QString strSuccessResponse);
    void slotCheckAccessTokenFailed(QString strFailedResponse);
    void slotGetServicePlanSuccess(QString strSuccessResponse);
    void slotGetServicePlanFailed(QString strFailedResponse);
    void slotLogoutKiravo();
    void slotUpdateMeetingTime();
    void slotLogin();
    void slotPersonalInfo();
    void slotHelpCenter();
    void slotExitLogin();
    void slotPersonalButtonClick();
    void slotExitPersonalCenter();
    void slotEnterPersonalCenter();
    void slotExitHelpCenter();
    void slotEnterHelpCenter();
    void sdkPostNotifyMessageSlot(int eMsg, uint wParam, KvMessageParam lParam);
    void sdkCallbackMessageSlot(int eMsg, uint wParam, KvMessageParam lParam);
    void slotWebNeedHideWindow();
    void showWindow() override;
    void showMainFrame();
    // The tray's "Exit".
    void slotTrayExit();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape would hide a dialog; the main window only closes through the close confirmation.
    void reject() override {}

private:
    // KvMainWindowView
    void showPage(int index) override;
    void showToast(const QString &text) override;
    void showBusy(const QString &text) override;
    void hideBusy() override;
    void minimizeWindow() override;
    void setDefaultBackground() override;
    void setPersonalButtonText(const QString &text) override;
    void setPersonalButtonIcon(const QString &path) override;
    void resetCentrePages() override;
    void clearAttendeeSelection() override;
    QStringList chosenAttendeeIds() const override;
    void showInviteDialog() override;
    void exitProcess(int status) override;

    void buildTrayIcon();
    void buildPages();
    // The page at this index, built in place of its placeholder on first use.
    QWidget *page(int index);
    QWidget *createPage(int index);
    void buildPersonalButton();
    void layOutForScreen();
    // Shows a working page, or the sign-in page while nobody is signed in.
    void openWorkingPage(int page);

    KvEngineCalls &m_engine;
    KvSessionController *m_session = nullptr;
    KvConferenceController *m_conference = nullptr;
    KvWebAndWindowsKiravoInteractiveHandler *m_web = nullptr;
    KvAnimationStackedWidget *m_pageStack = nullptr;
    KvMainFrame *m_mainFrame = nullptr;
    KvLoginFrame *m_loginFrame = nullptr;
    KvVideoMeetingFrame *m_videoMeetingFrame = nullptr;
    KvJoinMeetingFrame *m_joinMeetingFrame = nullptr;
    KvMyMeetingsFrame *m_myMeetingsFrame = nullptr;
    KvInviteFrame *m_inviteFrame = nullptr;
    KvPersonalCenterFrame *m_personalCenterFrame = nullptr;
    KvHelpCenterFrame *m_helpCenterFrame = nullptr;
    // The background picture, a soft gradient, is kept at an eighth of its size and stretched
    // smoothly when drawn: it looks the same at any window size and holds 130 KiB (a style sheet
    // border image kept the whole 1920x1080 picture, 8 MiB). Decoded on the first paint.
    QPixmap m_background;
    bool m_backgroundDecoded = false;
    QVector<QWidget *> m_builtPages; // by page index; null while the placeholder stands in
    KvInviteDlg *m_inviteDlg = nullptr; // made when first shown
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_exitAction = nullptr;
    KvPersonalToolButtoncustom *m_personalButton = nullptr;
    std::function<void(int)> m_exitHandler;
};
