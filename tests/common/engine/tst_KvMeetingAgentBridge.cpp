// The agent calls back on its own threads; the bridge re-posts every call, in order, to the
// user-interface thread, with heap copies of whatever the agent only lends for the call.

#include "engine/KvEngineMessage.h"
#include "engine/KvMeetingAgentCallback.h"
#include "engine/KvMeetingAgentNotify.h"

#include <QThread>
#include <QtTest>

#include <cstring>
#include <functional>
#include <iterator>
#include <thread>

using namespace meetingsdkagent;

namespace {

// One signal as the receiver saw it. notify says which of the two bridges sent it.
struct Message {
    bool notify = false;
    int id = -1;
    uint wParam = 0;
    KvMessageParam lParam = 0;
    QByteArray data; // what lParam pointed to, copied before release
    // Compared with the test's own thread to show that the slot ran there and not on the agent's
    // thread.
    QThread *thread = nullptr;
};

// Stands in for the main window's two slots: reads what it needs and frees the copies.
class Receiver final : public QObject
{
public:
    Receiver()
    {
        // Both bridge singletons are connected with the default connection type. A signal emitted
        // on another thread is therefore queued and runs these lambdas on this object's thread.
        connect(KvMeetingAgentCallback::instance(), &KvMeetingAgentCallback::postSdkCallbackMessageSig, this,
                [this](int eMsg, uint wParam, KvMessageParam lParam) {
                    Message m{false, eMsg, wParam, lParam, {}, QThread::currentThread()};
                    if (eMsg == KvEngineMessage::LoginResult)
                        m.data = KvMeetingAgentCallback::reasonText(lParam).toUtf8();
                    KvMeetingAgentCallback::releaseMessage(eMsg, lParam);
                    messages.append(m);
                });
        connect(KvMeetingAgentNotify::instance(), &KvMeetingAgentNotify::postNotifyMessageSig, this,
                [this](int eMsg, uint wParam, KvMessageParam lParam) {
                    Message m{true, eMsg, wParam, lParam, {}, QThread::currentThread()};
                    // Ids without a record give size zero, and a null lParam is skipped too, so
                    // those messages keep empty data.
                    const std::size_t size = notifyRecordSize(eMsg);
                    if (size && lParam)
                        m.data = QByteArray(reinterpret_cast<const char *>(lParam), int(size));
                    // The record is copied into m.data first, so the tests can compare it after
                    // the bridge's copy is freed.
                    KvMeetingAgentNotify::releaseMessage(eMsg, lParam);
                    messages.append(m);
                });
    }
    // Appended only on the receiver's thread. QTRY_COMPARE polls it while spinning the event loop.
    QList<Message> messages;
};

// Runs `calls` on a thread of its own, as the agent would, and waits until it has returned.
void onForeignThread(const std::function<void()> &calls)
{
    // join returns only after every call has been made, so the waiting that follows covers only
    // delivery.
    std::thread agent(calls);
    agent.join();
}

// Every operation of the callback interface but the sign-in result (which copies its text), with the
// message id it must arrive as. The ids are named after the operations, so the pairing is by name.
struct CallbackOperation {
    const char *name;
    KvEngineMessage::Callback id;
    // Forwards the result code and value to the operation's On... method on the bridge.
    void (*call)(MeetingAgentCallback *, std::uint32_t, std::intptr_t);
};
// #op names the row, while KvEngineMessage::op and On##op pick the id and the method from the same
// token, so a row can't pair an id with the wrong method.
#define KV_CALLBACK(op) \
    { #op, KvEngineMessage::op, [](MeetingAgentCallback *c, std::uint32_t r, std::intptr_t v) { c->On##op(r, v); } }
// OnSendDtmfResult takes a third argument, so its row is written out by hand. The 77 it passes is
// not checked.
const CallbackOperation kCallbackOperations[] = {
    KV_CALLBACK(InitResult), KV_CALLBACK(ExitResult), KV_CALLBACK(ConfigResult), KV_CALLBACK(SetLanguageResult),
    KV_CALLBACK(SetProxyResult), KV_CALLBACK(LogoutResult), KV_CALLBACK(ChangePasswordResult),
    KV_CALLBACK(QueryAccountResult), KV_CALLBACK(GetVersionResult), KV_CALLBACK(CreateConfResult),
    KV_CALLBACK(CreateConfWithAttendeeResult), KV_CALLBACK(JoinConfByIdResult), KV_CALLBACK(JoinConfByLinkResult),
    KV_CALLBACK(InviteResult), KV_CALLBACK(LeaveConfResult), KV_CALLBACK(EndConfResult), KV_CALLBACK(MuteSelfResult),
    KV_CALLBACK(CameraResult), KV_CALLBACK(RenameSelfResult), KV_CALLBACK(HandsUpResult),
    {"SendDtmfResult", KvEngineMessage::SendDtmfResult,
     [](MeetingAgentCallback *c, std::uint32_t r, std::intptr_t v) { c->OnSendDtmfResult(r, v, 77); }},
    KV_CALLBACK(LockConfResult), KV_CALLBACK(ChangeChairmanResult), KV_CALLBACK(CallOtherNumberResult),
    KV_CALLBACK(FeedbackResult), KV_CALLBACK(ShareResult),
};
#undef KV_CALLBACK
// Adding a callback id without a row here makes the array one short and stops the build.
static_assert(std::size(kCallbackOperations) == KvEngineMessage::CallbackCount - 1, "every callback but sign-in");

// Every notification that carries a record, with its message id.
struct NotifyOperation {
    const char *name;
    KvEngineMessage::Notification id;
    void (*call)(MeetingAgentNotify *, const void *);
};
// The cast gives each notify method the record type it takes; the row itself only holds an untyped
// pointer to the test bytes.
#define KV_NOTIFY(op, Record) \
    { #op, KvEngineMessage::op, [](MeetingAgentNotify *n, const void *r) { n->On##op(static_cast<const Record *>(r)); } }
// Notifications with plain values or no values are left out here; the sequence test covers them.
const NotifyOperation kRecordNotifications[] = {
    KV_NOTIFY(EngineMessage, MeetingAgentEngineMessage), KV_NOTIFY(IncomingCall, MeetingAgentIncomingCall),
    KV_NOTIFY(ParticipantJoined, MeetingAgentParticipant), KV_NOTIFY(ConfInfo, MeetingAgentConfInfo),
    KV_NOTIFY(ConfState, MeetingAgentConfStateInfo), KV_NOTIFY(ParticipantLeft, MeetingAgentParticipant),
    KV_NOTIFY(ParticipantChanged, MeetingAgentParticipant), KV_NOTIFY(ChairmanChanged, MeetingAgentChairman),
    KV_NOTIFY(ChatMessage, MeetingAgentChatMessage), KV_NOTIFY(CallInfo, MeetingAgentCallInfo),
};
#undef KV_NOTIFY

// "c11" for callback 11, "n6" for notification 6.
QString tag(bool notify, int id)
{
    return QString("%1%2").arg(notify ? 'n' : 'c').arg(id);
}

} // namespace

class tst_KvMeetingAgentBridge : public QObject
{
    Q_OBJECT

private slots:
    void callbackSlotIsMessageId_data()
    {
        QTest::addColumn<int>("operation");
        // Each row is named after its operation so a failure shows which callback broke.
        for (int i = 0; i < int(std::size(kCallbackOperations)); ++i)
            QTest::addRow("%s", kCallbackOperations[i].name) << i;
    }
    void callbackSlotIsMessageId()
    {
        QFETCH(int, operation);
        const CallbackOperation &op = kCallbackOperations[operation];
        Receiver receiver;
        // Both values are built from the id; for id 3 they are 90003 and 4003. A message posted
        // under another id, or with its values swapped, would then fail the comparisons.
        onForeignThread([&op] { op.call(KvMeetingAgentCallback::instance(), 90000u + op.id, 4000 + op.id); });
        QTRY_COMPARE(receiver.messages.size(), 1);
        const Message &m = receiver.messages.first();
        QCOMPARE(m.notify, false);
        QCOMPARE(m.id, int(op.id));
        QCOMPARE(m.wParam, 90000u + op.id);
        QCOMPARE(m.lParam, KvMessageParam(4000 + op.id));
        QCOMPARE(m.thread, QThread::currentThread());
    }

    void notificationRecordsAreCopiedWhole_data()
    {
        QTest::addColumn<int>("operation");
        for (int i = 0; i < int(std::size(kRecordNotifications)); ++i)
            QTest::addRow("%s", kRecordNotifications[i].name) << i;
    }
    void notificationRecordsAreCopiedWhole()
    {
        QFETCH(int, operation);
        const NotifyOperation &op = kRecordNotifications[operation];
        // Every row here carries a record, so notifyRecordSize must know a size for each of these
        // ids.
        const int size = int(notifyRecordSize(op.id));
        QVERIFY(size > 0);
        Receiver receiver;
        QByteArray pattern(size, '\0');
        // Each byte is (i*7 + id) truncated to char, so a short copy, a shifted copy or another
        // record's bytes won't match.
        for (int i = 0; i < size; ++i)
            pattern[i] = char(i * 7 + op.id);
        onForeignThread([&] {
            // lent is overwritten as soon as the call returns. m.data can equal pattern only if
            // the bridge copied the whole record during the call.
            QByteArray lent = pattern;
            op.call(KvMeetingAgentNotify::instance(), lent.constData());
            lent.fill('\xEE'); // the agent reuses its block at once
        });
        QTRY_COMPARE(receiver.messages.size(), 1);
        const Message &m = receiver.messages.first();
        QCOMPARE(m.notify, true);
        QCOMPARE(m.id, int(op.id));
        // Record notifications are expected with wParam 0.
        QCOMPARE(m.wParam, 0u);
        QCOMPARE(m.data, pattern);
    }

    void sequenceArrivesInOrderWithOwnCopies()
    {
        Receiver receiver;
        // One agent thread mixes calls to both bridges. The expected order interleaves the two, so
        // their messages must not arrive as separate batches.
        onForeignThread([] {
            KvMeetingAgentNotify *notify = KvMeetingAgentNotify::instance();
            KvMeetingAgentCallback *callback = KvMeetingAgentCallback::instance();
            // The same state variable feeds both notifications. Distinct values in m[1] and m[2]
            // therefore require a separate copy per call.
            MeetingAgentConfStateInfo state{1, 0};
            callback->OnCreateConfWithAttendeeResult(0, 0);
            notify->OnConfState(&state);
            state = {2, 3};
            notify->OnConfState(&state);
            char reason[] = "Account locked.";
            callback->OnLoginResult(10007, reinterpret_cast<std::intptr_t>(reason));
            // The agent's buffer is overwritten right after the first sign-in result. The expected
            // "Account locked." text can only come from a copy made during the call.
            std::memset(reason, 'X', sizeof reason - 1);
            // A null reason is still expected as a non-zero lParam that yields empty text (see
            // m[4]).
            callback->OnLoginResult(0, 0);
            notify->OnCustomButtonClicked(0, 5);
            notify->OnEngineDisconnected();
            notify->OnSignedInElsewhere();
        });
        // Waits, spinning the event loop, until all eight queued messages have been delivered.
        QTRY_COMPARE(receiver.messages.size(), 8);
        const QList<Message> &m = receiver.messages;
        QStringList order;
        for (const Message &message : m)
            order << tag(message.notify, message.id);
        using namespace KvEngineMessage;
        QCOMPARE(order, QStringList({tag(false, CreateConfWithAttendeeResult), tag(true, ConfState),
                                     tag(true, ConfState), tag(false, LoginResult), tag(false, LoginResult),
                                     tag(true, CustomButtonClicked), tag(true, EngineDisconnected),
                                     tag(true, SignedInElsewhere)}));

        // Two state notifications: two copies, each with its own values.
        QVERIFY(m[1].lParam != 0 && m[2].lParam != 0);
        // The state records are read back from data, because the receiver already released what
        // lParam pointed to.
        MeetingAgentConfStateInfo first;
        MeetingAgentConfStateInfo second;
        std::memcpy(&first, m[1].data.constData(), sizeof first);
        std::memcpy(&second, m[2].data.constData(), sizeof second);
        QCOMPARE(first.state, 1);
        QCOMPARE(second.state, 2);
        QCOMPARE(second.reason, 3);
        // The reason text is the bridge's own copy, not the agent's reused buffer.
        QCOMPARE(m[3].wParam, 10007u);
        QCOMPARE(m[3].data, QByteArray("Account locked."));
        QVERIFY(m[4].lParam != 0);
        QCOMPARE(m[4].data, QByteArray());
        // The custom button carries its two values; disconnection and signed-in-elsewhere nothing.
        QCOMPARE(m[5].wParam, 0u);
        QCOMPARE(m[5].lParam, KvMessageParam(5));
        QCOMPARE(m[6].lParam, KvMessageParam(0));
        QCOMPARE(m[7].lParam, KvMessageParam(0));
        for (const Message &message : m)
            QCOMPARE(message.thread, QThread::currentThread());
    }

    void messageParamIsPointerSized()
    {
        // lParam carries both record pointers and plain integers such as the button value 5, so it
        // must be as wide as a pointer.
        QCOMPARE(sizeof(KvMessageParam), sizeof(void *));
    }
};

QTEST_GUILESS_MAIN(tst_KvMeetingAgentBridge)
#include "tst_KvMeetingAgentBridge.moc"
