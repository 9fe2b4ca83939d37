#pragma once

#include "meeting_sdk_agent.h"

#include <QObject>

#include <cstdint>
#include <type_traits>

// The second value of an agent message: a result detail or the address of a heap copy, so it must be
// pointer-sized. `long` is on Linux; on 64-bit Windows `long` stays 32 bits and intptr_t is used.
using KvMessageParam = std::conditional<sizeof(long) == sizeof(void *), long, std::intptr_t>::type;
static_assert(sizeof(KvMessageParam) == sizeof(void *), "a message value must hold an address");

namespace meetingsdkagent {

// Receives the agent's results on the agent's threads and re-posts each as
// postSdkCallbackMessageSig(slot, result, value) for the user-interface thread; the slot number is the
// message id (KvEngineMessage::Callback). Only the sign-in result carries data: its reason text is
// copied to the heap and the copy is passed as lParam, to be freed by the receiver with releaseMessage().
class KvMeetingAgentCallback final : public QObject, public MeetingAgentCallback
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvMeetingAgentCallback)

public:
    static KvMeetingAgentCallback *instance();

    // Frees what a message of this id carries (the receiver calls it once it has handled the message).
    static void releaseMessage(int eMsg, KvMessageParam lParam);
    // The reason text a sign-in result carries (empty when there is none).
    static QString reasonText(KvMessageParam lParam);

    void OnInitResult(std::uint32_t result, std::intptr_t value) override;
    void OnExitResult(std::uint32_t result, std::intptr_t value) override;
    void OnConfigResult(std::uint32_t result, std::intptr_t value) override;
    void OnSetLanguageResult(std::uint32_t result, std::intptr_t value) override;
    void OnSetProxyResult(std::uint32_t result, std::intptr_t value) override;
    void OnLoginResult(std::uint32_t result, std::intptr_t reasonText) override;
    void OnLogoutResult(std::uint32_t result, std::intptr_t value) override;
    void OnChangePasswordResult(std::uint32_t result, std::intptr_t value) override;
    void OnQueryAccountResult(std::uint32_t result, std::intptr_t value) override;
    void OnGetVersionResult(std::uint32_t result, std::intptr_t value) override;
    void OnCreateConfResult(std::uint32_t result, std::intptr_t value) override;
    void OnCreateConfWithAttendeeResult(std::uint32_t result, std::intptr_t value) override;
    void OnJoinConfByIdResult(std::uint32_t result, std::intptr_t value) override;
    void OnJoinConfByLinkResult(std::uint32_t result, std::intptr_t value) override;
    void OnInviteResult(std::uint32_t result, std::intptr_t value) override;
    void OnLeaveConfResult(std::uint32_t result, std::intptr_t value) override;
    void OnEndConfResult(std::uint32_t result, std::intptr_t value) override;
    void OnMuteSelfResult(std::uint32_t result, std::intptr_t value) override;
    void OnCameraResult(std::uint32_t result, std::intptr_t value) override;
    void OnRenameSelfResult(std::uint32_t result, std::intptr_t value) override;
    void OnHandsUpResult(std::uint32_t result, std::intptr_t value) override;
    void OnSendDtmfResult(std::uint32_t result, std::intptr_t value, std::intptr_t extra) override;
    void OnLockConfResult(std::uint32_t result, std::intptr_t value) override;
    void OnChangeChairmanResult(std::uint32_t result, std::intptr_t value) override;
    void OnCallOtherNumberResult(std::uint32_t result, std::intptr_t value) override;
    void OnFeedbackResult(std::uint32_t result, std::intptr_t value) override;
    void OnShareResult(std::uint32_t result, std::intptr_t value) override;

signals:
    void postSdkCallbackMessageSig(int eMsg, uint wParam, KvMessageParam lParam);

private:
    KvMeetingAgentCallback();
    // Any thread: emits the message (a queued hop for receivers on other threads).
    void post(int eMsg, std::uint32_t result, std::intptr_t value);
};

} // namespace meetingsdkagent
