/*
 * Makes one Ed25519 key when constructed and hands it out in the three forms the tests use: the
 * raw public key in Base64, a Base64 signature over given bytes, and the private key in PEM. Each
 * getter returns an empty array if the key could not be made or OpenSSL fails, which is why
 * callers check isValid first.
 */
#include "KvTestSigningKey.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

void KvTestSigningKey::KeyDeleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

// EVP_PKEY_Q_keygen returns null on failure, and isValid reports exactly that.
KvTestSigningKey::KvTestSigningKey()
    : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
}

KvTestSigningKey::~KvTestSigningKey() = default;

QByteArray KvTestSigningKey::publicKeyBase64() const
{
    // An Ed25519 public key is 32 bytes; OpenSSL sets size to what it wrote, and truncate keeps
    // only that.
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    if (!m_key || EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(raw.data()), &size) != 1)
        return QByteArray();
    raw.truncate(int(size));
    return raw.toBase64();
}

QByteArray KvTestSigningKey::signBase64(const QByteArray &data) const
{
    // Ed25519 signs the message itself in a single EVP_DigestSign call with no digest named,
    // giving a signature of at most 64 bytes.
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const bool ok = m_key && context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key.get()) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            == 1;
    EVP_MD_CTX_free(context);
    return ok ? signature.left(int(size)).toBase64() : QByteArray();
}

QByteArray KvTestSigningKey::privateKeyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    // The memory BIO owns the PEM text, so it is copied into pem before BIO_free releases it.
    if (bio && m_key && PEM_write_bio_PrivateKey(bio, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, int(size));
    }
    BIO_free(bio);
    return pem;
}
