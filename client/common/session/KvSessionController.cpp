/*
 * Runs sign-in, sign-out and the meeting engine's life cycle for the main window. The shared
 * token-check, engine-notice, service-plan and logout requests and the engine's result callbacks
 * each lead to the next step. Init leads to config and login, login leads to rename and the engine
 * notice, and logout leads to exit or to a pending web-page login. Failed init, config, login and
 * rename each retry through their own KvRetryPause, which resets on success. m_exitRequested makes
 * a logout end in exit, while a connected page's pending requests take over the engine.
 */
#include "session/KvSessionController.h"

#include "KvCheckAccessTokenNetwork.h"
#include "state/KvConferenceState.h"
#include "state/KvDirectoryLists.h"
#include "engine/KvEngineCalls.h"
#include "KvGetUserServicePlanNetwork.h"
#include "KvLogHandler.h"
#include "KvLogoutNetwork.h"
#include "view/KvMainWindowView.h"
#include "state/KvNavigationState.h"
#include "KvNetwork.h"
#include "view/KvRequestFailureHandler.h"
#include "session/KvRetryPause.h"
#include "KvSaveLogNetwork.h"
#include "KvSdkLoginNotifyKiravoNetwork.h"
#include "state/KvSession.h"
#include "session/KvSessionCaches.h"
#include "config/KvSysConfig.h"
#include "web/KvWebPageNotices.h"
#include "web/KvWebRequests.h"

namespace {
// The session is the main window's face; its diagnostics carry the window's name.
constexpr const char *kLogSource = "KvMainWindow";
constexpr const char *kUserTokenKey = "userToken";

KvSession &session()
{
    return KvSession::instance();
}
} // namespace

KvSessionController::KvSessionController(KvMainWindowView &view, KvEngineCalls &engine, KvSessionCaches &caches,
                                         QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_engine(engine)
    , m_caches(caches)
    , m_logout(new KvLogoutNetwork(this))
    , m_initRetry(new KvRetryPause(this))
    , m_configRetry(new KvRetryPause(this))
    , m_loginRetry(new KvRetryPause(this))
    , m_renameRetry(new KvRetryPause(this))
{
    // m_logout is a request object of its own, so its results come only from the send in
    // slotLogoutKiravo.
    connect(m_logout, &KvNetwork::requstSuccessSig, this, &KvSessionController::slotLogoutKiravoSuccess);
    connect(m_logout, &KvNetwork::requstFailedSig, this, &KvSessionController::slotLogoutKiravoFailed);
    // The shared request objects also carry the results of requests other screens send.
    KvCheckAccessTokenNetwork *tokenCheck = KvCheckAccessTokenNetwork::instance();
    connect(tokenCheck, &KvNetwork::requstSuccessSig, this, &KvSessionController::slotCheckAccessTokenSuccess);
    connect(tokenCheck, &KvNetwork::requstFailedSig, this, &KvSessionController::slotCheckAccessTokenFailed);
    KvSdkLoginNotifyKiravoNetwork *notify = KvSdkLoginNotifyKiravoNetwork::instance();
    connect(notify, &KvNetwork::requstSuccessSig, this, &KvSessionController::slotNotifyKiravoSuccess);
    connect(notify, &KvNetwork::requstFailedSig, this, &KvSessionController::slotNotifyKiravoFailed);
    KvGetUserServicePlanNetwork *plan = KvGetUserServicePlanNetwork::instance();
    connect(plan, &KvNetwork::requstSuccessSig, this, &KvSessionController::slotGetServicePlanSuccess);
    connect(plan, &KvNetwork::requstFailedSig, this, &KvSessionController::slotGetServicePlanFailed);
}

KvSessionController::~KvSessionController() = default;

void KvSessionController::setRetryDelays(int firstMs, int maxMs)
{
    // All four pauses take the same delays.
    for (KvRetryPause *pause : {m_initRetry, m_configRetry, m_loginRetry, m_renameRetry})
        pause->setDelays(firstMs, maxMs);
}

// Init and the token check go out together. The check's success starts the engine for the user,
// and init's result logs in once a meeting account is known.
void KvSessionController::start()
{
    m_engine.init();
    KvCheckAccessTokenNetwork::instance()->send(KvNetwork::Post);
}

bool KvSessionController::hasMeetingAccount()
{
    // True only for a signed-in user with a non-empty meeting account.
    return session().currentUser() && !session().currentUser()->meetingAccountVo.account.isEmpty();
}

QString KvSessionController::displayName()
{
    const UserInfo *user = session().currentUser();
    if (!user)
        return QString();
    // Falls back to the account when the user name is empty; with no user the name is empty.
    return user->userName.isEmpty() ? user->account : user->userName;
}

bool KvSessionController::webPageConnected() const
{
    return session().webPageConnected();
}

void KvSessionController::requestExit()
{
    // Set before the web-page check, so even a refused exit makes a later engine logout end in
    // exit.
    m_exitRequested = true;
    if (webPageConnected()) {
        m_view.showToast(tr("The account is in use and cannot stop the service."));
        return;
    }
    if (session().sdkSignedIn()) {
        // The engine's sign-out result finishes the exit.
        m_engine.logout();
    } else if (session().sdkInitialised()) {
        // When the engine is initialised but not signed in, exit is asked of the engine and the
        // process ends at once, without waiting for onExitResult.
        m_engine.exit();
        m_view.exitProcess(0);
    } else {
        // Nothing to wind down: a user who asks to quit is never ignored.
        m_view.exitProcess(0);
    }
}

// Unlike requestExit, closing is not refused while a web page is connected; it only skips the busy
// overlay then.
void KvSessionController::confirmClose()
{
    m_exitRequested = true;
    if (session().sdkSignedIn()) {
        if (!webPageConnected())
            m_view.showBusy(tr("Closing..."));
        m_engine.logout();
    } else if (session().sdkInitialised()) {
        if (!webPageConnected())
            m_view.showBusy(tr("Closing..."));
        m_engine.exit();
        m_view.hideBusy();
        m_view.exitProcess(0);
    } else {
        m_view.exitProcess(0);
    }
}

void KvSessionController::adoptToken(const QString &token)
{
    // Takes the token, marks the session signed in and re-checks it. The check's success slot then
    // updates the button and starts the engine.
    session().adoptToken(token);
    session().markSignedIn(true);
    KvCheckAccessTokenNetwork::instance()->send(KvNetwork::Post);
}

void KvSessionController::forgetToken()
{
    session().adoptToken(QString());
}

void KvSessionController::dropEngineSignIn()
{
    m_engine.logout();
    session().markEngineSignedIn(false);
}

void KvSessionController::setWebPageConnected(bool connected)
{
    session().markWebPageConnected(connected);
}

void KvSessionController::updatePersonalButton()
{
    const UserInfo *user = session().currentUser();
    if (!user)
        return;
    // A user without an icon gets the no-picture icon. Otherwise a cached picture is shown at
    // once, or ready sets it later unless this controller is gone by then.
    if (user->icon.isEmpty()) {
        m_view.setPersonalButtonIcon(QString::fromLatin1(kNoPictureIcon));
    } else {
        const QString cached = m_caches.userPicture(user->id, user->icon, [this](const QString &path) {
            m_view.setPersonalButtonIcon(path);
        }, this);
        if (!cached.isEmpty())
            m_view.setPersonalButtonIcon(cached);
    }
    m_view.setPersonalButtonText(displayName());
    KV_TRACE(kLogSource, "KvMainWindow::updatePersonalButton") << "**personal button**" << displayName();
}

void KvSessionController::reportFailure(const QString &text, bool showOtherErrors)
{
    KvRequestFailureHandler(m_view, m_engine, KvRequestFailureHandler::mainWindow(showOtherErrors)).handle(text);
}

void KvSessionController::startEngineForUser()
{
    // Without a meeting account the engine is left alone. An uninitialised engine gets init, whose
    // result logs in; an initialised one that is signed out logs in at once; a signed-in one gets
    // nothing.
    if (!hasMeetingAccount())
        return;
    if (!session().sdkInitialised()) {
        m_engine.init();
        KV_TRACE(kLogSource, "KvMainWindow::loginSuccessedSlot") << "**init meeting engine**";
    } else if (!session().sdkSignedIn()) {
        KV_TRACE(kLogSource, "KvMainWindow::loginSuccessedSlot") << "**login meeting engine**";
        loginCurrentUser();
    }
}

void KvSessionController::loginCurrentUser()
{
    // currentUser is dereferenced without a check; each caller here checks hasMeetingAccount
    // first.
    const MeetingAccountVo &account = session().currentUser()->meetingAccountVo;
    m_engine.login(account.account, account.password);
}

bool KvSessionController::loginPendingWebRequest()
{
    QString account;
    QString password;
    // Returns false, without a login, when the web page has no pending account.
    if (!KvWebRequests::instance().pendingAccount(&account, &password))
        return false;
    m_engine.login(account, password);
    return true;
}

void KvSessionController::onInitResult(uint result)
{
    // A failed init is retried after the growing pause, unless init has succeeded in the meantime.
    if (result != 0) {
        m_initRetry->schedule([this] {
            if (!session().sdkInitialised())
                m_engine.init();
        });
        return;
    }
    m_initRetry->succeeded();
    m_engine.config();
    // Config is sent before the session is marked initialised. A connected page is told, and its
    // pending login comes before the user's own account.
    session().markEngineInitialised(true);
    if (webPageConnected()) {
        KvWebPageNotices::instance().sendSdkInitialised(KvWebPageNotices::kEventType);
        if (!session().sdkSignedIn() && loginPendingWebRequest())
            return;
    }
    if (hasMeetingAccount() && !session().sdkSignedIn()) {
        KV_TRACE(kLogSource, "KvMainWindow::OnInitResult") << "**login meeting engine**";
        loginCurrentUser();
    }
}

void KvSessionController::onConfigResult(uint result)
{
    if (result == 0) {
        m_configRetry->succeeded();
        return;
    }
    m_configRetry->schedule([this] { m_engine.config(); });
}

void KvSessionController::onLoginResult(uint result, const QString &reason)
{
    KV_TRACE(kLogSource, "KvMainWindow::OnLoginResult")
        << QStringLiteral("ret=%1,%2").arg(result).arg(reason);
    if (result != 0) {
        // The retry decides when it runs. It does nothing if the engine is already signed in, uses
        // the page's pending account when a page is connected, and otherwise uses the user's own
        // account.
        m_loginRetry->schedule([this] {
            if (session().sdkSignedIn())
                return;
            if (webPageConnected()) {
                loginPendingWebRequest();
            } else if (hasMeetingAccount()) {
                loginCurrentUser();
            }
        });
        return;
    }
    m_loginRetry->succeeded();
    // On success the engine's name is set to the shown name, the session is marked signed in, the
    // backend is notified and a page is told before engineSignedIn is emitted.
    m_engine.renameSelf(displayName());
    session().markEngineSignedIn(true);
    KvSdkLoginNotifyKiravoNetwork::instance()->send(KvNetwork::Post);
    if (webPageConnected())
        KvWebPageNotices::instance().sendSdkSignedIn(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
    emit engineSignedIn();
}

void KvSessionController::onRenameResult(uint result)
{
    if (result == 0) {
        m_renameRetry->succeeded();
        return;
    }
    m_renameRetry->schedule([this] {
        // Checks for a user again, since the user may have signed out during the pause.
        if (session().currentUser())
            m_engine.renameSelf(displayName());
    });
}

void KvSessionController::onLogoutResult(uint result)
{
    if (result != 0) {
        // A user who is leaving still leaves, even when the engine could not sign out cleanly.
        if (m_exitRequested)
            m_engine.exit();
        return;
    }
    // With a connected page and a pending request, the engine moves on to the page's account: init
    // first if needed, otherwise a login. The engine flag is left as it is.
    if (webPageConnected() && KvWebRequests::instance().anyPending()) {
        if (!session().sdkInitialised())
            m_engine.init();
        else
            loginPendingWebRequest();
        return;
    }
    session().markEngineSignedIn(false);
    // Only an exit request leads on to exit, whose result ends the process; otherwise the busy
    // overlay of a sign-out is cleared.
    if (m_exitRequested)
        m_engine.exit();
    else
        m_view.hideBusy();
}

void KvSessionController::onExitResult(uint result)
{
    // The result is ignored: the process ends either way.
    Q_UNUSED(result)
    m_view.hideBusy();
    m_view.exitProcess(0);
}

void KvSessionController::onEngineDisconnected()
{
    m_view.showToast(tr("Sdk Disconnected"));
    session().markEngineLost();
}

void KvSessionController::onSignedInElsewhere()
{
    // The conference state is set first. With a page connected, only the page is told and the
    // local session stays signed in.
    KvConferenceState::instance().state = KvConferenceState::SignedInElsewhere;
    if (webPageConnected()) {
        KvWebPageNotices::instance().sendMeetingStatus(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
        return;
    }
    session().markSignedIn(false);
    m_view.setPersonalButtonText(tr("Not Log In"));
    m_view.setPersonalButtonIcon(QString::fromLatin1(kNoUserIcon));
    m_view.resetCentrePages();
    if (session().sdkSignedIn())
        m_engine.logout();
    // The stored token is cleared so the next start does not sign in with it.
    KvSysConfig::writeUserData(QString::fromLatin1(kUserTokenKey), QString());
    m_view.showPage(KvNavigationState::SignInPage);
    m_view.showWindow();
    m_view.showToast(tr("Your account has been signed in elsewhere."));
}

void KvSessionController::loginSuccessedSlot()
{
    // After a sign-in the home page opens with an empty attendee selection; then the engine, the
    // directory prefetch and the personal button follow.
    m_view.setDefaultBackground();
    m_view.clearAttendeeSelection();
    m_view.openPage(KvNavigationState::HomePage);
    session().markSignedIn(true);
    startEngineForUser();
    m_caches.startDirectoryCache();
    updatePersonalButton();
}

void KvSessionController::slotCheckAccessTokenSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    updatePersonalButton();
    startEngineForUser();
    // The saved-log request goes out only when the session counts as signed in.
    if (session().signedIn())
        KvSaveLogNetwork::instance()->send(KvNetwork::Post);
    m_caches.startDirectoryCache();
}

void KvSessionController::slotCheckAccessTokenFailed(QString strFailedResponse)
{
    // Only a response text that contains 504 gets a toast; every failure is logged.
    if (strFailedResponse.contains(QLatin1String("504")))
        m_view.showToast(tr("The network request timed out. Please check the network connection."));
    KV_TRACE(kLogSource, "KvMainWindow::slotCheckAccessTokenFailed") << strFailedResponse;
}

void KvSessionController::slotExitLogin()
{
    if (!webPageConnected())
        m_view.showBusy(tr("Logouting..."));
    slotLogoutKiravo();
}

void KvSessionController::slotLogoutKiravo()
{
    // The directory lists and the attendee selection are cleared before the logout request is
    // sent, whatever its result.
    KvDirectoryLists &directory = KvDirectoryLists::instance();
    directory.departments.clear();
    directory.meetingGroups.clear();
    directory.relationUsers.clear();
    m_view.clearAttendeeSelection();
    m_logout->send(KvNetwork::Post);
}

void KvSessionController::signOutLocally()
{
    session().markSignedIn(false);
    // Conferences queued for this user must not run when the engine next signs in, perhaps as
    // somebody else.
    KvConferenceState::instance().pendingTasks.clear();
    m_view.setPersonalButtonText(tr("Not Log In"));
    m_view.setPersonalButtonIcon(QString::fromLatin1(kNoUserIcon));
    m_view.resetCentrePages();
    m_view.showPage(KvNavigationState::HomePage);
    // The engine is signed out only when it is signed in; its result then marks it signed out or
    // leads on to exit.
    if (session().sdkSignedIn())
        m_engine.logout();
    KvSysConfig::writeUserData(QString::fromLatin1(kUserTokenKey), QString());
    m_view.setDefaultBackground();
    m_view.showPage(KvNavigationState::HomePage);
}

void KvSessionController::slotLogoutKiravoSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    if (webPageConnected() && KvWebRequests::instance().anyPending()) {
        // The page's own account takes over the engine; its results continue the request.
        if (session().sdkSignedIn())
            m_engine.logout();
        else if (!session().sdkInitialised())
            m_engine.init();
        return;
    }
    // Without pending page requests: a local sign-out, the directory prefetch re-armed for the
    // next sign-in, and the busy overlay cleared.
    signOutLocally();
    m_caches.rearmDirectoryCache();
    m_view.hideBusy();
}

void KvSessionController::slotLogoutKiravoFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    // A failed logout still signs out locally unless a page is connected.
    if (!webPageConnected())
        signOutLocally();
    KV_TRACE(kLogSource, "KvMainWindow::slotLogoutKiravoFailed") << strFailedResponse;
}

void KvSessionController::slotNotifyKiravoSuccess(QString strSuccessResponse)
{
    // Success needs no action here.
    Q_UNUSED(strSuccessResponse)
}

void KvSessionController::slotNotifyKiravoFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    // Passes showOtherErrors as true, so the handler's main-window settings cover failures of
    // other kinds as well.
    reportFailure(strFailedResponse, true);
    KV_TRACE(kLogSource, "KvMainWindow::slotNotifyKiravoFailed") << strFailedResponse;
}

void KvSessionController::slotGetServicePlanSuccess(QString strSuccessResponse)
{
    // The plan's success is handled by the pages that asked for it; nothing is done here.
    Q_UNUSED(strSuccessResponse)
}

void KvSessionController::slotGetServicePlanFailed(QString strFailedResponse)
{
    // The failure is shown only while the home page is current; other failures are only logged.
    if (KvNavigationState::instance().currentPage == KvNavigationState::HomePage)
        reportFailure(strFailedResponse, true);
    KV_TRACE(kLogSource, "KvMainWindow::slotGetServicePlanFailed") << strFailedResponse;
}
