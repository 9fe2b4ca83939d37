/*
 * Signs in by encrypting the sign-in JSON with the session's public key and form-encoding the
 * cipher as the whole body. On success the answer is adopted as the current user and its token is
 * saved. send() reads the key when it is called, so the key must already be in the session.
 */
#include "KvLoginNetwork.h"

#include "encryption/KvEncryption.h"
#include "KvLogHandler.h"
#include "state/KvSession.h"
#include "config/KvSysConfig.h"
#include "records/UserInfo.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <memory>

namespace {
constexpr const char *kLogSource = "network\\KvLoginNetwork";
constexpr const char *kTokenKey = "userToken";
} // namespace

KvLoginNetwork::KvLoginNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

QByteArray KvLoginNetwork::loginJson(const QString &account, const QString &password, const QString &verifyCode)
{
    QJsonObject object;
    object.insert(QStringLiteral("account"), account);
    if (!password.isEmpty()) {
        // The password's Latin-1 bytes are hashed with MD5 and sent as lowercase hex, always 32
        // characters whatever the password's length.
        const QByteArray digest = QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex();
        object.insert(QStringLiteral("password"), QString::fromLatin1(digest));
    }
    if (!verifyCode.isEmpty())
        object.insert(QStringLiteral("verifyCode"), verifyCode);
    // QJsonObject sorts its keys, so the members come out as account, password, verifyCode,
    // leaving out any that were skipped.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void KvLoginNetwork::send(RequestType type, const QString &account, const QString &password,
                          const QString &verifyCode)
{
    // No key, a bad key or too long a text give an empty body ("{}"); the backend then refuses.
    const QByteArray cipher = KvEncryption::rsaEncrypt(loginJson(account, password, verifyCode),
                                                       KvSession::instance().rsaPublicKey().toLatin1());
    const QByteArray body = KvEncryption::formEncode(cipher);
    sendBody(type, QString::fromLatin1(body));
}

QString KvLoginNetwork::storeAnswer(const QJsonObject &answer)
{
    KvSession &session = KvSession::instance();
    // Adopted before the token is read, because userToken() then returns the token from this
    // answer.
    session.adoptUser(UserInfo::fromJson(answer));
    // A failed write is only logged; the sign-in is still reported as a success.
    if (!KvSysConfig::writeUserData(QString::fromLatin1(kTokenKey), session.userToken()))
        KV_TRACE(kLogSource, "KvLoginNetwork::storeAnswer") << "** the token could not be remembered **";
    return QString::fromLatin1(kSuccessText);
}
