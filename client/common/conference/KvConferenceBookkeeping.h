#pragma once

#include <QObject>
#include <QString>

#include <functional>

class KvConferenceFinishNetwork;
class KvConferenceSaveNetwork;
class KvHparticipantsNetwork;
class KvMainWindowView;
class KvRefreshConferenceSizeNetwork;
class KvSendMeetingTipNetwork;
class KvSessionController;
class KvUpdateTimeNetwork;
class QTimer;

// Keeps the backend's record of each conference in step with the engine: saves a conference that
// started and then adds its attendees, sends the meeting tip when it is connected, refreshes its
// size when the user left it, finishes it when it ended, and reports meeting time while meetings
// may run. The conference controller calls the four entry points; the request results arrive at
// the slots. User-interface thread only.
class KvConferenceBookkeeping final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvConferenceBookkeeping)

public:
    static constexpr int kMeetingTimeIntervalMs = 180000;
    // Recovery modes of kiravo.cfg: the meeting-time timer runs from start-up, or per conference.
    static constexpr const char *kRecoveryFromStart = "1";
    static constexpr const char *kRecoveryPerConference = "2";
    // The my-meetings query of every refresh.
    static constexpr int kListPageIndex = 1;
    static constexpr int kListPageSize = 1000;

    KvConferenceBookkeeping(KvMainWindowView &view, KvSessionController &session, QObject *parent = nullptr);
    ~KvConferenceBookkeeping() override;

    // The engine reported a conference's information: it is the current one, saved with the backend.
    void started(const QString &conferenceId);
    // The conference is connected: the invited are told, meeting time counts (per-conference mode).
    void connected();
    // The user left the current conference, or it ended.
    void left();
    void ended();

    // Asks for the my-meetings list again.
    static void refreshMeetingList();

    QTimer *meetingTimeTimer() const { return m_meetingTimeTimer; }

public slots:
    void slotConferenceSaveSuccess(QString strSuccessResponse);
    void slotConferenceSaveFailed(QString strFailedResponse);
    void slotAddAttendeeSuccess(QString strSuccessResponse);
    void slotAddAttendeeFailed(QString strFailedResponse);
    void slotSendMeetingTipSuccess(QString strSuccessResponse);
    void slotSendMeetingTipFailed(QString strFailedResponse);
    void slotConferenceFinishSuccess(QString strSuccessResponse);
    void slotConferenceFinishFailed(QString strFailedResponse);
    void slotUpdateMeetingTime();
    void slotUpdateMeetingTimeSuccess(QString strSuccessResponse);
    void slotUpdateMeetingTimeFailed(QString strFailedResponse);

private:
    bool perConferenceTimer() const;

    KvMainWindowView &m_view;
    KvSessionController &m_session;
    KvConferenceSaveNetwork *m_save;
    KvSendMeetingTipNetwork *m_meetingTip;
    KvUpdateTimeNetwork *m_updateTime;
    QTimer *m_meetingTimeTimer;
};
