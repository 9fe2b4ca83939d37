/*
 * Provides recording doubles for the main window view, the engine calls, the session caches and
 * the web page notices, plus a factory for a signed-in user. Every override either appends one
 * "name:argument" line to a string list or stores its argument in a field, so a test can drive a
 * controller and then compare those lists against the expected order and arguments. The caches
 * double also keeps the latest picture callback so a test can fire it later, and what it returns
 * depends on the address the test set beforehand. Tests build these doubles first and hand them by
 * reference to the session and conference controllers.
 */
#pragma once

// Recorders standing in for the screen, the engine, the caches and the web page, so the session and
// conference controllers run without a window, an engine or a browser.
#include "engine/KvEngineCalls.h"
#include "view/KvMainWindowView.h"
#include "session/KvSessionCaches.h"
#include "web/KvWebPageNotices.h"
#include "records/UserInfo.h"

#include <QStringList>

// A signed-in user with a meeting account, as the backend would describe him.
inline UserInfo kvFakeSignedInUser()
{
    // Only identity and meeting-account fields are filled; the meeting account, password and sip
    // number are all non-empty, so the user counts as having a meeting account.
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.accessToken = QStringLiteral("tok-a");
    user.account = QStringLiteral("alice");
    user.userName = QStringLiteral("Alice");
    user.meetingAccountVo.account = QStringLiteral("kv8001");
    user.meetingAccountVo.password = QStringLiteral("pw8001");
    user.meetingAccountVo.sip = QStringLiteral("8001");
    return user;
}

// Every call as one line "name:argument".
struct KvFakeView final : KvMainWindowView {
    QStringList calls;
    QStringList toasts;
    QString busyText; // empty while hidden
    QString personalText;
    QString personalIcon;
    // -1 means showPage was never called, which tests tell apart from any real page index.
    int page = -1;
    // -1 until exitProcess runs, so a test can tell "no exit" from an exit with status 0.
    int exitStatus = -1;
    QStringList chosenIds; // what chosenAttendeeIds() answers

    // The index is kept both as the latest page and as an entry in calls, so tests can check the
    // value and its place in the order.
    void showPage(int index) override { page = index; calls << QStringLiteral("page:%1").arg(index); }
    // Toasts go to their own list so tests compare only the messages, not the other calls.
    void showToast(const QString &text) override { toasts << text; }
    void showBusy(const QString &text) override { busyText = text; calls << QStringLiteral("busy:") + text; }
    // Leaves no entry in calls; tests check hiding by busyText being empty again.
    void hideBusy() override { busyText.clear(); }
    void minimizeWindow() override { calls << QStringLiteral("minimize"); }
    void showWindow() override { calls << QStringLiteral("showWindow"); }
    void setDefaultBackground() override { calls << QStringLiteral("background"); }
    void setPersonalButtonText(const QString &text) override { personalText = text; }
    void setPersonalButtonIcon(const QString &path) override { personalIcon = path; }
    void resetCentrePages() override { calls << QStringLiteral("resetPages"); }
    void clearAttendeeSelection() override { calls << QStringLiteral("clearSelection"); }
    // Answers whatever the test put into chosenIds, without recording the query.
    QStringList chosenAttendeeIds() const override { return chosenIds; }
    void showInviteDialog() override { calls << QStringLiteral("inviteDialog"); }
    void exitProcess(int status) override { exitStatus = status; calls << QStringLiteral("exit:%1").arg(status); }
};

struct KvFakeEngine final : KvEngineCalls {
    QStringList calls;

    void init() override { calls << QStringLiteral("init"); }
    void config() override { calls << QStringLiteral("config"); }
    void login(const QString &account, const QString &password) override
    {
        calls << QStringLiteral("login:%1/%2").arg(account, password);
    }
    void logout() override { calls << QStringLiteral("logout"); }
    void exit() override { calls << QStringLiteral("exit"); }
    void creatMeetingWithMembers(const QString &subject, int kind, const QMap<QString, QString> &members,
                                 int flag) override
    {
        // Members are flattened in QMap key order as key=value pairs joined by commas; one member
        // keyed by sip 8001 gives create:Weekly/1/8001=<name>/1.
        QStringList pairs;
        for (auto it = members.cbegin(); it != members.cend(); ++it)
            pairs << it.key() + QLatin1Char('=') + it.value();
        calls << QStringLiteral("create:%1/%2/%3/%4").arg(subject).arg(kind).arg(pairs.join(QLatin1Char(','))).arg(flag);
    }
    void joinConfById(const QString &conferenceId, const QString &password, const QString &displayName) override
    {
        calls << QStringLiteral("join:%1/%2/%3").arg(conferenceId, password, displayName);
    }
    void renameSelf(const QString &displayName) override { calls << QStringLiteral("rename:") + displayName; }
};

struct KvFakeCaches final : KvSessionCaches {
    QStringList calls;
    QString cachedPicture; // returned at once when set, for exactly this address
    QString cachedAddress;
    // Holds the callback from the latest userPicture call, replaced by each new call; a test
    // invokes it to play the download finishing.
    std::function<void(const QString &)> ready;

    void startDirectoryCache() override { calls << QStringLiteral("start"); }
    void rearmDirectoryCache() override { calls << QStringLiteral("rearm"); }
    QString userPicture(const QString &userId, const QString &iconUrl,
                        std::function<void(const QString &)> whenReady, QObject *) override
    {
        calls << QStringLiteral("picture:%1/%2").arg(userId, iconUrl);
        ready = std::move(whenReady);
        // Non-empty only when the requested address equals cachedAddress exactly; otherwise the
        // empty string tells the caller the picture is not ready yet.
        return iconUrl == cachedAddress ? cachedPicture : QString();
    }
};

struct KvFakeWebNotices final : KvWebPageNotices {
    QStringList sent; // "cmd/type/errorCode"

    // Each notice starts with its own fixed number so tests can tell the kinds apart; notices
    // without an error code record two fields only.
    void sendLoginStatus(int cmdType) override { sent << QStringLiteral("2/%1").arg(cmdType); }
    void sendMeetingStatus(int cmdType, int errorCode) override { sent << QStringLiteral("6/%1/%2").arg(cmdType).arg(errorCode); }
    void sendSdkInitialised(int cmdType) override { sent << QStringLiteral("7/%1").arg(cmdType); }
    void sendTokenInvalid(int cmdType, int errorCode) override { sent << QStringLiteral("8/%1/%2").arg(cmdType).arg(errorCode); }
    void sendSdkSignedIn(int cmdType, int errorCode) override { sent << QStringLiteral("9/%1/%2").arg(cmdType).arg(errorCode); }
    void sendCreateError(int cmdType, int errorCode) override { sent << QStringLiteral("10/%1/%2").arg(cmdType).arg(errorCode); }
    void sendJoinError(int cmdType, int errorCode) override { sent << QStringLiteral("11/%1/%2").arg(cmdType).arg(errorCode); }
    void sendCallBusy(int cmdType, int errorCode, const QString &conferenceId, int mediaType) override
    {
        // The call-busy notice appends the conference id and media type after the error code.
        sent << QStringLiteral("16/%1/%2/%3/%4").arg(cmdType).arg(errorCode).arg(conferenceId).arg(mediaType);
    }
};
