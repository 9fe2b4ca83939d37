#pragma once

#include "conference/KvPendingTask.h"
#include "engine/KvMeetingAgentCallback.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class KvConferenceBookkeeping;
class KvEngineCalls;
class KvMainWindowView;
class KvSessionController;
class QTimer;

namespace meetingsdkagent {
struct MeetingAgentCallInfo;
struct MeetingAgentConfInfo;
} // namespace meetingsdkagent

// Receives every engine callback and notification on the user-interface thread: hands the
// session's share to the session controller, keeps the conference state, reports the results of
// creating and joining (toasts on the desktop, notices to a connected web page), repeats a
// "Common failed." once, runs the conference tasks that waited for the engine's sign-in, and tells
// the bookkeeping when a conference starts, connects, is left or ends. Frees the data the bridge
// copied for a message once it has been handled.
//
// Pages and the web bridge start conferences through createOrQueue() and joinOrQueue().
class KvConferenceController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvConferenceController)

public:
    // The pause before a "Common failed." create or join is repeated. The user-interface thread
    // blocks meanwhile, so no other engine result overtakes the repetition.
    static constexpr int kRetryWaitMs = 2000;
    // Results of the retry rule are repeated while the count is below this.
    static constexpr int kRetryLimit = 2;
    static constexpr int kCallBusyCode = 4019;

    using BlockingWait = std::function<void(int milliseconds)>;

    KvConferenceController(KvMainWindowView &view, KvEngineCalls &engine, KvSessionController &session,
                           QObject *parent = nullptr);
    ~KvConferenceController() override;

    // The own-member map: the current user's SIP number mapped to his display name; empty when he has
    // no meeting account.
    static QMap<QString, QString> ownMembers();

    // Replaces the retry rule's blocking pause (tests).
    void setRetryWait(BlockingWait wait);

    KvConferenceBookkeeping *bookkeeping() const { return m_bookkeeping; }
    QTimer *meetingTimeTimer() const;

    // Creates a meeting with the own member at once when the engine is signed in, else queues the
    // create and signs the engine in with the user's meeting account; either way the create waits in
    // the list until the backend saved the conference. kind: 2 video, 1 voice.
    void createOrQueue(const QString &subject, int kind);
    // Joins at once, unless the engine is not signed in and the user has a meeting account: then the
    // join is queued and the engine signed in; the join runs after the sign-in.
    void joinOrQueue(const QString &conferenceId, const QString &password, const QString &displayName);

    // The steps both the pages and the web bridge take. A task of this type waits for the engine.
    static void queueTask(int taskType, const KvPendingTask &data = {});
    // Creates with the own member at once, the create waiting in the list as a task of this type
    // until the backend saved the conference; false, with nothing queued, without a meeting account.
    static bool createWithOwnMember(KvEngineCalls &engine, int taskType, const QString &subject, int kind);

public slots:
    // eMsg is a KvEngineMessage::Callback or KvEngineMessage::Notification id.
    void sdkCallbackMessageSlot(int eMsg, uint wParam, KvMessageParam lParam);
    void sdkPostNotifyMessageSlot(int eMsg, uint wParam, KvMessageParam lParam);
    // Acts on the first waiting conference task (after the engine signed in).
    void runFirstPendingTask();

private:
    enum class Operation { Create, Join };

    void onCreateConfResult(uint result);
    void onCreateConfWithAttendeeResult(uint result);
    void onJoinConfByIdResult(uint result);
    void onJoinConfByLinkResult(uint result);
    void onInviteResult(uint result);
    void onLeaveConfResult(uint result);
    void onEndConfResult(uint result);
    void onConfInfo(const meetingsdkagent::MeetingAgentConfInfo &info);
    void onConfState(int state, int reason);
    void onCustomButtonClicked(uint value);
    void onCallInfo(const meetingsdkagent::MeetingAgentCallInfo &info);

    // A result of the table reported to the page or the user; false for codes outside the table.
    bool reportResult(uint result, Operation operation, const char *function);
    void applyRetryRule(Operation operation);
    // Repeats the first waiting task of this operation; false when there is none to repeat.
    bool repeatFirstTask(Operation operation);
    void reportCommonFailed(Operation operation);
    // The page of the user's meetings, with the busy overlay until the list has arrived.
    void showMeetingList();
    // After the user left or the conference ended: the web request it served is done, or the
    // window comes back.
    void finishConferenceRequest();
    bool webPageConnected() const;

    KvMainWindowView &m_view;
    KvEngineCalls &m_engine;
    KvSessionController &m_session;
    KvConferenceBookkeeping *m_bookkeeping;
    BlockingWait m_retryWait;
};
