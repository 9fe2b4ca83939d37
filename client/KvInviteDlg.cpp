/*
 * Builds the in-meeting invite dialog around a KvDirectoryModel working on m_selection and a
 * KvDirectoryView that draws it. Each showing requests the conference's real-time attendee info,
 * and its answer, success or failure, starts the load of the current tab's list. Each loaded list
 * has the current attendees marked before the view is rebuilt. OK checks the participant limit,
 * then sends the selected IDs through the shared add-attendee request. m_inviting tells this
 * dialog's answers apart from those of other users of that request. Cancel, Escape and the close
 * button all only hide the dialog and clear the choice, and only while no busy overlay is shown.
 */
#include "KvInviteDlg.h"

#include "KvLogHandler.h"
#include "KvDirectoryView.h"
#include "KvGetDepartmentUsersNetwork.h"
#include "KvGetMeetingGroupUserNetwork.h"
#include "KvGetRelationUsersNetwork.h"
#include "KvHparticipantsNetwork.h"
#include "KvProgressIndicatorHUD.h"
#include "KvRealTimeMeetingInfoNetwork.h"
#include "KvScreen.h"
#include "KvToast.h"
#include "directory/KvDirectoryModel.h"
#include "directory/KvParticipantLimit.h"
#include "engine/KvEngineCalls.h"
#include "state/KvConferenceState.h"
#include "state/KvDirectoryLists.h"
#include "state/KvMeetingLists.h"
#include "state/KvSession.h"
#include "view/KvRequestFailureHandler.h"

#include <QCloseEvent>
#include <QDebug>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr const char *kLogSource = "KvInviteDlg";
using M = KvDirectoryModel;

constexpr int kPageSize = 1000;
constexpr const char *kDataType = "1";
constexpr int kMargin = 10;
// The shadow is ten one-pixel rings whose alpha is 150 − 50·√ring. Ring 0 gets 150, ring 1 gets
// 100, ring 4 gets 50 and ring 9 gets 0, so the shadow fades outward.
constexpr int kShadowRings = 10;
constexpr int kShadowAlpha = 150;
constexpr int kShadowFade = 50;
constexpr int kInnerInset = 9;
constexpr int kCornerRadius = 4;
constexpr int kTitleFontSize = 24;
constexpr const char *kTitleColor = "rgba(51,51,51,1)";
constexpr const char *kCloseImage = ":/images/close-1.png";
// The dialog paints its own white face and shadow; the application's dialog colour would cover them.
constexpr const char *kDialogStyle = "QDialog#KvInviteDlg{background:transparent;}";
constexpr const char *kContentsStyle = "QWidget#Contents{background:rgba(255,255,255,1);}";
constexpr const char *kInnerStyle = "QWidget#directoryFrame{background:rgba(247,247,247,1);}";

// The light-dialog variant of the directory look, with darker arrows, smaller headers and grey
// search boxes.
KvDirectoryView::Look dialogLook()
{
    KvDirectoryView::Look look;
    look.arrowDown = QStringLiteral(":/images/tree_item_down_1.png");
    look.arrowRight = QStringLiteral(":/images/tree_item_right_1.png");
    look.checkedBackground = QStringLiteral("rgba(201, 223, 252, 1)");
    look.uncheckedBackground = QStringLiteral("rgba(246,245,248,1)");
    look.groupUncheckedBackground = QStringLiteral("rgba(245,245,245,1)");
    look.border = QStringLiteral("rgba(245,245,245,0.1)");
    look.nameColor = QStringLiteral("rgba(51,51,51,1)");
    look.headerFontSize = 18;
    look.searchImage = QStringLiteral(":/images/search2.png");
    // The boxes' own white text would vanish on this light dialog: its dark text instead.
    look.searchTextColor = look.nameColor;
    look.searchBackground = QStringLiteral("rgba(221,221,221,1)");
    look.searchBorder = QStringLiteral("rgba(221,221,221,1)");
    return look;
}

// With no current user this returns false, so the company tab is shown.
bool isPersonalUser()
{
    const UserInfo *user = KvSession::instance().currentUser();
    return user && user->certification == QLatin1String(UserInfo::kCertificationPersonal);
}

// The user IDs of the people already in the meeting, which the model marks as checked and locked.
QSet<QString> attendeeUserIds()
{
    QSet<QString> ids;
    for (const auto &attendee : KvMeetingLists::instance().realTimeAttendees)
        ids.insert(attendee->userId);
    return ids;
}
} // namespace

KvInviteDlg::KvInviteDlg(QWidget *parent, KvEngineCalls *engine)
    : KvDialogBase(parent)
    , m_engine(engine ? *engine : KvEngineCalls::standard())
{
    setObjectName(QStringLiteral("KvInviteDlg"));
    // Frameless and translucent, so that the margin left around the contents shows the shadow
    // drawn in paintEvent.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromLatin1(kDialogStyle));
    setTitle(tr(kTitleText));
    setWindowTitle(tr(kTitleText));
    setTitleBarButtonsVisible(true, false, false, false, true);
    setDoubleClickDisabled(true);
    setTitleFont(kTitleFontSize, QString::fromLatin1(kTitleColor));
    const QString close = QString::fromLatin1(kCloseImage);
    setCloseButtonImages(close, close, close);
    // The contents margins equal the painted shadow margin, which keeps the contents on the white
    // face.
    if (layout())
        layout()->setContentsMargins(scaled(kMargin), scaled(kMargin), scaled(kMargin), scaled(kMargin));
    contentsWidget()->setStyleSheet(QString::fromLatin1(kContentsStyle));

    // The model edits m_selection and reads the shared directory lists; the view only draws the
    // model and forwards presses to it.
    m_model = new KvDirectoryModel(M::Screen::InviteDialog, m_selection, KvDirectoryLists::instance(), this);
    m_view = new KvDirectoryView(*m_model, dialogLook(), contentsWidget());
    m_view->setObjectName(QStringLiteral("directoryFrame"));
    m_view->setAttribute(Qt::WA_StyledBackground);
    m_view->setStyleSheet(QString::fromLatin1(kInnerStyle));
    auto *contents = new QVBoxLayout(contentsWidget());
    contents->setContentsMargins(0, 0, 0, 0);
    contents->addWidget(m_view);

    connect(m_view->okButton(), &QPushButton::clicked, this, &KvInviteDlg::on_okPushButton_clicked);
    connect(m_view->cancelButton(), &QPushButton::clicked, this, &KvInviteDlg::on_cancelPushButton_clicked);
    // Opening a tab whose list is empty triggers a load through the same path used after a
    // showing.
    connect(m_view, &KvDirectoryView::loadRequested, this, &KvInviteDlg::reloadCurrentTab);

    m_departments = new KvGetDepartmentUsersNetwork(this);
    m_relations = new KvGetRelationUsersNetwork(this);
    m_groups = new KvGetMeetingGroupUserNetwork(this);
    connect(m_departments, &KvNetwork::requstSuccessSig, this, &KvInviteDlg::slotGetDepartmentUsersSuccess);
    connect(m_departments, &KvNetwork::requstFailedSig, this, &KvInviteDlg::slotGetDepartmentUsersFailed);
    connect(m_relations, &KvNetwork::requstSuccessSig, this, &KvInviteDlg::slotGetRelationUsersSuccess);
    connect(m_relations, &KvNetwork::requstFailedSig, this, &KvInviteDlg::slotGetRelationUsersFailed);
    connect(m_groups, &KvNetwork::requstSuccessSig, this, &KvInviteDlg::slotGetGroupUserSuccess);
    connect(m_groups, &KvNetwork::requstFailedSig, this, &KvInviteDlg::slotGetGroupUserFailed);
    // Both requests are process-wide singletons, so this dialog also receives answers to requests
    // sent by other screens. m_inviting and isVisible() filter those answers.
    auto *invite = KvHparticipantsNetwork::instance();
    connect(invite, &KvNetwork::requstSuccessSig, this, &KvInviteDlg::slotAddAttendeeSuccess);
    connect(invite, &KvNetwork::requstFailedSig, this, &KvInviteDlg::slotAddAttendeeFailed);
    auto *realTime = KvRealTimeMeetingInfoNetwork::instance();
    connect(realTime, &KvNetwork::requstSuccessSig, this, &KvInviteDlg::slotGetRealTimeMeetingInfoSuccess);
    connect(realTime, &KvNetwork::requstFailedSig, this, &KvInviteDlg::slotGetRealTimeMeetingInfoFailed);
}

KvInviteDlg::~KvInviteDlg() = default;

void KvInviteDlg::resetAndShow()
{
    // The views are emptied before showing, so the lists drawn come from the loads started by this
    // showing.
    m_model->clearViews();
    show();
}

bool KvInviteDlg::isBusy()
{
    // A shown busy overlay counts as busy. While it is up, OK, Cancel, Escape and close do
    // nothing.
    return KvProgressIndicatorHUD::instance(this)->isShown();
}

void KvInviteDlg::showEvent(QShowEvent *event)
{
    KvDialogBase::showEvent(event);
    // Sets the tabs up first, then asks for the attendees; the list load waits for that answer, so
    // attendees can be marked. The fixed size is reapplied from the scaled 994×720 design on each
    // showing.
    const bool personal = isPersonalUser();
    m_view->setCompanyTabVisible(!personal);
    m_view->showTab(personal ? M::RelationTab : M::CompanyTab);
    KvRealTimeMeetingInfoNetwork::instance()->send(KvNetwork::Post, KvConferenceState::instance().currentConferenceId);
    m_view->clearSearch();
    setFixedSize(scaledSize(kDesignWidth, kDesignHeight));
    setTitleFont(kTitleFontSize, QString::fromLatin1(kTitleColor));
}

void KvInviteDlg::hideEvent(QHideEvent *event)
{
    // Hides the overlay so that it does not outlast the dialog.
    hideBusy();
    KvDialogBase::hideEvent(event);
}

void KvInviteDlg::closeEvent(QCloseEvent *event)
{
    // Kept for the next meeting: closing only cancels, and not while a request runs.
    event->ignore();
    if (!isBusy())
        on_cancelPushButton_clicked();
}

void KvInviteDlg::reject()
{
    if (!isBusy())
        on_cancelPushButton_clicked();
}

void KvInviteDlg::paintEvent(QPaintEvent *event)
{
    const int margin = scaled(kMargin);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Paints the white face inside the margin, then the rings stepping outward from the margin by
    // one pixel each, then a rounded white face inset by 9 scaled pixels. The base class then
    // draws the title bar on top.
    painter.fillRect(rect().adjusted(margin, margin, -margin, -margin), Qt::white);
    for (int ring = 0; ring < kShadowRings; ++ring) {
        QColor color(0, 0, 0);
        color.setAlpha(qBound(0, int(kShadowAlpha - kShadowFade * qSqrt(ring)), 255));
        painter.setPen(QPen(color, 1));
        const int inset = margin - ring;
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
    }
    const int inner = scaled(kInnerInset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect().adjusted(inner, inner, -inner, -inner), scaled(kCornerRadius), scaled(kCornerRadius));
    // The painter is ended before the base paint, so that the base class can open its own painter
    // on this widget.
    painter.end();
    KvDialogBase::paintEvent(event);
}

void KvInviteDlg::reloadCurrentTab()
{
    // The request sent depends on the current tab. A personal account on the company tab, and any
    // other tab value, falls through to the relation list.
    showBusy(tr(kLoadingText));
    const QString dataType = QString::fromLatin1(kDataType);
    switch (m_model->currentTab()) {
    case M::GroupTab:
        m_groups->send(KvNetwork::Post, 1, kPageSize, dataType, QString());
        break;
    case M::CompanyTab:
        if (!isPersonalUser()) {
            m_departments->send(KvNetwork::Post, 1, kPageSize, dataType, QString());
            break;
        }
        Q_FALLTHROUGH();
    default:
        m_relations->send(KvNetwork::Post, 1, kPageSize, dataType, QString());
        break;
    }
}

void KvInviteDlg::loaded(int tab)
{
    // Attendees are marked before the rebuild, so they are drawn checked from the start.
    m_model->markAttendees(tab, attendeeUserIds());
    m_view->rebuild(tab);
    hideBusy();
    KV_TRACE(kLogSource, "KvInviteDlg::loaded") << tab;
}

void KvInviteDlg::failed(const QString &text, const char *slot)
{
    // Reports the failure through the invite-dialog failure options, then traces the name of the
    // slot that failed.
    KvRequestFailureHandler(*this, m_engine, KvRequestFailureHandler::inviteDialog()).handle(text);
    KV_TRACE(kLogSource, slot) << text;
}

void KvInviteDlg::slotGetDepartmentUsersSuccess(QString)
{
    loaded(M::CompanyTab);
}

void KvInviteDlg::slotGetDepartmentUsersFailed(QString text)
{
    failed(text, "KvInviteDlg::slotGetDepartmentUsersFailed");
}

void KvInviteDlg::slotGetRelationUsersSuccess(QString)
{
    loaded(M::RelationTab);
}

void KvInviteDlg::slotGetRelationUsersFailed(QString text)
{
    failed(text, "KvInviteDlg::slotGetRelationUsersFailed");
}

void KvInviteDlg::slotGetGroupUserSuccess(QString)
{
    loaded(M::GroupTab);
}

void KvInviteDlg::slotGetGroupUserFailed(QString text)
{
    failed(text, "KvInviteDlg::slotGetGroupUserFailed");
}

void KvInviteDlg::slotGetRealTimeMeetingInfoSuccess(QString)
{
    // Answers that arrive while the dialog is hidden belong to other screens and start no load.
    if (isVisible())
        reloadCurrentTab();
}

void KvInviteDlg::slotGetRealTimeMeetingInfoFailed(QString text)
{
    if (!isVisible())
        return;
    // The list is still loaded when the attendee info fails, so the tab is not left empty.
    reloadCurrentTab();
    KvRequestFailureHandler::Options options = KvRequestFailureHandler::inviteDialog();
    // The directory load just started keeps the busy overlay.
    options.hidesBusy = false;
    KvRequestFailureHandler(*this, m_engine, options).handle(text);
    KV_TRACE(kLogSource, "KvInviteDlg::slotGetRealTimeMeetingInfoFailed") << text;
}

void KvInviteDlg::on_okPushButton_clicked()
{
    if (isBusy())
        return;
    const UserInfo *user = KvSession::instance().currentUser();
    // The plan is null when there is no user or the user has no service plan. The limit check
    // weighs the current attendee count against the model's counter of new invitees.
    const UserServicePlan *plan = user && user->userServicePlan ? &*user->userServicePlan : nullptr;
    const int attendees = int(KvMeetingLists::instance().realTimeAttendees.size());
    if (KvParticipantLimit::blocks(plan, attendees, m_model->counter())) {
        showToast(KvParticipantLimit::reachedText(*plan));
        return;
    }
    const QStringList ids = m_selection.selectedIds();
    // With nothing chosen, nothing is sent and the dialog stays open.
    if (ids.isEmpty())
        return;
    showBusy(tr(kInvitingText));
    // Set before sending, so that only the answer to this request closes the dialog.
    m_inviting = true;
    KvHparticipantsNetwork::instance()->send(KvNetwork::Post, ids, KvConferenceState::instance().currentConferenceId);
}

void KvInviteDlg::slotAddAttendeeSuccess(QString)
{
    // An answer with no invitation pending comes from a meeting start and is ignored here.
    if (!m_inviting)
        return;
    m_inviting = false;
    hideBusy();
    // The choice is forgotten before hiding, and the toast appears after the dialog has gone.
    m_model->clearSelection();
    hide();
    showToast(tr(kSentText));
}

void KvInviteDlg::slotAddAttendeeFailed(QString text)
{
    if (!m_inviting)
        return;
    m_inviting = false;
    // The dialog stays open, and the choice is not cleared here, so OK can be pressed again.
    failed(text, "KvInviteDlg::slotAddAttendeeFailed");
}

void KvInviteDlg::on_cancelPushButton_clicked()
{
    if (isBusy())
        return;
    // Every cancel hides the dialog and forgets the choice, so the next showing starts empty.
    hide();
    m_model->clearSelection();
}

void KvInviteDlg::checkRalationListSelectAllStatus()
{
    // The select-all button's label comes from the model's current state of the relation list.
    m_view->relationSelectButton()->setText(m_model->relationButtonText());
}

void KvInviteDlg::showPage(int)
{
    // No page stack of its own: an expired token only ends the session and says so.
}

void KvInviteDlg::showToast(const QString &text)
{
    // The screen hooks route toasts and the busy overlay to this dialog, with the overlay anchored
    // on it.
    KvToast::showTip(text);
}

void KvInviteDlg::showBusy(const QString &text)
{
    KvProgressIndicatorHUD::instance(this)->showHUD(text);
}

void KvInviteDlg::hideBusy()
{
    KvProgressIndicatorHUD::instance(this)->hideHUD();
}
