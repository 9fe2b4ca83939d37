/*
 * Generates test certificates and keys with OpenSSL at run time. The constructor picks a folder
 * and three file paths, then make() builds an authority (except for SelfSigned) and a server
 * certificate through makeCert and writes the PEM files; isValid reports the outcome and
 * errorString names the failed step. Every instance shares one process-wide server RSA key but
 * generates a fresh authority key. The static helpers create standalone RSA key pairs and decrypt
 * PKCS #1 v1.5 data without touching any instance.
 */
#include "KvTestCertificates.h"

#include <QDir>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

constexpr int kKeyBits = 2048;
// Validity offsets are seconds relative to now, built from this.
constexpr long kDaySeconds = 24L * 3600L;

// These deleters let unique_ptr free OpenSSL objects on every return path.
struct PkeyDeleter { void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); } };
struct X509Deleter { void operator()(X509 *p) const { X509_free(p); } };
struct BioDeleter { void operator()(BIO *p) const { BIO_free(p); } };
struct CtxDeleter { void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); } };
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using Cert = std::unique_ptr<X509, X509Deleter>;
using Bio = std::unique_ptr<BIO, BioDeleter>;

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    // BIO_get_mem_data only points into the BIO's buffer; the QByteArray constructor copies the
    // bytes, so the result outlives the BIO.
    const long len = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(len));
}

QByteArray certToPem(X509 *cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    return bioBytes(bio.get());
}

QByteArray privateKeyToPem(EVP_PKEY *key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the private key is written unencrypted.
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioBytes(bio.get());
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    // Without a configuration database the extension values must be literal, as all the callers
    // pass them.
    X509V3_set_ctx_nodb(&ctx);
    // The issuer supplies the authority key identifier; for a self-signed certificate it is the
    // certificate itself.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores its own copy, so the local extension is freed whether the add worked or
    // not.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// issuer/issuerKey null: self-signed.
Cert makeCert(EVP_PKEY *key, const char *commonName, long serial, long fromOffset, long toOffset,
              bool isCa, const char *altNames, X509 *issuer, EVP_PKEY *issuerKey)
{
    Cert cert(X509_new());
    X509 *x = cert.get();
    // Version value 2 means X.509 v3, which is needed for the extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Offsets in seconds from now: the Expired profile passes -30 days and -1 day.
    X509_gmtime_adj(X509_getm_notBefore(x), fromOffset);
    X509_gmtime_adj(X509_getm_notAfter(x), toOffset);
    X509_set_pubkey(x, key);
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    // A self-signed certificate names itself as issuer.
    X509 *signer = issuer ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    bool ok = addExtension(x, signer, NID_subject_key_identifier, "hash");
    // Only an issued certificate gets an authority key identifier.
    if (issuer)
        ok = ok && addExtension(x, signer, NID_authority_key_identifier, "keyid:always");
    if (isCa) {
        ok = ok && addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        ok = ok && addExtension(x, signer, NID_ext_key_usage, "serverAuth");
        // altNames is used only for server certificates; the authority is made with null.
        ok = ok && addExtension(x, signer, NID_subject_alt_name, altNames);
    }
    // Any failed extension aborts before signing; the signature uses issuerKey when given, else
    // the certificate's own key.
    if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

KvTestCertificates::KvTestCertificates(Profile profile, const QString &dir)
{
    // An empty dir selects an owned temporary folder that is removed with the object; a given
    // folder is created if needed and left in place.
    if (dir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        m_dir = m_tempDir->path();
    } else {
        m_dir = dir;
        QDir().mkpath(dir);
    }
    m_caFile = m_dir + QStringLiteral("/test-ca.pem");
    m_certFile = m_dir + QStringLiteral("/test-server.pem");
    m_keyFile = m_dir + QStringLiteral("/test-server-key.pem");
    m_valid = make(profile);
}

KvTestCertificates::~KvTestCertificates() = default;

// Server keys may be shared between instances (each authority still has its own key): one key
// generation less per instance keeps the tests quick.
static Pkey sharedServerKey()
{
    // Generated once, on the first call; if that fails the key stays null and every later call
    // returns null.
    static EVP_PKEY *key = EVP_RSA_gen(kKeyBits);
    if (key)
        EVP_PKEY_up_ref(key);
    return Pkey(key);
}

bool KvTestCertificates::make(Profile profile)
{
    Pkey serverKey = sharedServerKey();
    if (!serverKey) {
        m_error = QStringLiteral("RSA key generation failed");
        return false;
    }
    const bool expired = profile == Profile::Expired;
    // Valid runs from one day ago to 365 days ahead; Expired runs from 30 days ago to one day ago.
    const long from = expired ? -30 * kDaySeconds : -kDaySeconds;
    const long to = expired ? -kDaySeconds : 365 * kDaySeconds;
    const char *names = profile == Profile::WrongHost ? "DNS:wrong.host.invalid"
                                                       : "IP:127.0.0.1,DNS:localhost";
    QByteArray caPem;
    Cert server;
    // A self-signed server certificate is also what the CA file receives.
    if (profile == Profile::SelfSigned) {
        server = makeCert(serverKey.get(), "localhost", 2, from, to, false, names, nullptr, nullptr);
        if (server)
            caPem = certToPem(server.get());
    } else {
        // A fresh authority key per instance keeps two instances' authorities distinct even though
        // their server keys match.
        Pkey caKey(EVP_RSA_gen(kKeyBits));
        // The authority is valid from yesterday for 3650 days in every profile; it takes serial 1
        // and the server certificate serial 2.
        Cert ca = caKey ? makeCert(caKey.get(), "Test Authority", 1, -kDaySeconds, 3650 * kDaySeconds,
                                   true, nullptr, nullptr, nullptr)
                        : nullptr;
        if (ca) {
            server = makeCert(serverKey.get(), "localhost", 2, from, to, false, names, ca.get(), caKey.get());
            caPem = certToPem(ca.get());
        }
    }
    if (!server) {
        m_error = QStringLiteral("certificate creation failed");
        return false;
    }
    if (!writeFile(m_caFile, caPem) || !writeFile(m_certFile, certToPem(server.get()))
        || !writeFile(m_keyFile, privateKeyToPem(serverKey.get()))) {
        m_error = QStringLiteral("cannot write the PEM files to ") + m_dir;
        return false;
    }
    return true;
}

QByteArray KvTestCertificates::caPem() const
{
    return readFile(m_caFile);
}

QByteArray KvTestCertificates::certPem() const
{
    return readFile(m_certFile);
}

QByteArray KvTestCertificates::RsaKeyPair::publicBase64() const
{
    QByteArray body;
    // Drops the -----BEGIN/END lines and joins the trimmed base64 lines.
    for (const QByteArray &line : publicPem.split('\n')) {
        if (!line.startsWith("-----"))
            body += line.trimmed();
    }
    return body;
}

KvTestCertificates::RsaKeyPair KvTestCertificates::makeRsaKeyPair(int bits)
{
    RsaKeyPair pair;
    Pkey key(EVP_RSA_gen(unsigned(bits)));
    // A failed generation returns both members empty.
    if (!key)
        return pair;
    Bio pub(BIO_new(BIO_s_mem()));
    PEM_write_bio_PUBKEY(pub.get(), key.get());
    pair.publicPem = bioBytes(pub.get());
    pair.privatePem = privateKeyToPem(key.get());
    return pair;
}

QByteArray KvTestCertificates::rsaDecrypt(const QByteArray &cipherText, const QByteArray &privatePem)
{
    // The BIO reads straight from privatePem's buffer.
    Bio bio(BIO_new_mem_buf(privatePem.constData(), privatePem.size()));
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key)
        return {};
    std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return {};
    const auto *in = reinterpret_cast<const unsigned char *>(cipherText.constData());
    size_t outLen = 0;
    // The call with a null output asks for the largest possible plaintext size; the second call
    // decrypts and sets outLen to the real length, which resize trims to.
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, in, size_t(cipherText.size())) <= 0)
        return {};
    QByteArray out(int(outLen), '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &outLen, in,
                         size_t(cipherText.size())) <= 0)
        return {};
    out.resize(int(outLen));
    return out;
}
