#pragma once

#include "meeting_sdk_agent.h"

// The message ids the bridge posts for the agent's calls: each is the slot number of the interface
// operation, named after it (OnInitResult is InitResult). The dispatchers and the web bridge switch
// on these; the ids travel as int in the posted signals.
namespace KvEngineMessage {

// MeetingAgentCallback operations, posted as postSdkCallbackMessageSig.
enum Callback : int {
    InitResult = 0,
    ExitResult = 1,
    ConfigResult = 2,
    SetLanguageResult = 3,
    SetProxyResult = 4,
    // The only callback whose second value owns data: a heap copy of the reason text.
    LoginResult = 5,
    LogoutResult = 6,
    ChangePasswordResult = 7,
    QueryAccountResult = 8,
    GetVersionResult = 9,
    CreateConfResult = 10,
    CreateConfWithAttendeeResult = 11,
    JoinConfByIdResult = 12,
    JoinConfByLinkResult = 13,
    InviteResult = 14,
    LeaveConfResult = 15,
    EndConfResult = 16,
    MuteSelfResult = 17,
    CameraResult = 18,
    RenameSelfResult = 19,
    HandsUpResult = 20,
    SendDtmfResult = 21,
    LockConfResult = 22,
    ChangeChairmanResult = 23,
    CallOtherNumberResult = 24,
    FeedbackResult = 25,
    ShareResult = 26,
    CallbackCount
};

// MeetingAgentNotify operations, posted as postNotifyMessageSig.
enum Notification : int {
    EngineMessage = 0,
    EngineDisconnected = 1,
    SignedInElsewhere = 2,
    IncomingCall = 3,
    ParticipantJoined = 4,
    ConfInfo = 5,
    ConfState = 6,
    ParticipantLeft = 7,
    ParticipantChanged = 8,
    // The engine toolbar's own button; carries two values instead of a record.
    CustomButtonClicked = 9,
    ChairmanChanged = 10,
    ChatMessage = 11,
    CallInfo = 12,
    NotificationCount
};

// A slot added to either interface must get its id here too.
static_assert(CallbackCount == meetingsdkagent::kCallbackSlotCount, "one id per callback slot");
static_assert(NotificationCount == meetingsdkagent::kNotifySlotCount, "one id per notification slot");

} // namespace KvEngineMessage
