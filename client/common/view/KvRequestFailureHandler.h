#pragma once

#include <QCoreApplication>
#include <QString>

class KvEngineCalls;
class KvScreenView;

// How a screen tells the user that a backend request failed. The rule is the same everywhere:
// an expired token ends the session (the sign-in page, or a notice to the connected web page) and
// says so; "error_code=504" is a time-out; "error_code=0" a lost connection; any other text is
// shown as it is. The screens differ in small ways, which Options spells out; the presets below
// are the ones the screens use. Call it from the failure slot, before the log line.
class KvRequestFailureHandler final
{
    Q_DECLARE_TR_FUNCTIONS(KvRequestFailureHandler)

public:
    // The toast after an expired token, in the two wordings the screens use.
    static constexpr const char *kLoginInvalidText = QT_TR_NOOP("Login is invalid. Please login again");
    static constexpr const char *kLoginInvalidSentence = QT_TR_NOOP("Login is invalid. Please login again.");
    static constexpr const char *kTimedOutText =
        QT_TR_NOOP("The network request timed out. Please check the network connection.");
    static constexpr const char *kDisconnectedText = QT_TR_NOOP("The network connection has been disconnected.");
    // What the request core puts into a transport failure's text.
    static constexpr const char *kTimedOutMark = "error_code=504";
    static constexpr const char *kDisconnectedMark = "error_code=0";
    static constexpr const char *kBareTimedOutMark = "504";

    // Whether a text that matches no other case is shown.
    enum class RawText {
        Never,
        // Not while a web page drives the client: the page gets its own notices.
        WithoutWebPage,
        Always,
    };
    // How the cases after the expired token are told apart.
    enum class Checks {
        // "error_code=504", then "error_code=0", then the raw text; an expired token ends the handling.
        ByErrorCode,
        // Any "504" is a time-out, else the raw text; these follow an expired token too.
        AnyTimeOutThenRawText,
    };

    struct Options {
        // Hides the busy overlay first (the main window's own requests do that themselves).
        bool hidesBusy = true;
        // On an expired token without a web page: open the sign-in page (screens on the page stack).
        bool opensSignInPage = true;
        // On an expired token with a web page: report it to the page.
        bool tellsWebPage = true;
        // The expired-token toast also while a web page is connected.
        bool toastsLoginInvalidWithWebPage = true;
        const char *loginInvalidText = kLoginInvalidText;
        RawText rawText = RawText::WithoutWebPage;
        Checks checks = Checks::ByErrorCode;
    };

    // Start, join and my-meetings pages, and the attendee picker.
    static Options meetingScreens();
    // The my-meetings list query: never shows the raw text.
    static Options meetingListQuery();
    // The start page's report of the engine sign-in to the backend.
    static Options startPageEngineNotice();
    // The in-meeting invite dialog: no page stack; nothing but the notice while a web page is connected.
    static Options inviteDialog();
    // The service plan page: an expired token is not reported to a web page.
    static Options servicePlanPage();
    // The main window's own requests; showOtherErrors: the raw text is shown without a web page.
    static Options mainWindow(bool showOtherErrors);

    KvRequestFailureHandler(KvScreenView &view, KvEngineCalls &engine, const Options &options);

    void handle(const QString &failureText) const;

private:
    // The session is over: the sign-in page and the engine's sign-out, or the web page's notice.
    void endSession(bool webPageConnected) const;
    bool showsRawText(bool webPageConnected) const;

    KvScreenView &m_view;
    KvEngineCalls &m_engine;
    Options m_options;
};
