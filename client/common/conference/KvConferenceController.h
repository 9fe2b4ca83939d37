#pragma once

#include "engine/KvMeetingAgentCallback.h"

#include <QMap>
#include <QObject>
#include <QString>

class KvEngineCalls;
class KvMainWindowView;
class KvSessionController;
class KvUpdateTimeNetwork;
class QTimer;

// Receives every engine callback and notification on the user-interface thread, hands the session's
// share to the session controller, runs the conference tasks that waited for the engine's sign-in,
// and reports meeting time while meetings may run. Frees the data the bridge copied for a message
// once it has been handled.
class KvConferenceController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvConferenceController)

public:
    static constexpr int kMeetingTimeIntervalMs = 180000;
    // The meeting-time timer runs from start-up in this recovery mode.
    static constexpr const char *kRecoveryFromStart = "1";

    KvConferenceController(KvMainWindowView &view, KvEngineCalls &engine, KvSessionController &session,
                           QObject *parent = nullptr);
    ~KvConferenceController() override;

    // The own-member map: the current user's SIP number mapped to his display name; empty when he has
    // no meeting account.
    static QMap<QString, QString> ownMembers();

    QTimer *meetingTimeTimer() const { return m_meetingTimeTimer; }

public slots:
    // eMsg is a KvEngineMessage::Callback or KvEngineMessage::Notification id.
    void sdkCallbackMessageSlot(int eMsg, uint wParam, KvMessageParam lParam);
    void sdkPostNotifyMessageSlot(int eMsg, uint wParam, KvMessageParam lParam);
    // Acts on the first waiting conference task (after the engine signed in).
    void runFirstPendingTask();
    void slotUpdateMeetingTime();
    void slotUpdateMeetingTimeSuccess(QString strSuccessResponse);
    void slotUpdateMeetingTimeFailed(QString strFailedResponse);

private:
    KvMainWindowView &m_view;
    KvEngineCalls &m_engine;
    KvSessionController &m_session;
    KvUpdateTimeNetwork *m_updateTime;
    QTimer *m_meetingTimeTimer;
};
