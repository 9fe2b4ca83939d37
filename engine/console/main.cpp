// MeetingAgentConsole: hosts the agent library like the client does and drives it from typed
// commands, printing every callback and notification. For demos and for trying the engine by hand.
//
//   init | config [serverAddress] | login ACCOUNT PASSWORD | logout | rename NAME
//   create SUBJECT | voice SUBJECT | attendees SUBJECT SIP=NAME[,SIP=NAME...] | join ID PASSWORD NAME
//   exit | quit

#include "meeting_sdk_agent.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace meetingsdkagent;

namespace {

// Keeps lines printed by whichever threads call print from interleaving.
std::mutex g_printMutex;

void print(const QString &line)
{
    std::lock_guard<std::mutex> lock(g_printMutex);
    // Flushing after each line makes output appear at once even when stdout is piped.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void copy(char *field, std::size_t size, const QString &text)
{
    // Zero-filling first and copying at most size - 1 bytes keeps the field NUL-terminated. With
    // size 8, "abcdefghij" is stored as "abcdefg". The cut is by bytes, so it can split a
    // multi-byte UTF-8 character.
    std::memset(field, 0, size);
    const QByteArray bytes = text.toUtf8().left(int(size) - 1);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
}

// One object serves as both the callback and the notify receiver passed to Init. Each method
// prints a fixed number and name so output lines can be matched to the calls that caused them.
class Printer final : public MeetingAgentCallback, public MeetingAgentNotify
{
public:
    void OnInitResult(std::uint32_t r, std::intptr_t) override { result(0, "Init", r); }
    void OnExitResult(std::uint32_t r, std::intptr_t) override { result(1, "Exit", r); }
    void OnConfigResult(std::uint32_t r, std::intptr_t) override { result(2, "Config", r); }
    void OnSetLanguageResult(std::uint32_t r, std::intptr_t) override { result(3, "SetLanguage", r); }
    void OnSetProxyResult(std::uint32_t r, std::intptr_t) override { result(4, "SetProxy", r); }
    void OnLoginResult(std::uint32_t r, std::intptr_t reason) override
    {
        // The reason argument is read as a pointer to a UTF-8 C string.
        print(QStringLiteral("callback 5 Login result %1 reason \"%2\"")
                  .arg(r).arg(QString::fromUtf8(reinterpret_cast<const char *>(reason))));
    }
    void OnLogoutResult(std::uint32_t r, std::intptr_t) override { result(6, "Logout", r); }
    void OnChangePasswordResult(std::uint32_t r, std::intptr_t) override { result(7, "ChangePassword", r); }
    void OnQueryAccountResult(std::uint32_t r, std::intptr_t) override { result(8, "QueryAccount", r); }
    void OnGetVersionResult(std::uint32_t r, std::intptr_t) override { result(9, "GetVersion", r); }
    void OnCreateConfResult(std::uint32_t r, std::intptr_t) override { result(10, "CreateConf", r); }
    void OnCreateConfWithAttendeeResult(std::uint32_t r, std::intptr_t) override { result(11, "CreateConfWithAttendee", r); }
    void OnJoinConfByIdResult(std::uint32_t r, std::intptr_t) override { result(12, "JoinConfById", r); }
    void OnJoinConfByLinkResult(std::uint32_t r, std::intptr_t) override { result(13, "JoinConfByLink", r); }
    void OnInviteResult(std::uint32_t r, std::intptr_t) override { result(14, "Invite", r); }
    void OnLeaveConfResult(std::uint32_t r, std::intptr_t) override { result(15, "LeaveConf", r); }
    void OnEndConfResult(std::uint32_t r, std::intptr_t) override { result(16, "EndConf", r); }
    void OnMuteSelfResult(std::uint32_t r, std::intptr_t) override { result(17, "MuteSelf", r); }
    void OnCameraResult(std::uint32_t r, std::intptr_t) override { result(18, "Camera", r); }
    void OnRenameSelfResult(std::uint32_t r, std::intptr_t) override { result(19, "RenameSelf", r); }
    void OnHandsUpResult(std::uint32_t r, std::intptr_t) override { result(20, "HandsUp", r); }
    // The second value argument of this callback is not printed.
    void OnSendDtmfResult(std::uint32_t r, std::intptr_t, std::intptr_t) override { result(21, "SendDtmf", r); }
    void OnLockConfResult(std::uint32_t r, std::intptr_t) override { result(22, "LockConf", r); }
    void OnChangeChairmanResult(std::uint32_t r, std::intptr_t) override { result(23, "ChangeChairman", r); }
    void OnCallOtherNumberResult(std::uint32_t r, std::intptr_t) override { result(24, "CallOtherNumber", r); }
    void OnFeedbackResult(std::uint32_t r, std::intptr_t) override { result(25, "Feedback", r); }
    void OnShareResult(std::uint32_t r, std::intptr_t) override { result(26, "Share", r); }

    // Notifications are printed as "notify" followed by their number, 0 to 12.
    void OnEngineMessage(const MeetingAgentEngineMessage *m) override { print(QStringLiteral("notify 0 \"%1\"").arg(m->text)); }
    void OnEngineDisconnected() override { print(QStringLiteral("notify 1 engine disconnected")); }
    void OnSignedInElsewhere() override { print(QStringLiteral("notify 2 signed in elsewhere")); }
    void OnIncomingCall(const MeetingAgentIncomingCall *c) override { print(QStringLiteral("notify 3 call from %1").arg(c->callerName)); }
    void OnParticipantJoined(const MeetingAgentParticipant *p) override { print(QStringLiteral("notify 4 %1").arg(p->displayName)); }
    void OnConfInfo(const MeetingAgentConfInfo *i) override
    {
        print(QStringLiteral("notify 5 conference \"%1\" id %2 media %3 chair password %4 guest password %5 link %6")
                  .arg(QString::fromUtf8(i->subject), QString::fromUtf8(i->confId)).arg(i->mediaType)
                  .arg(QString::fromUtf8(i->chairPassword), QString::fromUtf8(i->guestPassword), QString::fromUtf8(i->joinLink)));
    }
    void OnConfState(const MeetingAgentConfStateInfo *s) override
    {
        print(QStringLiteral("notify 6 state %1 reason %2").arg(s->state).arg(s->reason));
    }
    void OnParticipantLeft(const MeetingAgentParticipant *p) override { print(QStringLiteral("notify 7 %1").arg(p->displayName)); }
    void OnParticipantChanged(const MeetingAgentParticipant *p) override { print(QStringLiteral("notify 8 %1").arg(p->displayName)); }
    void OnCustomButtonClicked(std::uint32_t v, std::uint32_t e) override { print(QStringLiteral("notify 9 %1 %2").arg(v).arg(e)); }
    void OnChairmanChanged(const MeetingAgentChairman *c) override { print(QStringLiteral("notify 10 %1").arg(c->displayName)); }
    void OnChatMessage(const MeetingAgentChatMessage *m) override { print(QStringLiteral("notify 11 %1").arg(m->text)); }
    void OnCallInfo(const MeetingAgentCallInfo *i) override
    {
        print(QStringLiteral("notify 12 media %1 conference %2").arg(i->mediaType).arg(QString::fromUtf8(i->confId)));
    }

private:
    static void result(int slot, const char *name, std::uint32_t r)
    {
        // Prints, for example, "callback 12 JoinConfById result 0".
        print(QStringLiteral("callback %1 %2 result %3").arg(slot).arg(QLatin1String(name)).arg(r));
    }
};

QByteArray configFor(const QString &serverAddress)
{
    return QByteArrayLiteral("{\"frame\":{\"name\":\"KIRAVO\",\"linkPrefix\":\"") + serverAddress.toUtf8()
           + QByteArrayLiteral("/\",\"confMenu\":{\"toolBar\":{\"button\":["
                               "{\"id\":\"invite\",\"showAsAction\":\"ifRoom\",\"isCustomizedClick\":true},"
                               "{\"id\":\"call_other_number\",\"showAsAction\":\"never\"},"
                               "{\"id\":\"hands_up\",\"showAsAction\":\"never\"},"
                               "{\"id\":\"change_chairman_auth\",\"showAsAction\":\"never\"},"
                               "{\"id\":\"rename\",\"showAsAction\":\"never\"},"
                               "{\"id\":\"lock_conf\",\"showAsAction\":\"never\"},"
                               "{\"id\":\"feedback\",\"showAsAction\":\"never\"}]}}}}");
}

// One typed command; false for "quit".
bool run(const QString &line, Printer *printer)
{
    // The command is the first word. rest is everything after the first space, keeping inner
    // spaces, so "create Team sync" gives the subject "Team sync".
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString command = words.first();
    const QString rest = line.section(QLatin1Char(' '), 1).trimmed();
    if (command == QLatin1String("quit"))
        return false;
    if (command == QLatin1String("init")) {
        MeetingAgentInitParam r;
        // Fields that are not set below stay zero.
        std::memset(&r, 0, sizeof r);
        r.notify = printer;
        r.callback = printer;
        copy(r.workDir, sizeof r.workDir, QStringLiteral("\\"));
        copy(r.appName, sizeof r.appName, QStringLiteral("KIRAVO"));
        Init(&r);
    } else if (command == QLatin1String("config")) {
        Config(configFor(rest.isEmpty() ? QStringLiteral("https://127.0.0.1:8443") : rest).constData());
    } else if (command == QLatin1String("login") && words.size() >= 3) {
        MeetingAgentLoginParam r;
        std::memset(&r, 0, sizeof r);
        copy(r.account, sizeof r.account, words.at(1));
        copy(r.password, sizeof r.password, words.at(2));
        Login(&r);
    } else if (command == QLatin1String("logout")) {
        Logout();
    } else if (command == QLatin1String("rename")) {
        RenameSelf(rest.toUtf8().constData());
    } else if (command == QLatin1String("create") || command == QLatin1String("voice")) {
        MeetingAgentConfParam r;
        std::memset(&r, 0, sizeof r);
        copy(r.subject, sizeof r.subject, rest);
        // create asks for media type 1, which the window shows as video; voice asks for 0.
        r.mediaType = command == QLatin1String("create") ? 1 : 0;
        r.flag = 1;
        CreateConf(&r);
    } else if (command == QLatin1String("attendees") && words.size() >= 3) {
        MeetingAgentConfParam r;
        std::memset(&r, 0, sizeof r);
        copy(r.subject, sizeof r.subject, words.at(1));
        r.mediaType = 1;
        r.flag = 1;
        std::vector<MeetingAgentAttendee> list;
        // "1001=Ann,1002=Bob" gives two attendees. A pair without "=" gets an empty name, which
        // the window then lists by SIP number.
        for (const QString &pair : words.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            MeetingAgentAttendee a;
            std::memset(&a, 0, sizeof a);
            copy(a.sipNumber, sizeof a.sipNumber, pair.section(QLatin1Char('='), 0, 0));
            copy(a.displayName, sizeof a.displayName, pair.section(QLatin1Char('='), 1));
            list.push_back(a);
        }
        // The vector outlives the call, so the pointer passed stays valid while
        // CreateConfWithAttendee runs.
        CreateConfWithAttendee(&r, list.data(), int(list.size()));
    } else if (command == QLatin1String("join") && words.size() >= 4) {
        MeetingAgentJoinParam r;
        std::memset(&r, 0, sizeof r);
        copy(r.confId, sizeof r.confId, words.at(1));
        copy(r.password, sizeof r.password, words.at(2));
        // The name is everything from the fourth word on, so "join 123 456 Ann Lee" joins as "Ann
        // Lee".
        copy(r.displayName, sizeof r.displayName, line.section(QLatin1Char(' '), 3).trimmed());
        JoinConfById(&r);
    } else if (command == QLatin1String("exit")) {
        Exit();
    } else {
        // Unknown commands and commands with too few words are echoed back after "?".
        print(QStringLiteral("? %1").arg(line));
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Printer printer;
    // The agent is called from this reader thread: its functions may be called from any thread.
    std::thread reader([&printer, &app] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!run(QString::fromStdString(line).trimmed(), &printer))
                break;
        }
        // A queued call runs quit on the main thread's event loop. It is reached both after "quit"
        // and at end of input.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = app.exec();
    // When the reader's queued quit is what ended exec, the thread has already left its loop, so
    // join returns at once.
    reader.join();
    return status;
}
