/*
 * Links the join-link controller to the application and the main window. Start arguments and the
 * window's sign-in signal reach the controller, and the controller's requests to raise the window,
 * open sign-in or open the join page are carried out through the window's own slots.
 */
#include "KvJoinLinkScreen.h"

#include "KvApplication.h"
#include "KvJoinMeetingFrame.h"
#include "KvMainWindow.h"
#include "web/KvJoinLinkController.h"

#include <QLineEdit>

KvJoinLinkScreen::KvJoinLinkScreen(KvApplication &application, KvMainWindow &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_controller(new KvJoinLinkController(*this, this))
{
    connect(&application, &KvApplication::argumentReceived, m_controller, &KvJoinLinkController::receive);
    // After the window's own handling, which marks the user signed in and shows the home page.
    connect(&window, &KvMainWindow::loginSuccessed, m_controller, &KvJoinLinkController::signedIn);
}

KvJoinLinkScreen::~KvJoinLinkScreen() = default;

void KvJoinLinkScreen::raiseWindow()
{
    m_window.showWindow();
    m_window.raise();
    m_window.activateWindow();
}

void KvJoinLinkScreen::openSignInPage()
{
    m_window.slotLogin();
}

void KvJoinLinkScreen::openJoinPage(const QString &conferenceId, const QString &password)
{
    // The join page is opened first and then filled. setText does not emit textEdited, so the
    // invitation handling tied to the ID field does not run on these values.
    m_window.joinMeetingClickedSlot();
    KvJoinMeetingFrame *page = m_window.joinMeetingFrame();
    page->meetingIdEdit()->setText(conferenceId);
    page->passwordEdit()->setText(password);
}
