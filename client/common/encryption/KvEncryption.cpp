/*
 * Prepares sign-in data with OpenSSL and Qt. publicKeyPem wraps a bare base64 key in PEM markers.
 * rsaEncrypt parses that block, insists on an RSA key, encrypts with PKCS #1 v1.5 padding and
 * base64-encodes the result. formEncode percent-encodes bytes for a form body. Each OpenSSL object
 * is held by a unique_ptr with its matching free function, so every early return releases whatever
 * was already made.
 */
#include "encryption/KvEncryption.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {
constexpr int kPemLineLength = 64;
constexpr const char *kPemBegin = "-----BEGIN PUBLIC KEY-----\n";
constexpr const char *kPemEnd = "\n-----END PUBLIC KEY-----\n";

struct BioDeleter { void operator()(BIO *p) const { BIO_free(p); } };
struct PkeyDeleter { void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); } };
struct CtxDeleter { void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); } };
} // namespace

QByteArray KvEncryption::publicKeyPem(const QByteArray &keyText)
{
    QByteArray body = keyText;
    body.replace('\n', QByteArray());
    const int length = body.size();
    // A key of 64 characters or fewer stays on one line. A key of 150 characters gets breaks at 64
    // and 129, leaving lines of 64, 64 and 22.
    if (length > kPemLineLength) {
        // Each break goes one line plus its line feed further into the growing text.
        for (int pos = kPemLineLength; pos < length; pos += kPemLineLength + 1)
            body.insert(pos, '\n');
    }
    return QByteArray(kPemBegin) + body + QByteArray(kPemEnd);
}

QByteArray KvEncryption::rsaEncrypt(const QByteArray &plainText, const QByteArray &keyText)
{
    const QByteArray pem = publicKeyPem(keyText);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    if (!bio)
        return {};
    // Null callbacks mean no passphrase is involved. A parsed key of any type other than RSA ends
    // in an empty result.
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return {};
    std::unique_ptr<EVP_PKEY_CTX, CtxDeleter> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return {};
    const auto *in = reinterpret_cast<const unsigned char *>(plainText.constData());
    size_t outLength = 0;
    // This first call has a null output, so it only reports how large the cipher buffer must be.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLength, in, size_t(plainText.size())) <= 0)
        return {};
    QByteArray cipher(int(outLength), '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &outLength, in,
                         size_t(plainText.size())) <= 0)
        return {};
    // The second call writes the length it actually produced, and the array is cut to that length.
    cipher.resize(int(outLength));
    return base64Encode(cipher);
}

QByteArray KvEncryption::base64Encode(const QByteArray &data, bool urlSafe, bool noPadding)
{
    QByteArray::Base64Options options = urlSafe ? QByteArray::Base64UrlEncoding : QByteArray::Base64Encoding;
    if (noPadding)
        options |= QByteArray::OmitTrailingEquals;
    return data.toBase64(options);
}

QByteArray KvEncryption::formEncode(const QByteArray &data)
{
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(data.size() * 3);
    for (const char c : data) {
        // The byte is read as unsigned so a high byte yields nibbles 0 to 15 for the table. For
        // example, UTF-8 é, bytes C3 A9, becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
            out.append(c);
        } else if (byte == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        }
    }
    return out;
}
