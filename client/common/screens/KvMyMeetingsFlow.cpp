/*
 * Turns the process-wide my-meetings list into drawable rows and carries out a row's join or
 * cancel. Each read this file makes of KvMeetingLists::myMeetings is under myMeetingsLock, and
 * what it needs (rows, a Card, a password) is copied out before the lock is released. A Join press
 * stores the conference ID and list state and sends the meeting login through the injected sender.
 * meetingLoginSucceeded then hands that ID and a password to the conference controller. A Cancel
 * press sends the cancel request for chaired records. List-query failures and press failures go
 * through different KvRequestFailureHandler settings, and both are traced.
 */
#include "screens/KvMyMeetingsFlow.h"

#include "conference/KvConferenceController.h"
#include "KvLogHandler.h"
#include "records/ConferenceInfo.h"
#include "screens/KvMeetingDays.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvMeetingLists.h"
#include "state/KvNavigationState.h"
#include "view/KvRequestFailureHandler.h"
#include "view/KvScreenView.h"

#include <QMutexLocker>

namespace {
constexpr const char *kLogSource = "KvMyMeetingsFrame";

// Linear scan of the shared list. The caller must hold myMeetingsLock, and the returned pointer is
// only good while that lock is held.
const ConferenceInfo *findRecord(const QString &conferenceId)
{
    for (const auto &meeting : KvMeetingLists::instance().myMeetings) {
        if (meeting->conferenceID == conferenceId)
            return meeting.get();
    }
    return nullptr;
}

// The chair joins with the chair password, anyone else with the guest password.
QString joinPassword(const ConferenceInfo &record)
{
    return record.ischair ? record.chairPassword : record.guestPassword;
}
} // namespace

KvMyMeetingsFlow::KvMyMeetingsFlow(KvScreenView &view, KvEngineCalls &engine, KvConferenceController &conference)
    : m_view(view)
    , m_engine(engine)
    , m_conference(conference)
{
}

// A 20-character subject becomes its first 11 characters, "..." and its last 3, 17 in all; 14
// characters or fewer pass unchanged.
QString KvMyMeetingsFlow::shortSubject(const QString &subject)
{
    if (subject.size() <= kSubjectMaxLength)
        return subject;
    return subject.left(kSubjectHead) + QStringLiteral("...") + subject.right(kSubjectTail);
}

std::vector<KvMyMeetingsFlow::Row> KvMyMeetingsFlow::rows(const std::vector<std::unique_ptr<ConferenceInfo>> &meetings,
                                                          const QDateTime &now, const QString &inConferenceId)
{
    std::vector<Row> rows;
    // One row per meeting plus a guess of one head per four meetings; the vector still grows if
    // there are more days.
    rows.reserve(meetings.size() + meetings.size() / 4 + 1);
    const QDate today = now.date();
    QDate previousDay;
    // Translated once per rebuild, not once per row.
    const QString notStarted = tr(kNotStarted);
    const QString underWay = tr(kUnderWay);
    const QString toBeJoined = tr(kToBeJoined);
    const QString join = tr(kJoin);
    const QString cancel = tr(kCancel);
    const QString details = tr(kDetails);
    for (const auto &meeting : meetings) {
        const QDate day = meeting->startTime.date();
        // A head is added whenever the start day differs from the previous meeting's. This relies
        // on the ascending order, since an unordered list would repeat heads for the same day.
        if (rows.empty() || day != previousDay) {
            Row head;
            head.kind = Row::DayHead;
            head.dayWord = KvMeetingDays::dayWord(day, today);
            head.date = day.toString(QString::fromLatin1(kDateFormat));
            // Only the first head row carries the refresh button.
            head.refreshButton = rows.empty();
            rows.push_back(std::move(head));
            previousDay = day;
        }
        Row row;
        row.conferenceId = meeting->conferenceID;
        row.mediaIcon = QString::fromLatin1(
            meeting->mediaTypes.contains(QLatin1String("Video"), Qt::CaseInsensitive) ? kVideoIcon : kAudioIcon);
        row.subject = shortSubject(meeting->subject);
        row.time = meeting->startTime.toString(QString::fromLatin1(kTimeFormat));
        // A meeting counts as started from the exact second of its start time.
        const bool started = meeting->startTime <= now;
        // Here chairing is read from a non-empty chair password, not from the ischair flag.
        const bool chairs = !meeting->chairPassword.isEmpty();
        // A future meeting has no Join. Only a chair gets Cancel, and the others get an empty,
        // inert action button.
        if (!started) {
            row.stateText = notStarted;
            row.listState = NotStarted;
            if (chairs)
                row.actionText = cancel;
        } else if (!inConferenceId.isEmpty() && meeting->conferenceID == inConferenceId) {
            row.stateText = underWay;
            row.listState = UnderWay;
        } else {
            row.stateText = toBeJoined;
            row.listState = ToBeJoined;
            row.actionText = join;
        }
        // The chair may show a meeting's card before it starts too, to send the invitation early.
        if (chairs)
            row.detailsText = details;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<KvMyMeetingsFlow::Row> KvMyMeetingsFlow::currentRows(const QDateTime &now)
{
    const KvConferenceState &conference = KvConferenceState::instance();
    const QString inConference =
        conference.state == KvConferenceState::InConference ? conference.conferenceInfo.conferenceId : QString();
    KvMeetingLists &lists = KvMeetingLists::instance();
    // The lock stays held while the whole list is built, so the rows come from one consistent
    // list.
    QMutexLocker lock(&lists.myMeetingsLock);
    return rows(lists.myMeetings, now, inConference);
}

void KvMyMeetingsFlow::refresh()
{
    // The busy overlay goes up before the query is sent; listArrived or the failure handling takes
    // it down.
    m_view.showBusy(tr(kLoading));
    if (m_sendListQuery)
        m_sendListQuery();
}

void KvMyMeetingsFlow::listArrived()
{
    m_view.hideBusy();
    // Marks my-meetings as the working page once its list has arrived.
    KvNavigationState::instance().currentPage = KvNavigationState::MyMeetingsPage;
}

void KvMyMeetingsFlow::listFailed(const QString &failureText)
{
    reportFailure(failureText, false, "KvMyMeetingsFrame::slotQueryMyMeetingListFailed");
}

KvMyMeetingsFlow::Press KvMyMeetingsFlow::rowPressed(const QString &conferenceId, int listState)
{
    // Stored before any check, so a later login answer refers to this press even if the press was
    // refused.
    m_pressedId = conferenceId;
    m_pressedState = listState;
    KvMeetingLists &lists = KvMeetingLists::instance();
    // Both ToBeJoined and UnderWay take the join path; only NotStarted reaches cancel.
    if (listState != NotStarted) {
        if (KvConferenceState::instance().state == KvConferenceState::InConference) {
            m_view.showToast(tr(kMeetingInProgress));
            return Press::MeetingInProgress;
        }
        QMutexLocker lock(&lists.myMeetingsLock);
        const ConferenceInfo *record = findRecord(conferenceId);
        if (!record)
            return Press::RecordGone;
        // The password is copied while the record is still held under the lock.
        m_pressedPassword = joinPassword(*record);
        m_view.showBusy(tr(kJoining));
        m_sendMeetingLogin(conferenceId, m_pressedPassword);
        return Press::LoginSent;
    }
    QMutexLocker lock(&lists.myMeetingsLock);
    bool sent = false;
    // Only records the user chairs are cancelled. A conference ID listed twice sends the cancel
    // twice.
    for (const auto &meeting : lists.myMeetings) {
        if (meeting->conferenceID == conferenceId && meeting->ischair) {
            m_view.showBusy(tr(kCanceling));
            // The main window hears the shared request's answer and refreshes the list.
            m_sendCancel(conferenceId);
            sent = true;
        }
    }
    // RecordGone also covers a meeting that is still listed but not chaired by the user.
    return sent ? Press::CancelSent : Press::RecordGone;
}

void KvMyMeetingsFlow::meetingLoginSucceeded(const QString &meetingPassword)
{
    // Acts only when the last press was a ToBeJoined Join; the answers to other presses are
    // dropped.
    if (m_pressedState != ToBeJoined)
        return;
    QString password = meetingPassword;
    // An empty backend password falls back to the record's chair or guest password, which is
    // looked up again here.
    if (password.isEmpty()) {
        KvMeetingLists &lists = KvMeetingLists::instance();
        QMutexLocker lock(&lists.myMeetingsLock);
        // A refresh may have dropped the record meanwhile: without its password there is nothing to join with.
        const ConferenceInfo *record = findRecord(m_pressedId);
        if (!record) {
            m_view.hideBusy();
            return;
        }
        password = joinPassword(*record);
    }
    // The busy overlay stays: the engine's join result ends it.
    m_conference.joinOrQueue(m_pressedId, password, KvSessionController::displayName());
}

void KvMyMeetingsFlow::meetingLoginFailed(const QString &failureText)
{
    // Press failures use the meetingScreens handling; only the list query in listFailed uses
    // meetingListQuery.
    reportFailure(failureText, true, "KvMyMeetingsFrame::slotEngineMeetingLoginFailed");
}

void KvMyMeetingsFlow::cancelFailed(const QString &failureText)
{
    reportFailure(failureText, true, "KvMyMeetingsFrame::slotConferenceFinishFailed");
}

std::optional<KvMyMeetingsFlow::Card> KvMyMeetingsFlow::card(const QString &conferenceId)
{
    KvMeetingLists &lists = KvMeetingLists::instance();
    QMutexLocker lock(&lists.myMeetingsLock);
    const ConferenceInfo *record = findRecord(conferenceId);
    if (!record)
        return std::nullopt;
    // The card holds copies, so it stays valid after the lock is released and the list refreshes.
    return Card{record->conferenceID, record->subject, record->guestPassword, record->startTime, record->endTime};
}

void KvMyMeetingsFlow::reportFailure(const QString &failureText, bool rawText, const char *function) const
{
    // rawText chooses between the two handler settings; the same text is then traced under the
    // frame's function name.
    KvRequestFailureHandler(m_view, m_engine,
                            rawText ? KvRequestFailureHandler::meetingScreens()
                                    : KvRequestFailureHandler::meetingListQuery())
        .handle(failureText);
    KV_TRACE(kLogSource, function) << failureText;
}
