/*
 * Turns the agent's notifications into postNotifyMessageSig emissions. Notifications that carry a
 * record go through postCopy, which duplicates the record on the heap and passes its address as
 * lParam. The disconnect, signed-in-elsewhere and custom-button notifications pass their values
 * directly. notifyRecordSize(eMsg) gives the byte count for both postCopy and releaseMessage, so
 * the two agree on which ids own a heap copy, and the receiver must hand that copy back to
 * releaseMessage once.
 */
#include "engine/KvMeetingAgentNotify.h"

#include "engine/KvEngineMessage.h"

#include <QMetaType>

#include <cstdlib>
#include <cstring>

namespace meetingsdkagent {

using namespace KvEngineMessage;

KvMeetingAgentNotify::KvMeetingAgentNotify()
{
    // Registering the name lets the signal carry a KvMessageParam through a queued connection.
    // Without it, a receiver on another thread could not get the argument.
    qRegisterMetaType<KvMessageParam>("KvMessageParam");
}

KvMeetingAgentNotify *KvMeetingAgentNotify::instance()
{
    // Never destroyed: the agent may call it until the process ends.
    static KvMeetingAgentNotify *const notify = new KvMeetingAgentNotify;
    return notify;
}

void KvMeetingAgentNotify::releaseMessage(int eMsg, KvMessageParam lParam)
{
    // Only ids with a record size above zero own a malloc'd copy. For the others, lParam is a
    // plain value, such as the custom button's second number, and is left alone.
    if (notifyRecordSize(eMsg) > 0)
        std::free(reinterpret_cast<void *>(lParam));
}

void KvMeetingAgentNotify::postCopy(int eMsg, const void *record)
{
    const std::size_t size = notifyRecordSize(eMsg);
    if (!record)
        return; // nothing to copy: the agent broke its own contract
    // The copy must outlive this call because the receiver may handle the message after the
    // agent's record is gone. It belongs to the message until releaseMessage frees it.
    void *copy = std::malloc(size);
    // If allocation fails, the notification is dropped rather than posted with a null address.
    if (!copy)
        return;
    std::memcpy(copy, record, size);
    emit postNotifyMessageSig(eMsg, 0, reinterpret_cast<KvMessageParam>(copy));
}

void KvMeetingAgentNotify::OnEngineDisconnected()
{
    emit postNotifyMessageSig(EngineDisconnected, 0, 0);
}

void KvMeetingAgentNotify::OnSignedInElsewhere()
{
    emit postNotifyMessageSig(SignedInElsewhere, 0, 0);
}

void KvMeetingAgentNotify::OnCustomButtonClicked(std::uint32_t value, std::uint32_t extra)
{
    // The first number travels as wParam and the second, widened, as lParam; neither is an
    // address.
    emit postNotifyMessageSig(CustomButtonClicked, value, static_cast<KvMessageParam>(extra));
}

void KvMeetingAgentNotify::OnEngineMessage(const MeetingAgentEngineMessage *m) { postCopy(EngineMessage, m); }
void KvMeetingAgentNotify::OnIncomingCall(const MeetingAgentIncomingCall *c) { postCopy(IncomingCall, c); }
void KvMeetingAgentNotify::OnParticipantJoined(const MeetingAgentParticipant *p) { postCopy(ParticipantJoined, p); }
void KvMeetingAgentNotify::OnConfInfo(const MeetingAgentConfInfo *i) { postCopy(ConfInfo, i); }
void KvMeetingAgentNotify::OnConfState(const MeetingAgentConfStateInfo *s) { postCopy(ConfState, s); }
void KvMeetingAgentNotify::OnParticipantLeft(const MeetingAgentParticipant *p) { postCopy(ParticipantLeft, p); }
void KvMeetingAgentNotify::OnParticipantChanged(const MeetingAgentParticipant *p) { postCopy(ParticipantChanged, p); }
void KvMeetingAgentNotify::OnChairmanChanged(const MeetingAgentChairman *c) { postCopy(ChairmanChanged, c); }
void KvMeetingAgentNotify::OnChatMessage(const MeetingAgentChatMessage *m) { postCopy(ChatMessage, m); }
void KvMeetingAgentNotify::OnCallInfo(const MeetingAgentCallInfo *i) { postCopy(CallInfo, i); }

} // namespace meetingsdkagent
