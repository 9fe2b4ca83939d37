/*
 * Keeps the development server's key material as files in a data directory and rebuilds whatever
 * is missing or unusable. loadOrCreate works in a fixed order: the certificate authority first,
 * then the server certificate it signs, then the separate sign-in key, each read from PEM files or
 * regenerated as 2048-bit RSA. The CA must come first because makeCert signs the server
 * certificate with its key, and a fresh CA deletes the old server certificate to force a new one.
 * The class owns the loaded OpenSSL objects and frees them in clear(), which the destructor and
 * every reload call.
 */
#include "KvDevCrypto.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// File names inside the data directory; the .key files get owner-only permissions when written.
const char* const kCaCertFile = "ca.pem";
const char* const kCaKeyFile = "ca.key";
const char* const kServerCertFile = "server.pem";
const char* const kServerKeyFile = "server.key";
const char* const kSignInKeyFile = "signin.key";
const int kKeyBits = 2048;
// About ten years, in days that makeCert turns into seconds at 86,400 per day.
const long kCaDays = 3650;
// Below the 825 days that some TLS stacks accept for a leaf certificate.
const long kServerDays = 800;

// A missing or unreadable file gives an empty array, which readKey and readCert turn into null, so
// both cases lead to the same regeneration.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed write
// leaves any previous file intact. For secrets, owner-only permissions are set after the commit,
// on the final path.
bool writeFile(const QString& path, const QByteArray& data, bool secret)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    if (!f.commit())
        return false;
    if (secret)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Returns null for empty input or text that does not parse as a PEM private key; the caller owns a
// non-null result.
EVP_PKEY* readKey(const QByteArray& pem)
{
    if (pem.isEmpty())
        return nullptr;
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

X509* readCert(const QByteArray& pem)
{
    if (pem.isEmpty())
        return nullptr;
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return cert;
}

// Writes the key as PEM without encryption. The data pointer points into the BIO's own buffer, so
// it is copied into the QByteArray before BIO_free.
QByteArray keyPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, static_cast<int>(n));
    BIO_free(bio);
    return out;
}

QByteArray certPem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QByteArray out(data, static_cast<int>(n));
    BIO_free(bio);
    return out;
}

// The context names both issuer and subject so that values such as "hash" and "keyid:always" can
// be computed from their keys. X509_add_ext stores a copy, which is why the extension is freed
// here either way.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for key signed by issuerKey; a self-signed one when issuer is null.
X509* makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days, bool isCa)
{
    X509* cert = X509_new();
    // Version field 2 means an X.509 v3 certificate, which the extensions added below require.
    X509_set_version(cert, 2);
    unsigned char serial[16];
    // 16 random bytes form the serial; clearing the top bit of the first byte keeps the DER
    // integer positive.
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Valid from one day ago, so a machine whose clock runs slightly behind still accepts it. The
    // server's 800 days come to 69,120,000 seconds after now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -24L * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), days * 24L * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("KIRAVO development"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // In the self-signed case the issuer name is the certificate's own subject, and the
    // certificate acts as its own issuer for the key identifiers.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* issuerCert = issuer ? issuer : cert;
    bool ok = addExtension(cert, issuerCert, NID_subject_key_identifier, "hash");
    if (isCa) {
        ok = ok && addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE,pathlen:0")
            && addExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert, issuerCert, NID_key_usage, "critical,digitalSignature,keyEncipherment")
            && addExtension(cert, issuerCert, NID_ext_key_usage, "serverAuth")
            && addExtension(cert, issuerCert, NID_authority_key_identifier, "keyid:always")
            // The DNS form of the address too, for TLS stacks that only match names.
            && addExtension(cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost,DNS:127.0.0.1");
    }
    // Any failed extension or signature frees the half-built certificate and returns null. A null
    // issuerKey means the certificate signs itself with key.
    if (!ok || X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

} // namespace

KvDevCrypto::~KvDevCrypto()
{
    clear();
}

void KvDevCrypto::clear()
{
    X509_free(m_caCert);
    X509_free(m_serverCert);
    EVP_PKEY_free(m_caKey);
    EVP_PKEY_free(m_serverKey);
    EVP_PKEY_free(m_signInKey);
    m_caCert = m_serverCert = nullptr;
    m_caKey = m_serverKey = m_signInKey = nullptr;
}

bool KvDevCrypto::loadOrCreate(const QString& dataDir, QString* error)
{
    // Reloading starts from nothing. m_caFile is set before any check, so it holds the path even
    // when this call fails.
    clear();
    const QDir dir(dataDir);
    m_caFile = dir.absoluteFilePath(QString::fromLatin1(kCaCertFile));
    auto path = [&](const char* name) { return dir.absoluteFilePath(QString::fromLatin1(name)); };

    m_caCert = readCert(readFile(path(kCaCertFile)));
    m_caKey = readKey(readFile(path(kCaKeyFile)));
    // If either half is missing, both the CA key and the CA certificate are replaced, because a
    // certificate without its matching key cannot sign.
    if (!m_caCert || !m_caKey) {
        X509_free(m_caCert);
        EVP_PKEY_free(m_caKey);
        m_caKey = EVP_RSA_gen(kKeyBits);
        m_caCert = m_caKey ? makeCert(m_caKey, "KIRAVO development CA", nullptr, nullptr, kCaDays, true) : nullptr;
        if (!m_caCert || !writeFile(path(kCaKeyFile), keyPem(m_caKey), true)
            || !writeFile(path(kCaCertFile), certPem(m_caCert), false)) {
            *error = QStringLiteral("cannot create the certificate authority in %1").arg(dataDir);
            return false;
        }
        // A new authority invalidates any older server certificate.
        QFile::remove(path(kServerCertFile));
    }

    m_serverCert = readCert(readFile(path(kServerCertFile)));
    m_serverKey = readKey(readFile(path(kServerKeyFile)));
    // X509_cmp_current_time returns -1 for a past date and 0 on error, so an unreadable expiry
    // date also counts as expired.
    const bool expired = m_serverCert && X509_cmp_current_time(X509_get0_notAfter(m_serverCert)) <= 0;
    // A new server key is generated every time the certificate is rebuilt, even when the old key
    // file was readable.
    if (!m_serverCert || !m_serverKey || expired) {
        X509_free(m_serverCert);
        EVP_PKEY_free(m_serverKey);
        m_serverKey = EVP_RSA_gen(kKeyBits);
        m_serverCert = m_serverKey ? makeCert(m_serverKey, "127.0.0.1", m_caCert, m_caKey, kServerDays, false) : nullptr;
        if (!m_serverCert || !writeFile(path(kServerKeyFile), keyPem(m_serverKey), true)
            || !writeFile(path(kServerCertFile), certPem(m_serverCert), false)) {
            *error = QStringLiteral("cannot create the server certificate in %1").arg(dataDir);
            return false;
        }
    }

    // The sign-in key does not depend on the CA or server files; it is created only when
    // signin.key cannot be read.
    m_signInKey = readKey(readFile(path(kSignInKeyFile)));
    if (!m_signInKey) {
        m_signInKey = EVP_RSA_gen(kKeyBits);
        if (!m_signInKey || !writeFile(path(kSignInKeyFile), keyPem(m_signInKey), true)) {
            *error = QStringLiteral("cannot create the sign-in key in %1").arg(dataDir);
            return false;
        }
    }
    return true;
}

QByteArray KvDevCrypto::signInPublicKey() const
{
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer itself. The result is one base64 line of the
    // DER SubjectPublicKeyInfo, or empty when no key is loaded.
    const int n = i2d_PUBKEY(m_signInKey, &der);
    if (n <= 0)
        return {};
    const QByteArray out = QByteArray(reinterpret_cast<const char*>(der), n).toBase64();
    OPENSSL_free(der);
    return out;
}

bool KvDevCrypto::decryptSignIn(const QByteArray& base64Cipher, QByteArray* plain) const
{
    // Whitespace around the text is dropped, but any invalid character inside fails the whole
    // decode.
    const auto decoded = QByteArray::fromBase64Encoding(base64Cipher.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || !m_signInKey)
        return false;
    const QByteArray& cipher = decoded.decoded;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(m_signInKey, nullptr);
    bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0;
    size_t outLen = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    // The first call only reports the buffer size needed, 256 bytes for a 2048-bit key. The second
    // call decrypts into that buffer and sets outLen to the real length, which truncate applies
    // below; PKCS#1 v1.5 leaves at most 245 bytes of plaintext at that key size.
    ok = ok && EVP_PKEY_decrypt(ctx, nullptr, &outLen, in, static_cast<size_t>(cipher.size())) > 0;
    QByteArray out(static_cast<int>(outLen), '\0');
    ok = ok && EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &outLen, in,
                                static_cast<size_t>(cipher.size())) > 0;
    EVP_PKEY_CTX_free(ctx);
    // On failure plain is left untouched; ctx has already been freed on every path.
    if (!ok)
        return false;
    out.truncate(static_cast<int>(outLen));
    *plain = out;
    return true;
}
