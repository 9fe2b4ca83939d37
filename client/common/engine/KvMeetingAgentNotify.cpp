#include "engine/KvMeetingAgentNotify.h"

#include <QMetaType>

#include <cstdlib>
#include <cstring>

namespace meetingsdkagent {

KvMeetingAgentNotify::KvMeetingAgentNotify()
{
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
    if (notifyRecordSize(eMsg) > 0)
        std::free(reinterpret_cast<void *>(lParam));
}

void KvMeetingAgentNotify::postCopy(int eMsg, const void *record)
{
    const std::size_t size = notifyRecordSize(eMsg);
    if (!record)
        return; // nothing to copy: the agent broke its own contract
    void *copy = std::malloc(size);
    if (!copy)
        return;
    std::memcpy(copy, record, size);
    emit postNotifyMessageSig(eMsg, 0, reinterpret_cast<KvMessageParam>(copy));
}

void KvMeetingAgentNotify::OnEngineDisconnected()
{
    emit postNotifyMessageSig(1, 0, 0);
}

void KvMeetingAgentNotify::OnSignedInElsewhere()
{
    emit postNotifyMessageSig(2, 0, 0);
}

void KvMeetingAgentNotify::OnCustomButtonClicked(std::uint32_t value, std::uint32_t extra)
{
    emit postNotifyMessageSig(9, value, static_cast<KvMessageParam>(extra));
}

void KvMeetingAgentNotify::OnEngineMessage(const MeetingAgentEngineMessage *m) { postCopy(0, m); }
void KvMeetingAgentNotify::OnIncomingCall(const MeetingAgentIncomingCall *c) { postCopy(3, c); }
void KvMeetingAgentNotify::OnParticipantJoined(const MeetingAgentParticipant *p) { postCopy(4, p); }
void KvMeetingAgentNotify::OnConfInfo(const MeetingAgentConfInfo *i) { postCopy(5, i); }
void KvMeetingAgentNotify::OnConfState(const MeetingAgentConfStateInfo *s) { postCopy(6, s); }
void KvMeetingAgentNotify::OnParticipantLeft(const MeetingAgentParticipant *p) { postCopy(7, p); }
void KvMeetingAgentNotify::OnParticipantChanged(const MeetingAgentParticipant *p) { postCopy(8, p); }
void KvMeetingAgentNotify::OnChairmanChanged(const MeetingAgentChairman *c) { postCopy(10, c); }
void KvMeetingAgentNotify::OnChatMessage(const MeetingAgentChatMessage *m) { postCopy(11, m); }
void KvMeetingAgentNotify::OnCallInfo(const MeetingAgentCallInfo *i) { postCopy(12, i); }

} // namespace meetingsdkagent
