#pragma once

#include <QByteArray>

// The transformations of the sign-in form: the sign-in JSON is RSA-encrypted with the backend's
// public key, base64-encoded and percent-encoded for a form body. Stateless; any thread.
class KvEncryption final
{
public:
    // PKCS #1 v1.5 encryption of the whole plaintext (no splitting: at most key size - 11 bytes)
    // with keyText, the base64 body of a SubjectPublicKeyInfo (with or without line feeds), and
    // returns the standard padded base64 of the cipher text. Empty on any failure: no or bad key,
    // a key that is not RSA, a plaintext too long.
    static QByteArray rsaEncrypt(const QByteArray &plainText, const QByteArray &keyText);

    // RFC 4648 base64 without line breaks; optionally with the URL-safe alphabet and without padding.
    static QByteArray base64Encode(const QByteArray &data, bool urlSafe = false, bool noPadding = false);

    // Form percent-encoding: letters, digits and "-_.~" stay, a space becomes "+", every other byte
    // "%XX" with uppercase hexadecimal digits.
    static QByteArray formEncode(const QByteArray &data);

    // The key text as a PEM "PUBLIC KEY" block: line feeds removed, then broken into 64-character
    // lines between the marker lines.
    static QByteArray publicKeyPem(const QByteArray &keyText);

    KvEncryption() = delete;
};
