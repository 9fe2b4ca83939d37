/*
 * Builds the attendee picker page: a directory model over the shared attendee selection and
 * directory lists, drawn by a directory view under a logo, a title and a back button. Showing the
 * page picks the first tab from the user's certification and sends the matching directory request.
 * That request's success slot rebuilds the tab it belongs to and hides the busy overlay, while
 * failures go to the request failure handler. OK, Cancel and Back do nothing while the overlay is
 * up. OK confirms the model's changes, the other two revert them, and each then emits its
 * navigation signal.
 */
#include "KvInviteFrame.h"

#include "KvLogHandler.h"
#include "KvDirectoryView.h"
#include "KvGetDepartmentUsersNetwork.h"
#include "KvGetMeetingGroupUserNetwork.h"
#include "KvGetRelationUsersNetwork.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSVGLabel.h"
#include "KvScreen.h"
#include "KvToast.h"
#include "directory/KvAttendeeSelection.h"
#include "directory/KvDirectoryModel.h"
#include "engine/KvEngineCalls.h"
#include "state/KvDirectoryLists.h"
#include "state/KvSession.h"
#include "view/KvRequestFailureHandler.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {
constexpr const char *kLogSource = "KvInviteFrame";
using M = KvDirectoryModel;

constexpr int kLogoWidth = 214;
constexpr int kLogoHeight = 65;
constexpr int kTitleFontSize = 24;
constexpr int kPageSize = 1000;
constexpr const char *kDataType = "1";
constexpr const char *kStyle = "QFrame#KvInviteFrame{border-image:url(:/images/frame_bk3.png);}";
constexpr const char *kReturnStyle = "background-color:transparent;color:rgba(153,153,153,1);";
constexpr const char *kReturnImage = ":/images/fanhui.svg";

// Group rows use the same unchecked background as person rows.
KvDirectoryView::Look pickerLook()
{
    KvDirectoryView::Look look;
    look.arrowDown = QStringLiteral(":/images/tree_item_down.png");
    look.arrowRight = QStringLiteral(":/images/tree_item_right.png");
    look.checkedBackground = QStringLiteral("rgba(201,223,252,0.4)");
    look.uncheckedBackground = QStringLiteral("rgba(245,245,245,0.1)");
    look.groupUncheckedBackground = look.uncheckedBackground;
    look.border = QStringLiteral("rgba(245,245,245,0.1)");
    look.nameColor = QStringLiteral("rgba(229,229,229,1)");
    look.headerFontSize = 24;
    look.searchImage = QStringLiteral(":/images/search.png");
    return look;
}

// A null current user counts as not personal, so the company tab stays visible and is the first
// one shown.
bool isPersonalUser()
{
    const UserInfo *user = KvSession::instance().currentUser();
    return user && user->certification == QLatin1String(UserInfo::kCertificationPersonal);
}
} // namespace

// A null engine falls back to KvEngineCalls::standard(). Only a reference is kept, so an engine
// passed in must outlive the frame.
KvInviteFrame::KvInviteFrame(QWidget *parent, KvEngineCalls *engine)
    : KvFrameBase(parent)
    , m_engine(engine ? *engine : KvEngineCalls::standard())
{
    setObjectName(QStringLiteral("KvInviteFrame"));
    setStyleSheet(QString::fromLatin1(kStyle));
    m_model = new KvDirectoryModel(M::Screen::Picker, KvAttendeeSelection::shared(), KvDirectoryLists::instance(), this);
    m_view = new KvDirectoryView(*m_model, pickerLook(), this);

    auto *logo = new KvSVGLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setSvg(QStringLiteral(":/images/logo.svg"));
    logo->setFixedSize(scaledSize(kLogoWidth, kLogoHeight));
    auto *title = new QLabel(tr(kTitleText), this);
    title->setObjectName(QStringLiteral("inniteTipsLabel"));
    QFont titleFont(QStringLiteral("Microsoft YaHei"));
    titleFont.setPixelSize(scaled(kTitleFontSize));
    title->setFont(titleFont);
    m_return = new QPushButton(this);
    m_return->setObjectName(QStringLiteral("returnPushButton"));
    m_return->setIcon(QIcon(QString::fromLatin1(kReturnImage)));
    m_return->setStyleSheet(QString::fromLatin1(kReturnStyle));
    m_return->setToolTip(tr("Back"));
    m_return->setAccessibleName(tr("Back"));

    // Row 0 holds the logo, row 1 the back button and the centred title, and row 2 the directory
    // view across three columns. Row 2 and column 1 take all spare space.
    auto *layout = new QGridLayout(this);
    layout->addWidget(logo, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_return, 1, 0, Qt::AlignLeft);
    layout->addWidget(title, 1, 1, Qt::AlignCenter);
    layout->addWidget(m_view, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);

    connect(m_view->okButton(), &QPushButton::clicked, this, &KvInviteFrame::on_okPushButton_clicked);
    connect(m_view->cancelButton(), &QPushButton::clicked, this, &KvInviteFrame::on_cancelPushButton_clicked);
    connect(m_return, &QPushButton::clicked, this, &KvInviteFrame::on_returnPushButton_clicked);
    // A reload asked for by the view goes through reloadCurrentTab, so the request is chosen from
    // the model's current tab.
    connect(m_view, &KvDirectoryView::loadRequested, this, &KvInviteFrame::reloadCurrentTab);

    // The connections are made on process-wide request instances rather than on objects owned by
    // this frame. A success slot therefore cannot tell which page sent the request, and it simply
    // rebuilds its own tab.
    auto *departments = KvGetDepartmentUsersNetwork::instance();
    connect(departments, &KvNetwork::requstSuccessSig, this, &KvInviteFrame::slotGetDepartmentUsersSuccess);
    connect(departments, &KvNetwork::requstFailedSig, this, &KvInviteFrame::slotGetDepartmentUsersFailed);
    auto *relations = KvGetRelationUsersNetwork::instance();
    connect(relations, &KvNetwork::requstSuccessSig, this, &KvInviteFrame::slotGetRelationUsersSuccess);
    connect(relations, &KvNetwork::requstFailedSig, this, &KvInviteFrame::slotGetRelationUsersFailed);
    auto *groups = KvGetMeetingGroupUserNetwork::instance();
    connect(groups, &KvNetwork::requstSuccessSig, this, &KvInviteFrame::slotGetGroupUserSuccess);
    connect(groups, &KvNetwork::requstFailedSig, this, &KvInviteFrame::slotGetGroupUserFailed);
}

KvInviteFrame::~KvInviteFrame() = default;

void KvInviteFrame::clearViews()
{
    m_model->clearViews();
}

QStringList KvInviteFrame::chosenAttendeeIds()
{
    return KvAttendeeSelection::shared().chosenIds();
}

// The overlay is looked up through this page's window; while it is shown, the three buttons are
// ignored.
bool KvInviteFrame::isBusy() const
{
    return KvProgressIndicatorHUD::instance(window())->isShown();
}

void KvInviteFrame::showEvent(QShowEvent *event)
{
    KvFrameBase::showEvent(event);
    // Personal users get no company tab and start on the relation tab; all others start on the
    // company tab.
    const bool personal = isPersonalUser();
    m_view->setCompanyTabVisible(!personal);
    m_view->showTab(personal ? M::RelationTab : M::CompanyTab);
    // The tab is chosen before the reload because reloadCurrentTab reads the model's current tab
    // to pick the request. The chips are then rebuilt, and the search box is emptied last.
    reloadCurrentTab();
    m_model->rebuildChips();
    m_view->clearSearch();
}

void KvInviteFrame::reloadCurrentTab()
{
    // The overlay raised here is hidden by loaded() when a success answer arrives.
    showBusy(tr(kLoadingText));
    const QString dataType = QString::fromLatin1(kDataType);
    // Each request asks for page 1 with up to kPageSize (1000) entries and an empty last argument.
    // For example, a personal user on the company tab falls through to the relation request, so
    // the answer arrives in slotGetRelationUsersSuccess and rebuilds the relation tab. Any tab
    // value not listed also takes the relation request.
    switch (m_model->currentTab()) {
    case M::GroupTab:
        KvGetMeetingGroupUserNetwork::instance()->send(KvNetwork::Post, 1, kPageSize, dataType, QString());
        break;
    case M::CompanyTab:
        if (!isPersonalUser()) {
            KvGetDepartmentUsersNetwork::instance()->send(KvNetwork::Post, 1, kPageSize, dataType, QString());
            break;
        }
        Q_FALLTHROUGH();
    default:
        KvGetRelationUsersNetwork::instance()->send(KvNetwork::Post, 1, kPageSize, dataType, QString());
        break;
    }
}

// The tab rebuilt is the one whose request answered, which need not be the tab on screen.
void KvInviteFrame::loaded(int tab)
{
    m_view->rebuild(tab);
    hideBusy();
}

void KvInviteFrame::failed(const QString &text, const char *slot)
{
    KvRequestFailureHandler(*this, m_engine, KvRequestFailureHandler::meetingScreens()).handle(text);
    KV_TRACE(kLogSource, slot) << text;
}

void KvInviteFrame::slotGetDepartmentUsersSuccess(QString)
{
    loaded(M::CompanyTab);
}

void KvInviteFrame::slotGetDepartmentUsersFailed(QString text)
{
    failed(text, "KvInviteFrame::slotGetDepartmentUsersFailed");
}

void KvInviteFrame::slotGetRelationUsersSuccess(QString)
{
    loaded(M::RelationTab);
}

void KvInviteFrame::slotGetRelationUsersFailed(QString text)
{
    failed(text, "KvInviteFrame::slotGetRelationUsersFailed");
}

void KvInviteFrame::slotGetGroupUserSuccess(QString)
{
    loaded(M::GroupTab);
}

void KvInviteFrame::slotGetGroupUserFailed(QString text)
{
    failed(text, "KvInviteFrame::slotGetGroupUserFailed");
}

// The overlay is raised with the add-attendee tag and left up, so OK, Cancel and Back stay blocked
// until another page hides it. confirm() runs before the signal, so a receiver reading
// chosenAttendeeIds() already sees the confirmed choice.
void KvInviteFrame::on_okPushButton_clicked()
{
    if (isBusy())
        return;
    KvProgressIndicatorHUD::instance(window())->showHUD(tr(kLoadingText), QString::fromLatin1(kAddAttendeeTag));
    m_model->confirm();
    emit signal_okPushButton_clicked();
}

void KvInviteFrame::on_cancelPushButton_clicked()
{
    if (isBusy())
        return;
    // The revert happens before the signal, so a receiver sees the shared selection without this
    // visit's unconfirmed changes.
    m_model->revert();
    emit cancelPushButton_clicked();
}

void KvInviteFrame::on_returnPushButton_clicked()
{
    if (isBusy())
        return;
    m_model->revert();
    emit signal_returnClicked();
}

// Without a page stack, page changes asked for through KvScreenView are dropped.
void KvInviteFrame::showPage(int index)
{
    if (m_pageStack)
        m_pageStack->setCurrentIndex(index);
}

void KvInviteFrame::showToast(const QString &text)
{
    KvToast::showTip(text);
}

void KvInviteFrame::showBusy(const QString &text)
{
    KvProgressIndicatorHUD::instance(window())->showHUD(text);
}

void KvInviteFrame::hideBusy()
{
    KvProgressIndicatorHUD::instance(window())->hideHUD();
}
