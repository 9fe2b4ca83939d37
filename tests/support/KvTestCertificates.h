#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Certificates for the local HTTPS test server, made at test time (nothing secret is checked in).
//
// Every instance makes its own test authority (RSA-2048, SHA-256, CA:TRUE) and a server certificate
// signed by it, and writes three PEM files into a private temporary directory (or the one given):
//   caFile()   the authority: point KvSettings::caFile (or the upgrader's "caFile") at it to trust it;
//   certFile() the server certificate; keyFile() its private key (both for KvTestHttpsServer).
//
// Profiles:
//   Valid       subjectAltName IP:127.0.0.1 and DNS:localhost, valid from yesterday for a year.
//   Expired     same names, but expired yesterday.
//   WrongHost   valid, but only for "wrong.host.invalid".
//   SelfSigned  the server certificate signs itself (caFile() then holds that certificate).
// An "untrusted" server is simply one started with the files of another instance than the one whose
// caFile() the client trusts, e.g.
//     KvTestCertificates trusted, rogue;
//     KvTestHttpsServer server(rogue);            // client trusts trusted.caFile() -> handshake refused
//
// Also: makeRsaKeyPair() and rsaDecrypt() for tests of RSA-encrypted request bodies.
class KvTestCertificates final
{
    Q_DISABLE_COPY_MOVE(KvTestCertificates)

public:
    enum class Profile { Valid, Expired, WrongHost, SelfSigned };

    // Files go to dir when given, else to a temporary directory owned (and removed) by this object.
    explicit KvTestCertificates(Profile profile = Profile::Valid, const QString &dir = QString());
    ~KvTestCertificates();

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QString directory() const { return m_dir; }

    QString caFile() const { return m_caFile; }
    QString certFile() const { return m_certFile; }
    QString keyFile() const { return m_keyFile; }
    QByteArray caPem() const;
    QByteArray certPem() const;

    // A fresh RSA key pair: publicPem is "-----BEGIN PUBLIC KEY-----" (SubjectPublicKeyInfo),
    // privatePem is PKCS #8. bits 1024, 2048 or 4096 in practice.
    struct RsaKeyPair {
        QByteArray publicPem;
        QByteArray privatePem;
        // The base64 body of publicPem without marker lines and without line feeds.
        QByteArray publicBase64() const;
    };
    static RsaKeyPair makeRsaKeyPair(int bits = 2048);
    // PKCS #1 v1.5 decryption of cipherText with privatePem; empty on any failure.
    static QByteArray rsaDecrypt(const QByteArray &cipherText, const QByteArray &privatePem);

private:
    bool make(Profile profile);

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_dir;
    QString m_caFile;
    QString m_certFile;
    QString m_keyFile;
    QString m_error;
    bool m_valid = false;
};
