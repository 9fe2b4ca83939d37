/*
 * Routes engine callbacks and notifications to per-result handlers on the user-interface thread.
 * The handlers update the conference state singleton, hand sign-in and life-cycle results to the
 * session controller, and report outcomes as notices to a connected web page or as toasts on the
 * desktop. Conference tasks wait in conference().pendingTasks, and only the front one is ever
 * acted on. An engine sign-in runs it, and a "Common failed." create or join goes through
 * applyRetryRule, which blocks, raises theSameTaskCount and reruns the front task. Start, connect,
 * leave and end events go to the bookkeeping object, which is owned as a Qt child.
 */
#include "conference/KvConferenceController.h"

#include "KvGetUserServicePlanNetwork.h"
#include "KvLogHandler.h"
#include "conference/KvConferenceBookkeeping.h"
#include "conference/KvConferenceResult.h"
#include "engine/KvAgentText.h"
#include "engine/KvEngineCalls.h"
#include "engine/KvEngineMessage.h"
#include "engine/KvMeetingAgentNotify.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvDirectoryLists.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"
#include "view/KvMainWindowView.h"
#include "web/KvWebPageNotices.h"
#include "web/KvWebRequests.h"

#include <QThread>

namespace {
// The controller is the main window's face; its diagnostics carry the window's name.
constexpr const char *kLogSource = "KvMainWindow";
// QT_TRANSLATE_NOOP only marks these texts for extraction under the KvConferenceController
// context. translated() looks them up when they are shown, while trace lines receive the
// untranslated text.
constexpr const char *kLoadingText = QT_TRANSLATE_NOOP("KvConferenceController", "Loading...");
constexpr const char *kCallInProgressText = QT_TRANSLATE_NOOP("KvConferenceController", "There is currently a call.");
constexpr const char *kJoinByLinkFailedText = QT_TRANSLATE_NOOP("KvConferenceController", "Failed to join meeting");
// The engine's conference state record: connected, and the first reason that ends the conference
// on the engine's side (2 to 5 map to conference states 6 to 9).
constexpr int kEngineConnected = 1;
// Reasons 0 and 1 reuse the leave and end result handlers, called as if the engine had reported
// success.
constexpr int kReasonLeft = 0;
constexpr int kReasonEnded = 1;
constexpr int kFirstEngineEndReason = 2;
constexpr int kLastEngineEndReason = 5;
// Indexed by reason minus kFirstEngineEndReason, so the four entries cover reasons 2 to 5; for
// example, reason 4 picks the third text.
const char *const kEngineEndTexts[] = {
    QT_TRANSLATE_NOOP("KvConferenceController", "Hang up by chairman."),
    QT_TRANSLATE_NOOP("KvConferenceController", "Session timer timeout."),
    QT_TRANSLATE_NOOP("KvConferenceController", "No stream."),
    QT_TRANSLATE_NOOP("KvConferenceController", "Conf resource has been run out."),
};
// The engine toolbar's custom button that opens the invite dialog.
constexpr uint kInviteButton = 0;

// Shorthand for the conference state singleton that every handler here reads and writes directly.
KvConferenceState &conference()
{
    return KvConferenceState::instance();
}

// Uses the controller's tr context, so only literals marked with that same context resolve to a
// translation.
QString translated(const char *text)
{
    return KvConferenceController::tr(text);
}

// Pops the front task only when it is a desktop or web create, so a failure report never discards
// a queued join or sign-in. An empty queue is left as it is.
void dropFirstCreate()
{
    auto &tasks = conference().pendingTasks;
    if (!tasks.empty()
        && (tasks.front().type == KvPendingTask::CreateMeeting || tasks.front().type == KvPendingTask::WebCreate))
        tasks.pop_front();
}
} // namespace

// The bookkeeping is parented to this controller, so Qt deletes it with the controller. The
// default retry wait sleeps the calling thread; setRetryWait can replace it.
KvConferenceController::KvConferenceController(KvMainWindowView &view, KvEngineCalls &engine,
                                               KvSessionController &session, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_engine(engine)
    , m_session(session)
    , m_bookkeeping(new KvConferenceBookkeeping(view, session, this))
    , m_retryWait([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); })
{
    // Every engine sign-in reruns the front task, so a create or join queued while signed out
    // starts once the login completes.
    connect(&m_session, &KvSessionController::engineSignedIn, this, &KvConferenceController::runFirstPendingTask);
}

KvConferenceController::~KvConferenceController() = default;

QTimer *KvConferenceController::meetingTimeTimer() const
{
    return m_bookkeeping->meetingTimeTimer();
}

// The callable must not be empty, because applyRetryRule calls it unconditionally.
void KvConferenceController::setRetryWait(BlockingWait wait)
{
    m_retryWait = std::move(wait);
}

bool KvConferenceController::webPageConnected() const
{
    return KvSession::instance().webPageConnected();
}

// The key is the meeting account's SIP number and the value is the display name. The map therefore
// holds at most one entry.
QMap<QString, QString> KvConferenceController::ownMembers()
{
    QMap<QString, QString> members;
    if (KvSessionController::hasMeetingAccount())
        members.insert(KvSession::instance().currentUser()->meetingAccountVo.sip, KvSessionController::displayName());
    return members;
}

// Copies the data and stamps the type, so callers may pass a default task. Tasks go to the back of
// the list.
void KvConferenceController::queueTask(int taskType, const KvPendingTask &data)
{
    KvPendingTask task = data;
    task.type = taskType;
    conference().pendingTasks.push_back(task);
}

// The task is queued before the engine call, so it is already in the list when the engine's result
// arrives. Without a meeting account, nothing is queued and the engine is not called.
bool KvConferenceController::createWithOwnMember(KvEngineCalls &engine, int taskType, const QString &subject,
                                                 int kind)
{
    const QMap<QString, QString> members = ownMembers();
    if (members.isEmpty())
        return false;
    KvPendingTask task;
    task.subject = subject;
    task.kind = kind;
    queueTask(taskType, task);
    engine.creatMeetingWithMembers(subject, kind, members, 1);
    return true;
}

// When signed in, the create is queued and sent at once. When signed out, it is only queued, and
// the sign-in sends it through runFirstPendingTask. Without a meeting account no login starts, so
// the task waits for some later sign-in.
void KvConferenceController::createOrQueue(const QString &subject, int kind)
{
    const KvSession &session = KvSession::instance();
    if (session.sdkSignedIn()) {
        createWithOwnMember(m_engine, KvPendingTask::CreateMeeting, subject, kind);
        return;
    }
    KvPendingTask task;
    task.subject = subject;
    task.kind = kind;
    queueTask(KvPendingTask::CreateMeeting, task);
    if (KvSessionController::hasMeetingAccount()) {
        const MeetingAccountVo &account = session.currentUser()->meetingAccountVo;
        m_engine.login(account.account, account.password);
    }
}

// A signed-out user without a meeting account still reaches the engine directly, since no login
// would run a queued join. A signed-in user joins at once and nothing is queued.
void KvConferenceController::joinOrQueue(const QString &conferenceId, const QString &password,
                                         const QString &displayName)
{
    const KvSession &session = KvSession::instance();
    if (!session.sdkSignedIn() && KvSessionController::hasMeetingAccount()) {
        KvPendingTask task;
        task.conferenceId = conferenceId;
        task.password = password;
        task.displayName = displayName;
        queueTask(KvPendingTask::JoinMeeting, task);
        const MeetingAccountVo &account = session.currentUser()->meetingAccountVo;
        m_engine.login(account.account, account.password);
        return;
    }
    m_engine.joinConfById(conferenceId, password, displayName);
}

// Each branch releases the message data once. ExitResult releases it itself and returns early;
// every other id, unknown ones included, falls through to the release at the end. LoginResult
// reads the reason text before that release.
void KvConferenceController::sdkCallbackMessageSlot(int eMsg, uint wParam, KvMessageParam lParam)
{
    switch (eMsg) {
    case KvEngineMessage::InitResult:
        m_session.onInitResult(wParam);
        break;
    case KvEngineMessage::ExitResult:
        // Released before onExitResult and followed by a return, so the shared release at the end
        // does not run a second time.
        meetingsdkagent::KvMeetingAgentCallback::releaseMessage(eMsg, lParam);
        m_session.onExitResult(wParam);
        return;
    case KvEngineMessage::ConfigResult:
        m_session.onConfigResult(wParam);
        break;
    case KvEngineMessage::LoginResult:
        m_session.onLoginResult(wParam, meetingsdkagent::KvMeetingAgentCallback::reasonText(lParam));
        break;
    case KvEngineMessage::LogoutResult:
        m_session.onLogoutResult(wParam);
        break;
    case KvEngineMessage::CreateConfResult:
        onCreateConfResult(wParam);
        break;
    case KvEngineMessage::CreateConfWithAttendeeResult:
        onCreateConfWithAttendeeResult(wParam);
        break;
    case KvEngineMessage::JoinConfByIdResult:
        onJoinConfByIdResult(wParam);
        break;
    case KvEngineMessage::JoinConfByLinkResult:
        onJoinConfByLinkResult(wParam);
        break;
    case KvEngineMessage::InviteResult:
        onInviteResult(wParam);
        break;
    case KvEngineMessage::LeaveConfResult:
        onLeaveConfResult(wParam);
        break;
    case KvEngineMessage::EndConfResult:
        onEndConfResult(wParam);
        break;
    case KvEngineMessage::RenameSelfResult:
        m_session.onRenameResult(wParam);
        break;
    default:
        break;
    }
    meetingsdkagent::KvMeetingAgentCallback::releaseMessage(eMsg, lParam);
}

// lParam is dereferenced only for notices that carry a record, and each record is null-checked.
// The notify bridge's release runs after every message.
void KvConferenceController::sdkPostNotifyMessageSlot(int eMsg, uint wParam, KvMessageParam lParam)
{
    // Records are copies the bridge made; the button notice carries two numbers instead.
    const void *record = reinterpret_cast<const void *>(lParam);
    switch (eMsg) {
    case KvEngineMessage::EngineDisconnected:
        m_session.onEngineDisconnected();
        break;
    case KvEngineMessage::SignedInElsewhere:
        m_session.onSignedInElsewhere();
        break;
    case KvEngineMessage::ConfInfo:
        if (record)
            onConfInfo(*static_cast<const meetingsdkagent::MeetingAgentConfInfo *>(record));
        break;
    case KvEngineMessage::ConfState:
        if (record) {
            const auto *stateInfo = static_cast<const meetingsdkagent::MeetingAgentConfStateInfo *>(record);
            onConfState(stateInfo->state, stateInfo->reason);
            // Cleared after any state change. reportCommonFailed therefore reports a busy call
            // only when a CallInfo has arrived since the last state change.
            conference().callConferenceId.clear();
        }
        break;
    case KvEngineMessage::CustomButtonClicked:
        onCustomButtonClicked(wParam);
        break;
    case KvEngineMessage::CallInfo:
        if (record)
            onCallInfo(*static_cast<const meetingsdkagent::MeetingAgentCallInfo *>(record));
        break;
    default:
        break;
    }
    meetingsdkagent::KvMeetingAgentNotify::releaseMessage(eMsg, lParam);
}

// Works on a copy of the front task, because the join branches pop it before reading its fields.
void KvConferenceController::runFirstPendingTask()
{
    std::deque<KvPendingTask> &tasks = conference().pendingTasks;
    if (tasks.empty())
        return;
    const KvPendingTask task = tasks.front();
    KvWebRequests &web = KvWebRequests::instance();
    switch (task.type) {
    case KvPendingTask::CreateMeeting: {
        // Stays queued until the backend has saved the conference.
        const QMap<QString, QString> members = ownMembers();
        if (!members.isEmpty())
            m_engine.creatMeetingWithMembers(task.subject, task.kind, members, 1);
        return;
    }
    // Uses the web request's subject and kind, not the task's own fields. The task stays queued
    // after the create is sent.
    case KvPendingTask::WebCreate: {
        // The page's request is gone (replaced, or the page left): nobody waits for this meeting.
        if (!web.create) {
            tasks.pop_front();
            return;
        }
        const QMap<QString, QString> members = ownMembers();
        if (!members.isEmpty())
            m_engine.creatMeetingWithMembers(web.create->subject, web.create->kind, members, 1);
        return;
    }
    // Popped before the engine call, so each queued join runs once from here.
    case KvPendingTask::JoinMeeting:
        tasks.pop_front();
        m_engine.joinConfById(task.conferenceId, task.password, task.displayName);
        return;
    // A web join whose request is gone is dropped without calling the engine.
    case KvPendingTask::WebJoin:
        tasks.pop_front();
        if (web.join)
            m_engine.joinConfById(web.join->meetingId, web.join->meetingPassword, web.join->nickName);
        return;
    // Once signed in, the page's sign-in request is cleared and nothing is sent to the engine.
    case KvPendingTask::WebSignIn:
        tasks.pop_front();
        web.signIn.reset();
        return;
    // Any other type, Nothing included, is discarded so that it cannot block the queue.
    default:
        tasks.pop_front();
        return;
    }
}

// The busy overlay appears only when no web page is connected; the page itself opens either way.
void KvConferenceController::showMeetingList()
{
    if (!webPageConnected())
        m_view.showBusy(translated(kLoadingText));
    m_view.openPage(KvNavigationState::MyMeetingsPage);
}

// On success, the list is refreshed before the page opens. Codes outside the result table are
// ignored and leave the create queued. Codes in the table are reported and drop it. This path has
// no retry.
void KvConferenceController::onCreateConfResult(uint result)
{
    m_view.hideBusy();
    if (result == 0) {
        KvConferenceBookkeeping::refreshMeetingList();
        showMeetingList();
        return;
    }
    if (reportResult(result, Operation::Create, "KvMainWindow::OnCreateConfResult"))
        dropFirstCreate();
}

// Success resets the retry count and leaves the create queued. "Common failed." goes to the retry
// rule. Other table codes are reported and drop the create, and unknown codes change nothing.
void KvConferenceController::onCreateConfWithAttendeeResult(uint result)
{
    m_view.hideBusy();
    if (result == 0) {
        conference().theSameTaskCount = 1;
        showMeetingList();
    } else if (result == KvConferenceResult::kCommonFailed) {
        applyRetryRule(Operation::Create);
    } else if (reportResult(result, Operation::Create, "KvMainWindow::OnCreateConfWithAttendeeResult")) {
        dropFirstCreate();
    }
}

// Any failure first sets the state to Idle, so a failed join never leaves it InConference. Unknown
// codes are then reported nowhere.
void KvConferenceController::onJoinConfByIdResult(uint result)
{
    m_view.hideBusy();
    if (result == 0) {
        conference().theSameTaskCount = 1;
        conference().state = KvConferenceState::InConference;
        KvConferenceBookkeeping::refreshMeetingList();
        showMeetingList();
        return;
    }
    conference().state = KvConferenceState::Idle;
    if (result == KvConferenceResult::kCommonFailed)
        applyRetryRule(Operation::Join);
    else
        reportResult(result, Operation::Join, "KvMainWindow::OnJoinConfByIdResult");
}

// This path has no retry and no table lookup. Every nonzero result gives the same text: it is
// traced when a page is connected and shown as a toast otherwise.
void KvConferenceController::onJoinConfByLinkResult(uint result)
{
    m_view.hideBusy();
    if (result == 0) {
        KvConferenceBookkeeping::refreshMeetingList();
        showMeetingList();
    } else if (webPageConnected()) {
        KV_TRACE(kLogSource, "KvMainWindow::OnJoinConfByLinkResult") << kJoinByLinkFailedText;
    } else {
        m_view.showToast(translated(kJoinByLinkFailedText));
    }
}

// Any nonzero result counts as a failed invitation.
void KvConferenceController::onInviteResult(uint result)
{
    m_view.hideBusy();
    m_view.showToast(result != 0 ? tr("Invitation failed") : tr("Invitation sent"));
}

// At most one action happens: a web create request is cleared first, otherwise a web join request.
// Only when neither exists and no page is connected does the window come back.
void KvConferenceController::finishConferenceRequest()
{
    KvWebRequests &web = KvWebRequests::instance();
    if (web.create)
        web.create.reset();
    else if (web.join)
        web.join.reset();
    else if (!webPageConnected())
        m_view.showWindow();
}

// Failures are ignored and the state is left unchanged. onConfState also calls this with 0 when
// the engine reports reason 0.
void KvConferenceController::onLeaveConfResult(uint result)
{
    if (result != 0)
        return;
    conference().state = KvConferenceState::Left;
    if (webPageConnected())
        KvWebPageNotices::instance().sendMeetingStatus(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
    finishConferenceRequest();
    m_bookkeeping->left();
}

// Unlike a leave, this shows the busy overlay on the desktop after the window returns. The overlay
// stays until a later hideBusy.
void KvConferenceController::onEndConfResult(uint result)
{
    if (result != 0)
        return;
    conference().state = KvConferenceState::Ended;
    if (webPageConnected())
        KvWebPageNotices::instance().sendMeetingStatus(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
    finishConferenceRequest();
    if (!webPageConnected())
        m_view.showBusy(translated(kLoadingText));
    m_bookkeeping->ended();
}

// Stores every field before the window is minimized. The bookkeeping then starts with the id just
// stored.
void KvConferenceController::onConfInfo(const meetingsdkagent::MeetingAgentConfInfo &record)
{
    KvConferenceState::ConferenceInfo &info = conference().conferenceInfo;
    info.subject = agentText(record.subject);
    info.conferenceId = agentText(record.confId);
    info.mediaType = record.mediaType;
    info.chairPassword = agentText(record.chairPassword);
    info.guestPassword = agentText(record.guestPassword);
    info.joinLink = agentText(record.joinLink);
    if (!webPageConnected())
        m_view.minimizeWindow();
    m_bookkeeping->started(info.conferenceId);
}

// State 1 means connected; anything else is an end, classified by reason. Reasons outside 0 to 5
// are ignored.
void KvConferenceController::onConfState(int state, int reason)
{
    if (state == kEngineConnected) {
        if (!webPageConnected())
            m_view.minimizeWindow();
        conference().state = KvConferenceState::InConference;
        m_bookkeeping->connected();
        return;
    }
    // Reason 0 runs the full leave path, then refreshes the list and opens the meetings page.
    if (reason == kReasonLeft) {
        onLeaveConfResult(0);
        KvConferenceBookkeeping::refreshMeetingList();
        m_view.openPage(KvNavigationState::MyMeetingsPage);
    } else if (reason == kReasonEnded) {
        onEndConfResult(0);
    } else if (reason >= kFirstEngineEndReason && reason <= kLastEngineEndReason) {
        // Maps reasons 2 to 5 onto consecutive states starting at HungUpByChairman, so reason 3
        // gives HungUpByChairman + 1. These ends skip finishConferenceRequest and the bookkeeping.
        conference().state = KvConferenceState::HungUpByChairman + (reason - kFirstEngineEndReason);
        if (webPageConnected())
            KvWebPageNotices::instance().sendMeetingStatus(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
        else
            m_view.showToast(translated(kEngineEndTexts[reason - kFirstEngineEndReason]));
    }
}

// Only the invite button acts. The three directory lists are emptied before the service-plan
// request is sent and the dialog opens.
void KvConferenceController::onCustomButtonClicked(uint value)
{
    if (value != kInviteButton)
        return;
    KvDirectoryLists &directory = KvDirectoryLists::instance();
    directory.departments.clear();
    directory.meetingGroups.clear();
    directory.relationUsers.clear();
    KvGetUserServicePlanNetwork::instance()->send(KvNetwork::Post);
    m_view.showInviteDialog();
}

// The stored media type and id are later read by reportCommonFailed to report a busy call. The
// busy notice here is sent without checking for a connected page.
void KvConferenceController::onCallInfo(const meetingsdkagent::MeetingAgentCallInfo &record)
{
    KvConferenceState &state = conference();
    state.callMediaType = record.mediaType;
    state.callConferenceId = agentText(record.confId);
    KvConferenceBookkeeping::refreshMeetingList();
    KvWebPageNotices::instance().sendCallBusy(KvWebPageNotices::kEventType, kCallBusyCode, state.callConferenceId,
                                              state.callMediaType);
}

// Unknown codes report nothing and return false, and callers then keep the queued create. A
// connected page receives the entry's web error code and a trace of the message. The desktop
// receives the translated message as a toast.
bool KvConferenceController::reportResult(uint result, Operation operation, const char *function)
{
    const KvConferenceResult::Entry *entry = KvConferenceResult::find(result);
    if (!entry)
        return false;
    if (webPageConnected()) {
        KvWebPageNotices &notices = KvWebPageNotices::instance();
        if (operation == Operation::Create)
            notices.sendCreateError(KvWebPageNotices::kEventType, entry->webErrorCode);
        else
            notices.sendJoinError(KvWebPageNotices::kEventType, entry->webErrorCode);
        KV_TRACE(kLogSource, function) << entry->message;
    } else {
        m_view.showToast(translated(entry->message));
    }
    return true;
}

// With kRetryLimit at 2, the first "Common failed." after a success finds count 1. It traces,
// raises the count to 2, blocks for 2000 ms and repeats the front task. A second failure finds 2,
// which is not below the limit, and reports. The count returns to 1 only on a successful create or
// join.
void KvConferenceController::applyRetryRule(Operation operation)
{
    KvConferenceState &state = conference();
    const char *function = operation == Operation::Create ? "KvMainWindow::OnCreateConfWithAttendeeResult"
                                                          : "KvMainWindow::OnJoinConfByIdResult";
    if (state.theSameTaskCount < kRetryLimit) {
        KV_TRACE(kLogSource, function) << "Common failed." << "s_theSameTaskCount=" << state.theSameTaskCount;
        ++state.theSameTaskCount;
        m_retryWait(kRetryWaitMs);
        // Nothing left to repeat: the failure is reported now rather than swallowed.
        if (!repeatFirstTask(operation))
            reportCommonFailed(operation);
        return;
    }
    reportCommonFailed(operation);
}

// For a create, a Nothing task at the front is discarded and counts as no repeat. A create-type
// task reruns, and the repeat succeeded when the list kept its size. For a join, the task leaves
// the list as it reruns, so success is instead judged from whether the web request still existed.
bool KvConferenceController::repeatFirstTask(Operation operation)
{
    std::deque<KvPendingTask> &tasks = conference().pendingTasks;
    if (tasks.empty())
        return false;
    const int type = tasks.front().type;
    if (operation == Operation::Create) {
        if (type == KvPendingTask::Nothing) {
            tasks.pop_front();
            return false;
        }
        if (type == KvPendingTask::CreateMeeting || type == KvPendingTask::WebCreate) {
            const std::size_t before = tasks.size();
            runFirstPendingTask();
            // A web create whose request is gone was dropped instead of repeated.
            return tasks.size() == before;
        }
        return false;
    }
    switch (type) {
    case KvPendingTask::JoinMeeting:
    case KvPendingTask::WebJoin: {
        // Evaluated before runFirstPendingTask pops the task; afterwards the front no longer holds
        // this type.
        const bool webJoinGone = type == KvPendingTask::WebJoin && !KvWebRequests::instance().join;
        runFirstPendingTask(); // runs the join and takes it out of the list
        return !webJoinGone;
    }
    case KvPendingTask::Nothing:
        tasks.pop_front();
        return false;
    default:
        return false;
    }
}

// For a create, the front create is dropped and the failure reported. For a join, a call in
// progress is reported as busy instead of as a generic failure. Both branches trace the count the
// retry rule reached.
void KvConferenceController::reportCommonFailed(Operation operation)
{
    KvConferenceState &state = conference();
    KvWebPageNotices &notices = KvWebPageNotices::instance();
    const QString commonFailed = translated(KvConferenceResult::find(KvConferenceResult::kCommonFailed)->message);
    if (operation == Operation::Create) {
        dropFirstCreate();
        if (webPageConnected())
            notices.sendCreateError(KvWebPageNotices::kEventType, KvConferenceResult::find(1)->webErrorCode);
        else
            m_view.showToast(commonFailed);
        KV_TRACE(kLogSource, "KvMainWindow::OnCreateConfWithAttendeeResult")
            << "Common failed." << "s_theSameTaskCount=" << state.theSameTaskCount;
        return;
    }
    // Set by onCallInfo and cleared by any conference state notice, so this holds only while such
    // a call is known.
    if (!state.callConferenceId.isEmpty()) {
        if (webPageConnected()) {
            notices.sendCallBusy(KvWebPageNotices::kEventType, kCallBusyCode, state.callConferenceId,
                                 state.callMediaType);
            KV_TRACE(kLogSource, "KvMainWindow::OnJoinConfByIdResult") << kCallInProgressText;
        } else {
            m_view.showToast(translated(kCallInProgressText));
        }
    } else if (webPageConnected()) {
        notices.sendJoinError(KvWebPageNotices::kEventType, KvConferenceResult::find(1)->webErrorCode);
        KV_TRACE(kLogSource, "KvMainWindow::OnJoinConfByIdResult") << "Common failed.";
    } else {
        m_view.showToast(commonFailed);
    }
    KV_TRACE(kLogSource, "KvMainWindow::OnJoinConfByIdResult")
        << "Common failed." << "s_theSameTaskCount=" << state.theSameTaskCount;
}
