#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class KvConferenceController;
class KvEngineCalls;
class KvScreenView;
struct UserServicePlan;

// What the start page decides, without its widgets: instant start or reservation by the picked
// start time (more than two minutes ahead is a reservation) and by the passing clock, the checks of
// a press in their order, the service plan's checks, the instant road (meeting account, then the
// engine's create, queued behind the engine's sign-in when needed) and the reservation road
// (conferences.do, then the my-meetings page). Answers of the requests it shares with other pages
// count only while the start page is the working page and a press of its own waits for them.
class KvStartMeetingFlow final
{
    Q_DECLARE_TR_FUNCTIONS(KvStartMeetingFlow)
    Q_DISABLE_COPY_MOVE(KvStartMeetingFlow)

public:
    enum Mode { Instant = 0, Reservation = 1 };
    // A start time further ahead than this is a reservation.
    static constexpr qint64 kReservationLeadSeconds = 120;
    static constexpr const char *kFieldFormat = "yyyy-MM-dd hh:mm";
    // The reservation's start time, in UTC.
    static constexpr const char *kReservationFormat = "yyyy-MM-dd hh:mm";
    static constexpr const char *kVideoMediaTypes = "HDVideo,Data,Voice";
    static constexpr const char *kAudioMediaTypes = "Voice,Data";
    static constexpr int kVideoKind = 2;
    static constexpr int kAudioKind = 1;
    static constexpr int kMinimumMinutes = 5;

    static constexpr const char *kStartText = QT_TR_NOOP("Start Conference");
    static constexpr const char *kReserveText = QT_TR_NOOP("Conference Reservation");
    // The clock's own wording of the two (a leading space, lower case).
    static constexpr const char *kClockStartText = QT_TR_NOOP(" Start Conference");
    static constexpr const char *kClockReserveText = QT_TR_NOOP("conference reservation");
    static constexpr const char *kThemeSuffix = QT_TR_NOOP(" 's Conference");
    static constexpr const char *kPastTimeText =
        QT_TR_NOOP("The selected time cannot be later than the current time.");
    static constexpr const char *kNotInitialisedText =
        QT_TR_NOOP("Initialization is not complete. Please try again later.");
    static constexpr const char *kEmptyThemeText = QT_TR_NOOP("The conference theme cannot be empty.");
    static constexpr const char *kEmptyStartTimeText = QT_TR_NOOP("The conference start time cannot be empty.");
    static constexpr const char *kMeetingInProgressText =
        QT_TR_NOOP("You currently have a meeting in progress. Please leave or end the meeting to create another "
                   "meeting or make an appointment.");
    static constexpr const char *kReservingText = QT_TR_NOOP("Reserving...");
    static constexpr const char *kStartingText = QT_TR_NOOP("Starting...");
    static constexpr const char *kLoadingText = QT_TR_NOOP("Loading...");
    static constexpr const char *kReservedText = QT_TR_NOOP("Appointment meeting succeeded.");
    static constexpr const char *kPlanExpiredText =
        QT_TR_NOOP("The current meeting package has expired, please renew or purchase in time.");
    static constexpr const char *kNoMinutesText =
        QT_TR_NOOP("The meeting duration allowed by the current service plan is insufficient.");
    static constexpr const char *kPeopleLimitHead = QT_TR_NOOP("The current meeting has reached the maximum number of ");
    static constexpr const char *kPeopleLimitTail = QT_TR_NOOP(" people.");
    static constexpr const char *kNoRoomsText =
        QT_TR_NOOP("The number of meeting rooms allowed to be created for the current package has been exceeded.");

    // The start-time field and the button as the page should draw them.
    struct Display {
        QString startTimeText;
        QString buttonText;
    };

    // Why a press did not reach the backend.
    enum class Outcome { Sent, EngineNotInitialised, EmptyTheme, EmptyStartTime, MeetingInProgress };
    // The plan's checks, in their order.
    enum class PlanCheck { Passed, Expired, NoMinutes, PeopleLimit, NoRooms };

    // A reservation as conferences.do takes it.
    struct ReservationRequest {
        QString startTime; // UTC, kReservationFormat
        QString subject;
        QString mediaTypes;
        QStringList attendeeIds;
    };

    using Clock = std::function<QDateTime()>;
    using Sender = std::function<void()>;
    using MeetingAccountSender = std::function<void(const QString &query)>;
    using ReservationSender = std::function<void(const ReservationRequest &request)>;

    KvStartMeetingFlow(KvScreenView &view, KvEngineCalls &engine, KvConferenceController &conference);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setServicePlanSender(Sender send) { m_sendServicePlan = std::move(send); }
    void setMeetingAccountSender(MeetingAccountSender send) { m_sendMeetingAccount = std::move(send); }
    void setReservationSender(ReservationSender send) { m_sendReservation = std::move(send); }
    void setListQuerySender(Sender send) { m_sendListQuery = std::move(send); }
    // Called whenever the start-time field or the button text change (the page redraws them).
    void setRedraw(std::function<void(const Display &)> redraw) { m_redraw = std::move(redraw); }
    // Called after a reservation (the page redraws the attendee chips).
    void setAttendeesChanged(std::function<void()> changed) { m_attendeesChanged = std::move(changed); }

    // Instant or reservation for a start time at the moment now; no time is instant.
    static Mode modeFor(const QDateTime &selected, const QDateTime &now);
    static PlanCheck checkPlan(const UserServicePlan &plan, int chosenAttendees);
    // The toast of a failed check (empty for Passed).
    static QString planCheckText(PlanCheck check, const UserServicePlan &plan);
    // The reservation of a theme at a start time with the chosen attendees, the user's own id last
    // when he has a meeting account.
    static ReservationRequest reservationRequest(const QString &theme, const QDateTime &start, bool video,
                                   const QStringList &attendeeIds, const QString &ownId);
    // The theme a page offers: the user's shown name and " 's Conference".
    static QString defaultTheme();

    Mode mode() const { return m_mode; }
    QDateTime selectedStartTime() const { return m_selected; }
    bool video() const { return m_video; }
    void setVideo(bool video) { m_video = video; }

    // The picker's choice; false (with its toast) for a time already past.
    bool pick(int year, int month, int day, int hour, int minute);
    // Every second: an overtaken time shows now, and the mode follows the remaining time.
    void tick();
    // Back to an instant start now, with no time picked.
    void reset();

    // A press of the button with the form's theme and start-time texts.
    Outcome press(const QString &theme, const QString &startTimeText);
    void servicePlanArrived();
    void servicePlanFailed(const QString &failureText);
    void meetingAccountsArrived();
    void meetingAccountsFailed(const QString &failureText);
    void reserved();
    void reservationFailed(const QString &failureText);
    void engineNoticeFailed(const QString &failureText);

    // The mode the last press acts on until its answers arrive.
    Mode pressedMode() const { return m_pressedMode; }
    bool waiting() const { return m_waiting; }

private:
    static bool isWorkingPage();
    void redraw(const QString &startTimeText, const char *buttonText);
    void reportFailure(const QString &failureText, const char *function);

    KvScreenView &m_view;
    KvEngineCalls &m_engine;
    KvConferenceController &m_conference;
    Clock m_clock;
    Sender m_sendServicePlan;
    MeetingAccountSender m_sendMeetingAccount;
    ReservationSender m_sendReservation;
    Sender m_sendListQuery;
    std::function<void(const Display &)> m_redraw;
    std::function<void()> m_attendeesChanged;
    QDateTime m_selected;
    Mode m_mode = Instant;
    bool m_video = true;
    // Taken at the press: what the answers act on.
    bool m_waiting = false;
    Mode m_pressedMode = Instant;
    QDateTime m_pressedStart;
    QString m_pressedTheme;
};
