#include "conference/KvConferenceController.h"

#include "state/KvConferenceState.h"
#include "engine/KvEngineCalls.h"
#include "engine/KvEngineMessage.h"
#include "KvLogHandler.h"
#include "view/KvMainWindowView.h"
#include "engine/KvMeetingAgentNotify.h"
#include "state/KvSession.h"
#include "session/KvSessionController.h"
#include "state/KvSettings.h"
#include "KvUpdateTimeNetwork.h"
#include "web/KvWebRequests.h"

#include <QTimer>

namespace {
constexpr const char *kLogSource = "KvMainWindow";
} // namespace

KvConferenceController::KvConferenceController(KvMainWindowView &view, KvEngineCalls &engine,
                                               KvSessionController &session, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_engine(engine)
    , m_session(session)
    , m_updateTime(new KvUpdateTimeNetwork(this))
    , m_meetingTimeTimer(new QTimer(this))
{
    connect(&m_session, &KvSessionController::engineSignedIn, this, &KvConferenceController::runFirstPendingTask);
    connect(m_updateTime, &KvNetwork::requstSuccessSig, this, &KvConferenceController::slotUpdateMeetingTimeSuccess);
    connect(m_updateTime, &KvNetwork::requstFailedSig, this, &KvConferenceController::slotUpdateMeetingTimeFailed);
    m_meetingTimeTimer->setInterval(kMeetingTimeIntervalMs);
    connect(m_meetingTimeTimer, &QTimer::timeout, this, &KvConferenceController::slotUpdateMeetingTime);
    if (KvSettings::instance().recoveryMode == QLatin1String(kRecoveryFromStart))
        m_meetingTimeTimer->start();
}

KvConferenceController::~KvConferenceController()
{
    m_meetingTimeTimer->stop();
}

QMap<QString, QString> KvConferenceController::ownMembers()
{
    QMap<QString, QString> members;
    if (KvSessionController::hasMeetingAccount())
        members.insert(KvSession::instance().currentUser()->meetingAccountVo.sip, KvSessionController::displayName());
    return members;
}

void KvConferenceController::sdkCallbackMessageSlot(int eMsg, uint wParam, KvMessageParam lParam)
{
    switch (eMsg) {
    case KvEngineMessage::InitResult:
        m_session.onInitResult(wParam);
        break;
    case KvEngineMessage::ExitResult:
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
    case KvEngineMessage::RenameSelfResult:
        m_session.onRenameResult(wParam);
        break;
    default:
        break;
    }
    meetingsdkagent::KvMeetingAgentCallback::releaseMessage(eMsg, lParam);
}

void KvConferenceController::sdkPostNotifyMessageSlot(int eMsg, uint wParam, KvMessageParam lParam)
{
    Q_UNUSED(wParam)
    switch (eMsg) {
    case KvEngineMessage::EngineDisconnected:
        m_session.onEngineDisconnected();
        break;
    case KvEngineMessage::SignedInElsewhere:
        m_session.onSignedInElsewhere();
        break;
    default:
        break;
    }
    meetingsdkagent::KvMeetingAgentNotify::releaseMessage(eMsg, lParam);
}

void KvConferenceController::runFirstPendingTask()
{
    std::deque<KvPendingTask> &tasks = KvConferenceState::instance().pendingTasks;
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
    case KvPendingTask::WebCreate: {
        const QMap<QString, QString> members = ownMembers();
        if (web.create && !members.isEmpty())
            m_engine.creatMeetingWithMembers(web.create->subject, web.create->kind, members, 1);
        return;
    }
    case KvPendingTask::JoinMeeting:
        tasks.pop_front();
        m_engine.joinConfById(task.conferenceId, task.password, task.displayName);
        return;
    case KvPendingTask::WebJoin:
        tasks.pop_front();
        if (web.join)
            m_engine.joinConfById(web.join->meetingId, web.join->meetingPassword, web.join->nickName);
        return;
    case KvPendingTask::WebSignIn:
        tasks.pop_front();
        web.signIn.reset();
        return;
    default:
        tasks.pop_front();
        return;
    }
}

void KvConferenceController::slotUpdateMeetingTime()
{
    if (KvSession::instance().signedIn())
        m_updateTime->send(KvNetwork::Post);
}

void KvConferenceController::slotUpdateMeetingTimeSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvConferenceController::slotUpdateMeetingTimeFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    m_session.reportFailure(strFailedResponse, false);
    KV_TRACE(kLogSource, "KvMainWindow::slotUpdateMeetingTimeFailed") << strFailedResponse;
}
