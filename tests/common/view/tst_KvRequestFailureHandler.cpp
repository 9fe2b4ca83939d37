// A failed request as each screen reports it: the expired token, the two transport failures and any
// other text, with and without a web page driving the client.
#include "view/KvRequestFailureHandler.h"
#include "state/KvConferenceState.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "KvSessionFakes.h"
#include "view/KvScreenView.h"

#include <QtTest>

namespace {

// One line per call, in order; a page also records the working page at the moment it is shown.
struct KvFakeScreen final : KvScreenView {
    QStringList calls;

    void showPage(int index) override
    {
        // Reading currentPage at the moment the page is shown lets the expected text "page 1
        // (current 1)" prove the working page was already switched before showPage ran, not
        // afterwards.
        calls << QStringLiteral("page %1 (current %2)").arg(index).arg(KvNavigationState::instance().currentPage);
    }
    void showToast(const QString &text) override { calls << QStringLiteral("toast ") + text; }
    void showBusy(const QString &text) override { calls << QStringLiteral("busy ") + text; }
    void hideBusy() override { calls << QStringLiteral("hide busy"); }
};

KvRequestFailureHandler::Options optionsFor(const QString &preset)
{
    using H = KvRequestFailureHandler;
    if (preset == QLatin1String("meeting screens"))
        return H::meetingScreens();
    if (preset == QLatin1String("meeting list query"))
        return H::meetingListQuery();
    if (preset == QLatin1String("start page engine notice"))
        return H::startPageEngineNotice();
    if (preset == QLatin1String("invite dialog"))
        return H::inviteDialog();
    if (preset == QLatin1String("service plan page"))
        return H::servicePlanPage();
    if (preset == QLatin1String("main window, other errors shown"))
        return H::mainWindow(true);
    if (preset == QLatin1String("main window, other errors hidden"))
        return H::mainWindow(false);
    // qFatal ends the process, so a misspelt preset in the table halts the run instead of testing
    // some default. The return below only satisfies the compiler.
    qFatal("unknown preset %s", qPrintable(preset));
    return {};
}

} // namespace

class tst_KvRequestFailureHandler : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every data row, so each row starts from resetForTests rather than
    // from whatever the previous row's handler left in the shared state.
    void init() { KvProcessState::resetForTests(); }
    void handle_data();
    void handle();
};

void tst_KvRequestFailureHandler::handle_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("webPage");
    QTest::addColumn<bool>("inMeeting");
    QTest::addColumn<QStringList>("screen");
    QTest::addColumn<QStringList>("engine");
    QTest::addColumn<QStringList>("notices");

    const QString expired = QStringLiteral("Token has expired.");
    // Both transport texts carry an error_code field. bare504 has the status number but no
    // error_code, and the presets disagree on it: meeting screens show it raw, while the start
    // page engine notice treats it as a time-out.
    const QString timedOut = QStringLiteral("network error_code=504,reply_error=5\n");
    const QString lost = QStringLiteral("network error_code=0,reply_error=1\n");
    const QString other = QStringLiteral("Meeting not found");
    const QString bare504 = QStringLiteral("HTTP status 504");

    const QString hide = QStringLiteral("hide busy");
    const QString signIn = QStringLiteral("page 1 (current 1)");
    const QString invalid = QStringLiteral("toast Login is invalid. Please login again");
    const QString invalidSentence = invalid + QLatin1Char('.');
    const QString timeOutToast = QStringLiteral("toast The network request timed out. Please check the network connection.");
    const QString lostToast = QStringLiteral("toast The network connection has been disconnected.");
    const auto raw = [](const QString &text) { return QStringLiteral("toast ") + text; };
    const QStringList logout{QStringLiteral("logout")};
    // With a web page connected, an expired token sends this one notice to the page in every
    // preset except the service plan page.
    const QStringList tokenNotice{QStringLiteral("8/0/4001")};

    // By default a row has no engine call, no web notice and an active conference. The row name
    // joins preset and kind and adds ", web page" or ", no meeting", e.g. "meeting screens:
    // expired, no meeting".
    const auto row = [](const char *preset, const char *kind, const QString &text, bool webPage,
                        const QStringList &screen, const QStringList &engine = {}, const QStringList &notices = {},
                        bool inMeeting = true) {
        QTest::addRow("%s: %s%s%s", preset, kind, webPage ? ", web page" : "", inMeeting ? "" : ", no meeting")
            << QString::fromLatin1(preset) << text << webPage << inMeeting << screen << engine << notices;
    };

    // With no web page and a conference running, the expired token hides the busy indicator, opens
    // sign-in, shows the invalid-login toast and logs the engine out.
    row("meeting screens", "expired", expired, false, {hide, signIn, invalid}, logout);
    // The same text outside a conference gives the same screen calls, but the engine receives no
    // logout.
    row("meeting screens", "expired", expired, false, {hide, signIn, invalid}, {}, {}, false);
    // With a web page, the client opens no sign-in page and logs nothing out; the web page gets
    // the token notice instead.
    row("meeting screens", "expired", expired, true, {hide, invalid}, {}, tokenNotice);
    row("meeting screens", "504", timedOut, false, {hide, timeOutToast});
    row("meeting screens", "504", timedOut, true, {hide, timeOutToast});
    row("meeting screens", "0", lost, false, {hide, lostToast});
    row("meeting screens", "0", lost, true, {hide, lostToast});
    row("meeting screens", "other", other, false, {hide, raw(other)});
    // Other text is not shown while a web page drives the client; only the busy indicator is
    // hidden.
    row("meeting screens", "other", other, true, {hide});
    row("meeting screens", "504 without error_code", bare504, false, {hide, raw(bare504)});

    row("meeting list query", "expired", expired, false, {hide, signIn, invalid}, logout);
    row("meeting list query", "expired", expired, true, {hide, invalid}, {}, tokenNotice);
    row("meeting list query", "504", timedOut, false, {hide, timeOutToast});
    row("meeting list query", "0", lost, false, {hide, lostToast});
    // Unlike meeting screens, the meeting list query drops other text even when no web page is
    // connected.
    row("meeting list query", "other", other, false, {hide});
    row("meeting list query", "other", other, true, {hide});

    // After the expired token the other checks still run, and the token text itself is shown.
    row("start page engine notice", "expired", expired, false, {hide, signIn, invalid, raw(expired)}, logout);
    row("start page engine notice", "expired", expired, true, {hide, invalid}, {}, tokenNotice);
    row("start page engine notice", "504", timedOut, false, {hide, timeOutToast});
    // This preset has no disconnect toast: the lost-connection text is shown verbatim.
    row("start page engine notice", "0", lost, false, {hide, raw(lost)});
    row("start page engine notice", "other", other, false, {hide, raw(other)});
    row("start page engine notice", "other", other, true, {hide});
    row("start page engine notice", "504 without error_code", bare504, false, {hide, timeOutToast});

    // The invite dialog never opens sign-in, and its invalid-login toast ends with a full stop.
    row("invite dialog", "expired", expired, false, {hide, invalidSentence}, logout);
    row("invite dialog", "expired", expired, true, {hide}, {}, tokenNotice);
    row("invite dialog", "504", timedOut, false, {hide, timeOutToast});
    row("invite dialog", "0", lost, false, {hide, lostToast});
    row("invite dialog", "other", other, false, {hide, raw(other)});
    // Only the invite dialog shows other text while a web page is connected.
    row("invite dialog", "other", other, true, {hide, raw(other)});

    row("service plan page", "expired", expired, false, {hide, signIn, invalid}, logout);
    // The service plan page shows the invalid-login toast to a web page user but sends no notice
    // and no logout.
    row("service plan page", "expired", expired, true, {hide, invalid});
    row("service plan page", "504", timedOut, false, {hide, timeOutToast});
    row("service plan page", "0", lost, false, {hide, lostToast});
    row("service plan page", "other", other, false, {hide, raw(other)});
    row("service plan page", "other", other, true, {hide});

    // The main window presets never record hide busy; their rows list only toasts or the sign-in
    // page.
    row("main window, other errors shown", "expired", expired, false, {signIn, invalid}, logout);
    row("main window, other errors shown", "expired", expired, true, {invalid}, {}, tokenNotice);
    row("main window, other errors shown", "504", timedOut, false, {timeOutToast});
    row("main window, other errors shown", "0", lost, false, {lostToast});
    row("main window, other errors shown", "other", other, false, {raw(other)});
    row("main window, other errors shown", "other", other, true, {});
    row("main window, other errors shown", "504 without error_code", bare504, false, {raw(bare504)});
    row("main window, other errors hidden", "expired", expired, false, {signIn, invalid}, logout);
    row("main window, other errors hidden", "504", timedOut, false, {timeOutToast});
    row("main window, other errors hidden", "0", lost, false, {lostToast});
    // With other errors hidden, an unrecognised text and a bare 504 produce no screen call at all.
    row("main window, other errors hidden", "other", other, false, {});
    row("main window, other errors hidden", "504 without error_code", bare504, false, {});
}

void tst_KvRequestFailureHandler::handle()
{
    QFETCH(QString, preset);
    QFETCH(QString, text);
    QFETCH(bool, webPage);
    QFETCH(bool, inMeeting);
    KvSession::instance().markWebPageConnected(webPage);
    // The engine is always marked signed in, so whether a logout appears depends only on the
    // preset, the web page flag and the conference state.
    KvSession::instance().markEngineSignedIn(true);
    if (inMeeting)
        KvConferenceState::instance().state = KvConferenceState::InConference;
    // Every row starts on the meetings page, which gives the final comparison a page that only the
    // sign-in path can change.
    KvNavigationState::instance().currentPage = KvNavigationState::MyMeetingsPage;
    KvFakeScreen screen;
    KvFakeEngine engine;
    KvFakeWebNotices web;
    // The notice sink is installed globally and removed right after handle. Removing it before any
    // QTEST, which can return early, keeps the global from pointing at this destroyed local.
    KvWebPageNotices::install(&web);

    // A temporary handler built from the row's options gets the failure text once, and all its
    // effects land in the three fakes.
    KvRequestFailureHandler(screen, engine, optionsFor(preset)).handle(text);
    KvWebPageNotices::install(nullptr);

    QTEST(screen.calls, "screen");
    QTEST(engine.calls, "engine");
    QTEST(web.sent, "notices");
    // Only the sign-in page moves the working page.
    const bool signInShown = screen.calls.contains(QStringLiteral("page 1 (current 1)"));
    QCOMPARE(KvNavigationState::instance().currentPage,
             int(signInShown ? KvNavigationState::SignInPage : KvNavigationState::MyMeetingsPage));
}

QTEST_GUILESS_MAIN(tst_KvRequestFailureHandler)
#include "tst_KvRequestFailureHandler.moc"
