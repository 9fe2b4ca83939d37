#pragma once

#include <QString>

// What the session and conference controllers need of the screen. The main window implements it;
// tests implement it with a recorder. Every call is made on the user-interface thread.
class KvMainWindowView
{
public:
    virtual ~KvMainWindowView() = default;

    // Brings the page with this index (KvNavigationState::Page) to the front.
    virtual void showPage(int index) = 0;
    // A message bubble with no parent.
    virtual void showToast(const QString &text) = 0;
    // The one busy overlay, anchored to the main window.
    virtual void showBusy(const QString &text) = 0;
    virtual void hideBusy() = 0;
    virtual void minimizeWindow() = 0;
    // Shows the window maximized or normal, as the start-maximized flag says.
    virtual void showWindow() = 0;
    // The window's own background picture.
    virtual void setDefaultBackground() = 0;
    virtual void setPersonalButtonText(const QString &text) = 0;
    virtual void setPersonalButtonIcon(const QString &path) = 0;
    // The personal and help centres start again on their first tab at the next visit.
    virtual void resetCentrePages() = 0;
    // Forgets the chosen attendees and redraws the start page's attendee list.
    virtual void clearAttendeeSelection() = 0;
    // Ends the process with this status at once.
    virtual void exitProcess(int status) = 0;
};
