#pragma once

#include "KvEndpointNetwork.h"

// Has the backend send a verification code: by e-mail when the address holds "@", otherwise
// by text message to the telephone number.
class KvGetVerifyCodeNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetVerifyCodeNetwork)

public:
    static constexpr const char *kApiPath = "/api/third/v01/sendMessage.do";
    static constexpr const char *kSuccessText = "Send requst verify code successed.";
    static constexpr const char *kMailApiPath = "/api/third/v01/sendMail.do";
    static constexpr const char *kMailTitle = "VERIFICATION CODE";
    static constexpr const char *kSmsTemplateId = "SMS_142948248";

    explicit KvGetVerifyCodeNetwork(QObject *parent = nullptr);
    void send(RequestType type, const QString &address);
};
