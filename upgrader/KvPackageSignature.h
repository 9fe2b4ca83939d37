#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct evp_pkey_st; // OpenSSL's EVP_PKEY

// Checks that a package was made by the holder of the upgrade key. TLS only proves which server a
// package came from; whoever controls the backend or its announcement could otherwise make every
// client run his program. The signature is a detached Ed25519 signature of the package's bytes, in
// base64, published at the package URL with ".sig" appended to its path.
class KvPackageSignature final
{
    Q_DISABLE_COPY_MOVE(KvPackageSignature)

public:
    static constexpr int kPublicKeyBytes = 32;
    static constexpr int kSignatureBytes = 64;
    // Base64 of the signature, with room for line breaks and a trailing newline; a longer answer
    // is not a signature.
    static constexpr int kMaxSignatureTextBytes = 1024;
    static constexpr const char *kUrlSuffix = ".sig";

    // The public key as kiravo.cfg gives it: base64 of the raw 32-byte Ed25519 key.
    explicit KvPackageSignature(const QByteArray &base64Key);
    ~KvPackageSignature();

    // False when the key is malformed: every package is then refused.
    bool isValid() const { return m_key != nullptr; }
    QString errorString() const { return m_error; }

    // True when signatureText signs exactly the bytes of the file at path. Whitespace in the text
    // is ignored. On false, *why (when given) tells what failed.
    bool verifyFile(const QString &path, const QByteArray &signatureText, QString *why = nullptr) const;

    // Where the signature of the package at packageUrl is published (its query kept).
    static QString signatureUrl(const QString &packageUrl);

private:
    struct KeyDeleter {
        void operator()(evp_pkey_st *key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyDeleter> m_key;
    QString m_error;
};
