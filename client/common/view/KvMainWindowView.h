#pragma once

#include "view/KvScreenView.h"

#include <QString>
#include <QStringList>

// What the session and conference controllers need of the screen: a screen's pages, toasts and busy
// overlay, and the window itself. The main window implements it; tests implement it with a recorder.
// Every call is made on the user-interface thread.
class KvMainWindowView : public KvScreenView
{
public:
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
    // The user ids of the attendees chosen for the meeting being started (selected and confirmed).
    virtual QStringList chosenAttendeeIds() const = 0;
    // Empties and shows the in-meeting invite dialog.
    virtual void showInviteDialog() = 0;
    // Ends the process with this status at once.
    virtual void exitProcess(int status) = 0;
};
