#pragma once

#include "KvEndpointNetwork.h"

// Signs in with account and password (sent as its MD5) or account and verification code. The JSON
// travels RSA-encrypted with KvSession::rsaPublicKey, base64- and form-encoded as the whole body.
// On success the answer becomes the current user, its token the session token, also remembered
// in the user data file.
class KvLoginNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvLoginNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/login.do";
    static constexpr const char *kSuccessText = "Login requst successed.";

    explicit KvLoginNetwork(QObject *parent = nullptr);
    // An empty password or code leaves its member out.
    void send(RequestType type, const QString &account, const QString &password, const QString &verifyCode);

    // The sign-in JSON before encryption (indented, keys sorted).
    static QByteArray loginJson(const QString &account, const QString &password, const QString &verifyCode);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
};
