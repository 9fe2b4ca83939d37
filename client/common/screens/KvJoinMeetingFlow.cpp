#include "screens/KvJoinMeetingFlow.h"

#include "conference/KvConferenceController.h"
#include "conference/KvInvitationText.h"
#include "engine/KvEngineCalls.h"
#include "KvLogHandler.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"
#include "view/KvRequestFailureHandler.h"
#include "view/KvScreenView.h"

namespace {
// The log names the page whose answers these are.
constexpr const char *kLogSource = "KvJoinMeetingFrame";
} // namespace

KvJoinMeetingFlow::KvJoinMeetingFlow(KvScreenView &view, KvEngineCalls &engine, KvConferenceController &conference,
                                     MeetingLoginSender sendMeetingLogin)
    : m_view(view)
    , m_engine(engine)
    , m_conference(conference)
    , m_sendMeetingLogin(std::move(sendMeetingLogin))
{
}

KvJoinMeetingFlow::Form KvJoinMeetingFlow::openInvitation(const Form &form)
{
    const std::optional<KvInvitationText::Meeting> meeting = KvInvitationText::parse(form.conferenceId);
    if (!meeting)
        return form;
    return Form{meeting->conferenceId, meeting->password};
}

KvJoinMeetingFlow::Outcome KvJoinMeetingFlow::join(Form &typed)
{
    // A running meeting and an engine not yet started refuse before the form is read.
    if (KvConferenceState::instance().state == KvConferenceState::InConference) {
        m_view.showToast(tr(kMeetingInProgressText));
        return Outcome::MeetingInProgress;
    }
    const KvSession &session = KvSession::instance();
    if (!session.sdkInitialised()) {
        m_engine.init();
        m_view.showToast(tr(kNotInitialisedText));
        return Outcome::EngineNotInitialised;
    }
    typed = openInvitation(typed);
    if (typed.conferenceId.isEmpty()) {
        m_view.showToast(tr(kEmptyIdText));
        return Outcome::EmptyId;
    }
    if (typed.password.isEmpty()) {
        m_view.showToast(tr(kEmptyPasswordText));
        return Outcome::EmptyPassword;
    }
    m_taken = typed;
    if (!session.webPageConnected())
        m_view.showBusy(tr(kJoiningText));
    m_sendMeetingLogin(m_taken.conferenceId, m_taken.password);
    return Outcome::Sent;
}

void KvJoinMeetingFlow::meetingLoginSucceeded(const QString &meetingPassword)
{
    // Meetings the backend knows no password of answer with nothing: the typed one is the password.
    joinWith(meetingPassword.isEmpty() ? m_taken.password : meetingPassword);
}

void KvJoinMeetingFlow::meetingLoginFailed(const QString &failureText)
{
    reportFailure(failureText, "KvJoinMeetingFrame::slotEngineMeetingLoginFailed");
}

void KvJoinMeetingFlow::meetingAccountsArrived()
{
    // Also asked by the start page; without an ID taken from this form there is nothing to join.
    if (!isWorkingPage() || m_taken.conferenceId.isEmpty())
        return;
    joinWith(m_taken.password);
}

void KvJoinMeetingFlow::meetingAccountsFailed(const QString &failureText)
{
    if (isWorkingPage())
        reportFailure(failureText, "KvJoinMeetingFrame::slotGetMeetingAccountFailed");
}

void KvJoinMeetingFlow::engineNoticeFailed(const QString &failureText)
{
    if (isWorkingPage())
        reportFailure(failureText, "KvJoinMeetingFrame::slotNotifyKiravoFailed");
}

void KvJoinMeetingFlow::joinWith(const QString &password)
{
    // The busy overlay stays: the engine's join result ends it.
    m_conference.joinOrQueue(m_taken.conferenceId, password, KvSessionController::displayName());
}

bool KvJoinMeetingFlow::isWorkingPage()
{
    return KvNavigationState::instance().currentPage == KvNavigationState::JoinMeetingPage;
}

void KvJoinMeetingFlow::reportFailure(const QString &failureText, const char *function) const
{
    KvRequestFailureHandler(m_view, m_engine, KvRequestFailureHandler::meetingScreens()).handle(failureText);
    KV_TRACE(kLogSource, function) << failureText;
}
