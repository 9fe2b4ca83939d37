// The bridge against the real agent and its engine process: the configuration text is accepted,
// an empty member map creates without attendees, members reach the agent in key order, and the
// results come back as messages on this thread.

#include "EngineTestKit.h"
#include "engine/KvEngineMessage.h"
#include "engine/KvMeetingAgentCallback.h"
#include "engine/KvMeetingAgentNotify.h"
#include "engine/KvMeetingEngineAPI.h"
#include "state/KvSettings.h"

#include <QJsonArray>
#include <QtTest>

#include <cstring>

using namespace meetingsdkagent;

namespace {

// One received engine message. name is "c" or "n" followed by the numeric id, as the slots in
// initTestCase build it. wParam is the result code. data holds the login reason text or the raw
// bytes of a notification record, copied before the message is released, and is otherwise empty.
struct Message {
    QString name; // "c10", "n5", ...
    uint wParam = 0;
    QByteArray data;
};

} // namespace

// Qt Test runs the private slots in declaration order, and this class depends on it. m_cursor and
// m_messages carry over from one test function to the next. joinAndWrongPassword also reuses the
// conference id and guest password saved by membersReachTheAgentInKeyOrder.
class tst_KvMeetingEngineLive : public QObject
{
    Q_OBJECT

private:
    // Callback ids become "c<id>" and notification ids "n<id>", the same names the slots produce.
    // Notifications are always expected with wParam 0.
    Message expect(KvEngineMessage::Callback id, uint wParam = 0) { return expectNamed(QString("c%1").arg(id), wParam); }
    Message expect(KvEngineMessage::Notification id) { return expectNamed(QString("n%1").arg(id), 0); }
    // Waits for the next message, checks its name and result, and returns it.
    Message expectNamed(const QString &name, uint wParam)
    {
        // The cursor advances even on a timeout or a mismatch. A message that arrives late for
        // this index is therefore never examined, and the next expectation reads the one after it.
        const int index = m_cursor++;
        // qWaitFor keeps processing events while it polls, so the slots connected in initTestCase
        // can append arriving messages during the wait.
        if (!QTest::qWaitFor([&] { return m_messages.size() > index; }, enginetest::kWaitMs)) {
            // Failures are collected instead of aborting, so the test function runs on. cleanup()
            // reports them. The empty Message returned here has wParam 0 and no data.
            m_mismatches << QStringLiteral("expected %1 (%2), got nothing").arg(name).arg(wParam);
            return {};
        }
        const Message m = m_messages.at(index);
        if (m.name != name || m.wParam != wParam)
            m_mismatches << QStringLiteral("expected %1 (%2), got %3 (%4)").arg(name).arg(wParam).arg(m.name).arg(m.wParam);
        return m;
    }
    // The calls the agent saw since the last look, from the watching connection.
    QList<QJsonObject> callsSeen()
    {
        // The reply is not used. The watcher's event list is read only after this request.
        m_watcher.send({{"cmd", "state"}});
        QList<QJsonObject> calls;
        const QList<QJsonObject> events = m_watcher.events();
        // m_seenEvents is the index just past the last event examined. Each call therefore returns
        // only the "call" events recorded since the previous call. Other events are skipped but
        // still counted as seen.
        for (int i = m_seenEvents; i < events.size(); ++i) {
            if (events.at(i).value("event").toString() == "call")
                calls << events.at(i);
        }
        m_seenEvents = events.size();
        return calls;
    }
    // A started conference arrives as three messages in this order: the given result callback, a
    // ConfInfo notification carrying the record, then a ConfState notification.
    MeetingAgentConfInfo conferenceStarted(KvEngineMessage::Callback result)
    {
        expect(result);
        MeetingAgentConfInfo info;
        // The notification slot copied the record's raw bytes into data, so copying them back
        // rebuilds the struct.
        std::memcpy(&info, expect(KvEngineMessage::ConfInfo).data.constData(), sizeof info);
        expect(KvEngineMessage::ConfState);
        return info;
    }
    void leave()
    {
        // Leaving is driven through the control connection as a button press, not through the API.
        // The engine answers with LeaveConfResult.
        m_control.send({{"cmd", "press"}, {"button", "leave"}});
        expect(KvEngineMessage::LeaveConfResult);
    }

    // Every message received, in arrival order. The list is never cleared, and m_cursor indexes
    // into it.
    QList<Message> m_messages;
    int m_cursor = 0;
    // Messages that were not the expected ones; a test function with any fails in cleanup().
    QStringList m_mismatches;
    // m_control issues commands and state queries. m_watcher is subscribed with "watch" in
    // initTestCase, and callsSeen reads its events.
    enginetest::Control m_control;
    enginetest::Control m_watcher;
    int m_seenEvents = 0;

private slots:
    // The list is copied and cleared before QVERIFY2, because QVERIFY2 returns on failure.
    // Clearing first lets the next test function start without this one's mismatches.
    void cleanup()
    {
        const QStringList mismatches = m_mismatches;
        m_mismatches.clear();
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1String("; "))));
    }

    void initTestCase()
    {
        // lParam is released as soon as the message is recorded. Only the LoginResult reason text
        // is copied out of it, before releaseMessage.
        connect(KvMeetingAgentCallback::instance(), &KvMeetingAgentCallback::postSdkCallbackMessageSig, this,
                [this](int eMsg, uint wParam, KvMessageParam lParam) {
                    Message m{QString("c%1").arg(eMsg), wParam, {}};
                    if (eMsg == KvEngineMessage::LoginResult)
                        m.data = KvMeetingAgentCallback::reasonText(lParam).toUtf8();
                    KvMeetingAgentCallback::releaseMessage(eMsg, lParam);
                    m_messages.append(m);
                });
        connect(KvMeetingAgentNotify::instance(), &KvMeetingAgentNotify::postNotifyMessageSig, this,
                [this](int eMsg, uint wParam, KvMessageParam lParam) {
                    Message m{QString("n%1").arg(eMsg), wParam, {}};
                    // The record is copied only when notifyRecordSize reports a nonzero size and
                    // lParam is non-null. Notifications without a record keep empty data.
                    if (notifyRecordSize(eMsg) && lParam)
                        m.data = QByteArray(reinterpret_cast<const char *>(lParam), int(notifyRecordSize(eMsg)));
                    KvMeetingAgentNotify::releaseMessage(eMsg, lParam);
                    m_messages.append(m);
                });
        QVERIFY(m_control.open());
        QVERIFY(m_watcher.open());
        QVERIFY(m_watcher.send({{"cmd", "watch"}}).value("ok").toBool());
        // Set before any conference is created, so the join link checked in
        // emptyMemberMapCreatesWithoutAttendees starts with this address.
        KvSettings::instance().serverAddress = "https://meet.example.test";
    }

    void startAndSignIn()
    {
        // init returns its code directly and also posts InitResult, which must be the first
        // message.
        QCOMPARE(KvMeetingEngineAPI::instance()->init(), 0);
        expect(KvEngineMessage::InitResult);
        // The engine takes the configuration text as it is.
        KvMeetingEngineAPI::instance()->config();
        expect(KvEngineMessage::ConfigResult);
        QVERIFY(m_control.send({{"cmd", "state"}}).value("configured").toBool());
        KvMeetingEngineAPI::instance()->login("alice", "secret");
        expect(KvEngineMessage::LoginResult);
        // A non-ASCII name checks that the text reaches the agent's displayName unchanged through
        // UTF-8.
        KvMeetingEngineAPI::instance()->renameSelf(QString::fromUtf8("爱丽丝"));
        expect(KvEngineMessage::RenameSelfResult);
        QCOMPARE(m_control.send({{"cmd", "state"}}).value("displayName").toString(), QString::fromUtf8("爱丽丝"));
        // This is the first look at the watcher, so the list covers every call since the test case
        // began. Init must come first.
        const QList<QJsonObject> calls = callsSeen();
        QCOMPARE(calls.first().value("function").toString(), QString("Init"));
        QCOMPARE(calls.first().value("appName").toString(), QString("KIRAVO"));
        QVERIFY(calls.first().value("workDir").toString().endsWith('\\'));
    }

    void emptyMemberMapCreatesWithoutAttendees()
    {
        // With an empty map the result is CreateConfResult, not CreateConfWithAttendeeResult. The
        // second argument 1 shows up as mediaType 0 here, and 2 as mediaType 1 in the next test.
        KvMeetingEngineAPI::instance()->creatMeetingWithMembers("Voice call", 1, {}, 1);
        const MeetingAgentConfInfo info = conferenceStarted(KvEngineMessage::CreateConfResult);
        QVERIFY(QByteArray(info.joinLink).startsWith("https://meet.example.test/"));
        QCOMPARE(info.mediaType, 0);
        const QList<QJsonObject> calls = callsSeen();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().value("function").toString(), QString("CreateConf"));
        QCOMPARE(calls.first().value("mediaType").toInt(), 0);
        leave();
    }

    void membersReachTheAgentInKeyOrder()
    {
        // QMap iterates in key order. Inserting sip:2002 first still yields sip:1001 first, and
        // the agent must receive the attendees in that order.
        QMap<QString, QString> members;
        members.insert("sip:2002", "Bob");
        members.insert("sip:1001", "Ann");
        KvMeetingEngineAPI::instance()->creatMeetingWithMembers("Video call", 2, members, 1);
        const MeetingAgentConfInfo info = conferenceStarted(KvEngineMessage::CreateConfWithAttendeeResult);
        QCOMPARE(info.mediaType, 1);
        const QList<QJsonObject> calls = callsSeen();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().value("function").toString(), QString("CreateConfWithAttendee"));
        const QJsonArray attendees = calls.first().value("attendees").toArray();
        QCOMPARE(attendees.size(), 2);
        QCOMPARE(attendees.at(0).toObject().value("sipNumber").toString(), QString("sip:1001"));
        QCOMPARE(attendees.at(0).toObject().value("displayName").toString(), QString("Ann"));
        QCOMPARE(attendees.at(1).toObject().value("sipNumber").toString(), QString("sip:2002"));
        // Saved for joinAndWrongPassword, which runs next.
        m_conferenceId = QString::fromUtf8(info.confId);
        m_guestPassword = QString::fromUtf8(info.guestPassword);
        leave();
    }

    void joinAndWrongPassword()
    {
        KvMeetingEngineAPI::instance()->joinConfById(m_conferenceId, "not-it", "Alice");
        // The wrong password yields JoinConfByIdResult with 20001, and no ConfInfo or ConfState
        // follows. The correct password then yields the full three-message sequence with result 0.
        expect(KvEngineMessage::JoinConfByIdResult, 20001);
        KvMeetingEngineAPI::instance()->joinConfById(m_conferenceId, m_guestPassword, "Alice");
        const MeetingAgentConfInfo info = conferenceStarted(KvEngineMessage::JoinConfByIdResult);
        QCOMPARE(QString::fromUtf8(info.confId), m_conferenceId);
        leave();
    }

    void signOutAndExit()
    {
        KvMeetingEngineAPI::instance()->logout();
        expect(KvEngineMessage::LogoutResult);
        KvMeetingEngineAPI::instance()->exit();
        expect(KvEngineMessage::ExitResult);
        // After exit the agent reports its engine as "stopped".
        QCOMPARE(m_control.send({{"cmd", "state"}}).value("engine").toString(), QString("stopped"));
    }

private:
    QString m_conferenceId;
    QString m_guestPassword;
};

QTEST_GUILESS_MAIN(tst_KvMeetingEngineLive)
#include "tst_KvMeetingEngineLive.moc"
