// The agent calls back on its own threads; the bridge re-posts every call, in order, to the
// user-interface thread, with heap copies of whatever the agent only lends for the call.

#include "engine/KvMeetingAgentCallback.h"
#include "engine/KvMeetingAgentNotify.h"

#include <QThread>
#include <QtTest>

#include <cstring>
#include <functional>
#include <thread>

using namespace meetingsdkagent;

namespace {

struct Message {
    bool notify = false;
    int id = -1;
    uint wParam = 0;
    KvMessageParam lParam = 0;
    QByteArray data; // what lParam pointed to, copied before release
    QThread *thread = nullptr;
};

// Stands in for the main window's two slots: reads what it needs and frees the copies.
class Receiver final : public QObject
{
public:
    Receiver()
    {
        connect(KvMeetingAgentCallback::instance(), &KvMeetingAgentCallback::postSdkCallbackMessageSig, this,
                [this](int eMsg, uint wParam, KvMessageParam lParam) {
                    Message m{false, eMsg, wParam, lParam, {}, QThread::currentThread()};
                    if (eMsg == KvMeetingAgentCallback::kLoginResultMessage)
                        m.data = KvMeetingAgentCallback::reasonText(lParam).toUtf8();
                    KvMeetingAgentCallback::releaseMessage(eMsg, lParam);
                    messages.append(m);
                });
        connect(KvMeetingAgentNotify::instance(), &KvMeetingAgentNotify::postNotifyMessageSig, this,
                [this](int eMsg, uint wParam, KvMessageParam lParam) {
                    Message m{true, eMsg, wParam, lParam, {}, QThread::currentThread()};
                    const std::size_t size = notifyRecordSize(eMsg);
                    if (size && lParam)
                        m.data = QByteArray(reinterpret_cast<const char *>(lParam), int(size));
                    KvMeetingAgentNotify::releaseMessage(eMsg, lParam);
                    messages.append(m);
                });
    }
    QList<Message> messages;
};

// Runs `calls` on a thread of its own, as the agent would, and waits until it has returned.
void onForeignThread(const std::function<void()> &calls)
{
    std::thread agent(calls);
    agent.join();
}

void callSlot(MeetingAgentCallback *c, int slot, std::uint32_t r, std::intptr_t v)
{
    switch (slot) {
    case 0: c->OnInitResult(r, v); break;
    case 1: c->OnExitResult(r, v); break;
    case 2: c->OnConfigResult(r, v); break;
    case 3: c->OnSetLanguageResult(r, v); break;
    case 4: c->OnSetProxyResult(r, v); break;
    case 6: c->OnLogoutResult(r, v); break;
    case 7: c->OnChangePasswordResult(r, v); break;
    case 8: c->OnQueryAccountResult(r, v); break;
    case 9: c->OnGetVersionResult(r, v); break;
    case 10: c->OnCreateConfResult(r, v); break;
    case 11: c->OnCreateConfWithAttendeeResult(r, v); break;
    case 12: c->OnJoinConfByIdResult(r, v); break;
    case 13: c->OnJoinConfByLinkResult(r, v); break;
    case 14: c->OnInviteResult(r, v); break;
    case 15: c->OnLeaveConfResult(r, v); break;
    case 16: c->OnEndConfResult(r, v); break;
    case 17: c->OnMuteSelfResult(r, v); break;
    case 18: c->OnCameraResult(r, v); break;
    case 19: c->OnRenameSelfResult(r, v); break;
    case 20: c->OnHandsUpResult(r, v); break;
    case 21: c->OnSendDtmfResult(r, v, 77); break;
    case 22: c->OnLockConfResult(r, v); break;
    case 23: c->OnChangeChairmanResult(r, v); break;
    case 24: c->OnCallOtherNumberResult(r, v); break;
    case 25: c->OnFeedbackResult(r, v); break;
    case 26: c->OnShareResult(r, v); break;
    default: break;
    }
}

void notifySlot(MeetingAgentNotify *n, int slot, const void *record)
{
    switch (slot) {
    case 0: n->OnEngineMessage(static_cast<const MeetingAgentEngineMessage *>(record)); break;
    case 3: n->OnIncomingCall(static_cast<const MeetingAgentIncomingCall *>(record)); break;
    case 4: n->OnParticipantJoined(static_cast<const MeetingAgentParticipant *>(record)); break;
    case 5: n->OnConfInfo(static_cast<const MeetingAgentConfInfo *>(record)); break;
    case 6: n->OnConfState(static_cast<const MeetingAgentConfStateInfo *>(record)); break;
    case 7: n->OnParticipantLeft(static_cast<const MeetingAgentParticipant *>(record)); break;
    case 8: n->OnParticipantChanged(static_cast<const MeetingAgentParticipant *>(record)); break;
    case 10: n->OnChairmanChanged(static_cast<const MeetingAgentChairman *>(record)); break;
    case 11: n->OnChatMessage(static_cast<const MeetingAgentChatMessage *>(record)); break;
    case 12: n->OnCallInfo(static_cast<const MeetingAgentCallInfo *>(record)); break;
    default: break;
    }
}

} // namespace

class tst_KvMeetingAgentBridge : public QObject
{
    Q_OBJECT

private slots:
    void callbackSlotIsMessageId_data()
    {
        QTest::addColumn<int>("slot");
        for (int slot = 0; slot < kCallbackSlotCount; ++slot) {
            if (slot != 5)
                QTest::addRow("callback %d", slot) << slot;
        }
    }
    void callbackSlotIsMessageId()
    {
        QFETCH(int, slot);
        Receiver receiver;
        onForeignThread([slot] { callSlot(KvMeetingAgentCallback::instance(), slot, 90000u + slot, 4000 + slot); });
        QTRY_COMPARE(receiver.messages.size(), 1);
        const Message &m = receiver.messages.first();
        QCOMPARE(m.id, slot);
        QCOMPARE(m.wParam, 90000u + slot);
        QCOMPARE(m.lParam, KvMessageParam(4000 + slot));
        QCOMPARE(m.thread, QThread::currentThread());
    }

    void notificationRecordsAreCopiedWhole_data()
    {
        QTest::addColumn<int>("slot");
        for (int slot : {0, 3, 4, 5, 6, 7, 8, 10, 11, 12})
            QTest::addRow("notification %d", slot) << slot;
    }
    void notificationRecordsAreCopiedWhole()
    {
        QFETCH(int, slot);
        const int size = int(notifyRecordSize(slot));
        Receiver receiver;
        QByteArray pattern(size, '\0');
        for (int i = 0; i < size; ++i)
            pattern[i] = char(i * 7 + slot);
        onForeignThread([&] {
            QByteArray lent = pattern;
            notifySlot(KvMeetingAgentNotify::instance(), slot, lent.constData());
            lent.fill('\xEE'); // the agent reuses its block at once
        });
        QTRY_COMPARE(receiver.messages.size(), 1);
        const Message &m = receiver.messages.first();
        QCOMPARE(m.id, slot);
        QCOMPARE(m.wParam, 0u);
        QCOMPARE(m.data, pattern);
    }

    void sequenceArrivesInOrderWithOwnCopies()
    {
        Receiver receiver;
        onForeignThread([] {
            KvMeetingAgentNotify *notify = KvMeetingAgentNotify::instance();
            KvMeetingAgentCallback *callback = KvMeetingAgentCallback::instance();
            MeetingAgentConfStateInfo state{1, 0};
            callback->OnCreateConfWithAttendeeResult(0, 0);
            notify->OnConfState(&state);
            state = {2, 3};
            notify->OnConfState(&state);
            char reason[] = "Account locked.";
            callback->OnLoginResult(10007, reinterpret_cast<std::intptr_t>(reason));
            std::memset(reason, 'X', sizeof reason - 1);
            callback->OnLoginResult(0, 0);
            notify->OnCustomButtonClicked(0, 5);
            notify->OnEngineDisconnected();
            notify->OnSignedInElsewhere();
        });
        QTRY_COMPARE(receiver.messages.size(), 8);
        const QList<Message> &m = receiver.messages;
        QStringList order;
        for (const Message &message : m)
            order << QString("%1%2").arg(message.notify ? 'n' : 'c').arg(message.id);
        QCOMPARE(order, QStringList({"c11", "n6", "n6", "c5", "c5", "n9", "n1", "n2"}));

        // Two state notifications: two copies, each with its own values.
        QVERIFY(m[1].lParam != 0 && m[2].lParam != 0);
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
        // Slot 9 carries its two values; slots 1 and 2 nothing.
        QCOMPARE(m[5].wParam, 0u);
        QCOMPARE(m[5].lParam, KvMessageParam(5));
        QCOMPARE(m[6].lParam, KvMessageParam(0));
        QCOMPARE(m[7].lParam, KvMessageParam(0));
        for (const Message &message : m)
            QCOMPARE(message.thread, QThread::currentThread());
    }

    void messageParamIsPointerSized()
    {
        QCOMPARE(sizeof(KvMessageParam), sizeof(void *));
    }
};

QTEST_GUILESS_MAIN(tst_KvMeetingAgentBridge)
#include "tst_KvMeetingAgentBridge.moc"
