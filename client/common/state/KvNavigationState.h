#pragma once

#include <QtGlobal>

// Where the main window is: the working page to return to after the personal or help centre, and
// whether the window opens maximized. Shared by start-up, the main window, the session and conference
// logic and the web bridge. GUI thread only.
class KvNavigationState final
{
    Q_DISABLE_COPY_MOVE(KvNavigationState)

public:
    // Page indices of the main window's page stack.
    enum Page {
        HomePage = 0,
        SignInPage = 1,
        StartMeetingPage = 2,
        JoinMeetingPage = 3,
        MyMeetingsPage = 4,
        AttendeePickerPage = 5,
        PersonalCenterPage = 6,
        HelpCenterPage = 7,
    };

    static KvNavigationState &instance();

    // The working page to go back to; HomePage at start.
    int currentPage = HomePage;
    // Set at start; the main window clears it on screens no wider than 1920 pixels.
    bool startMaximized = true;

    void reset();

private:
    KvNavigationState() = default;
};
