/*
 * Decides the start page's behaviour apart from its widgets. The picker and a per-second tick set
 * the selected time and the instant-or-reservation mode, and redraw passes the field and button
 * texts to the page. A press runs its checks, stores the mode, start and theme it acts on, sets
 * m_waiting and sends the service-plan request. servicePlanArrived checks the plan and then either
 * sends the reservation or asks for the meeting account, and reserved or meetingAccountsArrived
 * finish the press. Every answer handler first requires the start page to be current, and the
 * success handlers also require m_waiting, so answers to other pages' requests are ignored.
 */
#include "screens/KvStartMeetingFlow.h"

#include "conference/KvConferenceController.h"
#include "directory/KvAttendeeSelection.h"
#include "engine/KvEngineCalls.h"
#include "KvLogHandler.h"
#include "records/UserServicePlan.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"
#include "view/KvRequestFailureHandler.h"
#include "view/KvScreenView.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr const char *kLogSource = "KvVideoMeetingFrame";
// "peopleNumberAll" of a plan without a participant limit.
constexpr int kNoLimit = -1;

// Formats a time as the start-time field shows it, to the minute with seconds dropped.
QString fieldText(const QDateTime &time)
{
    return time.toString(QString::fromLatin1(KvStartMeetingFlow::kFieldFormat));
}
} // namespace

KvStartMeetingFlow::KvStartMeetingFlow(KvScreenView &view, KvEngineCalls &engine, KvConferenceController &conference)
    : m_view(view)
    , m_engine(engine)
    , m_conference(conference)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

KvStartMeetingFlow::Mode KvStartMeetingFlow::modeFor(const QDateTime &selected, const QDateTime &now)
{
    // A never-picked (invalid) time, or one not later than now, is instant. Otherwise, with
    // kReservationLeadSeconds at 120, a start 120 s ahead is still instant and one 121 s ahead is
    // a reservation.
    if (!selected.isValid() || !(now < selected))
        return Instant;
    return now.secsTo(selected) > kReservationLeadSeconds ? Reservation : Instant;
}

// Returns the first check that fails, in PlanCheck order. For the people check on a limited plan
// with peopleNumber 10, 9 chosen attendees pass and 10 fail. A peopleNumber of 0 fails even with
// no attendees, whatever peopleNumberAll is.
KvStartMeetingFlow::PlanCheck KvStartMeetingFlow::checkPlan(const UserServicePlan &plan, int chosenAttendees)
{
    // An empty plan id counts as expired, and it is checked first so no later toast hides it.
    if (plan.id.isEmpty())
        return PlanCheck::Expired;
    // A plan whose minutes are limited needs a few left to start a meeting.
    if (plan.callDurationAll > 0 && plan.callDuration < kMinimumMinutes)
        return PlanCheck::NoMinutes;
    // The user himself takes one place of the plan's people.
    if ((plan.peopleNumberAll != kNoLimit && plan.peopleNumber > 0 && chosenAttendees > plan.peopleNumber - 1) ||
        plan.peopleNumber == 0)
        return PlanCheck::PeopleLimit;
    // Only a room count of exactly zero blocks the start; any other count passes.
    if (plan.roomQuantity == 0)
        return PlanCheck::NoRooms;
    return PlanCheck::Passed;
}

QString KvStartMeetingFlow::planCheckText(PlanCheck check, const UserServicePlan &plan)
{
    switch (check) {
    case PlanCheck::Passed:
        return QString();
    case PlanCheck::Expired:
        return tr(kPlanExpiredText);
    case PlanCheck::NoMinutes:
        return tr(kNoMinutesText);
    case PlanCheck::PeopleLimit:
        // The number shown is the plan's total peopleNumberAll, not the remaining peopleNumber.
        return tr(kPeopleLimitHead) + QString::number(plan.peopleNumberAll) + tr(kPeopleLimitTail);
    case PlanCheck::NoRooms:
        return tr(kNoRoomsText);
    }
    // Reached only for a value outside the enum, since each enumerator returns inside the switch.
    return QString();
}

KvStartMeetingFlow::ReservationRequest KvStartMeetingFlow::reservationRequest(const QString &theme, const QDateTime &start,
                                                                bool video, const QStringList &attendeeIds,
                                                                const QString &ownId)
{
    ReservationRequest reservation;
    // The start is converted to UTC before it is formatted, so a local 14:00 in a UTC+8 zone goes
    // out as 06:00.
    reservation.startTime = start.toUTC().toString(QString::fromLatin1(kReservationFormat));
    reservation.subject = theme;
    reservation.mediaTypes = QString::fromLatin1(video ? kVideoMediaTypes : kAudioMediaTypes);
    reservation.attendeeIds = attendeeIds;
    // The own id is appended last only when it is given. The chosen list is not checked for an id
    // that is already present.
    if (!ownId.isEmpty())
        reservation.attendeeIds << ownId;
    return reservation;
}

QString KvStartMeetingFlow::defaultTheme()
{
    // With no user signed in, displayName is empty and only the suffix remains.
    return KvSessionController::displayName() + tr(kThemeSuffix);
}

void KvStartMeetingFlow::redraw(const QString &startTimeText, const char *buttonText)
{
    // Without a redraw callback the texts are dropped; the button text is translated here.
    if (m_redraw)
        m_redraw(Display{startTimeText, tr(buttonText)});
}

bool KvStartMeetingFlow::pick(int year, int month, int day, int hour, int minute)
{
    // The picker's numbers as they are, without leading zeros, until the clock rewrites the field.
    const QString text = QStringLiteral("%1-%2-%3 %4:%5").arg(year).arg(month).arg(day).arg(hour).arg(minute);
    m_selected = QDateTime(QDate(year, month, day), QTime(hour, minute));
    const QDateTime now = m_clock();
    // Now is cut to the minute so the current minute still counts: at 14:05:40 a pick of 14:05
    // passes and a pick of 14:04 is refused.
    const QDateTime nowMinute(now.date(), QTime(now.time().hour(), now.time().minute()));
    // A refused pick still leaves m_selected at the past time, so the next tick writes now into
    // the field.
    if (m_selected < nowMinute) {
        m_view.showToast(tr(kPastTimeText));
        return false;
    }
    // The lead is measured from the unrounded now. Picking 14:07 at 14:05:10 gives 110 s, which is
    // instant; picking it at 14:04:50 gives 130 s, which is a reservation.
    m_mode = now.secsTo(m_selected) <= kReservationLeadSeconds ? Instant : Reservation;
    redraw(text, m_mode == Instant ? kStartText : kReserveText);
    return true;
}

void KvStartMeetingFlow::tick()
{
    // Nothing is redrawn until a time is picked, so after reset the field keeps the time that
    // reset wrote.
    if (!m_selected.isValid())
        return;
    const QDateTime now = m_clock();
    // An overtaken time shows now; otherwise the field keeps what it shows (empty: unchanged).
    const QString text = m_selected < now ? fieldText(now) : QString();
    // Once the picked time is overtaken, secsTo is negative, so the mode turns instant by itself
    // while m_selected keeps the picked value.
    m_mode = now.secsTo(m_selected) <= kReservationLeadSeconds ? Instant : Reservation;
    redraw(text, m_mode == Instant ? kClockStartText : kClockReserveText);
}

void KvStartMeetingFlow::reset()
{
    // Clearing m_selected stops tick from redrawing and makes modeFor treat the next press as
    // instant.
    m_selected = QDateTime();
    m_mode = Instant;
    redraw(fieldText(m_clock()), kStartText);
}

KvStartMeetingFlow::Outcome KvStartMeetingFlow::press(const QString &theme, const QString &startTimeText)
{
    const KvSession &session = KvSession::instance();
    if (!session.sdkInitialised()) {
        // Starts the engine's init again and refuses the press; the user has to press once more
        // after init.
        m_engine.init();
        m_view.showToast(tr(kNotInitialisedText));
        return Outcome::EngineNotInitialised;
    }
    if (theme.isEmpty()) {
        m_view.showToast(tr(kEmptyThemeText));
        return Outcome::EmptyTheme;
    }
    if (startTimeText.isEmpty()) {
        m_view.showToast(tr(kEmptyStartTimeText));
        return Outcome::EmptyStartTime;
    }
    // Decided now and kept: the clock may turn the page's mode while the answers are on their way.
    const Mode mode = modeFor(m_selected, m_clock());
    // Only an instant start is blocked by a running conference; a reservation still goes ahead.
    if (mode == Instant && KvConferenceState::instance().state == KvConferenceState::InConference) {
        // The chosen attendees stay for the next try.
        m_view.showToast(tr(kMeetingInProgressText));
        return Outcome::MeetingInProgress;
    }
    // The busy overlay is shown only when no web page is connected.
    if (!session.webPageConnected())
        m_view.showBusy(tr(mode == Reservation ? kReservingText : kStartingText));
    // The handlers read these four values. A second press before the answers arrive overwrites
    // them, so the answers act on the latest press.
    m_waiting = true;
    m_pressedMode = mode;
    m_pressedStart = m_selected;
    m_pressedTheme = theme;
    // Without a service-plan sender the press still reports Sent, and m_waiting stays true.
    if (m_sendServicePlan)
        m_sendServicePlan();
    return Outcome::Sent;
}

void KvStartMeetingFlow::servicePlanArrived()
{
    if (!isWorkingPage() || !m_waiting)
        return;
    const UserInfo *user = KvSession::instance().currentUser();
    const KvAttendeeSelection &selection = KvAttendeeSelection::shared();
    // When the user or the plan is missing, the plan checks are skipped and the press goes on.
    if (user && user->userServicePlan) {
        const PlanCheck check = checkPlan(*user->userServicePlan, selection.chosenIds().size());
        if (check != PlanCheck::Passed) {
            // A failed check ends the press here and removes the busy overlay.
            m_waiting = false;
            m_view.hideBusy();
            m_view.showToast(planCheckText(check, *user->userServicePlan));
            return;
        }
    }
    // On the reservation road m_waiting stays set until reserved or reservationFailed clears it.
    if (m_pressedMode == Reservation) {
        // The own id is added only for a user who has a meeting account.
        const QString ownId = KvSessionController::hasMeetingAccount() && user ? user->id : QString();
        if (m_sendReservation)
            m_sendReservation(reservationRequest(m_pressedTheme, m_pressedStart, m_video, selection.chosenIds(), ownId));
        return;
    }
    // The instant road asks for meeting accounts with an indented JSON body that sets needself to
    // 1; meetingAccountsArrived takes over from there.
    QJsonObject query;
    query.insert(QStringLiteral("needself"), 1);
    if (m_sendMeetingAccount)
        m_sendMeetingAccount(QString::fromUtf8(QJsonDocument(query).toJson(QJsonDocument::Indented)));
}

void KvStartMeetingFlow::servicePlanFailed(const QString &failureText)
{
    if (!isWorkingPage())
        return;
    // The failure handlers clear m_waiting without checking it first. A failure of a shared
    // request while this page is current therefore also drops a pending press.
    m_waiting = false;
    reportFailure(failureText, "KvVideoMeetingFrame::slotGetServicePlanFailed");
}

void KvStartMeetingFlow::meetingAccountsArrived()
{
    // Also requires the press to have been instant, so this answer arriving during a reservation
    // press is ignored.
    if (!isWorkingPage() || !m_waiting || m_pressedMode != Instant)
        return;
    m_waiting = false;
    // reset writes now into the field and clears the picked time before the conference is created
    // or queued.
    reset();
    // The busy overlay stays: the conference's results end it. The attendees stay chosen until the
    // backend has saved the conference and been told who they are.
    m_conference.createOrQueue(m_pressedTheme, m_video ? kVideoKind : kAudioKind);
}

void KvStartMeetingFlow::meetingAccountsFailed(const QString &failureText)
{
    if (!isWorkingPage())
        return;
    m_waiting = false;
    reportFailure(failureText, "KvVideoMeetingFrame::slotGetMeetingAccountFailed");
}

void KvStartMeetingFlow::reserved()
{
    // Requires a waiting reservation press, so reservation answers for other pages or instant
    // presses do nothing.
    if (!isWorkingPage() || !m_waiting || m_pressedMode != Reservation)
        return;
    m_waiting = false;
    m_view.hideBusy();
    m_view.showToast(tr(kReservedText));
    reset();
    // Unlike the instant road, a reservation clears the shared attendee selection at once and asks
    // the page to redraw the chips.
    KvAttendeeSelection::shared().clear();
    if (m_attendeesChanged)
        m_attendeesChanged();
    if (m_sendListQuery)
        m_sendListQuery();
    // The list query is sent and the navigation state is moved to the my-meetings page before that
    // page is shown.
    KvNavigationState::instance().currentPage = KvNavigationState::MyMeetingsPage;
    if (!KvSession::instance().webPageConnected())
        m_view.showBusy(tr(kLoadingText));
    m_view.showPage(KvNavigationState::MyMeetingsPage);
}

void KvStartMeetingFlow::reservationFailed(const QString &failureText)
{
    if (!isWorkingPage())
        return;
    m_waiting = false;
    reportFailure(failureText, "KvVideoMeetingFrame::slotSubscribeConferencesFailed");
}

void KvStartMeetingFlow::engineNoticeFailed(const QString &failureText)
{
    if (!isWorkingPage())
        return;
    // Unlike the other failures, this one leaves m_waiting as it is and uses the start page's own
    // engine-notice handler settings.
    KvRequestFailureHandler(m_view, m_engine, KvRequestFailureHandler::startPageEngineNotice()).handle(failureText);
    KV_TRACE(kLogSource, "KvVideoMeetingFrame::slotNotifyKiravoFailed") << failureText;
}

bool KvStartMeetingFlow::isWorkingPage()
{
    return KvNavigationState::instance().currentPage == KvNavigationState::StartMeetingPage;
}

void KvStartMeetingFlow::reportFailure(const QString &failureText, const char *function)
{
    // Shared by the three request failures. The meeting screens' handler settings decide what the
    // user sees, and the log line carries the given function name.
    KvRequestFailureHandler(m_view, m_engine, KvRequestFailureHandler::meetingScreens()).handle(failureText);
    KV_TRACE(kLogSource, function) << failureText;
}
