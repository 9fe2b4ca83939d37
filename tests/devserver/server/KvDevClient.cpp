/*
 * Sends HTTPS requests to the development server and waits for each answer synchronously, turning
 * it into a Reply. A Reply holds the transport error, the HTTP status, the raw body and that body
 * parsed as a JSON object. Every request is built by request(), which resolves the path against
 * the base URL and trusts the given CA file. run() then spins a local event loop until the reply
 * finishes. post(), get() and their admin and JSON wrappers only add headers, while signIn()
 * chains publicKey(), md5() and encryptForm() to build the encrypted login form.
 */
#include "KvDevClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {
// A safety net only: every answer of the local server arrives long before it.
const int kReplyLimitMs = 20000;
// Header name carrying the admin secret on every /admin/ request.
const QByteArray kAdminHeader = "X-Admin-Token";
}

int KvDevClient::Reply::code() const
{
    // A text code is read as a number: "500" gives 500, and text that is no number gives 0. A JSON
    // number is taken as it is. Anything else, a missing member included, gives -1.
    const QJsonValue v = json.value(QStringLiteral("resultCode"));
    return v.isString() ? v.toString().toInt() : v.toInt(-1);
}

KvDevClient::KvDevClient(const QString& baseUrl, const QString& caFile, const QString& adminToken)
    : m_base(baseUrl), m_caFile(caFile), m_adminToken(adminToken.toLatin1())
{
}

QJsonObject KvDevClient::readInfo(const QString& infoFile)
{
    QFile f(infoFile);
    // An unreadable file and one whose content is not a JSON object both give an empty object, so
    // callers see a missing member rather than an error.
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

QNetworkRequest KvDevClient::request(const QString& pathOrUrl) const
{
    // A full https URL, such as a download link taken from an answer, is used unchanged. Anything
    // else is appended to the base, so "/admin/reset" becomes the base followed by that path.
    QNetworkRequest req(QUrl(pathOrUrl.startsWith(QStringLiteral("https:")) ? pathOrUrl : m_base + pathOrUrl));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The server's own authority is added to the default trusted set and peers are verified. A
    // certificate that does not chain to it makes the request fail with an SSL error.
    ssl.addCaCertificates(m_caFile);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    req.setSslConfiguration(ssl);
    // Ends a stalled transfer after kReplyLimitMs with a network error instead of blocking the
    // test.
    req.setTransferTimeout(kReplyLimitMs);
    return req;
}

KvDevClient::Reply KvDevClient::run(QNetworkReply* reply)
{
    QEventLoop loop;
    // Connected before the isFinished() check, so a reply that finishes in between still ends the
    // loop. A reply that has already finished skips the loop entirely.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Reply r;
    r.error = reply->error();
    r.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    // A body that is not a JSON object, such as an error page or raw bytes, leaves json empty
    // while body keeps the bytes.
    r.json = QJsonDocument::fromJson(r.body).object();
    // The reply's status and data have already been copied into r, so the reply can go once the
    // event loop next runs.
    reply->deleteLater();
    return r;
}

KvDevClient::Reply KvDevClient::post(const QString& path, const QByteArray& body, const QMap<QByteArray, QByteArray>& headers)
{
    QNetworkRequest req = request(path);
    // Default type for JSON bodies. A Content-Type given in headers is set afterwards as a raw
    // header and takes its place, which is how signIn() sends a form.
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=UTF-8"));
    for (auto it = headers.begin(); it != headers.end(); ++it)
        req.setRawHeader(it.key(), it.value());
    return run(m_manager.post(req, body));
}

KvDevClient::Reply KvDevClient::postJson(const QString& path, const QJsonObject& body, const QString& token)
{
    // Every JSON call carries the ostype header. The userToken header is added only for a
    // non-empty token, so a call without one reaches the server with no token at all.
    QMap<QByteArray, QByteArray> headers{{"ostype", "6"}};
    if (!token.isEmpty())
        headers.insert("userToken", token.toLatin1());
    return post(path, QJsonDocument(body).toJson(), headers);
}

KvDevClient::Reply KvDevClient::get(const QString& pathOrUrl, const QMap<QByteArray, QByteArray>& headers)
{
    QNetworkRequest req = request(pathOrUrl);
    for (auto it = headers.begin(); it != headers.end(); ++it)
        req.setRawHeader(it.key(), it.value());
    return run(m_manager.get(req));
}

KvDevClient::Reply KvDevClient::admin(const QString& op, const QJsonObject& body)
{
    // Built without an admin token, the client still sends the header, with an empty value.
    return post(QStringLiteral("/admin/") + op, QJsonDocument(body).toJson(), {{kAdminHeader, m_adminToken}});
}

KvDevClient::Reply KvDevClient::adminGet(const QString& opAndQuery)
{
    return get(QStringLiteral("/admin/") + opAndQuery, {{kAdminHeader, m_adminToken}});
}

QString KvDevClient::md5(const QString& password)
{
    // toHex gives lower-case hexadecimal, 32 characters for an MD5 digest, and that is the form
    // the server's login accepts.
    return QString::fromLatin1(QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
}

QByteArray KvDevClient::encryptForm(const QJsonObject& form, const QByteArray& publicKeyBase64)
{
    QByteArray pem = "-----BEGIN PUBLIC KEY-----\n";
    // Splits the base64 key into PEM lines of 64 characters; a 392-character key gives six full
    // lines and one line of 8.
    for (int i = 0; i < publicKeyBase64.size(); i += 64)
        pem += publicKeyBase64.mid(i, 64) + '\n';
    pem += "-----END PUBLIC KEY-----\n";
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // A key that does not parse gives an empty result.
    if (!key)
        return {};
    const QByteArray plain = QJsonDocument(form).toJson(QJsonDocument::Indented);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    size_t len = 0;
    QByteArray out;
    // The first EVP_PKEY_encrypt call has no output buffer and only asks for the cipher length;
    // the second fills a buffer of that size. With PKCS#1 v1.5 padding the plaintext must be at
    // least 11 bytes shorter than the key, or encryption fails. A failed second call leaves out
    // empty.
    if (EVP_PKEY_encrypt_init(ctx) > 0 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0
        && EVP_PKEY_encrypt(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) > 0) {
        out.resize(static_cast<int>(len));
        if (EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                             reinterpret_cast<const unsigned char*>(plain.constData()), plain.size()) > 0)
            out.resize(static_cast<int>(len));
        else
            out.clear();
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    // Percent-encoding keeps the '+', '/' and '=' of base64 intact in a form body. An empty out
    // stays empty.
    return out.toBase64().toPercentEncoding();
}

QByteArray KvDevClient::publicKey()
{
    // The server's key is fetched anew for every call. An unreachable server, or an answer without
    // keyword, gives an empty key, and encryptForm() then gives an empty form.
    return post(QStringLiteral("/api/oauth/v01/getRSAPublicKey.do"), "{}").json.value(QStringLiteral("keyword")).toString().toLatin1();
}

QString KvDevClient::signIn(const QString& account, const QString& password)
{
    // The password travels only as its MD5 digest, inside the encrypted form.
    const QByteArray form = encryptForm({{QStringLiteral("account"), account}, {QStringLiteral("password"), md5(password)}},
                                        publicKey());
    const Reply r = post(QStringLiteral("/api/oauth/v01/login.do"), form,
                         {{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"}, {"recovery", "2"}});
    // Empty when the answer has no accessToken, as on a refused sign-in.
    return r.json.value(QStringLiteral("accessToken")).toString();
}
