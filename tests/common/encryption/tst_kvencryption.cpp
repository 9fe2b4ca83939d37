// The sign-in form's transformations: PEM normalisation, RSA with the backend key, base64, form.
#include "encryption/KvEncryption.h"
#include "KvTestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QtTest>

// QtTest runs each slot once per row of the matching _data table and fetches that row's columns
// with QFETCH.
class TstKvEncryption final : public QObject
{
    Q_OBJECT

private slots:
    // The "two bytes" row is 16 bits, which is three base64 digits, so one '=' pads it to four
    // characters. The "one byte" row is 8 bits, which is two digits, so it needs two '='.
    void base64_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<bool>("noPadding");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("two bytes") << QByteArray("ab") << false << false << QByteArray("YWI=");
        QTest::newRow("two bytes unpadded") << QByteArray("ab") << false << true << QByteArray("YWI");
        QTest::newRow("one byte") << QByteArray("a") << false << false << QByteArray("YQ==");
        QTest::newRow("empty") << QByteArray() << false << false << QByteArray();
        // 0xfb 0xff 0xbf splits into the sextets 111110 111111 111110 111111, which are 62, 63,
        // 62, 63. Those are exactly the two indices where the standard alphabet ('+', '/') and the
        // url-safe alphabet ('-', '_') differ.
        QTest::newRow("standard alphabet") << QByteArray("\xfb\xff\xbf") << false << false << QByteArray("+/+/");
        QTest::newRow("url-safe alphabet") << QByteArray("\xfb\xff\xbf") << true << false << QByteArray("-_-_");
        // 100 bytes encode to 136 characters, which is longer than usual line-wrapping widths.
        // Qt's toBase64 never inserts line breaks, so equality shows that base64Encode doesn't
        // either.
        QTest::newRow("no line breaks") << QByteArray(100, 'x') << false << false
                                        << QByteArray(100, 'x').toBase64();
    }
    void base64()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, urlSafe);
        QFETCH(bool, noPadding);
        QFETCH(QByteArray, output);
        QCOMPARE(KvEncryption::base64Encode(input, urlSafe, noPadding), output);
    }

    // The rows require every byte outside A–Z, a–z, 0–9 and "-_.~" to be percent-escaped and a
    // space to become '+'. So the '+', '/' and '=' of base64 text must become %2B, %2F and %3D,
    // since a bare '+' in a form body decodes as a space.
    void formEncoding_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("base64 text") << QByteArray("ab+/cd==") << QByteArray("ab%2B%2Fcd%3D%3D");
        QTest::newRow("unreserved") << QByteArray("AZaz09-_.~") << QByteArray("AZaz09-_.~");
        QTest::newRow("space and controls") << QByteArray("a b\n&") << QByteArray("a+b%0A%26");
        // Each byte of a multi-byte UTF-8 character is escaped separately, with upper-case hex
        // digits.
        QTest::newRow("high bytes uppercase") << QByteArray("\xe5\x91\xa8") << QByteArray("%E5%91%A8");
    }
    void formEncoding()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QCOMPARE(KvEncryption::formEncode(input), output);
    }

    // The line counts follow from the DER size of the key. A 1024-bit SubjectPublicKeyInfo is 162
    // bytes, or 216 base64 characters, which is 3×64 + 24. A 2048-bit one is 294 bytes, or 392
    // characters, which is 6×64 + 8.
    void pemNormalisation_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("fullLines");
        QTest::addColumn<int>("lastLine");
        QTest::newRow("1024") << 1024 << 3 << 24;
        QTest::newRow("2048") << 2048 << 6 << 8;
    }
    void pemNormalisation()
    {
        QFETCH(int, bits);
        QFETCH(int, fullLines);
        QFETCH(int, lastLine);
        const auto pair = KvTestCertificates::makeRsaKeyPair(bits);
        const QByteArray body = pair.publicBase64();
        const QByteArray pem = KvEncryption::publicKeyPem(body);
        QCOMPARE(pem, pair.publicPem); // exactly what OpenSSL itself writes
        // Splitting on '\n' leaves an empty last part after the final newline. For 1024 bits that
        // gives begin marker, 3 full lines, the 24-character line, end marker and the empty part:
        // 7 parts, which is fullLines + 4.
        QList<QByteArray> lines = pem.split('\n');
        QCOMPARE(lines.first(), QByteArray("-----BEGIN PUBLIC KEY-----"));
        QCOMPARE(lines.size(), fullLines + 4); // markers, body lines, trailing empty part
        for (int i = 1; i <= fullLines; ++i)
            QCOMPARE(lines.at(i).size(), 64);
        // Index fullLines + 1 is the short body line just before the END marker.
        QCOMPARE(lines.at(fullLines + 1).size(), lastLine);
        // A key already broken into lines gives the same text.
        QByteArray broken = pair.publicPem;
        // Only the marker lines are removed, so the 64-column newlines stay in. publicKeyPem must
        // therefore drop embedded newlines and rewrap to exactly the same text.
        broken.replace("-----BEGIN PUBLIC KEY-----\n", "").replace("-----END PUBLIC KEY-----\n", "");
        QCOMPARE(KvEncryption::publicKeyPem(broken), pem);
    }

    // The limits are the modulus size minus 11 bytes: 128 − 11 = 117 and 256 − 11 = 245. This
    // matches PKCS #1 v1.5 padding. 118 and 246 are one byte past each limit.
    void encryptsForTheKeyHolder_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fits");
        QTest::newRow("1024, longest") << 1024 << 117 << true;
        QTest::newRow("1024, too long") << 1024 << 118 << false;
        QTest::newRow("2048, sign-in JSON") << 2048 << 90 << true;
        QTest::newRow("2048, too long") << 2048 << 246 << false;
    }
    void encryptsForTheKeyHolder()
    {
        QFETCH(int, bits);
        QFETCH(int, length);
        QFETCH(bool, fits);
        const auto pair = KvTestCertificates::makeRsaKeyPair(bits);
        const QByteArray plain(length, 'p');
        const QByteArray cipher = KvEncryption::rsaEncrypt(plain, pair.publicBase64());
        // rsaEncrypt signals failure only by returning empty text, so emptiness alone must match
        // whether the plaintext fits.
        QCOMPARE(cipher.isEmpty(), !fits);
        if (fits) {
            // An RSA ciphertext is always exactly as long as the modulus, so it is bits / 8 bytes
            // once the base64 is removed.
            QCOMPARE(QByteArray::fromBase64(cipher).size(), bits / 8);
            // Decrypting with the private half shows the text was encrypted for this key holder,
            // not just that it is well formed.
            QCOMPARE(KvTestCertificates::rsaDecrypt(QByteArray::fromBase64(cipher), pair.privatePem), plain);
        }
    }

    void unusableKeysGiveEmptyText_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("empty") << QByteArray();
        // The text uses only base64 characters, so rejection has to come from parsing the decoded
        // bytes rather than from the base64 step.
        QTest::newRow("not base64 of a key") << QByteArray("bm90IGEga2V5");
        QByteArray pkcs1;
        {
            // The RSAPublicKey ("BEGIN RSA PUBLIC KEY") body is not a SubjectPublicKeyInfo.
            const auto pair = KvTestCertificates::makeRsaKeyPair(1024);
            // The generated key's PEM is read from memory as a SubjectPublicKeyInfo.
            BIO *in = BIO_new_mem_buf(pair.publicPem.constData(), pair.publicPem.size());
            EVP_PKEY *pub = PEM_read_bio_PUBKEY(in, nullptr, nullptr, nullptr);
            unsigned char *der = nullptr;
            // For an RSA key, i2d_PublicKey writes the bare RSAPublicKey DER without the algorithm
            // identifier. Because der starts null, OpenSSL allocates the buffer, which is why it
            // is released with OPENSSL_free.
            const int len = i2d_PublicKey(pub, &der);
            pkcs1 = QByteArray(reinterpret_cast<const char *>(der), len).toBase64();
            OPENSSL_free(der);
            BIO_free(in);
            EVP_PKEY_free(pub);
        }
        QTest::newRow("PKCS #1 body") << pkcs1;
        // A P-256 key written as SubjectPublicKeyInfo parses as a public key but is not RSA, so
        // rsaEncrypt has to check the key type.
        EVP_PKEY *ec = EVP_EC_gen("P-256");
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, ec);
        char *data = nullptr;
        const long len = BIO_get_mem_data(bio, &data);
        QByteArray ecBody;
        // Lines starting with "-----" (the markers) are dropped and the rest are joined, giving
        // the same marker-free body as the RSA rows.
        for (const QByteArray &line : QByteArray(data, int(len)).split('\n'))
            if (!line.startsWith("-----"))
                ecBody += line;
        BIO_free(bio);
        EVP_PKEY_free(ec);
        QTest::newRow("not an RSA key") << ecBody;
    }
    void unusableKeysGiveEmptyText()
    {
        QFETCH(QByteArray, key);
        // The JSON is short enough for any RSA key tested here, so only the key can make the
        // result empty.
        QCOMPARE(KvEncryption::rsaEncrypt("{\"account\":\"a\"}", key), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TstKvEncryption)
#include "tst_kvencryption.moc"
