#pragma once

#include "engine/KvMeetingAgentCallback.h"
#include "meeting_sdk_agent.h"

#include <QObject>

namespace meetingsdkagent {

// Receives the agent's notifications on the agent's threads and re-posts each as
// postNotifyMessageSig(slot, wParam, lParam) for the user-interface thread; the slot number is the
// message id (KvEngineMessage::Notification). A notification with a record is posted as (slot, 0,
// address of a heap copy of the whole record), which the receiver frees with releaseMessage(); the
// custom button as (9, first, second); slots 1 and 2 as (slot, 0, 0). When no copy can be allocated,
// nothing is posted.
class KvMeetingAgentNotify final : public QObject, public MeetingAgentNotify
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMeetingAgentNotify)

public:
    static KvMeetingAgentNotify *instance();

    // Frees the record copy a message of this id carries (nothing for ids without a record).
    static void releaseMessage(int eMsg, KvMessageParam lParam);

    void OnEngineMessage(const MeetingAgentEngineMessage *message) override;
    void OnEngineDisconnected() override;
    void OnSignedInElsewhere() override;
    void OnIncomingCall(const MeetingAgentIncomingCall *call) override;
    void OnParticipantJoined(const MeetingAgentParticipant *participant) override;
    void OnConfInfo(const MeetingAgentConfInfo *info) override;
    void OnConfState(const MeetingAgentConfStateInfo *state) override;
    void OnParticipantLeft(const MeetingAgentParticipant *participant) override;
    void OnParticipantChanged(const MeetingAgentParticipant *participant) override;
    void OnCustomButtonClicked(std::uint32_t value, std::uint32_t extra) override;
    void OnChairmanChanged(const MeetingAgentChairman *chairman) override;
    void OnChatMessage(const MeetingAgentChatMessage *message) override;
    void OnCallInfo(const MeetingAgentCallInfo *info) override;

signals:
    void postNotifyMessageSig(int eMsg, uint wParam, KvMessageParam lParam);

private:
    KvMeetingAgentNotify();
    // Copies the record of notification `eMsg` (its full size) and posts the copy.
    void postCopy(int eMsg, const void *record);
};

} // namespace meetingsdkagent
