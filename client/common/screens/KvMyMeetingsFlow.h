#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class KvConferenceController;
class KvEngineCalls;
class KvScreenView;
struct ConferenceInfo;

// What the my-meetings page decides, without its widgets: the rows of the list (a head row per day,
// a row per meeting with its state and buttons), a row's join and cancel, the details card's copy
// of a meeting, the refresh and the list's answer. The page draws the rows and forwards presses and
// request answers here.
class KvMyMeetingsFlow final
{
    Q_DECLARE_TR_FUNCTIONS(KvMyMeetingsFlow)
    Q_DISABLE_COPY_MOVE(KvMyMeetingsFlow)

public:
    static constexpr const char *kNotStarted = QT_TR_NOOP("NotStarted");
    static constexpr const char *kUnderWay = QT_TR_NOOP("Under way");
    static constexpr const char *kToBeJoined = QT_TR_NOOP("To be joined");
    static constexpr const char *kJoin = QT_TR_NOOP("Join");
    static constexpr const char *kCancel = QT_TR_NOOP("Cancel");
    static constexpr const char *kDetails = QT_TR_NOOP("Details");
    static constexpr const char *kRefresh = QT_TR_NOOP("refreshData");
    static constexpr const char *kRefreshing = QT_TR_NOOP("refreshing");
    static constexpr const char *kNoMeeting = QT_TR_NOOP("NoMeeting");
    static constexpr const char *kLoading = QT_TR_NOOP("Loading...");
    static constexpr const char *kJoining = QT_TR_NOOP("Joining the meeting...");
    static constexpr const char *kCanceling = QT_TR_NOOP("Canceling...");
    static constexpr const char *kMeetingInProgress =
        QT_TR_NOOP("You currently have a meeting in progress. Please leave or end the meeting to create another "
                   "meeting or make an appointment.");
    static constexpr const char *kVideoIcon = ":/images/shipin.svg";
    static constexpr const char *kAudioIcon = ":/images/maikefeng.svg";
    static constexpr const char *kDateFormat = "yyyy/MM/dd";
    static constexpr const char *kTimeFormat = "hh:mm";
    // Longer subjects keep their first and last characters around three dots.
    static constexpr int kSubjectMaxLength = 14;
    static constexpr int kSubjectHead = 11;
    static constexpr int kSubjectTail = 3;

    // The list state a row passes with its join signal.
    enum ListState { NotStarted = 0, ToBeJoined = 1, UnderWay = 2 };

    // One row of the list, as the page draws it.
    struct Row {
        enum Kind { DayHead, Meeting };
        Kind kind = Meeting;
        // Day head.
        QString dayWord;
        QString date;
        bool refreshButton = false;
        // Meeting.
        QString conferenceId;
        QString mediaIcon;
        QString subject;
        QString time;
        QString stateText;
        QString actionText;  // empty: an inert, transparent button
        int listState = NotStarted;
        QString detailsText; // empty: an inert, transparent button
    };

    // What the details card shows, copied out of the list.
    struct Card {
        QString conferenceId;
        QString subject;
        QString guestPassword;
        QDateTime startTime;
        QDateTime endTime;
    };

    // What became of a row's press.
    enum class Press {
        MeetingInProgress, // the row's button comes back
        RecordGone,        // the list no longer holds the meeting
        LoginSent,
        CancelSent,
    };

    using MeetingLoginSender = std::function<void(const QString &conferenceId, const QString &password)>;
    using ConferenceIdSender = std::function<void(const QString &conferenceId)>;
    using ListQuerySender = std::function<void()>;

    KvMyMeetingsFlow(KvScreenView &view, KvEngineCalls &engine, KvConferenceController &conference);

    void setMeetingLoginSender(MeetingLoginSender send) { m_sendMeetingLogin = std::move(send); }
    void setCancelSender(ConferenceIdSender send) { m_sendCancel = std::move(send); }
    void setListQuerySender(ListQuerySender send) { m_sendListQuery = std::move(send); }

    static QString shortSubject(const QString &subject);
    // The rows of meetings (by ascending start time) at the moment now; inConferenceId names the
    // meeting the user is in (empty when none).
    static std::vector<Row> rows(const std::vector<std::unique_ptr<ConferenceInfo>> &meetings, const QDateTime &now,
                                 const QString &inConferenceId);
    // The rows of the process-wide list, read under its lock.
    static std::vector<Row> currentRows(const QDateTime &now);

    // The refresh button or a head row's button.
    void refresh();
    void listArrived();
    void listFailed(const QString &failureText);

    // A row's action button (the page ignores it while the busy overlay is up).
    Press rowPressed(const QString &conferenceId, int listState);
    // The backend's meeting password of the conference whose Join was pressed last.
    void meetingLoginSucceeded(const QString &meetingPassword);
    void meetingLoginFailed(const QString &failureText);
    void cancelFailed(const QString &failureText);

    // The card's copy of a meeting; nothing when the list no longer holds it.
    static std::optional<Card> card(const QString &conferenceId);

private:
    void reportFailure(const QString &failureText, bool rawText, const char *function) const;

    KvScreenView &m_view;
    KvEngineCalls &m_engine;
    KvConferenceController &m_conference;
    MeetingLoginSender m_sendMeetingLogin;
    ConferenceIdSender m_sendCancel;
    ListQuerySender m_sendListQuery;
    QString m_pressedId;
    int m_pressedState = NotStarted;
    // The record's password at the press, for a record gone when the backend answers.
    QString m_pressedPassword;
};
