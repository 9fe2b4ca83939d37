/*
 * The application's main window. It builds the tray icon, a stack of pages that are each made on
 * first request, and the title bar's personal button. Sign-in and sign-out work goes to a session
 * controller, and meeting work goes to a conference controller; the constructor makes both and
 * hands each the window itself. Page buttons on the frames lead to slots that choose a page, and
 * these send a user who is not signed in to the sign-in page first. Many slots only pass backend
 * answers and SDK messages on to the controllers. The controllers in turn call the display helpers
 * at the end of this file. The layout depends on the screen scale: either a fixed window with the
 * title bar riding on the current page, or a centred grid.
 */
#include "KvMainWindow.h"

#include "KvAnimationStackedWidget.h"
#include "conference/KvConferenceBookkeeping.h"
#include "conference/KvConferenceController.h"
#include "directory/KvAttendeeSelection.h"
#include "engine/KvEngineCalls.h"
#include "KvHelpCenterFrame.h"
#include "KvInviteDlg.h"
#include "KvInviteFrame.h"
#include "KvJoinMeetingFrame.h"
#include "KvLogHandler.h"
#include "KvLoginFrame.h"
#include "KvMainFrame.h"
#include "engine/KvMeetingAgentNotify.h"
#include "KvMyMeetingsFrame.h"
#include "state/KvNavigationState.h"
#include "KvPersonalCenterFrame.h"
#include "KvPersonalItemForm.h"
#include "KvPersonalToolButtoncustom.h"
#include "KvPopupDialog.h"
#include "KvProgressIndicatorHUD.h"
#include "KvQueryMyMeetingListNetwork.h"
#include "KvScreen.h"
#include "state/KvSession.h"
#include "session/KvSessionCaches.h"
#include "session/KvSessionController.h"
#include "KvTitleBar.h"
#include "KvToast.h"
#include "KvVideoMeetingFrame.h"
#include "config/KvSysConfig.h"
#include "state/KvSettings.h"
#include "web/KvWebAndWindowsKiravoInteractiveHandler.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSystemTrayIcon>

namespace {
constexpr const char *kLogSource = "KvMainWindow";
constexpr const char *kTrayIcon = ":/images/icon.png";
constexpr const char *kExitIcon = ":/images/menu_icon_exit.png";
constexpr const char *kPersonalInfoItem = "PersonalInfo";
constexpr const char *kHelpCenterItem = "HelpCenter";
constexpr const char *kLogOutItem = "LogOut";
// One past the last index, so page indices must run from 0 up to HelpCenterPage without gaps;
// buildPages makes one stack slot for each.
constexpr int kPageCount = KvNavigationState::HelpCenterPage + 1;

// The application's style sheet dresses every push button as a padded blue bar; the title bar's
// minimize and close buttons are pictures and keep the toolkit's look: square, on the bar itself.
void fitTitleBarButtons(KvTitleBar *bar)
{
    // QT_TRANSLATE_NOOP only marks the names for the translation tools under the "KvMainWindow"
    // context; they are translated at run time by QCoreApplication::translate with the same
    // context.
    const struct {
        QPushButton *button;
        const char *name;
    } buttons[] = {
        {bar->minimizeButton(), QT_TRANSLATE_NOOP("KvMainWindow", "Minimize")},
        {bar->closeButton(), QT_TRANSLATE_NOOP("KvMainWindow", "Close")},
    };
    for (const auto &entry : buttons) {
        // The rule is appended to whatever style sheet the button already has, and the object-name
        // selector limits it to that one button.
        const QString selector = QStringLiteral("QPushButton#") + entry.button->objectName();
        entry.button->setStyleSheet(entry.button->styleSheet() + selector
                                    + QStringLiteral("{background:transparent;padding:0px;min-height:0px;"
                                                     "min-width:0px;border-radius:0px;}"));
        const QString name = QCoreApplication::translate("KvMainWindow", entry.name);
        entry.button->setToolTip(name);
        entry.button->setAccessibleName(name);
    }
}

// The JPEG decoder reads little more than each block's average at this fraction, so the small
// picture is cheap to make and as smooth as the large one.
constexpr int kBackgroundFraction = 8;

// The picture's size is read first and, when known, decoded straight at one eighth; a 1920x1080
// picture is read as 240x135. expandedTo keeps each side at least 1. If the size is unknown the
// full picture is decoded, and a failed read gives a null pixmap.
QPixmap decodeBackground()
{
    QImageReader reader(QString::fromLatin1(KvMainWindow::kBackground));
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize((full / kBackgroundFraction).expandedTo(QSize(1, 1)));
    return QPixmap::fromImage(reader.read());
}

KvNavigationState &navigation()
{
    return KvNavigationState::instance();
}

bool webPageConnected()
{
    return KvSession::instance().webPageConnected();
}
} // namespace

// A null engine or caches argument selects the standard one.
KvMainWindow::KvMainWindow(KvEngineCalls *engine, KvSessionCaches *caches, QWidget *parent)
    : KvDialogBase(parent)
    , m_engine(engine ? *engine : KvEngineCalls::standard())
{
    setObjectName(QStringLiteral("KvMainWindow"));
    setWindowTitle(QStringLiteral("KIRAVO"));
    setWindowIcon(QIcon(QString::fromLatin1(kTrayIcon)));
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(0, 0);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setTitleBarButtonsVisible(true, true, false, false, false);
    fitTitleBarButtons(titleBar());

    // The session controller comes first because the conference controller takes it as an
    // argument. Both are children of the window.
    m_session = new KvSessionController(*this, m_engine, caches ? *caches : KvSessionCaches::standard(), this);
    m_conference = new KvConferenceController(*this, m_engine, *m_session, this);
    // The web bridge: its notices replace the silent ones, and a page hides the window or signs out.
    m_web = new KvWebAndWindowsKiravoInteractiveHandler(
        m_engine, *m_session,
        KvWebBridgeOptions::fromConfig(KvSettings::instance().serverAddress, KvSysConfig::webOrigins(),
                                       KvSysConfig::webPort()),
        this);
    KvWebPageNotices::install(m_web);
    connect(m_web, &KvWebAndWindowsKiravoInteractiveHandler::signal_need_logout_kiravo, this,
            &KvMainWindow::slotLogoutKiravo);
    connect(m_web, &KvWebAndWindowsKiravoInteractiveHandler::signal_need_hide_window, this,
            &KvMainWindow::slotWebNeedHideWindow);
    // SDK notices and callbacks arrive from two singletons and are forwarded unchanged to the
    // conference controller by the slots near the end of this file.
    connect(meetingsdkagent::KvMeetingAgentNotify::instance(), &meetingsdkagent::KvMeetingAgentNotify::postNotifyMessageSig,
            this, &KvMainWindow::sdkPostNotifyMessageSlot);
    connect(meetingsdkagent::KvMeetingAgentCallback::instance(),
            &meetingsdkagent::KvMeetingAgentCallback::postSdkCallbackMessageSig, this,
            &KvMainWindow::sdkCallbackMessageSlot);

    // layOutForScreen places m_pageStack, so it must run after buildPages, which creates the
    // stack.
    buildTrayIcon();
    buildPages();
    buildPersonalButton();
    layOutForScreen();

    // The navigation state starts at the home page, which buildPages made current, before the
    // session controller is started.
    navigation().currentPage = KvNavigationState::HomePage;
    m_session->start();
}

KvMainWindow::~KvMainWindow()
{
    // The invite dialog is made without a parent, so Qt's child cleanup never reaches it and it is
    // deleted here; deleting a null pointer does nothing.
    delete m_inviteDlg;
}

void KvMainWindow::buildTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(QIcon(QString::fromLatin1(kTrayIcon)), this);
    m_trayIcon->setToolTip(QStringLiteral("KIRAVO"));
    m_trayMenu = new QMenu(this);
    m_exitAction = m_trayMenu->addAction(QIcon(QString::fromLatin1(kExitIcon)), tr("Exit"));
    connect(m_exitAction, &QAction::triggered, this, &KvMainWindow::slotTrayExit);
    m_trayIcon->setContextMenu(m_trayMenu);
    // Only a double click restores the window, and only while no web page is connected. Other
    // activations do nothing here; Qt shows the context menu itself.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick && !webPageConnected())
            showWindow();
    });
    connect(m_trayIcon, &QSystemTrayIcon::messageClicked, this, &KvMainWindow::showWindow);
    m_trayIcon->setVisible(true);
}

void KvMainWindow::buildPages()
{
    m_pageStack = new KvAnimationStackedWidget(contentsWidget());
    m_pageStack->setObjectName(QStringLiteral("pageStack"));
    // Only the home page is built now; the others wait behind empty placeholders (each page costs
    // its widgets and, once polished, its style sheets). A returning user never sees the sign-in page.
    m_builtPages.fill(nullptr, kPageCount);
    // One empty widget per index, so stack positions match KvNavigationState values before any
    // real page exists.
    for (int index = 0; index < kPageCount; ++index)
        m_pageStack->addWidget(new QWidget(m_pageStack));
    // This replaces the home placeholder with the real frame; setCurrentIndex then shows it.
    page(KvNavigationState::HomePage);
    m_pageStack->setCurrentIndex(KvNavigationState::HomePage);
    // Connected before anything else listens, so listeners already see the real page.
    connect(m_pageStack, &QStackedWidget::currentChanged, this, [this](int index) { page(index); });
}

// Returns the real page for an index and builds it on first request; an index out of range gives
// null. The new page is inserted at the placeholder's index, which pushes the placeholder to index
// + 1 before it is removed and deleted. If the placeholder was on screen, the new page is made
// current before the removal, so the stack never falls back to a neighbouring page.
QWidget *KvMainWindow::page(int index)
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    if (QWidget *built = m_builtPages.at(index))
        return built;
    QWidget *built = createPage(index);
    // The page is cached before the stack changes. setCurrentIndex below emits currentChanged,
    // whose handler calls page(index) again and must find this page rather than build a second
    // one.
    m_builtPages[index] = built;
    QWidget *placeholder = m_pageStack->widget(index);
    const bool shown = m_pageStack->currentWidget() == placeholder;
    m_pageStack->insertWidget(index, built);
    if (shown)
        m_pageStack->setCurrentIndex(index);
    m_pageStack->removeWidget(placeholder);
    delete placeholder;
    return built;
}

// Makes the frame for one index, stores it in its typed member and wires its signals; the stack is
// the parent and owns it. An unknown index gives null.
QWidget *KvMainWindow::createPage(int index)
{
    switch (index) {
    case KvNavigationState::HomePage:
        m_mainFrame = new KvMainFrame(m_pageStack);
        connect(m_mainFrame, &KvMainFrame::videoMeetingClicked, this, &KvMainWindow::videoMeetingClickedSlot);
        connect(m_mainFrame, &KvMainFrame::joinMeetingClicked, this, &KvMainWindow::joinMeetingClickedSlot);
        connect(m_mainFrame, &KvMainFrame::myMeetingsClicked, this, &KvMainWindow::myMeetingsClickedSlot);
        return m_mainFrame;
    case KvNavigationState::SignInPage:
        m_loginFrame = new KvLoginFrame(m_pageStack);
        // The controller's sign-in handling ends with the personal button's update.
        connect(m_loginFrame, &KvLoginFrame::loginSuccessed, this, &KvMainWindow::loginSuccessedSlot);
        connect(m_loginFrame, &KvLoginFrame::loginSuccessed, this, &KvMainWindow::loginSuccessed);
        connect(m_loginFrame, &KvLoginFrame::logoClicked, this, &KvMainWindow::showMainFrame);
        return m_loginFrame;
    case KvNavigationState::StartMeetingPage:
        m_videoMeetingFrame = new KvVideoMeetingFrame(*m_conference, m_engine, m_pageStack);
        m_videoMeetingFrame->setPageStack(m_pageStack);
        // m_inviteFrame is still null if the picker has not been built yet. The picker's case
        // calls setInviteFrame again when it is built, so the start page receives it either way.
        m_videoMeetingFrame->setInviteFrame(m_inviteFrame);
        connect(m_videoMeetingFrame, &KvVideoMeetingFrame::logoClicked, this, &KvMainWindow::showMainFrame);
        connect(m_videoMeetingFrame, &KvVideoMeetingFrame::joinMeetingClicked, this,
                &KvMainWindow::joinMeetingClickedSlot);
        connect(m_videoMeetingFrame, &KvVideoMeetingFrame::myMeetingsClicked, this,
                &KvMainWindow::myMeetingsClickedSlot);
        connect(m_videoMeetingFrame, &KvVideoMeetingFrame::addClicked, this, &KvMainWindow::inviteDlgShowSlot);
        connect(m_videoMeetingFrame, &KvVideoMeetingFrame::deleteClicked, this, &KvMainWindow::inviteDlgShowSlot);
        return m_videoMeetingFrame;
    case KvNavigationState::JoinMeetingPage:
        m_joinMeetingFrame = new KvJoinMeetingFrame(*m_conference, m_engine, m_pageStack);
        m_joinMeetingFrame->setPageStack(m_pageStack);
        connect(m_joinMeetingFrame, &KvJoinMeetingFrame::logoClicked, this, &KvMainWindow::showMainFrame);
        connect(m_joinMeetingFrame, &KvJoinMeetingFrame::videoMeetingClicked, this,
                &KvMainWindow::videoMeetingClickedSlot);
        connect(m_joinMeetingFrame, &KvJoinMeetingFrame::myMeetingsClicked, this,
                &KvMainWindow::myMeetingsClickedSlot);
        return m_joinMeetingFrame;
    case KvNavigationState::MyMeetingsPage:
        m_myMeetingsFrame = new KvMyMeetingsFrame(*m_conference, m_engine, m_pageStack);
        m_myMeetingsFrame->setPageStack(m_pageStack);
        connect(m_myMeetingsFrame, &KvMyMeetingsFrame::logoClicked, this, &KvMainWindow::showMainFrame);
        connect(m_myMeetingsFrame, &KvMyMeetingsFrame::videoMeetingClicked, this,
                &KvMainWindow::videoMeetingClickedSlot);
        connect(m_myMeetingsFrame, &KvMyMeetingsFrame::joinMeetingClicked, this,
                &KvMainWindow::joinMeetingClickedSlot);
        return m_myMeetingsFrame;
    case KvNavigationState::AttendeePickerPage: {
        // The picker chooses for the start page and returns to it.
        KvVideoMeetingFrame *startPage = videoMeetingFrame();
        m_inviteFrame = new KvInviteFrame(m_pageStack);
        m_inviteFrame->setPageStack(m_pageStack);
        startPage->setInviteFrame(m_inviteFrame);
        connect(m_inviteFrame, &KvInviteFrame::signal_returnClicked, this, &KvMainWindow::inviteDlgCloseSlot);
        connect(m_inviteFrame, &KvInviteFrame::cancelPushButton_clicked, this, &KvMainWindow::inviteDlgCloseSlot);
        connect(m_inviteFrame, &KvInviteFrame::signal_okPushButton_clicked, this, &KvMainWindow::inviteDlgCloseSlot);
        // Qt runs a signal's slots in connection order: the window first returns to the start
        // page, and then that page refreshes its attendee list.
        connect(m_inviteFrame, &KvInviteFrame::signal_okPushButton_clicked, startPage,
                &KvVideoMeetingFrame::updateMeetingUserListSlot);
        return m_inviteFrame;
    }
    case KvNavigationState::PersonalCenterPage:
        m_personalCenterFrame = new KvPersonalCenterFrame(m_pageStack);
        m_personalCenterFrame->setPageStack(m_pageStack);
        connect(m_personalCenterFrame, &KvPersonalCenterFrame::exitPage, this, &KvMainWindow::slotExitPersonalCenter);
        connect(m_personalCenterFrame, &KvPersonalCenterFrame::enterPage, this,
                &KvMainWindow::slotEnterPersonalCenter);
        return m_personalCenterFrame;
    case KvNavigationState::HelpCenterPage:
        m_helpCenterFrame = new KvHelpCenterFrame(m_pageStack);
        connect(m_helpCenterFrame, &KvHelpCenterFrame::exitPage, this, &KvMainWindow::slotExitHelpCenter);
        connect(m_helpCenterFrame, &KvHelpCenterFrame::enterPage, this, &KvMainWindow::slotEnterHelpCenter);
        return m_helpCenterFrame;
    default:
        return nullptr;
    }
}

// These typed getters build their page on first use; the static_cast relies on createPage having
// made that frame type for that index.
KvLoginFrame *KvMainWindow::loginFrame()
{
    return static_cast<KvLoginFrame *>(page(KvNavigationState::SignInPage));
}

KvVideoMeetingFrame *KvMainWindow::videoMeetingFrame()
{
    return static_cast<KvVideoMeetingFrame *>(page(KvNavigationState::StartMeetingPage));
}

KvJoinMeetingFrame *KvMainWindow::joinMeetingFrame()
{
    return static_cast<KvJoinMeetingFrame *>(page(KvNavigationState::JoinMeetingPage));
}

KvMyMeetingsFrame *KvMainWindow::myMeetingsFrame()
{
    return static_cast<KvMyMeetingsFrame *>(page(KvNavigationState::MyMeetingsPage));
}

KvInviteFrame *KvMainWindow::inviteFrame()
{
    return static_cast<KvInviteFrame *>(page(KvNavigationState::AttendeePickerPage));
}

KvPersonalCenterFrame *KvMainWindow::personalCenterFrame()
{
    return static_cast<KvPersonalCenterFrame *>(page(KvNavigationState::PersonalCenterPage));
}

KvHelpCenterFrame *KvMainWindow::helpCenterFrame()
{
    return static_cast<KvHelpCenterFrame *>(page(KvNavigationState::HelpCenterPage));
}

void KvMainWindow::buildPersonalButton()
{
    // The personal button's parent is the title bar. Each action text is marked with QT_TR_NOOP
    // and translated by tr() when the action is made, so it uses this class's translation context.
    m_personalButton = new KvPersonalToolButtoncustom(titleBar());
    const struct {
        const char *text;
        void (KvMainWindow::*slot)();
    } actions[] = {
        {QT_TR_NOOP("PersonalInfo"), &KvMainWindow::slotPersonalInfo},
        {QT_TR_NOOP("HelpCenter"), &KvMainWindow::slotHelpCenter},
        {QT_TR_NOOP("LogOut"), &KvMainWindow::slotExitLogin},
        {QT_TR_NOOP("Login"), &KvMainWindow::slotLogin},
    };
    for (const auto &entry : actions) {
        auto *action = new QAction(tr(entry.text), m_personalButton);
        connect(action, &QAction::triggered, this, entry.slot);
        m_personalButton->addAction(action);
    }
    // The button starts in the signed-out state; the session controller changes it through
    // setPersonalButtonText and setPersonalButtonIcon.
    m_personalButton->setDisplayName(tr("Not Log In"));
    m_personalButton->setIconPath(QString::fromLatin1(KvSessionController::kNoUserIcon));
    connect(m_personalButton, &QToolButton::clicked, this, &KvMainWindow::slotPersonalButtonClick);
    addTitleBarWidget(m_personalButton);
}

void KvMainWindow::layOutForScreen()
{
    // At a scale of 1.0 or less the window gets a fixed scaled size, the stack fills it, and
    // startMaximized is cleared. Above 1.0 a grid centres the stack with stretches of 260:1400:260
    // across and 40:900:40 down, so the page gets about 1400/1920 of the width and 900/980 of the
    // height.
    const double scale = screenScale();
    if (scale <= 1.0) {
        navigation().startMaximized = false;
        const QSize size = scaledSize(kNormalWidth, kNormalHeight);
        setFixedSize(size);
        m_pageStack->setGeometry(QRect(QPoint(0, 0), size));
        // This is connected after the lazy-page handler from buildPages, so currentWidget() is
        // already the real page when the title bar moves onto it.
        connect(m_pageStack, &QStackedWidget::currentChanged, this, &KvMainWindow::resetTitleGeometry);
        resetTitleGeometry(m_pageStack->currentIndex());
        return;
    }
    // Maximized on a large screen: the title bar neither drags nor restores the window.
    titleBar()->installEventFilter(this);
    auto *grid = new QGridLayout(contentsWidget());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(m_pageStack, 1, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    grid->setRowStretch(0, 40);
    grid->setRowStretch(1, 900);
    grid->setRowStretch(2, 40);
    grid->setColumnStretch(0, 260);
    grid->setColumnStretch(1, 1400);
    grid->setColumnStretch(2, 260);
}

// This filter is installed only in the large-screen branch. Returning true swallows presses,
// double clicks and moves on the title bar; all other events go to the base filter.
bool KvMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        default:
            break;
        }
    }
    return KvDialogBase::eventFilter(watched, event);
}

// The index argument is ignored; the current widget is read instead. Changing a widget's parent
// makes it invisible, so show() is needed, and raise() puts the bar above the page's own children.
// The bar takes the scaled normal width and keeps its height.
void KvMainWindow::resetTitleGeometry(int index)
{
    Q_UNUSED(index)
    QWidget *page = m_pageStack->currentWidget();
    if (!page)
        return;
    KvTitleBar *bar = titleBar();
    // The bar travels with the visible page; dragging it moves the whole window.
    bar->setParent(page, Qt::SubWindow);
    bar->show();
    bar->raise();
    bar->setMoveTarget(this);
    bar->setDoubleClickDisabled(true);
    bar->setGeometry(0, 0, scaled(kNormalWidth), bar->height());
    KV_TRACE(kLogSource, "KvMainWindow::resetTitleGeometry") << "titleBar" << bar->parentWidget() << this;
}

void KvMainWindow::updateUI()
{
}

// The background is repainted only when leaving the home page. A signed-out user is sent to the
// sign-in page instead of the requested one.
void KvMainWindow::openWorkingPage(int page)
{
    if (navigation().currentPage == KvNavigationState::HomePage)
        setDefaultBackground();
    openPage(KvSession::instance().signedIn() ? page : int(KvNavigationState::SignInPage));
}

void KvMainWindow::videoMeetingClickedSlot()
{
    openWorkingPage(KvNavigationState::StartMeetingPage);
}

void KvMainWindow::joinMeetingClickedSlot()
{
    openWorkingPage(KvNavigationState::JoinMeetingPage);
}

void KvMainWindow::myMeetingsClickedSlot()
{
    if (navigation().currentPage == KvNavigationState::HomePage)
        setDefaultBackground();
    if (!KvSession::instance().signedIn()) {
        openPage(KvNavigationState::SignInPage);
        return;
    }
    myMeetingsFrame(); // the page that takes the list's answer
    // The request goes out before the page opens. The busy overlay started below is also removed
    // by hideEvent if the window is hidden.
    KvQueryMyMeetingListNetwork::instance()->send(KvNetwork::Post, 1, 1000);
    openPage(KvNavigationState::MyMeetingsPage);
    if (!webPageConnected())
        showBusy(tr("Loading..."));
}

void KvMainWindow::inviteDlgShowSlot()
{
    openPage(KvNavigationState::AttendeePickerPage);
}

void KvMainWindow::inviteDlgCloseSlot()
{
    openPage(KvNavigationState::StartMeetingPage);
}

void KvMainWindow::slotLogin()
{
    // A user who is already signed in stays on the current page.
    if (KvSession::instance().signedIn())
        return;
    openPage(KvNavigationState::SignInPage);
}

void KvMainWindow::showMainFrame()
{
    showPage(KvNavigationState::HomePage);
}

void KvMainWindow::slotPersonalInfo()
{
    showPage(KvNavigationState::PersonalCenterPage);
    personalCenterFrame()->setFocus();
}

void KvMainWindow::slotHelpCenter()
{
    showPage(KvNavigationState::HelpCenterPage);
}

// Returns to the page recorded in the navigation state, which showPage itself does not change; the
// help centre's exit below works the same way.
void KvMainWindow::slotExitPersonalCenter()
{
    showPage(navigation().currentPage);
}

void KvMainWindow::slotEnterPersonalCenter()
{
}

void KvMainWindow::slotExitHelpCenter()
{
    showPage(navigation().currentPage);
}

void KvMainWindow::slotEnterHelpCenter()
{
}

void KvMainWindow::slotWebNeedHideWindow()
{
    hide();
}

// startMaximized is false whenever layOutForScreen took the fixed-size branch.
void KvMainWindow::showWindow()
{
    if (navigation().startMaximized)
        showMaximized();
    else
        showNormal();
}

void KvMainWindow::slotPersonalButtonClick()
{
    // Before signing in there is nothing personal to offer: the button signs in.
    if (!KvSession::instance().signedIn()) {
        slotLogin();
        return;
    }
    // exec() blocks until an item is picked or the popup is closed. chosen is captured by
    // reference and holds the picked item's id; if the popup closes another way, it stays empty
    // and nothing happens.
    KvPopupDialog popup(this);
    auto *form = new KvPersonalItemForm;
    form->addItem(QString::fromLatin1(kPersonalInfoItem), tr("PersonalInfo"));
    form->addItem(QString::fromLatin1(kHelpCenterItem), tr("HelpCenter"));
    form->addSeparator();
    form->addItem(QString::fromLatin1(kLogOutItem), tr("LogOut"));
    QString chosen;
    connect(form, &KvPersonalItemForm::itemClicked, &popup, [&popup, &chosen](const QString &id) {
        chosen = id;
        popup.accept();
    });
    popup.setContentWidget(form);
    popup.showNextTo(this, m_personalButton);
    popup.exec();
    // Acted on once the popup is gone, so a sign-out's busy overlay is not covered by it.
    if (chosen == QLatin1String(kPersonalInfoItem))
        slotPersonalInfo();
    else if (chosen == QLatin1String(kHelpCenterItem))
        slotHelpCenter();
    else if (chosen == QLatin1String(kLogOutItem))
        slotExitLogin();
}

// Leaving through the tray menu is left entirely to the session controller.
void KvMainWindow::slotTrayExit()
{
    m_session->requestExit();
}

// The close event is always ignored, so the window never closes itself. After a Yes, which is not
// the default answer, the session controller decides what happens next.
void KvMainWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, tr("Close application"), tr("Do you want to close the application ?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        m_session->confirmClose();
}

// The base class paints first, and the picture is then stretched over the whole window. Smooth
// scaling matters because the picture was decoded at one eighth of its size.
void KvMainWindow::paintEvent(QPaintEvent *event)
{
    KvDialogBase::paintEvent(event);
    if (!m_backgroundDecoded) {
        // Once, even when the picture cannot be read: no paint should go back to the resource.
        m_background = decodeBackground();
        m_backgroundDecoded = true;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_background);
}

// Any busy overlay is hidden together with the window.
void KvMainWindow::hideEvent(QHideEvent *event)
{
    hideBusy();
    KvDialogBase::hideEvent(event);
}

// ---- forwarded to the controllers ----

void KvMainWindow::loginSuccessedSlot()
{
    // The frame's loginSuccessed also reaches the window's own loginSuccessed signal through the
    // second connection in createPage.
    m_session->loginSuccessedSlot();
}

void KvMainWindow::slotLogoutKiravoSuccess(QString strSuccessResponse)
{
    m_session->slotLogoutKiravoSuccess(strSuccessResponse);
}

void KvMainWindow::slotLogoutKiravoFailed(QString strFailedResponse)
{
    m_session->slotLogoutKiravoFailed(strFailedResponse);
}

void KvMainWindow::slotNotifyKiravoSuccess(QString strSuccessResponse)
{
    m_session->slotNotifyKiravoSuccess(strSuccessResponse);
}

void KvMainWindow::slotNotifyKiravoFailed(QString strFailedResponse)
{
    m_session->slotNotifyKiravoFailed(strFailedResponse);
}

// The conference's backend bookkeeping answers under the window's slot names.
void KvMainWindow::slotUpdateMeetingTimeSuccess(QString text) { m_conference->bookkeeping()->slotUpdateMeetingTimeSuccess(text); }
void KvMainWindow::slotUpdateMeetingTimeFailed(QString text) { m_conference->bookkeeping()->slotUpdateMeetingTimeFailed(text); }
void KvMainWindow::slotConferenceSaveSuccess(QString text) { m_conference->bookkeeping()->slotConferenceSaveSuccess(text); }
void KvMainWindow::slotConferenceSaveFailed(QString text) { m_conference->bookkeeping()->slotConferenceSaveFailed(text); }
void KvMainWindow::slotAddAttendeeSuccess(QString text) { m_conference->bookkeeping()->slotAddAttendeeSuccess(text); }
void KvMainWindow::slotAddAttendeeFailed(QString text) { m_conference->bookkeeping()->slotAddAttendeeFailed(text); }
void KvMainWindow::slotSendMeetingTipSuccess(QString text) { m_conference->bookkeeping()->slotSendMeetingTipSuccess(text); }
void KvMainWindow::slotSendMeetingTipFailed(QString text) { m_conference->bookkeeping()->slotSendMeetingTipFailed(text); }
void KvMainWindow::slotConferenceFinishSuccess(QString text) { m_conference->bookkeeping()->slotConferenceFinishSuccess(text); }
void KvMainWindow::slotConferenceFinishFailed(QString text) { m_conference->bookkeeping()->slotConferenceFinishFailed(text); }
// This goes to the conference controller itself, not to its bookkeeping.
void KvMainWindow::runFirstPendingTask() { m_conference->runFirstPendingTask(); }

void KvMainWindow::slotCheckAccessTokenSuccess(QString strSuccessResponse)
{
    m_session->slotCheckAccessTokenSuccess(strSuccessResponse);
}

void KvMainWindow::slotCheckAccessTokenFailed(QString strFailedResponse)
{
    m_session->slotCheckAccessTokenFailed(strFailedResponse);
}

void KvMainWindow::slotGetServicePlanSuccess(QString strSuccessResponse)
{
    m_session->slotGetServicePlanSuccess(strSuccessResponse);
}

void KvMainWindow::slotGetServicePlanFailed(QString strFailedResponse)
{
    m_session->slotGetServicePlanFailed(strFailedResponse);
}

void KvMainWindow::slotLogoutKiravo()
{
    m_session->slotLogoutKiravo();
}

void KvMainWindow::slotUpdateMeetingTime()
{
    m_conference->bookkeeping()->slotUpdateMeetingTime();
}

void KvMainWindow::slotExitLogin()
{
    m_session->slotExitLogin();
}

void KvMainWindow::sdkPostNotifyMessageSlot(int eMsg, uint wParam, KvMessageParam lParam)
{
    m_conference->sdkPostNotifyMessageSlot(eMsg, wParam, lParam);
}

void KvMainWindow::sdkCallbackMessageSlot(int eMsg, uint wParam, KvMessageParam lParam)
{
    m_conference->sdkCallbackMessageSlot(eMsg, wParam, lParam);
}

// ---- what the controllers show ----

void KvMainWindow::showPage(int index)
{
    // Only the visible index changes; a page not yet built is made by the currentChanged handler
    // from buildPages.
    m_pageStack->setCurrentIndex(index);
}

void KvMainWindow::showToast(const QString &text)
{
    KvToast::showTip(text);
}

// The overlay belongs to this window; showInviteDialog uses a separate one on the invite dialog.
void KvMainWindow::showBusy(const QString &text)
{
    KvProgressIndicatorHUD::instance(this)->showHUD(text);
}

void KvMainWindow::hideBusy()
{
    KvProgressIndicatorHUD::instance(this)->hideHUD();
}

void KvMainWindow::minimizeWindow()
{
    showMinimized();
}

void KvMainWindow::setDefaultBackground()
{
    // Nothing but the background picture is ever drawn behind the pages (paintEvent).
    update();
}

void KvMainWindow::setPersonalButtonText(const QString &text)
{
    m_personalButton->setDisplayName(text);
}

void KvMainWindow::setPersonalButtonIcon(const QString &path)
{
    m_personalButton->setIconPath(path);
}

void KvMainWindow::resetCentrePages()
{
    // A centre not built yet starts on its first tab anyway.
    if (m_personalCenterFrame)
        m_personalCenterFrame->resetPages();
    if (m_helpCenterFrame)
        m_helpCenterFrame->resetPages();
}

void KvMainWindow::clearAttendeeSelection()
{
    KvAttendeeSelection::shared().clear();
    // The start page refreshes its list only if it has been built; this call never builds it.
    if (m_videoMeetingFrame)
        m_videoMeetingFrame->updateMeetingUserListSlot();
}

QStringList KvMainWindow::chosenAttendeeIds() const
{
    // A static call, so no picker page is built to answer it.
    return KvInviteFrame::chosenAttendeeIds();
}

void KvMainWindow::showInviteDialog()
{
    // Made on first use: most runs never invite during a meeting, and its directory view would only
    // lengthen the start.
    if (!m_inviteDlg)
        m_inviteDlg = new KvInviteDlg;
    // The dialog asks who is in the meeting when shown, then loads the directory; busy until then.
    m_inviteDlg->resetAndShow();
    m_inviteDlg->raise();
    // The overlay is attached to the invite dialog, not to the main window.
    KvProgressIndicatorHUD::instance(m_inviteDlg)->showHUD(tr("Loading..."));
}

void KvMainWindow::exitProcess(int status)
{
    // An exit handler, when one is set, receives the status instead of Qt's event loop.
    if (m_exitHandler)
        m_exitHandler(status);
    else
        QCoreApplication::exit(status);
}
