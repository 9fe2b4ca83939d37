#pragma once

#include <QByteArray>
#include <QString>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

// The server's key material, kept in its data directory and created on first start: a local certificate
// authority, a server certificate for 127.0.0.1 and localhost signed by it, and the sign-in key pair.
class KvDevCrypto final
{
public:
    KvDevCrypto() = default;
    ~KvDevCrypto();
    Q_DISABLE_COPY_MOVE(KvDevCrypto)

    bool loadOrCreate(const QString& dataDir, QString* error);

    X509* serverCertificate() const { return m_serverCert; }
    EVP_PKEY* serverKey() const { return m_serverKey; }
    QString caFilePath() const { return m_caFile; }

    // The sign-in public key as the base64 body of its SubjectPublicKeyInfo, without marker lines.
    QByteArray signInPublicKey() const;
    // RSA PKCS#1 v1.5 decryption of a base64 ciphertext with the sign-in key; false when anything fails.
    bool decryptSignIn(const QByteArray& base64Cipher, QByteArray* plain) const;

private:
    void clear();

    X509* m_caCert = nullptr;
    EVP_PKEY* m_caKey = nullptr;
    X509* m_serverCert = nullptr;
    EVP_PKEY* m_serverKey = nullptr;
    EVP_PKEY* m_signInKey = nullptr;
    QString m_caFile;
};
