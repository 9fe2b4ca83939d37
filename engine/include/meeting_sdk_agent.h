#pragma once

// The meeting SDK agent: nine C functions, two callback interfaces and the parameter records.
//
// Every function returns at once. Its outcome arrives later as one call of the callback interface
// given to Init, on a thread of the agent, never inside the caller's call. The returned int is 0 when
// the call was accepted; it is not 0 only when the call cannot be answered at all (no Init yet, or a
// missing parameter record) and then no callback follows.
//
// Text fields are NUL-terminated UTF-8, except the working directory of the initialisation record,
// which is GB18030. Every record is plain data with the same byte layout on every platform; only the
// initialisation record holds pointers, and its text fields follow the two pointers.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  if defined(MEETING_SDK_AGENT_BUILD)
#    define MEETING_SDK_AGENT_API __declspec(dllexport)
#  else
#    define MEETING_SDK_AGENT_API __declspec(dllimport)
#  endif
#else
#  define MEETING_SDK_AGENT_API __attribute__((visibility("default")))
#endif

namespace meetingsdkagent {

// Result codes of the callbacks.
enum MeetingAgentResult : std::uint32_t {
    kResultSuccess = 0,
    kResultCommonFailed = 1,
    kResultParamError = 2,
    kResultAccountOrPasswordError = 10006,
    kResultAccountLocked = 10007,
    kResultIpOrDeviceForbidden = 10008,
    kResultAccountNotActivated = 10009,
    kResultShouldChangePassword = 10011,
    kResultWrongConferenceIdOrPassword = 20001,
    kResultConferenceLocked = 20002,
    kResultNotInConference = 20003,
    kResultWaitCallbackTimeout = 90001,
    kResultInProcess = 90002,
    kResultNotLoggedIn = 90003,
};

// Conference states and reasons carried by notification 6.
enum MeetingAgentConfState : std::int32_t {
    kConfStateIdle = 0,
    kConfStateConnected = 1,
    kConfStateDisconnected = 2,
};
enum MeetingAgentConfEndReason : std::int32_t {
    kConfReasonLeft = 0,
    kConfReasonEnded = 1,
    kConfReasonHungUpByChairman = 2,
    kConfReasonSessionTimeout = 3,
    kConfReasonNoStream = 4,
    kConfReasonResourceExhausted = 5,
};

class MeetingAgentNotify;
class MeetingAgentCallback;

// Initialisation record (Init). The two pointers are 4 bytes wide on 32-bit builds (648 bytes in
// all) and 8 bytes wide on 64-bit builds (656 bytes); the text fields follow them.
struct MeetingAgentInitParam {
    MeetingAgentNotify *notify;
    MeetingAgentCallback *callback;
    char workDir[512];  // GB18030, backslash separators, ending in a backslash
    char appName[128];  // ASCII
};

// Sign-in record (Login), 260 bytes.
struct MeetingAgentLoginParam {
    std::int32_t reserved;  // always 0
    char account[128];
    char password[128];
};

// Conference record (CreateConf, CreateConfWithAttendee), 392 bytes.
struct MeetingAgentConfParam {
    char subject[384];
    std::int32_t mediaType;  // 1 video, 0 voice only
    std::uint8_t flag;       // always 1
    std::uint8_t reserved[3];
};

// One attendee of CreateConfWithAttendee, 384 bytes; the call takes an array of them.
struct MeetingAgentAttendee {
    char displayName[128];
    char reserved[128];
    char sipNumber[128];
};

// Join record (JoinConfById), 304 bytes.
struct MeetingAgentJoinParam {
    char confId[16];
    char password[32];
    char displayName[256];
};

// Notification records. The client copies each whole block by its size, so the sizes are fixed.

// Slot 0, engine message, 128 bytes.
struct MeetingAgentEngineMessage {
    char text[128];
};

// Slot 3, incoming call, 400 bytes.
struct MeetingAgentIncomingCall {
    char callerName[128];
    char callerNumber[128];
    char confId[16];
    char subject[128];
};

// Slots 4, 7 and 8, a participant joined, left or changed, 388 bytes.
struct MeetingAgentParticipant {
    char displayName[128];
    char reserved[128];
    char sipNumber[128];
    std::int32_t role;  // 1 chair, 0 guest
};

// Slot 5, conference information, 724 bytes.
struct MeetingAgentConfInfo {
    char subject[256];
    char confId[16];
    std::int32_t mediaType;
    char chairPassword[32];
    char guestPassword[32];
    char joinLink[384];
};

// Slot 6, conference state, 8 bytes.
struct MeetingAgentConfStateInfo {
    std::int32_t state;   // MeetingAgentConfState
    std::int32_t reason;  // MeetingAgentConfEndReason when state is not connected
};

// Slot 10, chairman changed, 128 bytes.
struct MeetingAgentChairman {
    char displayName[128];
};

// Slot 11, chat message, 2050 bytes.
struct MeetingAgentChatMessage {
    char text[2048];
    std::uint8_t kind;
    std::uint8_t reserved;
};

// Slot 12, call information, 20 bytes.
struct MeetingAgentCallInfo {
    std::int32_t mediaType;
    char confId[16];
};

// The results of the agent's functions and of the user's actions in the meeting window, one operation
// per slot. `result` is the result code; `value` is pointer-sized, and for slot 5 it carries the
// address of a reason text owned by the agent and valid during the call.
class MeetingAgentCallback
{
public:
    virtual ~MeetingAgentCallback() = default;

    virtual void OnInitResult(std::uint32_t result, std::intptr_t value) = 0;                 // 0
    virtual void OnExitResult(std::uint32_t result, std::intptr_t value) = 0;                 // 1
    virtual void OnConfigResult(std::uint32_t result, std::intptr_t value) = 0;               // 2
    virtual void OnSetLanguageResult(std::uint32_t result, std::intptr_t value) = 0;          // 3
    virtual void OnSetProxyResult(std::uint32_t result, std::intptr_t value) = 0;             // 4
    virtual void OnLoginResult(std::uint32_t result, std::intptr_t reasonText) = 0;           // 5
    virtual void OnLogoutResult(std::uint32_t result, std::intptr_t value) = 0;               // 6
    virtual void OnChangePasswordResult(std::uint32_t result, std::intptr_t value) = 0;       // 7
    virtual void OnQueryAccountResult(std::uint32_t result, std::intptr_t value) = 0;         // 8
    virtual void OnGetVersionResult(std::uint32_t result, std::intptr_t value) = 0;           // 9
    virtual void OnCreateConfResult(std::uint32_t result, std::intptr_t value) = 0;           // 10
    virtual void OnCreateConfWithAttendeeResult(std::uint32_t result, std::intptr_t value) = 0; // 11
    virtual void OnJoinConfByIdResult(std::uint32_t result, std::intptr_t value) = 0;         // 12
    virtual void OnJoinConfByLinkResult(std::uint32_t result, std::intptr_t value) = 0;       // 13
    virtual void OnInviteResult(std::uint32_t result, std::intptr_t value) = 0;               // 14
    virtual void OnLeaveConfResult(std::uint32_t result, std::intptr_t value) = 0;            // 15
    virtual void OnEndConfResult(std::uint32_t result, std::intptr_t value) = 0;              // 16
    virtual void OnMuteSelfResult(std::uint32_t result, std::intptr_t value) = 0;             // 17
    virtual void OnCameraResult(std::uint32_t result, std::intptr_t value) = 0;               // 18
    virtual void OnRenameSelfResult(std::uint32_t result, std::intptr_t value) = 0;           // 19
    virtual void OnHandsUpResult(std::uint32_t result, std::intptr_t value) = 0;              // 20
    virtual void OnSendDtmfResult(std::uint32_t result, std::intptr_t value, std::intptr_t extra) = 0; // 21
    virtual void OnLockConfResult(std::uint32_t result, std::intptr_t value) = 0;             // 22
    virtual void OnChangeChairmanResult(std::uint32_t result, std::intptr_t value) = 0;       // 23
    virtual void OnCallOtherNumberResult(std::uint32_t result, std::intptr_t value) = 0;      // 24
    virtual void OnFeedbackResult(std::uint32_t result, std::intptr_t value) = 0;             // 25
    virtual void OnShareResult(std::uint32_t result, std::intptr_t value) = 0;                // 26
};

// Events of the engine, one operation per slot. Record pointers are owned by the agent and valid
// during the call only.
class MeetingAgentNotify
{
public:
    virtual ~MeetingAgentNotify() = default;

    virtual void OnEngineMessage(const MeetingAgentEngineMessage *message) = 0;        // 0
    virtual void OnEngineDisconnected() = 0;                                           // 1
    virtual void OnSignedInElsewhere() = 0;                                            // 2
    virtual void OnIncomingCall(const MeetingAgentIncomingCall *call) = 0;             // 3
    virtual void OnParticipantJoined(const MeetingAgentParticipant *participant) = 0;  // 4
    virtual void OnConfInfo(const MeetingAgentConfInfo *info) = 0;                     // 5
    virtual void OnConfState(const MeetingAgentConfStateInfo *state) = 0;              // 6
    virtual void OnParticipantLeft(const MeetingAgentParticipant *participant) = 0;    // 7
    virtual void OnParticipantChanged(const MeetingAgentParticipant *participant) = 0; // 8
    virtual void OnCustomButtonClicked(std::uint32_t value, std::uint32_t extra) = 0;  // 9 (0: "invite")
    virtual void OnChairmanChanged(const MeetingAgentChairman *chairman) = 0;          // 10
    virtual void OnChatMessage(const MeetingAgentChatMessage *message) = 0;            // 11
    virtual void OnCallInfo(const MeetingAgentCallInfo *info) = 0;                     // 12
};

constexpr int kCallbackSlotCount = 27;
constexpr int kNotifySlotCount = 13;

// Size of the record that notification `slot` carries; 0 for the slots without a record (1, 2, 9)
// and for slots out of range.
constexpr std::size_t notifyRecordSize(int slot)
{
    switch (slot) {
    case 0: return sizeof(MeetingAgentEngineMessage);
    case 3: return sizeof(MeetingAgentIncomingCall);
    case 4:
    case 7:
    case 8: return sizeof(MeetingAgentParticipant);
    case 5: return sizeof(MeetingAgentConfInfo);
    case 6: return sizeof(MeetingAgentConfStateInfo);
    case 10: return sizeof(MeetingAgentChairman);
    case 11: return sizeof(MeetingAgentChatMessage);
    case 12: return sizeof(MeetingAgentCallInfo);
    default: return 0;
    }
}

// The byte layouts are part of the interface: a record that moves breaks every caller.
static_assert(sizeof(void *) == 4 || sizeof(void *) == 8, "32- or 64-bit builds only");
static_assert(offsetof(MeetingAgentInitParam, notify) == 0, "init layout");
static_assert(offsetof(MeetingAgentInitParam, callback) == sizeof(void *), "init layout");
static_assert(offsetof(MeetingAgentInitParam, workDir) == 2 * sizeof(void *), "init layout");
static_assert(offsetof(MeetingAgentInitParam, appName) == 2 * sizeof(void *) + 512, "init layout");
static_assert(sizeof(MeetingAgentInitParam) == (sizeof(void *) == 4 ? 648 : 656), "init layout");

static_assert(sizeof(MeetingAgentLoginParam) == 260, "login layout");
static_assert(offsetof(MeetingAgentLoginParam, account) == 4, "login layout");
static_assert(offsetof(MeetingAgentLoginParam, password) == 132, "login layout");

static_assert(sizeof(MeetingAgentConfParam) == 392, "conference layout");
static_assert(offsetof(MeetingAgentConfParam, mediaType) == 384, "conference layout");
static_assert(offsetof(MeetingAgentConfParam, flag) == 388, "conference layout");

static_assert(sizeof(MeetingAgentAttendee) == 384, "attendee layout");
static_assert(offsetof(MeetingAgentAttendee, reserved) == 128, "attendee layout");
static_assert(offsetof(MeetingAgentAttendee, sipNumber) == 256, "attendee layout");

static_assert(sizeof(MeetingAgentJoinParam) == 304, "join layout");
static_assert(offsetof(MeetingAgentJoinParam, password) == 16, "join layout");
static_assert(offsetof(MeetingAgentJoinParam, displayName) == 48, "join layout");

static_assert(sizeof(MeetingAgentEngineMessage) == 128, "notification 0 layout");
static_assert(sizeof(MeetingAgentIncomingCall) == 400, "notification 3 layout");
static_assert(sizeof(MeetingAgentParticipant) == 388, "notification 4/7/8 layout");
static_assert(offsetof(MeetingAgentParticipant, role) == 384, "notification 4/7/8 layout");

static_assert(sizeof(MeetingAgentConfInfo) == 724, "notification 5 layout");
static_assert(offsetof(MeetingAgentConfInfo, confId) == 256, "notification 5 layout");
static_assert(offsetof(MeetingAgentConfInfo, mediaType) == 272, "notification 5 layout");
static_assert(offsetof(MeetingAgentConfInfo, chairPassword) == 276, "notification 5 layout");
static_assert(offsetof(MeetingAgentConfInfo, guestPassword) == 308, "notification 5 layout");
static_assert(offsetof(MeetingAgentConfInfo, joinLink) == 340, "notification 5 layout");

static_assert(sizeof(MeetingAgentConfStateInfo) == 8, "notification 6 layout");
static_assert(offsetof(MeetingAgentConfStateInfo, reason) == 4, "notification 6 layout");
static_assert(sizeof(MeetingAgentChairman) == 128, "notification 10 layout");
static_assert(sizeof(MeetingAgentChatMessage) == 2050, "notification 11 layout");
static_assert(sizeof(MeetingAgentCallInfo) == 20, "notification 12 layout");
static_assert(offsetof(MeetingAgentCallInfo, confId) == 4, "notification 12 layout");

} // namespace meetingsdkagent

extern "C" {

MEETING_SDK_AGENT_API int Init(const meetingsdkagent::MeetingAgentInitParam *param);
// `configJson`: the UI configuration, one JSON object (toolbar buttons, "linkPrefix").
MEETING_SDK_AGENT_API int Config(const char *configJson);
MEETING_SDK_AGENT_API int Login(const meetingsdkagent::MeetingAgentLoginParam *param);
MEETING_SDK_AGENT_API int Logout(void);
MEETING_SDK_AGENT_API int CreateConf(const meetingsdkagent::MeetingAgentConfParam *param);
MEETING_SDK_AGENT_API int CreateConfWithAttendee(const meetingsdkagent::MeetingAgentConfParam *param,
                                                 const meetingsdkagent::MeetingAgentAttendee *attendees,
                                                 int count);
MEETING_SDK_AGENT_API int JoinConfById(const meetingsdkagent::MeetingAgentJoinParam *param);
MEETING_SDK_AGENT_API int RenameSelf(const char *displayName);
MEETING_SDK_AGENT_API int Exit(void);

} // extern "C"
