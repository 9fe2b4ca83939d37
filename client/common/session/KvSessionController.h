#pragma once

#include <QObject>
#include <QString>

class KvEngineCalls;
class KvLogoutNetwork;
class KvMainWindowView;
class KvRetryPause;
class KvSessionCaches;

// Keeps the two sign-ins in step: the backend's (token, current user) and the meeting engine's (the
// current user's meeting account). It starts and configures the engine, signs it in whenever a user
// with a meeting account is known, signs both out, handles a sign-in elsewhere and failed requests,
// and finishes the exit that the user asked for. With a web page connected, the engine follows the
// page's pending request instead and the page is told instead of the user.
//
// Failed engine initialisations, configurations, sign-ins and renames are repeated after a growing
// pause (KvRetryPause). User-interface thread only.
class KvSessionController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvSessionController)

public:
    static constexpr const char *kDefaultBackground = ":/images/bg.jpg";
    static constexpr const char *kNoUserIcon = ":/images/touxiang2.svg";
    static constexpr const char *kNoPictureIcon = ":/images/touxiang2.png";

    KvSessionController(KvMainWindowView &view, KvEngineCalls &engine, KvSessionCaches &caches,
                        QObject *parent = nullptr);
    ~KvSessionController() override;

    // Shortens the engine retry pauses (tests).
    void setRetryDelays(int firstMs, int maxMs);

    // Starts the engine and asks the backend to check the remembered token.
    void start();

    // A current user exists and its meeting account has an account name.
    static bool hasMeetingAccount();
    // The name shown in conferences: the user name, else the account; empty without a current user.
    static QString displayName();

    bool exitRequested() const { return m_exitRequested; }
    // The tray's "Exit": leave through the engine's sign-out and exit, or at once.
    void requestExit();
    // The user confirmed the close box.
    void confirmClose();

    // The sign-in transitions that pages and the web bridge ask for; nobody else changes the sign-in
    // state outside the request core's answer rules.
    // A token handed over by a web page: sent from now on, counted as a backend sign-in, and
    // checked with the backend (whose answer names the user).
    void adoptToken(const QString &token);
    // Forgets the token, before another user's is adopted.
    void forgetToken();
    // Signs the engine out and stops counting it as signed in; its sign-out result carries on.
    void dropEngineSignIn();
    // The local side of a sign-out: not signed in, no remembered token, the personal button and
    // the centres back to their first state, the engine signed out, the home page shown.
    void signOutLocally();
    // A web page connected to or left the local bridge.
    void setWebPageConnected(bool connected);

    void updatePersonalButton();
    // The common reaction to a failed backend request.
    void reportFailure(const QString &text, bool showOtherErrors);

    // Engine results and notifications, as the dispatcher hands them over.
    void onInitResult(uint result);
    void onExitResult(uint result);
    void onConfigResult(uint result);
    void onLoginResult(uint result, const QString &reason);
    void onLogoutResult(uint result);
    void onRenameResult(uint result);
    void onEngineDisconnected();
    void onSignedInElsewhere();

signals:
    // The engine has signed in: the first waiting conference task may run.
    void engineSignedIn();

public slots:
    void loginSuccessedSlot();
    void slotCheckAccessTokenSuccess(QString strSuccessResponse);
    void slotCheckAccessTokenFailed(QString strFailedResponse);
    void slotExitLogin();
    void slotLogoutKiravo();
    void slotLogoutKiravoSuccess(QString strSuccessResponse);
    void slotLogoutKiravoFailed(QString strFailedResponse);
    void slotNotifyKiravoSuccess(QString strSuccessResponse);
    void slotNotifyKiravoFailed(QString strFailedResponse);
    void slotGetServicePlanSuccess(QString strSuccessResponse);
    void slotGetServicePlanFailed(QString strFailedResponse);

private:
    // Signs the engine in with the current user's meeting account, or starts it first.
    void startEngineForUser();
    void loginCurrentUser();
    // Signs the engine in with the pending web request's account; false when none waits.
    bool loginPendingWebRequest();
    bool webPageConnected() const;

    KvMainWindowView &m_view;
    KvEngineCalls &m_engine;
    KvSessionCaches &m_caches;
    KvLogoutNetwork *m_logout;
    KvRetryPause *m_initRetry;
    KvRetryPause *m_configRetry;
    KvRetryPause *m_loginRetry;
    KvRetryPause *m_renameRetry;
    bool m_exitRequested = false;
};
