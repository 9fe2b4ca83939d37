#pragma once

#include <QString>

// What the join-link controller needs of the screen. The main window implements it; tests record.
// User-interface thread only.
class KvJoinLinkView
{
public:
    virtual ~KvJoinLinkView() = default;

    // Brings the window to the front, restored when it was minimized.
    virtual void raiseWindow() = 0;
    // Asks the user to sign in first.
    virtual void openSignInPage() = 0;
    // Shows the join page with both fields holding these values; nothing is joined.
    virtual void openJoinPage(const QString &conferenceId, const QString &password) = 0;
};
