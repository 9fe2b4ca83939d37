/*
 * Declares the request that fetches the RSA public key: send() posts an empty body, and
 * storeAnswer() files the key before the success text goes out.
 */
#pragma once

#include "KvEndpointNetwork.h"

// Fetches the public key for the sign-in form into KvSession::rsaPublicKey.
class KvGetPublicKeyNetwork final : public KvEndpointNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvGetPublicKeyNetwork)

public:
    static constexpr const char *kApiPath = "/api/oauth/v01/getRSAPublicKey.do";
    static constexpr const char *kSuccessText = "Requst public key successed.";

    explicit KvGetPublicKeyNetwork(QObject *parent = nullptr);
    void send(RequestType type);

protected:
    QString storeAnswer(const QJsonObject &answer) override;
};
