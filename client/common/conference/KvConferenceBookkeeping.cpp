/*
 * Reports the meeting's life to the backend for the main window: started() saves the conference,
 * connected() sends the meeting tip and a web-page notice, left() refreshes the conference size
 * and ended() finishes it. A saved conference takes the create task at the front of pendingTasks
 * and adds its attendees through the shared attendee request; a failed save drops that task. A
 * timer posts the meeting time while signed in, running either from construction on or only
 * between connected() and left() or ended(), depending on recoveryMode. Every failure hides the
 * busy indicator, and all but a failed finish go to the session's reportFailure.
 */
#include "conference/KvConferenceBookkeeping.h"

#include "KvConferenceFinishNetwork.h"
#include "KvConferenceSaveNetwork.h"
#include "KvHparticipantsNetwork.h"
#include "KvLogHandler.h"
#include "KvQueryMyMeetingListNetwork.h"
#include "KvRefreshConferenceSizeNetwork.h"
#include "KvSendMeetingTipNetwork.h"
#include "KvUpdateTimeNetwork.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvMeetingLists.h"
#include "state/KvNavigationState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "view/KvMainWindowView.h"
#include "view/KvRequestFailureHandler.h"
#include "web/KvWebPageNotices.h"
#include "web/KvWebRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {
// The bookkeeping is the main window's face; its diagnostics carry the window's name.
constexpr const char *kLogSource = "KvMainWindow";
// The command type of the meeting-status notice that goes with the meeting tip.
constexpr int kTipNoticeType = 1;

KvConferenceState &conference()
{
    return KvConferenceState::instance();
}

bool webPageConnected()
{
    return KvSession::instance().webPageConnected();
}

// Removes the first waiting task when it is a create: its conference will never be saved.
void dropFailedCreate()
{
    // An empty queue, or a front task of another type, is left alone.
    auto &tasks = conference().pendingTasks;
    if (!tasks.empty()
        && (tasks.front().type == KvPendingTask::CreateMeeting || tasks.front().type == KvPendingTask::WebCreate))
        tasks.pop_front();
}
} // namespace

KvConferenceBookkeeping::KvConferenceBookkeeping(KvMainWindowView &view, KvSessionController &session,
                                                 QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_session(session)
    , m_save(new KvConferenceSaveNetwork(this))
    , m_meetingTip(new KvSendMeetingTipNetwork(this))
    , m_updateTime(new KvUpdateTimeNetwork(this))
    , m_meetingTimeTimer(new QTimer(this))
{
    connect(m_save, &KvNetwork::requstSuccessSig, this, &KvConferenceBookkeeping::slotConferenceSaveSuccess);
    connect(m_save, &KvNetwork::requstFailedSig, this, &KvConferenceBookkeeping::slotConferenceSaveFailed);
    connect(m_meetingTip, &KvNetwork::requstSuccessSig, this, &KvConferenceBookkeeping::slotSendMeetingTipSuccess);
    connect(m_meetingTip, &KvNetwork::requstFailedSig, this, &KvConferenceBookkeeping::slotSendMeetingTipFailed);
    connect(m_updateTime, &KvNetwork::requstSuccessSig, this, &KvConferenceBookkeeping::slotUpdateMeetingTimeSuccess);
    connect(m_updateTime, &KvNetwork::requstFailedSig, this, &KvConferenceBookkeeping::slotUpdateMeetingTimeFailed);
    // Shared objects: the in-meeting invite and the my-meetings page send through them too.
    KvHparticipantsNetwork *attendees = KvHparticipantsNetwork::instance();
    connect(attendees, &KvNetwork::requstSuccessSig, this, &KvConferenceBookkeeping::slotAddAttendeeSuccess);
    connect(attendees, &KvNetwork::requstFailedSig, this, &KvConferenceBookkeeping::slotAddAttendeeFailed);
    KvConferenceFinishNetwork *finish = KvConferenceFinishNetwork::instance();
    connect(finish, &KvNetwork::requstSuccessSig, this, &KvConferenceBookkeeping::slotConferenceFinishSuccess);
    connect(finish, &KvNetwork::requstFailedSig, this, &KvConferenceBookkeeping::slotConferenceFinishFailed);

    m_meetingTimeTimer->setInterval(kMeetingTimeIntervalMs);
    connect(m_meetingTimeTimer, &QTimer::timeout, this, &KvConferenceBookkeeping::slotUpdateMeetingTime);
    // With kRecoveryFromStart the timer runs as long as this object lives; with
    // kRecoveryPerConference, connected() starts it and left() or ended() stops it; any other mode
    // never starts it.
    if (KvSettings::instance().recoveryMode == QLatin1String(kRecoveryFromStart))
        m_meetingTimeTimer->start();
}

KvConferenceBookkeeping::~KvConferenceBookkeeping()
{
    m_meetingTimeTimer->stop();
}

void KvConferenceBookkeeping::refreshMeetingList()
{
    KvQueryMyMeetingListNetwork::instance()->send(KvNetwork::Post, kListPageIndex, kListPageSize);
}

bool KvConferenceBookkeeping::perConferenceTimer() const
{
    return KvSettings::instance().recoveryMode == QLatin1String(kRecoveryPerConference);
}

void KvConferenceBookkeeping::started(const QString &conferenceId)
{
    // Stored before the save is sent, because the attendee, size and finish requests use this id.
    conference().currentConferenceId = conferenceId;
    m_save->send(KvNetwork::Post, conferenceId);
    refreshMeetingList();
}

void KvConferenceBookkeeping::connected()
{
    const KvWebRequests &web = KvWebRequests::instance();
    // A join from the web page gets only the status notice. Otherwise the invitees come from the
    // web page's create request or else the meeting accounts, and with no invitees nothing is sent
    // at all.
    if (web.join) {
        KvWebPageNotices::instance().sendMeetingStatus(kTipNoticeType, KvWebPageNotices::kStatusCode);
    } else {
        QStringList userIds;
        if (web.create) {
            userIds = web.create->userIds;
        } else {
            for (const auto &account : KvMeetingLists::instance().meetingAccounts)
                userIds << account->userId;
        }
        if (!userIds.isEmpty()) {
            const KvConferenceState::ConferenceInfo &info = conference().conferenceInfo;
            // The tip takes the meeting id and guest password from conferenceInfo, not from
            // currentConferenceId.
            const QJsonObject tip{{QStringLiteral("userIdList"), QJsonArray::fromStringList(userIds)},
                                  {QStringLiteral("meetingId"), info.conferenceId},
                                  {QStringLiteral("meetingPassword"), info.guestPassword}};
            KvWebPageNotices::instance().sendMeetingStatus(kTipNoticeType, KvWebPageNotices::kStatusCode);
            m_meetingTip->send(KvNetwork::Post, KvNetwork::indentedJson(tip));
        }
    }
    // The isActive check keeps a second connected() from restarting the interval.
    if (perConferenceTimer() && !m_meetingTimeTimer->isActive())
        m_meetingTimeTimer->start();
    refreshMeetingList();
}

void KvConferenceBookkeeping::left()
{
    KvRefreshConferenceSizeNetwork::instance()->send(KvNetwork::Post, conference().currentConferenceId);
    if (perConferenceTimer())
        m_meetingTimeTimer->stop();
}

void KvConferenceBookkeeping::ended()
{
    if (perConferenceTimer())
        m_meetingTimeTimer->stop();
    // The timer stops first; the finish answer arrives in slotConferenceFinishSuccess.
    KvConferenceFinishNetwork::instance()->send(KvNetwork::Post, conference().currentConferenceId);
}

void KvConferenceBookkeeping::slotConferenceSaveSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    auto &tasks = conference().pendingTasks;
    if (tasks.empty())
        return;
    QStringList ids;
    // Only a create at the front is served: CreateMeeting takes the attendees chosen in the view,
    // and WebCreate takes the web page's list, which is empty when that request is gone. Any other
    // type returns and stays queued.
    switch (tasks.front().type) {
    case KvPendingTask::CreateMeeting:
        ids = m_view.chosenAttendeeIds();
        break;
    case KvPendingTask::WebCreate:
        if (KvWebRequests::instance().create)
            ids = KvWebRequests::instance().create->userIds;
        break;
    default:
        return;
    }
    // The task is popped even with no ids, and in that case no attendee request goes out.
    tasks.pop_front();
    if (!ids.isEmpty())
        KvHparticipantsNetwork::instance()->send(KvNetwork::Post, ids, conference().currentConferenceId);
}

void KvConferenceBookkeeping::slotConferenceSaveFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    dropFailedCreate();
    m_session.reportFailure(strFailedResponse, false);
    KV_TRACE(kLogSource, "KvMainWindow::slotConferenceSaveFailed") << strFailedResponse;
}

void KvConferenceBookkeeping::slotAddAttendeeSuccess(QString strSuccessResponse)
{
    m_view.hideBusy();
    KV_TRACE(kLogSource, "KvMainWindow::slotAddAttendeeSuccess") << strSuccessResponse;
    // The selection is cleared on failure too.
    m_view.clearAttendeeSelection();
}

void KvConferenceBookkeeping::slotAddAttendeeFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    m_view.clearAttendeeSelection();
    m_session.reportFailure(strFailedResponse, true);
    KV_TRACE(kLogSource, "KvMainWindow::slotAddAttendeeFailed") << strFailedResponse;
}

void KvConferenceBookkeeping::slotSendMeetingTipSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvConferenceBookkeeping::slotSendMeetingTipFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    m_session.reportFailure(strFailedResponse, false);
    KV_TRACE(kLogSource, "KvMainWindow::slotSendMeetingTipFailed") << strFailedResponse;
}

void KvConferenceBookkeeping::slotConferenceFinishSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
    if (webPageConnected())
        KvWebPageNotices::instance().sendMeetingStatus(KvWebPageNotices::kEventType, KvWebPageNotices::kStatusCode);
    refreshMeetingList();
    m_view.openPage(KvNavigationState::MyMeetingsPage);
}

void KvConferenceBookkeeping::slotConferenceFinishFailed(QString strFailedResponse)
{
    m_view.hideBusy();
    // Only an answer containing the bare time-out mark gets a toast; other failures are only
    // logged, and no task or page changes.
    if (strFailedResponse.contains(QLatin1String(KvRequestFailureHandler::kBareTimedOutMark)))
        m_view.showToast(KvRequestFailureHandler::tr(KvRequestFailureHandler::kTimedOutText));
    KV_TRACE(kLogSource, "KvMainWindow::slotConferenceFinishFailed") << strFailedResponse;
}

void KvConferenceBookkeeping::slotUpdateMeetingTime()
{
    // When signed out, the tick is skipped but the timer keeps running.
    if (KvSession::instance().signedIn())
        m_updateTime->send(KvNetwork::Post);
}

void KvConferenceBookkeeping::slotUpdateMeetingTimeSuccess(QString strSuccessResponse)
{
    Q_UNUSED(strSuccessResponse)
}

void KvConferenceBookkeeping::slotUpdateMeetingTimeFailed(QString strFailedResponse)
{
    // The timer is not stopped, so the next tick tries again.
    m_view.hideBusy();
    m_session.reportFailure(strFailedResponse, false);
    KV_TRACE(kLogSource, "KvMainWindow::slotUpdateMeetingTimeFailed") << strFailedResponse;
}
