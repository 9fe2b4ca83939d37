#pragma once

#include <QByteArray>

#include <memory>

struct evp_pkey_st;

// A fresh Ed25519 key pair, made with OpenSSL, to sign test packages the way the package script does.
class KvTestSigningKey final
{
    Q_DISABLE_COPY_MOVE(KvTestSigningKey)

public:
    KvTestSigningKey();
    ~KvTestSigningKey();

    bool isValid() const { return m_key != nullptr; }
    // Base64 of the raw 32-byte public key: kiravo.cfg's "upgradeKey".
    QByteArray publicKeyBase64() const;
    // Base64 of the detached signature of data: the content of "<package>.sig".
    QByteArray signBase64(const QByteArray &data) const;
    // The private key in PEM, as the package script takes it.
    QByteArray privateKeyPem() const;

private:
    struct KeyDeleter {
        void operator()(evp_pkey_st *key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
};
