// The agent's whole life against its real engine process, driven through its functions and its
// control channel: start, configuration, sign-in, conferences, the window's buttons, notifications,
// every injected result code, a killed engine, exit, and an engine that cannot start.

#include "EngineTestKit.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace meetingsdkagent;
using enginetest::Event;

namespace {

// Must equal the linkPrefix inside kConfig, since createConference checks that each join link
// starts with it.
const char kLinkPrefix[] = "https://meet.example.test/";
// JSON with stray tabs and a trailing space; its toolbar lists invite, hands_up and lock_conf, and
// the tests press invite and lock_conf.
const char kConfig[] =
    "{\"frame\":{\"name\":\"KIRAVO\",\"linkPrefix\":\"https://meet.example.test/\",\"confMenu\":{\"toolBar\":"
    "{\"button\":[{\"id\":\"invite\",\"showAsAction\":\"ifRoom\",\t\t\"isCustomizedClick\":true},"
    "{\"id\":\"hands_up\",\t\t\"showAsAction\":\"never\"},{\"id\":\"lock_conf\",\"showAsAction\":\"never\"}]}}}} ";

// Zero-fills the record and copies at most size-1 bytes, so the subject stays NUL-terminated even
// when truncated.
MeetingAgentConfParam confRecord(const char *subject, int mediaType)
{
    MeetingAgentConfParam r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.subject, subject, sizeof r.subject - 1);
    r.mediaType = mediaType;
    r.flag = 1;
    return r;
}

// Each toUtf8 temporary lives until the end of its strncpy statement; every field is truncated to
// its size minus one and stays NUL-terminated.
MeetingAgentJoinParam joinRecord(const QString &id, const QString &password, const QString &name)
{
    MeetingAgentJoinParam r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.confId, id.toUtf8().constData(), sizeof r.confId - 1);
    std::strncpy(r.password, password.toUtf8().constData(), sizeof r.password - 1);
    std::strncpy(r.displayName, name.toUtf8().constData(), sizeof r.displayName - 1);
    return r;
}

// Free helper that fills a zeroed login record; inside the class it is called as ::login because
// the slot named login would hide it.
int login(const char *account, const char *password)
{
    MeetingAgentLoginParam r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.account, account, sizeof r.account - 1);
    std::strncpy(r.password, password, sizeof r.password - 1);
    return Login(&r);
}

} // namespace

// All slots share one agent, one recorder and one cursor, and QtTest runs them in declaration
// order, so each test starts from the state the previous one left: stopped, then configured, then
// signed in as alice.
class tst_MeetingAgent : public QObject
{
    Q_OBJECT

private:
    // Takes the next event and checks its kind and slot.
    Event expect(Event::Kind kind, int slot)
    {
        // The cursor is passed to the recorder, and noMoreEvents compares it with the recorder's
        // count; a mismatch only warns and still returns the event so the caller's own checks
        // fail.
        const Event e = m_recorder.next(&m_cursor);
        if (e.kind != kind || e.slot != slot) {
            qWarning("expected %s %d, got %s %d (result %u)", kind == Event::Callback ? "callback" : "notification", slot,
                     e.kind == Event::Callback ? "callback" : "notification", e.slot, e.result);
        }
        return e;
    }
    // The next event must be callback `slot` with `result`.
    bool expectCallback(int slot, quint32 result)
    {
        const Event e = expect(Event::Callback, slot);
        // Kind, slot and result must all match; a wrong kind or slot has already been warned about
        // by expect.
        if (e.kind == Event::Callback && e.slot == slot && e.result == result)
            return true;
        qWarning("callback %d: result %u, expected %u", e.slot, e.result, result);
        return false;
    }
    bool noMoreEvents() { return m_recorder.count() == m_cursor; }
    QJsonObject state() { return m_control.send({{"cmd", "state"}}); }
    // The recorder receives both notifications and callbacks, so one ordered event stream covers
    // both.
    int init()
    {
        MeetingAgentInitParam r;
        std::memset(&r, 0, sizeof r);
        r.notify = &m_recorder;
        r.callback = &m_recorder;
        std::strcpy(r.workDir, "\\tmp\\");
        std::strcpy(r.appName, "KIRAVO");
        return Init(&r);
    }
    // Init, Config and Login from a stopped agent.
    bool startSignedIn()
    {
        // Init's return value is ignored; only the callback in slot 0 decides success.
        init();
        if (!expectCallback(0, 0))
            return false;
        Config(kConfig);
        if (!expectCallback(2, 0))
            return false;
        ::login("alice", "secret");
        // Only the result is checked here; a wrong kind or slot just warns through expect.
        const Event e = expect(Event::Callback, 5);
        return e.result == 0;
    }
    // Creates a conference and returns its information record.
    MeetingAgentConfInfo createConference(const char *subject)
    {
        const MeetingAgentConfParam r = confRecord(subject, 1);
        CreateConf(&r);
        // The callback result is not checked; a creation is always followed by notification 5
        // carrying the conference record and notification 6.
        expectCallback(10, 0);
        const MeetingAgentConfInfo info = enginetest::recordOf<MeetingAgentConfInfo>(expect(Event::Notify, 5));
        expect(Event::Notify, 6);
        return info;
    }
    bool leave()
    {
        // Presses the window's leave button through the control channel; the answer arrives as
        // callback 15.
        m_control.send({{"cmd", "press"}, {"button", "leave"}});
        return expectCallback(15, 0);
    }

    enginetest::Recorder m_recorder;
    enginetest::Control m_control;
    // Index of the next unread recorded event.
    int m_cursor = 0;

private slots:
    // The control channel is opened before Init so that state can be queried afterwards.
    void initTestCase()
    {
        QVERIFY(m_control.open());
        QCOMPARE(init(), 0);
        QVERIFY(expectCallback(0, 0));
        // Text that is not JSON is refused; the configuration then takes.
        QCOMPARE(Config("toolbar, please"), 0);
        QVERIFY(expectCallback(2, 2));
        QCOMPARE(Config(kConfig), 0);
        QVERIFY(expectCallback(2, 0));
        // A second Init answers again without starting another engine.
        const qint64 pid = qint64(state().value("enginePid").toDouble());
        QVERIFY(pid > 0);
        init();
        QVERIFY(expectCallback(0, 0));
        QCOMPARE(qint64(state().value("enginePid").toDouble()), pid);
    }

    // Runs before any Login, so each function must answer kResultNotLoggedIn in its own callback
    // slot.
    void callsBeforeSignIn_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("slot");
        QTest::newRow("CreateConf") << "CreateConf" << 10;
        QTest::newRow("CreateConfWithAttendee") << "CreateConfWithAttendee" << 11;
        QTest::newRow("JoinConfById") << "JoinConfById" << 12;
        QTest::newRow("Logout") << "Logout" << 6;
        QTest::newRow("RenameSelf") << "RenameSelf" << 19;
    }
    void callsBeforeSignIn()
    {
        QFETCH(QString, function);
        QFETCH(int, slot);
        const MeetingAgentConfParam conf = confRecord("Weekly", 1);
        MeetingAgentAttendee attendee;
        std::memset(&attendee, 0, sizeof attendee);
        std::strcpy(attendee.displayName, "Bob");
        std::strcpy(attendee.sipNumber, "sip:2001");
        const MeetingAgentJoinParam join = joinRecord("123456789", "111111", "Alice");
        if (function == "CreateConf")
            CreateConf(&conf);
        else if (function == "CreateConfWithAttendee")
            CreateConfWithAttendee(&conf, &attendee, 1);
        else if (function == "JoinConfById")
            JoinConfById(&join);
        else if (function == "Logout")
            Logout();
        else
            RenameSelf("Alice");
        QVERIFY(expectCallback(slot, kResultNotLoggedIn));
        QVERIFY(!state().value("inConference").toBool());
    }

    // Empty account or password fails with reason text; the last row succeeds with no reason and
    // leaves alice signed in for the following tests.
    void login_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<quint32>("result");
        QTest::addColumn<bool>("hasReason");
        QTest::newRow("empty account") << "" << "secret" << quint32(kResultAccountOrPasswordError) << true;
        QTest::newRow("empty password") << "alice" << "" << quint32(kResultAccountOrPasswordError) << true;
        QTest::newRow("signed in") << "alice" << "secret" << quint32(kResultSuccess) << false;
    }
    void login()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(quint32, result);
        QFETCH(bool, hasReason);
        ::login(account.toUtf8().constData(), password.toUtf8().constData());
        const Event e = expect(Event::Callback, 5);
        QCOMPARE(e.result, result);
        QCOMPARE(e.reason.isEmpty(), !hasReason);
        QCOMPARE(state().value("signedIn").toBool(), result == kResultSuccess);
    }

    void renameSelf()
    {
        RenameSelf("Alice Liu");
        QVERIFY(expectCallback(19, 0));
        QCOMPARE(state().value("displayName").toString(), QString("Alice Liu"));
        // An empty name is refused with kResultParamError in slot 19.
        RenameSelf("");
        QVERIFY(expectCallback(19, kResultParamError));
    }

    // Each row queues one result code for one function through the control channel, then calls
    // that function and expects the code back in its callback slot; Exit is included, and its
    // injected answer leaves the engine running.
    void injectedCodes_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("slot");
        QTest::addColumn<quint32>("code");
        QTest::newRow("Init 1") << "Init" << 0 << 1u;
        QTest::newRow("Config 1") << "Config" << 2 << 1u;
        QTest::newRow("Login 10006") << "Login" << 5 << 10006u;
        QTest::newRow("Login 10007") << "Login" << 5 << 10007u;
        QTest::newRow("Login 10008") << "Login" << 5 << 10008u;
        QTest::newRow("Login 10009") << "Login" << 5 << 10009u;
        QTest::newRow("Login 10011") << "Login" << 5 << 10011u;
        QTest::newRow("Logout 1") << "Logout" << 6 << 1u;
        QTest::newRow("CreateConf 1") << "CreateConf" << 10 << 1u;
        QTest::newRow("CreateConf 90001") << "CreateConf" << 10 << 90001u;
        QTest::newRow("CreateConfWithAttendee 1") << "CreateConfWithAttendee" << 11 << 1u;
        QTest::newRow("CreateConfWithAttendee 2") << "CreateConfWithAttendee" << 11 << 2u;
        QTest::newRow("JoinConfById 20001") << "JoinConfById" << 12 << 20001u;
        QTest::newRow("JoinConfById 20002") << "JoinConfById" << 12 << 20002u;
        QTest::newRow("JoinConfById 20003") << "JoinConfById" << 12 << 20003u;
        QTest::newRow("JoinConfById 90001") << "JoinConfById" << 12 << 90001u;
        QTest::newRow("JoinConfById 90002") << "JoinConfById" << 12 << 90002u;
        QTest::newRow("JoinConfById 90003") << "JoinConfById" << 12 << 90003u;
        QTest::newRow("RenameSelf 1") << "RenameSelf" << 19 << 1u;
        QTest::newRow("Exit 1") << "Exit" << 1 << 1u;
    }
    void injectedCodes()
    {
        QFETCH(QString, function);
        QFETCH(int, slot);
        QFETCH(quint32, code);
        // The code is sent as qint64 so values such as 90001 stay whole JSON numbers.
        QJsonObject reply = m_control.send({{"cmd", "inject"}, {"function", function}, {"code", qint64(code)}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(reply.value("error").toString()));

        const MeetingAgentConfParam conf = confRecord("Injected", 1);
        MeetingAgentAttendee attendee;
        std::memset(&attendee, 0, sizeof attendee);
        std::strcpy(attendee.sipNumber, "sip:2001");
        const MeetingAgentJoinParam join = joinRecord("123456789", "111111", "Alice");
        if (function == "Init")
            init();
        else if (function == "Config")
            Config(kConfig);
        else if (function == "Login")
            ::login("alice", "secret");
        else if (function == "Logout")
            Logout();
        else if (function == "CreateConf")
            CreateConf(&conf);
        else if (function == "CreateConfWithAttendee")
            CreateConfWithAttendee(&conf, &attendee, 1);
        else if (function == "JoinConfById")
            JoinConfById(&join);
        else if (function == "RenameSelf")
            RenameSelf("Alice");
        else
            Exit();

        const Event e = expect(Event::Callback, slot);
        QCOMPARE(e.result, code);
        // Login callbacks in slot 5 must carry reason text whenever an injected code is returned.
        if (slot == 5)
            QVERIFY(!e.reason.isEmpty());
        // The injected answer changed nothing: the injection is used up, the engine still runs signed in.
        const QJsonObject s = state();
        // An empty injections object shows that the single queued code was used up by this call.
        QVERIFY(s.value("injections").toObject().isEmpty());
        QCOMPARE(s.value("engine").toString(), QString("running"));
        QVERIFY(s.value("signedIn").toBool());
        QVERIFY(!s.value("inConference").toBool());
    }

    void createConference_data()
    {
        QTest::addColumn<bool>("withAttendees");
        QTest::addColumn<int>("mediaType");
        QTest::addColumn<QString>("ending");
        QTest::newRow("video, left") << false << 1 << "leave";
        QTest::newRow("voice with attendees, ended") << true << 0 << "end";
    }
    // The video row leaves with the leave button, and the voice row with two attendees ends with
    // the end button.
    void createConference()
    {
        QFETCH(bool, withAttendees);
        QFETCH(int, mediaType);
        QFETCH(QString, ending);
        const MeetingAgentConfParam conf = confRecord("Design review", mediaType);
        MeetingAgentAttendee attendees[2];
        std::memset(attendees, 0, sizeof attendees);
        std::strcpy(attendees[0].displayName, "Bob");
        std::strcpy(attendees[0].sipNumber, "sip:2001");
        std::strcpy(attendees[1].displayName, "Carol");
        std::strcpy(attendees[1].sipNumber, "sip:2002");
        // CreateConfWithAttendee answers in slot 11 and CreateConf in slot 10.
        const int resultSlot = withAttendees ? 11 : 10;
        if (withAttendees)
            QCOMPARE(CreateConfWithAttendee(&conf, attendees, 2), 0);
        else
            QCOMPARE(CreateConf(&conf), 0);

        // Result first, then the conference information, then "connected".
        QVERIFY(expectCallback(resultSlot, 0));
        const auto info = enginetest::recordOf<MeetingAgentConfInfo>(expect(Event::Notify, 5));
        const QString id = QString::fromUtf8(info.confId);
        // The id must be nine digits without a leading zero; both passwords six digits, and
        // different from each other.
        QVERIFY2(QRegularExpression("^[1-9][0-9]{8}$").match(id).hasMatch(), qPrintable(id));
        QVERIFY(QRegularExpression("^[0-9]{6}$").match(QString::fromUtf8(info.chairPassword)).hasMatch());
        QVERIFY(QRegularExpression("^[0-9]{6}$").match(QString::fromUtf8(info.guestPassword)).hasMatch());
        QVERIFY(QString::fromUtf8(info.chairPassword) != QString::fromUtf8(info.guestPassword));
        QCOMPARE(QString::fromUtf8(info.subject), QString("Design review"));
        QCOMPARE(info.mediaType, mediaType);
        const QString link = QString::fromUtf8(info.joinLink);
        // The link prefix comes from kConfig, and the link must contain the new id.
        QVERIFY2(link.startsWith(kLinkPrefix) && link.contains(id), qPrintable(link));
        const auto connected = enginetest::recordOf<MeetingAgentConfStateInfo>(expect(Event::Notify, 6));
        QCOMPARE(connected.state, 1);
        QCOMPARE(connected.reason, 0);

        const QJsonObject s = state();
        QVERIFY(s.value("inConference").toBool());
        QCOMPARE(s.value("conference").toObject().value("confId").toString(), id);

        // While in the conference another one cannot start, and the sign-in cannot change.
        CreateConf(&conf);
        QVERIFY(expectCallback(10, kResultInProcess));
        const MeetingAgentJoinParam join = joinRecord(id, QString::fromUtf8(info.guestPassword), "Alice");
        JoinConfById(&join);
        QVERIFY(expectCallback(12, kResultInProcess));
        ::login("bob", "secret");
        QCOMPARE(expect(Event::Callback, 5).result, quint32(kResultInProcess));

        // The window's own buttons end it.
        QVERIFY(m_control.send({{"cmd", "press"}, {"button", ending}}).value("ok").toBool());
        // Leave answers in slot 15, end in slot 16.
        QVERIFY(expectCallback(ending == "leave" ? 15 : 16, 0));
        QVERIFY(!state().value("inConference").toBool());
    }

    // Rows share the conference created by the first row through m_own*, so the chair row must
    // come last: ending the conference removes it for any later row.
    void joinConference_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<quint32>("result");
        QTest::addColumn<bool>("chair");
        QTest::newRow("own, guest password") << "guest" << 0u << false;
        QTest::newRow("own, wrong password") << "wrong" << quint32(kResultWrongConferenceIdOrPassword) << false;
        QTest::newRow("empty id") << "empty" << quint32(kResultWrongConferenceIdOrPassword) << false;
        QTest::newRow("someone else's") << "foreign" << 0u << false;
        // Last: the chair ends the conference, which is then gone.
        QTest::newRow("own, chair password") << "chair" << 0u << true;
    }
    void joinConference()
    {
        QFETCH(QString, which);
        QFETCH(quint32, result);
        QFETCH(bool, chair);
        // Only the first row creates the conference, then leaves it so later rows can join from
        // outside.
        if (m_ownId.isEmpty()) {
            const MeetingAgentConfInfo info = createConference("Own meeting");
            m_ownId = QString::fromUtf8(info.confId);
            m_ownChair = QString::fromUtf8(info.chairPassword);
            m_ownGuest = QString::fromUtf8(info.guestPassword);
            QVERIFY(leave());
        }
        QString id = m_ownId;
        // Chair and guest rows use the real passwords, and other rows start from "000000"; a
        // "wrong" row switches to "999999" if the chair password happens to be "000000".
        QString password = which == "chair" ? m_ownChair : which == "guest" ? m_ownGuest : QString("000000");
        if (which == "wrong" && password == m_ownChair)
            password = "999999";
        if (which == "empty")
            id.clear();
        // Joining an unknown id succeeds, and the returned record echoes the password that was
        // given.
        if (which == "foreign") {
            id = "987654321";
            password = "424242";
        }
        const MeetingAgentJoinParam join = joinRecord(id, password, "Alice Liu");
        JoinConfById(&join);
        QVERIFY(expectCallback(12, result));
        if (result != 0) {
            QVERIFY(!state().value("inConference").toBool());
            return;
        }
        const auto info = enginetest::recordOf<MeetingAgentConfInfo>(expect(Event::Notify, 5));
        QCOMPARE(QString::fromUtf8(info.confId), id);
        QCOMPARE(QString::fromUtf8(info.guestPassword), which == "foreign" ? password : m_ownGuest);
        QCOMPARE(enginetest::recordOf<MeetingAgentConfStateInfo>(expect(Event::Notify, 6)).state, 1);
        QCOMPARE(state().value("conference").toObject().value("chair").toBool(), chair);
        // Only the chair may end it.
        const QJsonObject end = m_control.send({{"cmd", "press"}, {"button", "end"}});
        // The end button is accepted only for the chair; a guest leaves instead.
        QCOMPARE(end.value("ok").toBool(), chair);
        if (chair) {
            QVERIFY(expectCallback(16, 0));
            return;
        }
        QVERIFY(leave());
    }

    // Pressing lock_conf answers in callback 22 with value 1; after leaving, guests are refused
    // with kResultConferenceLocked while the chair password still gets in.
    void lockedConference()
    {
        const MeetingAgentConfInfo info = createConference("Locked");
        const QString id = QString::fromUtf8(info.confId);
        QVERIFY(m_control.send({{"cmd", "press"}, {"button", "lock_conf"}}).value("ok").toBool());
        const Event locked = expect(Event::Callback, 22);
        QCOMPARE(locked.result, 0u);
        QCOMPARE(locked.value, 1);
        QVERIFY(leave());
        // Guests stay out of a locked conference; its chair still gets in.
        MeetingAgentJoinParam join = joinRecord(id, QString::fromUtf8(info.guestPassword), "Guest");
        JoinConfById(&join);
        QVERIFY(expectCallback(12, kResultConferenceLocked));
        join = joinRecord(id, QString::fromUtf8(info.chairPassword), "Alice");
        JoinConfById(&join);
        QVERIFY(expectCallback(12, 0));
        // Both notifications are read to keep the cursor in step, even though their contents are
        // not checked.
        expect(Event::Notify, 5);
        expect(Event::Notify, 6);
        QVERIFY(m_control.send({{"cmd", "press"}, {"button", "end"}}).value("ok").toBool());
        QVERIFY(expectCallback(16, 0));
    }

    void inviteButton()
    {
        createConference("Invite test");
        QVERIFY(m_control.send({{"cmd", "press"}, {"button", "invite"}}).value("ok").toBool());
        // The invite button, marked isCustomizedClick in kConfig, answers as notification 9 rather
        // than a callback.
        const Event e = expect(Event::Notify, 9);
        QCOMPARE(e.result, 0u);
        QVERIFY(leave());
        // Outside a conference the buttons answer "Not in conference." or are refused.
        QVERIFY(!m_control.send({{"cmd", "press"}, {"button", "invite"}}).value("ok").toBool());
        QVERIFY(m_control.send({{"cmd", "press"}, {"button", "leave"}}).value("ok").toBool());
        QVERIFY(expectCallback(15, kResultNotInConference));
        QVERIFY(m_control.send({{"cmd", "press"}, {"button", "end"}}).value("ok").toBool());
        QVERIFY(expectCallback(16, kResultNotInConference));
    }

    // Each row makes the engine raise one notification with the given fields; slot 6 rows carry a
    // state and a reason, slot 12 a media type and an id.
    void controlNotifications_data()
    {
        QTest::addColumn<QJsonObject>("command");
        QTest::newRow("1 disconnected") << QJsonObject{{"slot", 1}};
        QTest::newRow("2 elsewhere") << QJsonObject{{"slot", 2}};
        QTest::newRow("6 hung up by chairman") << QJsonObject{{"slot", 6}, {"state", 2}, {"reason", 2}};
        QTest::newRow("6 no stream") << QJsonObject{{"slot", 6}, {"state", 2}, {"reason", 4}};
        QTest::newRow("9 invite") << QJsonObject{{"slot", 9}, {"value", 0}};
        QTest::newRow("12 call") << QJsonObject{{"slot", 12}, {"mediaType", 1}, {"confId", "555666777"}};
        QTest::newRow("0 message") << QJsonObject{{"slot", 0}, {"text", "hello"}};
    }
    void controlNotifications()
    {
        QFETCH(QJsonObject, command);
        command.insert("cmd", "notify");
        QVERIFY(m_control.send(command).value("ok").toBool());
        const int slot = command.value("slot").toInt();
        const Event e = expect(Event::Notify, slot);
        QCOMPARE(e.slot, slot);
        // Every notification record must have the size notifyRecordSize gives for its slot.
        QCOMPARE(e.record.size(), int(notifyRecordSize(slot)));
        if (slot == 6) {
            const auto r = enginetest::recordOf<MeetingAgentConfStateInfo>(e);
            QCOMPARE(r.state, command.value("state").toInt());
            QCOMPARE(r.reason, command.value("reason").toInt());
        } else if (slot == 9) {
            QCOMPARE(e.result, quint32(command.value("value").toInt()));
        } else if (slot == 12) {
            const auto r = enginetest::recordOf<MeetingAgentCallInfo>(e);
            QCOMPARE(r.mediaType, 1);
            QCOMPARE(QString::fromUtf8(r.confId), QString("555666777"));
        } else if (slot == 0) {
            QCOMPARE(QString::fromUtf8(enginetest::recordOf<MeetingAgentEngineMessage>(e).text), QString("hello"));
        }
        // Exactly one event per command: nothing else may follow it.
        QVERIFY(noMoreEvents());
    }

    // The count rows show that a count must be a JSON number that is whole and between 1 and
    // 1,000,000: 0, 1,000,001, int's maximum, 1e12, 2.5 and the string "5" are all refused.
    void controlRefusesBadCommands_data()
    {
        QTest::addColumn<QJsonObject>("command");
        QTest::newRow("unknown command") << QJsonObject{{"cmd", "dance"}};
        QTest::newRow("unknown function") << QJsonObject{{"cmd", "inject"}, {"function", "Dance"}, {"code", 1}};
        QTest::newRow("no code") << QJsonObject{{"cmd", "inject"}, {"function", "Login"}};
        const auto injectCount = [](const QJsonValue &count) {
            return QJsonObject{{"cmd", "inject"}, {"function", "Login"}, {"code", 10007}, {"count", count}};
        };
        QTest::newRow("count zero") << injectCount(0);
        QTest::newRow("count above a million") << injectCount(1000001);
        QTest::newRow("count of int's maximum") << injectCount(2147483647);
        QTest::newRow("count beyond int") << injectCount(1e12);
        QTest::newRow("count not whole") << injectCount(2.5);
        QTest::newRow("count not a number") << injectCount("5");
        QTest::newRow("notification 13") << QJsonObject{{"cmd", "notify"}, {"slot", 13}};
        QTest::newRow("callback 27") << QJsonObject{{"cmd", "callback"}, {"slot", 27}};
        QTest::newRow("no button") << QJsonObject{{"cmd", "press"}};
        QTest::newRow("toolbar outside a conference") << QJsonObject{{"cmd", "press"}, {"button", "lock_conf"}};
    }
    void controlRefusesBadCommands()
    {
        QFETCH(QJsonObject, command);
        const QJsonObject reply = m_control.send(command);
        QVERIFY(!reply.value("ok").toBool());
        QVERIFY(!reply.value("error").toString().isEmpty());
        QVERIFY(noMoreEvents());
        // A refused command prepared nothing.
        QCOMPARE(state().value("injections").toObject(), QJsonObject());
    }

    // Counts add up: 1,000,000 plus 2 gives 1,000,002 queued; one RenameSelf uses one code and
    // returns 1, the first code queued, leaving 1,000,001; clear then empties the queue.
    void injectionCountsAreCounted()
    {
        // A million calls' worth is accepted and kept as a count; later injections queue behind it.
        QJsonObject reply = m_control.send(
            {{"cmd", "inject"}, {"function", "RenameSelf"}, {"code", 1}, {"count", 1000000}});
        QVERIFY2(reply.value("ok").toBool(), qPrintable(reply.value("error").toString()));
        QCOMPARE(reply.value("queued").toDouble(), 1000000.0);
        reply = m_control.send({{"cmd", "inject"}, {"function", "RenameSelf"}, {"code", 2}, {"count", 2}});
        QCOMPARE(reply.value("queued").toDouble(), 1000002.0);
        RenameSelf("Alice");
        QVERIFY(expectCallback(19, 1));
        QCOMPARE(state().value("injections").toObject().value("RenameSelf").toDouble(), 1000001.0);
        QVERIFY(m_control.send({{"cmd", "clear"}}).value("ok").toBool());
        QCOMPARE(state().value("injections").toObject(), QJsonObject());
        QVERIFY(noMoreEvents());
    }

    void watcherSeesCallsAndResults()
    {
        // A second control connection that subscribes to events and records what it is sent.
        enginetest::Control watcher;
        QVERIFY(watcher.open());
        QVERIFY(watcher.send({{"cmd", "watch"}}).value("ok").toBool());
        // The callback command makes the engine raise callback 14 directly, with result 0.
        QVERIFY(m_control.send({{"cmd", "callback"}, {"slot", 14}, {"result", 0}}).value("ok").toBool());
        QVERIFY(expectCallback(14, 0));
        RenameSelf("Alice Liu");
        QVERIFY(expectCallback(19, 0));
        // The watcher saw both callbacks and the call, in order, before the reply to a later command.
        QVERIFY(watcher.send({{"cmd", "state"}}).value("ok").toBool());
        QStringList seen;
        for (const QJsonObject &event : watcher.events()) {
            // A callback event has no function and gives "callback 14"; a call event has no slot,
            // so toInt(-1) gives "call RenameSelf-1".
            seen << event.value("event").toString() + ' ' + event.value("function").toString()
                        + QString::number(event.value("slot").toInt(-1));
        }
        QCOMPARE(seen, QStringList({"callback 14", "call RenameSelf-1", "callback 19"}));
    }

    void logoutLeavesTheConference()
    {
        createConference("Logout test");
        // Logging out inside a conference first leaves it (callback 15), then reports the logout
        // (callback 6), after which CreateConf answers kResultNotLoggedIn.
        Logout();
        QVERIFY(expectCallback(15, 0));
        QVERIFY(expectCallback(6, 0));
        const MeetingAgentConfParam conf = confRecord("After", 1);
        CreateConf(&conf);
        QVERIFY(expectCallback(10, kResultNotLoggedIn));
        ::login("alice", "secret");
        QCOMPARE(expect(Event::Callback, 5).result, 0u);
    }

    void killedEngine()
    {
        const qint64 pid = qint64(state().value("enginePid").toDouble());
        // The kill reply reports the pid it ended, which must be the one state gave just before.
        const QJsonObject reply = m_control.send({{"cmd", "kill"}});
        QVERIFY(reply.value("ok").toBool());
        QCOMPARE(qint64(reply.value("pid").toDouble()), pid);
        // Notification 1 reports the lost engine, after which the sign-in is gone.
        expect(Event::Notify, 1);
        QCOMPARE(state().value("engine").toString(), QString("stopped"));
        const MeetingAgentConfParam conf = confRecord("After the crash", 1);
        CreateConf(&conf);
        QVERIFY(expectCallback(10, kResultNotLoggedIn));
        // A new Init starts a new engine.
        QVERIFY(startSignedIn());
        const qint64 newPid = qint64(state().value("enginePid").toDouble());
        QVERIFY(newPid > 0 && newPid != pid);
    }

    void engineCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<quint32>("result");
        QTest::newRow("missing program") << "missing" << quint32(kResultCommonFailed);
        QTest::newRow("engine that never answers") << "silent" << quint32(kResultWaitCallbackTimeout);
    }
    // Exit stops the current engine first, so the next Init has to start a new one from the given
    // path.
    void engineCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(quint32, result);
        Exit();
        QVERIFY(expectCallback(1, 0));
        QCOMPARE(state().value("engine").toString(), QString("stopped"));

        QTemporaryDir dir;
        // For the missing row the file is never created; for the silent row it is a shell script
        // that sleeps instead of answering.
        QString path = dir.filePath("MeetingSdk");
        if (program == "silent") {
            QFile script(path);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nexec sleep 60\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The variable is set only around this Init and removed once its callback arrives, so
        // later Inits start the usual engine.
        qputenv("MEETING_SDK_ENGINE", path.toUtf8());
        // Shortens the wait for the silent engine to 400 ms, and it is set back to kWaitMs before
        // the checks, so a failed check cannot leave it short.
        QVERIFY(m_control.send({{"cmd", "timeout"}, {"ms", 400}}).value("ok").toBool());
        init();
        const Event e = expect(Event::Callback, 0);
        qunsetenv("MEETING_SDK_ENGINE");
        QVERIFY(m_control.send({{"cmd", "timeout"}, {"ms", enginetest::kWaitMs}}).value("ok").toBool());
        QCOMPARE(e.result, result);
        QCOMPARE(state().value("engine").toString(), QString("stopped"));
        // Leaves the agent signed in again for the tests that follow.
        QVERIFY(startSignedIn());
    }

    void exitEndsTheEngine()
    {
        QVERIFY(state().value("enginePid").toDouble() > 0);
        QCOMPARE(Exit(), 0);
        QVERIFY(expectCallback(1, 0));
        QCOMPARE(state().value("engine").toString(), QString("stopped"));
        // A stopped engine reports pid 0, and a second Exit on a stopped agent still answers 0.
        QCOMPARE(state().value("enginePid").toDouble(), 0.0);
        Exit();
        QVERIFY(expectCallback(1, 0));
    }

    // Runs last and looks back over every event recorded in the run: all came from one thread, and
    // it is not the test's thread.
    void everythingArrivedOnTheAgentThread()
    {
        const QVector<Event> events = m_recorder.events();
        QVERIFY(!events.isEmpty());
        for (const Event &e : events) {
            QVERIFY(e.thread != QThread::currentThread());
            QCOMPARE(e.thread, events.first().thread);
        }
    }

private:
    // Set by the first joinConference row and reused by the rows after it.
    QString m_ownId;
    QString m_ownChair;
    QString m_ownGuest;
};

QTEST_GUILESS_MAIN(tst_MeetingAgent)
#include "tst_MeetingAgent.moc"
