#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

// A small HTTPS client for the backend tests: trusts the server's own authority (and verifies it, as the
// client does), and speaks the backend's envelope.
class KvDevClient final
{
public:
    struct Reply
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int httpStatus = 0;
        QByteArray body;
        QJsonObject json;
        // resultCode as an integer, whichever JSON form it came in.
        int code() const;
        bool codeIsText() const { return json.value(QStringLiteral("resultCode")).isString(); }
        QString message() const { return json.value(QStringLiteral("resultMessage")).toString(); }
    };

    // adminToken: the secret of the server's info file, sent with every admin request.
    KvDevClient(const QString& baseUrl, const QString& caFile, const QString& adminToken = QString());
    // The members of a running server's info file (server.json); empty when it cannot be read.
    static QJsonObject readInfo(const QString& infoFile);

    Reply post(const QString& path, const QByteArray& body, const QMap<QByteArray, QByteArray>& headers = {});
    Reply postJson(const QString& path, const QJsonObject& body, const QString& token = QString());
    Reply get(const QString& pathOrUrl, const QMap<QByteArray, QByteArray>& headers = {});
    Reply admin(const QString& op, const QJsonObject& body = {});
    Reply adminGet(const QString& opAndQuery);

    // The sign-in form as the client builds it: RSA PKCS#1 v1.5 over the indented JSON, base64,
    // then percent-encoded for a form.
    static QByteArray encryptForm(const QJsonObject& form, const QByteArray& publicKeyBase64);
    static QString md5(const QString& password);
    QByteArray publicKey();
    // Signs in with a password; returns the token or empty.
    QString signIn(const QString& account, const QString& password);

private:
    Reply run(QNetworkReply* reply);
    QNetworkRequest request(const QString& pathOrUrl) const;

    QNetworkAccessManager m_manager;
    QString m_base;
    QString m_caFile;
    QByteArray m_adminToken;
};
