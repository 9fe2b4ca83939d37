/*
 * Turns a failed request's text into the screen's reaction. The presets are Options with a few
 * fields changed; handle compares the text with the token-expired text, ends the session through
 * endSession, then tells time-outs, lost connections and other texts apart by the preset's Checks.
 * showsRawText decides whether unmatched text is toasted.
 */
#include "view/KvRequestFailureHandler.h"

#include "engine/KvEngineCalls.h"
#include "KvNetwork.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"
#include "view/KvScreenView.h"
#include "web/KvWebPageNotices.h"

// Every field keeps its default here; the other presets change only where their screen differs.
KvRequestFailureHandler::Options KvRequestFailureHandler::meetingScreens()
{
    return Options();
}

KvRequestFailureHandler::Options KvRequestFailureHandler::meetingListQuery()
{
    Options options;
    options.rawText = RawText::Never;
    return options;
}

KvRequestFailureHandler::Options KvRequestFailureHandler::startPageEngineNotice()
{
    Options options;
    options.checks = Checks::AnyTimeOutThenRawText;
    return options;
}

KvRequestFailureHandler::Options KvRequestFailureHandler::inviteDialog()
{
    Options options;
    options.opensSignInPage = false;
    options.toastsLoginInvalidWithWebPage = false;
    options.loginInvalidText = kLoginInvalidSentence;
    options.rawText = RawText::Always;
    return options;
}

KvRequestFailureHandler::Options KvRequestFailureHandler::servicePlanPage()
{
    Options options;
    options.tellsWebPage = false;
    return options;
}

KvRequestFailureHandler::Options KvRequestFailureHandler::mainWindow(bool showOtherErrors)
{
    Options options;
    options.hidesBusy = false;
    // With showOtherErrors false, only time-out and disconnection toasts appear, web page or not.
    options.rawText = showOtherErrors ? RawText::WithoutWebPage : RawText::Never;
    return options;
}

KvRequestFailureHandler::KvRequestFailureHandler(KvScreenView &view, KvEngineCalls &engine, const Options &options)
    : m_view(view)
    , m_engine(engine)
    , m_options(options)
{
}

void KvRequestFailureHandler::handle(const QString &failureText) const
{
    // Read once, so every branch below sees the same connection state.
    const bool webPage = KvSession::instance().webPageConnected();
    if (m_options.hidesBusy)
        m_view.hideBusy();
    // An exact match: a longer text holding the token-expired text is not treated as expiry.
    if (failureText == QLatin1String(KvNetwork::kTokenExpiredText)) {
        endSession(webPage);
        // AnyTimeOutThenRawText goes on after the session ends, so a raw-text toast can follow the
        // login-invalid one.
        if (m_options.checks == Checks::ByErrorCode)
            return;
    }
    if (m_options.checks == Checks::AnyTimeOutThenRawText) {
        // Looser than kTimedOutMark: "HTTP 504" is a time-out here but raw text under ByErrorCode.
        if (failureText.contains(QLatin1String(kBareTimedOutMark)))
            m_view.showToast(tr(kTimedOutText));
        else if (showsRawText(webPage))
            m_view.showToast(failureText);
        return;
    }
    // Time-out is checked before disconnection, so a text holding both marks counts as a time-out.
    if (failureText.contains(QLatin1String(kTimedOutMark)))
        m_view.showToast(tr(kTimedOutText));
    else if (failureText.contains(QLatin1String(kDisconnectedMark)))
        m_view.showToast(tr(kDisconnectedText));
    else if (showsRawText(webPage))
        m_view.showToast(failureText);
}

void KvRequestFailureHandler::endSession(bool webPageConnected) const
{
    if (webPageConnected) {
        if (m_options.tellsWebPage)
            KvWebPageNotices::instance().sendTokenInvalid(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
    } else {
        if (m_options.opensSignInPage)
            m_view.openPage(KvNavigationState::SignInPage);
        // A meeting under an expired account would go on without the backend's bookkeeping.
        const bool inMeeting = KvConferenceState::instance().state == KvConferenceState::InConference;
        // The engine is signed out only while in a conference and while it is signed in.
        if (inMeeting && KvSession::instance().sdkSignedIn())
            m_engine.logout();
    }
    // Without a web page the toast always shows; with one, only when the preset allows it
    // (inviteDialog leaves just the page's notice).
    if (!webPageConnected || m_options.toastsLoginInvalidWithWebPage)
        m_view.showToast(tr(m_options.loginInvalidText));
}

bool KvRequestFailureHandler::showsRawText(bool webPageConnected) const
{
    switch (m_options.rawText) {
    case RawText::Never:
        return false;
    case RawText::WithoutWebPage:
        return !webPageConnected;
    case RawText::Always:
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}
