#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class KvConferenceController;
class KvEngineCalls;
class KvScreenView;

// What the join page does, without its widgets: the checks of a join press in their order, the
// backend's meeting login, the join (at once, or queued behind the engine's sign-in), and the
// answers of the requests it shares with other pages, which count only while it is the working
// page. The page draws the form and forwards its button and its request answers here.
class KvJoinMeetingFlow final
{
    Q_DECLARE_TR_FUNCTIONS(KvJoinMeetingFlow)
    Q_DISABLE_COPY_MOVE(KvJoinMeetingFlow)

public:
    static constexpr const char *kMeetingInProgressText =
        QT_TR_NOOP("You currently have a meeting in progress. Please leave or end the meeting before joining.");
    static constexpr const char *kNotInitialisedText =
        QT_TR_NOOP("Initialization is not complete. Please try again later.");
    static constexpr const char *kEmptyIdText = QT_TR_NOOP("The meeting ID cannot be empty.");
    static constexpr const char *kEmptyPasswordText = QT_TR_NOOP("The meeting password cannot be empty");
    static constexpr const char *kJoiningText = QT_TR_NOOP("Joining the meeting...");

    // The meeting ID and password as the form holds them.
    struct Form {
        QString conferenceId;
        QString password;
    };

    // Why a press did not reach the backend.
    enum class Outcome {
        Sent,
        MeetingInProgress,
        EngineNotInitialised,
        EmptyId,
        EmptyPassword,
    };

    // Sends the backend's meeting login (the "conferenceid" and the typed "passWord").
    using MeetingLoginSender = std::function<void(const QString &conferenceId, const QString &password)>;

    KvJoinMeetingFlow(KvScreenView &view, KvEngineCalls &engine, KvConferenceController &conference,
                      MeetingLoginSender sendMeetingLogin);

    // An invitation copied from a meeting's details card, in the ID field, opens into its ID and
    // password; any other text (a plain ID) is left as it is.
    static Form openInvitation(const Form &form);

    // A press of Join (or Return). typed is the form as it reads; on return it reads as the form should
    // show it (an invitation opened once the meeting and the engine allow a join).
    Outcome join(Form &typed);

    // The backend's meeting password for the conference; empty means the typed one is used.
    void meetingLoginSucceeded(const QString &meetingPassword);
    void meetingLoginFailed(const QString &failureText);
    // The user's meeting accounts arrived (a request other pages share).
    void meetingAccountsArrived();
    void meetingAccountsFailed(const QString &failureText);
    // The backend refused the notice of the engine's sign-in (a request other pages share).
    void engineNoticeFailed(const QString &failureText);

    // Replaces how the meeting login is sent (tests).
    void setMeetingLoginSender(MeetingLoginSender send) { m_sendMeetingLogin = std::move(send); }

    // The copies taken at the last press that passed the checks.
    const Form &taken() const { return m_taken; }

private:
    // Joins through the conference controller with the name the user is known by.
    void joinWith(const QString &password);
    // Shared requests answer every page that asked; only the working page acts.
    static bool isWorkingPage();
    void reportFailure(const QString &failureText, const char *function) const;

    KvScreenView &m_view;
    KvEngineCalls &m_engine;
    KvConferenceController &m_conference;
    MeetingLoginSender m_sendMeetingLogin;
    Form m_taken;
};
