/*
 * Checks a downloaded package against an Ed25519 public key held in an OpenSSL EVP_PKEY. The
 * constructor decodes the key strictly and records why it is unusable in m_error. verifyFile then
 * decodes the signature, maps the whole package file and verifies it in one call. signatureUrl
 * builds the address the signature text is fetched from. Key and signature are both decoded by the
 * same whitespace-tolerant strict base64 helper.
 */
#include "KvPackageSignature.h"

#include <QFile>
#include <QUrl>

#include <openssl/evp.h>

#include <memory>

namespace {
// Drops only spaces, tabs, carriage returns and line feeds, so a signature split over lines or
// ending in a newline still decodes. Any other stray character stays and makes the strict decoding
// fail.
QByteArray withoutWhitespace(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out.append(c);
    return out;
}

// Strict base64: anything that is not base64 gives an empty result.
QByteArray decodeBase64(const QByteArray &text)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(withoutWhitespace(text), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}
} // namespace

void KvPackageSignature::KeyDeleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

KvPackageSignature::KvPackageSignature(const QByteArray &base64Key)
{
    // Any non-base64 character gives an empty result, so it fails this size check too. m_key then
    // stays null, isValid() is false and verifyFile refuses every package with m_error.
    const QByteArray raw = decodeBase64(base64Key);
    if (raw.size() != kPublicKeyBytes) {
        m_error = QStringLiteral("the upgrade key is not base64 of %1 bytes").arg(kPublicKeyBytes);
        return;
    }
    m_key.reset(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char *>(raw.constData()), raw.size()));
    if (!m_key)
        m_error = QStringLiteral("the upgrade key is not an Ed25519 public key");
}

KvPackageSignature::~KvPackageSignature() = default;

bool KvPackageSignature::verifyFile(const QString &path, const QByteArray &signatureText, QString *why) const
{
    // Sets *why only when the caller passed a pointer and always yields false, so each refusal
    // below is a single return.
    const auto failed = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (!m_key)
        return failed(m_error);
    const QByteArray signature = decodeBase64(signatureText);
    if (signature.size() != kSignatureBytes)
        return failed(QStringLiteral("the signature is not base64 of %1 bytes").arg(kSignatureBytes));
    QFile file(path);
    // An empty package is refused here, before any mapping is tried.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return failed(QStringLiteral("the package cannot be read: ") + path);
    // Ed25519 signs the message in one piece (OpenSSL has no streaming form of it): map the file
    // rather than read a large package into memory.
    const uchar *data = file.map(0, file.size());
    if (!data)
        return failed(QStringLiteral("the package cannot be mapped: ") + file.errorString());
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // A one-shot Ed25519 verification, so no digest is named. The chain stops at the first failing
    // step, so a failed context allocation also counts as a mismatch.
    const bool verified = context
        && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), data, size_t(file.size()))
            == 1;
    // Unmapped after either verdict, before the result is returned.
    file.unmap(const_cast<uchar *>(data));
    return verified || failed(QStringLiteral("the signature does not match the package"));
}

QString KvPackageSignature::signatureUrl(const QString &packageUrl)
{
    QUrl url(packageUrl, QUrl::TolerantMode);
    url.setPath(url.path(QUrl::FullyEncoded) + QLatin1String(kUrlSuffix), QUrl::TolerantMode);
    return url.toString(QUrl::FullyEncoded);
}
