#include "KvNetwork.h"

#include "KvLogHandler.h"
#include "KvLogRedaction.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "web/KvWebNotices.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {
constexpr const char *kLogSource = "network\\KvNetwork";
constexpr const char *kFormContentType = "application/x-www-form-urlencoded; charset=UTF-8";
constexpr const char *kJsonContentType = "application/json; charset=UTF-8";
constexpr const char *kLoginPathMark = "login.do";
constexpr const char *kVersionPathMark = "isUpdateVersion.do";
constexpr const char *kEmptyBody = "{}";
// Fixed values the backend expects on every request.
constexpr const char *kUserAgent = "QHttpsC 1.0";
constexpr const char *kAuthorization = "Basic RkZ1bWq=tYHx7=";
constexpr const char *kLastModified = "Sun, 06 Nov 2019 08:49:37 GMT";

int s_transferTimeoutMs = KvNetwork::kDefaultTransferTimeoutMs;
int s_answerDeadlineMs = KvNetwork::kDefaultAnswerDeadlineMs;
qint64 s_answerSizeLimit = KvNetwork::kDefaultAnswerSizeLimit;

// Marks on a reply that was aborted by the client itself, so its failure is reported for what it was.
constexpr const char *kDeadlineMark = "kvAnswerDeadlinePassed";
constexpr const char *kTooLargeMark = "kvAnswerTooLarge";

// Trusts the configured caFile's authorities besides the system's. The file-path form keeps Qt's
// lookup of system authorities on demand; handing over a list (systemCaCertificates() plus the file)
// would parse every system authority before the first request, most of the client's start-up.
// A caFile that yields no certificate is reported once; the system's authorities still apply.
void trustConfiguredAuthorities(QSslConfiguration &ssl)
{
    static QString reportedPath;
    const QString path = KvSettings::instance().caFile;
    if (path.isEmpty()
        || ssl.addCaCertificates(path, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString)
        || path == reportedPath)
        return;
    reportedPath = path;
    KV_TRACE(kLogSource, "KvNetwork::request")
        << "** caFile missing or unreadable, trusting the system authorities only:" << path << "**";
}
} // namespace

KvNetwork::KvNetwork(QObject *parent)
    : QObject(parent)
{
    // Made now rather than on the first request: process-wide objects go in the reverse order of
    // their making, so the manager outlives every request object and the replies they own.
    accessManager();
}

KvNetwork::~KvNetwork() = default;

QNetworkAccessManager *KvNetwork::accessManager()
{
    return KvProcessWide<QNetworkAccessManager>::instance();
}

QNetworkReply *KvNetwork::adoptReply(QNetworkReply *reply)
{
    reply->setParent(this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishedSlot(reply); });
    return reply;
}

void KvNetwork::setTransferTimeout(int milliseconds)
{
    s_transferTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultTransferTimeoutMs;
}

int KvNetwork::transferTimeout()
{
    return s_transferTimeoutMs;
}

void KvNetwork::setAnswerDeadline(int milliseconds)
{
    s_answerDeadlineMs = milliseconds > 0 ? milliseconds : kDefaultAnswerDeadlineMs;
}

int KvNetwork::answerDeadline()
{
    return s_answerDeadlineMs;
}

void KvNetwork::setAnswerSizeLimit(qint64 bytes)
{
    s_answerSizeLimit = bytes > 0 ? bytes : kDefaultAnswerSizeLimit;
}

qint64 KvNetwork::answerSizeLimit()
{
    return s_answerSizeLimit;
}

bool KvNetwork::isSendableToken(const QString &token)
{
    for (const QChar c : token) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void KvNetwork::limitAnswerSize(QNetworkReply *reply, const char *logSource)
{
    const qint64 limit = s_answerSizeLimit;
    const auto abandon = [reply, logSource, limit](qint64 size) {
        if (reply->property(kTooLargeMark).toBool())
            return;
        KV_TRACE(logSource, "KvNetwork::limitAnswerSize")
            << "**answer abandoned, larger than" << limit << "bytes:" << size << "**";
        reply->setProperty(kTooLargeMark, true);
        reply->abort();
    };
    // An announced length says it before any byte arrives; an endless or unannounced body is
    // caught as it grows (at most one network chunk past the limit; nothing reads before the end).
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, abandon] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > limit)
            abandon(announced);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, abandon] {
        if (reply->bytesAvailable() > limit)
            abandon(reply->bytesAvailable());
    });
}

bool KvNetwork::wasTooLarge(const QNetworkReply *reply)
{
    return reply->property(kTooLargeMark).toBool();
}

QString KvNetwork::transportErrorText(const QNetworkReply *reply)
{
    // Screens show their disconnection text; the abort may have come after the last byte.
    if (wasTooLarge(reply))
        return QString::fromLatin1(kTransportErrorFormat).arg(0).arg(int(QNetworkReply::OperationCanceledError));
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError
             && (status == 0 || reply->property(kDeadlineMark).toBool()))
        status = kTimeoutErrorCode; // the transfer time-out or the whole-answer deadline; nothing else cancels
    return QString::fromLatin1(kTransportErrorFormat).arg(status).arg(int(reply->error()));
}

QNetworkReply *KvNetwork::request(const QString &baseUrl, const QString &apiPath, RequestType &type,
                                  const QString &body)
{
    const KvSettings &settings = KvSettings::instance();
    const KvSession &session = KvSession::instance();

    QNetworkRequest request;
    const QUrl url(baseUrl + apiPath, QUrl::TolerantMode);
    request.setUrl(url);
    KV_TRACE(kLogSource, "KvNetwork::request") << "**" << KvLogRedaction::redact(url.toString()) << "**";

    request.setRawHeader("ostype", settings.osType.toLatin1());
    if (apiPath.contains(QLatin1String(kLoginPathMark))) {
        request.setRawHeader("recovery", settings.recoveryMode.toLatin1());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kFormContentType));
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kJsonContentType));
    }
    if (apiPath.contains(QLatin1String(kVersionPathMark))) {
        request.setRawHeader("appVersion", settings.appVersion.toLatin1());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kJsonContentType));
    }

    QString token = session.userToken();
    if (token.isEmpty() && session.currentUser())
        token = session.currentUser()->accessToken;
    if (!token.isEmpty() && !isSendableToken(token)) {
        KV_TRACE(kLogSource, "KvNetwork::request") << "**token with a control character not sent**";
        token.clear();
    }
    if (!token.isEmpty())
        request.setRawHeader("userToken", token.toLatin1());

    request.setRawHeader("User-Agent", kUserAgent);
    request.setRawHeader("Authorization", kAuthorization);
    request.setRawHeader("Last-Modified", kLastModified);

    if (QSslSocket::supportsSsl())
        KV_TRACE(kLogSource, "KvNetwork::request") << QSslSocket::sslLibraryVersionString();
    else
        KV_TRACE(kLogSource, "KvNetwork::request") << tr("--notSupportsSsl") << QSslSocket::sslLibraryVersionString();

    applyTransportSecurity(request);
    request.setTransferTimeout(s_transferTimeoutMs);

    const QByteArray bytes = body.isEmpty() ? QByteArray(kEmptyBody) : body.toUtf8();
    QNetworkReply *reply = nullptr;
    switch (type) {
    case Get:
        reply = accessManager()->get(request);
        break;
    case Put:
        reply = accessManager()->put(request, bytes);
        break;
    case Head:
        reply = accessManager()->head(request);
        break;
    case Post:
    default:
        reply = accessManager()->post(request, bytes);
        break;
    }
    adoptReply(reply);
    limitAnswerSize(reply, kLogSource);
    // The transfer time-out only counts silence; a trickling server would hold the request for ever.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        KV_TRACE(kLogSource, "KvNetwork::request") << "**whole-answer deadline passed**";
        reply->setProperty(kDeadlineMark, true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(s_answerDeadlineMs);
    return reply;
}

void KvNetwork::applyTransportSecurity(QNetworkRequest &request)
{
    // Verified: without it anyone on the path could read the token and forge answers.
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl.setProtocol(QSsl::AnyProtocol);
    trustConfiguredAuthorities(ssl);
    request.setSslConfiguration(ssl);
}

void KvNetwork::finishedSlot(QNetworkReply *reply)
{
    // First, because a result slot may destroy this object and its replies with it.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || wasTooLarge(reply)) {
        const QString text = transportErrorText(reply);
        KV_TRACE(kLogSource, "KvNetwork::finishedSlot") << text << "\n"
                                                        << KvLogRedaction::redact(reply->errorString());
        handleError(text);
        return;
    }
    applyAnswerRules(QString::fromUtf8(reply->readAll()));
}

void KvNetwork::applyAnswerRules(const QString &text)
{
    KV_TRACE(kLogSource, "KvNetwork::finishedSlot") << "**" << KvLogRedaction::excerpt(text) << "**";
    const QJsonObject answer = answerObject(text);
    KvSession &session = KvSession::instance();
    if (resultCodeEquals(answer, 401)) {
        session.markTokenValid(false);
        if (session.webPageConnected())
            KvWebNotices::instance().sendStatusNotice(KvWebNotices::kTokenExpiredCode);
        handleSettledFailure(QString::fromLatin1(kTokenExpiredText));
        return;
    }
    if (resultCodeEquals(answer, 500)) {
        session.markTokenValid(false);
        handleSettledFailure(resultMessage(answer));
        return;
    }
    if (resultCodeEquals(answer, 200))
        session.markTokenValid(true);
    parseResponse(text);
}

void KvNetwork::parseResponse(const QString &response)
{
    KV_TRACE(kLogSource, "KvNetwork::parseResponse") << KvLogRedaction::excerpt(response);
}

void KvNetwork::handleError(const QString &message)
{
    KV_TRACE(kLogSource, "KvNetwork::handleError") << message;
}

void KvNetwork::handleSettledFailure(const QString &message)
{
    emit requstFailedSig(message);
}

QJsonObject KvNetwork::readAnswer(const QString &response, const char *source, const char *function)
{
    KV_TRACE(source, function) << "**" << KvLogRedaction::excerpt(response) << "**";
    return answerObject(response);
}

QJsonObject KvNetwork::answerObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

bool KvNetwork::resultCodeEquals(const QJsonObject &answer, int code)
{
    const QJsonValue value = answer.value(QLatin1String("resultCode"));
    if (value.isString()) {
        bool ok = false;
        return value.toString().toInt(&ok) == code && ok;
    }
    return value.isDouble() && value.toDouble() == double(code);
}

QString KvNetwork::resultMessage(const QJsonObject &answer)
{
    return answer.value(QLatin1String("resultMessage")).toString();
}

QString KvNetwork::indentedJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}
