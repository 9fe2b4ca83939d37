/*
 * Turns each result callback from the meeting agent into one postSdkCallbackMessageSig emission,
 * carrying the KvEngineMessage id, the result code and the second value as KvMessageParam. Only
 * LoginResult carries owned data. OnLoginResult posts a malloc'd copy of the reason text,
 * reasonText reads that copy and releaseMessage frees it. The copy therefore lives until
 * releaseMessage is called with its value.
 */
#include "engine/KvMeetingAgentCallback.h"

#include "engine/KvEngineMessage.h"

#include <QMetaType>

#include <cstdlib>
#include <cstring>

namespace meetingsdkagent {

using namespace KvEngineMessage;

KvMeetingAgentCallback::KvMeetingAgentCallback()
{
    // The signal crosses threads, so its argument types must be known to the meta-type system.
    qRegisterMetaType<KvMessageParam>("KvMessageParam");
}

KvMeetingAgentCallback *KvMeetingAgentCallback::instance()
{
    // Never destroyed: the agent may call it until the process ends.
    static KvMeetingAgentCallback *const callback = new KvMeetingAgentCallback;
    return callback;
}

// Only LoginResult is freed, because it is the one id whose value is a heap copy. Every other
// value belongs to the agent and is left alone. This must run exactly once per login message,
// after reasonText has read it.
void KvMeetingAgentCallback::releaseMessage(int eMsg, KvMessageParam lParam)
{
    if (eMsg == LoginResult)
        std::free(reinterpret_cast<void *>(lParam));
}

QString KvMeetingAgentCallback::reasonText(KvMessageParam lParam)
{
    // A zero value, as posted when the copy could not be allocated, gives an empty string.
    // Otherwise the text is read up to its terminating zero.
    return lParam ? QString::fromUtf8(reinterpret_cast<const char *>(lParam)) : QString();
}

void KvMeetingAgentCallback::post(int eMsg, std::uint32_t result, std::intptr_t value)
{
    // The intptr_t value is cast to KvMessageParam. For every id except LoginResult, it is exactly
    // what the agent passed.
    emit postSdkCallbackMessageSig(eMsg, result, static_cast<KvMessageParam>(value));
}

void KvMeetingAgentCallback::OnLoginResult(std::uint32_t result, std::intptr_t reasonText)
{
    // The agent's text is only valid during this call: the receiver gets a copy of its own.
    const char *reason = reinterpret_cast<const char *>(reasonText);
    // A null reason counts as empty text, so the receiver still gets a terminated one-byte string
    // whenever allocation succeeds.
    const std::size_t length = reason ? std::strlen(reason) : 0;
    // The extra byte holds the terminator: a 12-byte reason takes 13.
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (!copy) {
        // Without memory for the text the result itself still has to arrive.
        post(LoginResult, result, 0);
        return;
    }
    // The copy is skipped for empty text, where reason may be null.
    if (length > 0)
        std::memcpy(copy, reason, length);
    copy[length] = '\0';
    post(LoginResult, result, reinterpret_cast<std::intptr_t>(copy));
}

// Each of these callbacks posts its own id with both values untouched.
void KvMeetingAgentCallback::OnInitResult(std::uint32_t r, std::intptr_t v) { post(InitResult, r, v); }
void KvMeetingAgentCallback::OnExitResult(std::uint32_t r, std::intptr_t v) { post(ExitResult, r, v); }
void KvMeetingAgentCallback::OnConfigResult(std::uint32_t r, std::intptr_t v) { post(ConfigResult, r, v); }
void KvMeetingAgentCallback::OnSetLanguageResult(std::uint32_t r, std::intptr_t v) { post(SetLanguageResult, r, v); }
void KvMeetingAgentCallback::OnSetProxyResult(std::uint32_t r, std::intptr_t v) { post(SetProxyResult, r, v); }
void KvMeetingAgentCallback::OnLogoutResult(std::uint32_t r, std::intptr_t v) { post(LogoutResult, r, v); }
void KvMeetingAgentCallback::OnChangePasswordResult(std::uint32_t r, std::intptr_t v) { post(ChangePasswordResult, r, v); }
void KvMeetingAgentCallback::OnQueryAccountResult(std::uint32_t r, std::intptr_t v) { post(QueryAccountResult, r, v); }
void KvMeetingAgentCallback::OnGetVersionResult(std::uint32_t r, std::intptr_t v) { post(GetVersionResult, r, v); }
void KvMeetingAgentCallback::OnCreateConfResult(std::uint32_t r, std::intptr_t v) { post(CreateConfResult, r, v); }
void KvMeetingAgentCallback::OnCreateConfWithAttendeeResult(std::uint32_t r, std::intptr_t v) { post(CreateConfWithAttendeeResult, r, v); }
void KvMeetingAgentCallback::OnJoinConfByIdResult(std::uint32_t r, std::intptr_t v) { post(JoinConfByIdResult, r, v); }
void KvMeetingAgentCallback::OnJoinConfByLinkResult(std::uint32_t r, std::intptr_t v) { post(JoinConfByLinkResult, r, v); }
void KvMeetingAgentCallback::OnInviteResult(std::uint32_t r, std::intptr_t v) { post(InviteResult, r, v); }
void KvMeetingAgentCallback::OnLeaveConfResult(std::uint32_t r, std::intptr_t v) { post(LeaveConfResult, r, v); }
void KvMeetingAgentCallback::OnEndConfResult(std::uint32_t r, std::intptr_t v) { post(EndConfResult, r, v); }
void KvMeetingAgentCallback::OnMuteSelfResult(std::uint32_t r, std::intptr_t v) { post(MuteSelfResult, r, v); }
void KvMeetingAgentCallback::OnCameraResult(std::uint32_t r, std::intptr_t v) { post(CameraResult, r, v); }
void KvMeetingAgentCallback::OnRenameSelfResult(std::uint32_t r, std::intptr_t v) { post(RenameSelfResult, r, v); }
void KvMeetingAgentCallback::OnHandsUpResult(std::uint32_t r, std::intptr_t v) { post(HandsUpResult, r, v); }
// The third value of OnSendDtmfResult is dropped, because the signal carries only one value.
void KvMeetingAgentCallback::OnSendDtmfResult(std::uint32_t r, std::intptr_t v, std::intptr_t) { post(SendDtmfResult, r, v); }
void KvMeetingAgentCallback::OnLockConfResult(std::uint32_t r, std::intptr_t v) { post(LockConfResult, r, v); }
void KvMeetingAgentCallback::OnChangeChairmanResult(std::uint32_t r, std::intptr_t v) { post(ChangeChairmanResult, r, v); }
void KvMeetingAgentCallback::OnCallOtherNumberResult(std::uint32_t r, std::intptr_t v) { post(CallOtherNumberResult, r, v); }
void KvMeetingAgentCallback::OnFeedbackResult(std::uint32_t r, std::intptr_t v) { post(FeedbackResult, r, v); }
void KvMeetingAgentCallback::OnShareResult(std::uint32_t r, std::intptr_t v) { post(ShareResult, r, v); }

} // namespace meetingsdkagent
