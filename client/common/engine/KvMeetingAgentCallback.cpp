#include "engine/KvMeetingAgentCallback.h"

#include <QMetaType>

#include <cstdlib>
#include <cstring>

namespace meetingsdkagent {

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

void KvMeetingAgentCallback::releaseMessage(int eMsg, KvMessageParam lParam)
{
    if (eMsg == kLoginResultMessage)
        std::free(reinterpret_cast<void *>(lParam));
}

QString KvMeetingAgentCallback::reasonText(KvMessageParam lParam)
{
    return lParam ? QString::fromUtf8(reinterpret_cast<const char *>(lParam)) : QString();
}

void KvMeetingAgentCallback::post(int eMsg, std::uint32_t result, std::intptr_t value)
{
    emit postSdkCallbackMessageSig(eMsg, result, static_cast<KvMessageParam>(value));
}

void KvMeetingAgentCallback::OnLoginResult(std::uint32_t result, std::intptr_t reasonText)
{
    // The agent's text is only valid during this call: the receiver gets a copy of its own.
    const char *reason = reinterpret_cast<const char *>(reasonText);
    const std::size_t length = reason ? std::strlen(reason) : 0;
    char *copy = static_cast<char *>(std::malloc(length + 1));
    if (!copy) {
        // Without memory for the text the result itself still has to arrive.
        post(kLoginResultMessage, result, 0);
        return;
    }
    if (length > 0)
        std::memcpy(copy, reason, length);
    copy[length] = '\0';
    post(kLoginResultMessage, result, reinterpret_cast<std::intptr_t>(copy));
}

void KvMeetingAgentCallback::OnInitResult(std::uint32_t r, std::intptr_t v) { post(0, r, v); }
void KvMeetingAgentCallback::OnExitResult(std::uint32_t r, std::intptr_t v) { post(1, r, v); }
void KvMeetingAgentCallback::OnConfigResult(std::uint32_t r, std::intptr_t v) { post(2, r, v); }
void KvMeetingAgentCallback::OnSetLanguageResult(std::uint32_t r, std::intptr_t v) { post(3, r, v); }
void KvMeetingAgentCallback::OnSetProxyResult(std::uint32_t r, std::intptr_t v) { post(4, r, v); }
void KvMeetingAgentCallback::OnLogoutResult(std::uint32_t r, std::intptr_t v) { post(6, r, v); }
void KvMeetingAgentCallback::OnChangePasswordResult(std::uint32_t r, std::intptr_t v) { post(7, r, v); }
void KvMeetingAgentCallback::OnQueryAccountResult(std::uint32_t r, std::intptr_t v) { post(8, r, v); }
void KvMeetingAgentCallback::OnGetVersionResult(std::uint32_t r, std::intptr_t v) { post(9, r, v); }
void KvMeetingAgentCallback::OnCreateConfResult(std::uint32_t r, std::intptr_t v) { post(10, r, v); }
void KvMeetingAgentCallback::OnCreateConfWithAttendeeResult(std::uint32_t r, std::intptr_t v) { post(11, r, v); }
void KvMeetingAgentCallback::OnJoinConfByIdResult(std::uint32_t r, std::intptr_t v) { post(12, r, v); }
void KvMeetingAgentCallback::OnJoinConfByLinkResult(std::uint32_t r, std::intptr_t v) { post(13, r, v); }
void KvMeetingAgentCallback::OnInviteResult(std::uint32_t r, std::intptr_t v) { post(14, r, v); }
void KvMeetingAgentCallback::OnLeaveConfResult(std::uint32_t r, std::intptr_t v) { post(15, r, v); }
void KvMeetingAgentCallback::OnEndConfResult(std::uint32_t r, std::intptr_t v) { post(16, r, v); }
void KvMeetingAgentCallback::OnMuteSelfResult(std::uint32_t r, std::intptr_t v) { post(17, r, v); }
void KvMeetingAgentCallback::OnCameraResult(std::uint32_t r, std::intptr_t v) { post(18, r, v); }
void KvMeetingAgentCallback::OnRenameSelfResult(std::uint32_t r, std::intptr_t v) { post(19, r, v); }
void KvMeetingAgentCallback::OnHandsUpResult(std::uint32_t r, std::intptr_t v) { post(20, r, v); }
void KvMeetingAgentCallback::OnSendDtmfResult(std::uint32_t r, std::intptr_t v, std::intptr_t) { post(21, r, v); }
void KvMeetingAgentCallback::OnLockConfResult(std::uint32_t r, std::intptr_t v) { post(22, r, v); }
void KvMeetingAgentCallback::OnChangeChairmanResult(std::uint32_t r, std::intptr_t v) { post(23, r, v); }
void KvMeetingAgentCallback::OnCallOtherNumberResult(std::uint32_t r, std::intptr_t v) { post(24, r, v); }
void KvMeetingAgentCallback::OnFeedbackResult(std::uint32_t r, std::intptr_t v) { post(25, r, v); }
void KvMeetingAgentCallback::OnShareResult(std::uint32_t r, std::intptr_t v) { post(26, r, v); }

} // namespace meetingsdkagent
