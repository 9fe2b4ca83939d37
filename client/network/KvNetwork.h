#pragma once

#include "state/KvProcessWide.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Base of every backend request. A caller sends through an endpoint's send() and receives exactly
// one of requstSuccessSig / requstFailedSig per request:
// - transport failure (no connection, refused certificate, HTTP error status, time-out):
//   handleError() with "network error_code=<HTTP status or 0; 504 on time-out>,reply_error=<Qt code>\n";
//   a time-out is either no progress for transferTimeout() or a whole answer that takes longer
//   than answerDeadline() (a server trickling one byte at a time never ends the first);
// - answer larger than answerSizeLimit(): abandoned at once and reported like a dropped connection,
//   "network error_code=0,reply_error=5\n", so no server can make the client hoard memory;
// - answer with resultCode 401: "Token has expired.", tokenValid cleared, the connected web page told;
// - answer with resultCode 500: the answer's "resultMessage", tokenValid cleared;
// - any other answer: tokenValid set on 200, then the endpoint's parseResponse().
// resultCode counts whether it is sent as a number or as numeric text.
// The "userToken" header is left out when the token holds a control character (it could end the
// header and inject others); the request then goes out as without a token and the event is logged.
// The log holds answers redacted and cut to logExcerptLimit() bytes plus their total size.
// Certificates are verified against the system authorities plus KvSettings::caFile. GUI thread only;
// several requests may be in flight on one object, each completing on its own.
// Every request object sends through the process's one access manager: one HTTP thread and one pool
// of kept-alive connections for the whole client instead of a thread, a TLS handshake and their
// memory per object. A reply belongs to the object that sent it: only that object hears of it, and
// it is abandoned when that object goes.
class KvNetwork : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvNetwork)

public:
    // Any other value is sent as Post; the fixed underlying type makes every int a valid value.
    enum RequestType : int { Post = 0, Get = 1, Put = 2, Head = 3 };
    Q_ENUM(RequestType)

    static constexpr int kDefaultTransferTimeoutMs = 30000;
    // Wall-clock limit of one whole answer, from sending to its last byte.
    static constexpr int kDefaultAnswerDeadlineMs = 30000;
    // Largest answer body kept; a larger one is abandoned.
    static constexpr qint64 kDefaultAnswerSizeLimit = 16 * 1024 * 1024;
    // Put in the error_code position when a request timed out, so screens show their time-out text.
    static constexpr int kTimeoutErrorCode = 504;
    static constexpr const char *kTokenExpiredText = "Token has expired.";
    static constexpr const char *kTransportErrorFormat = "network error_code=%1,reply_error=%2\n";

    explicit KvNetwork(QObject *parent = nullptr);
    ~KvNetwork() override;

    // Builds and sends one request to baseUrl + apiPath with the fixed headers; an empty body is
    // sent as "{}", always as UTF-8. Completion arrives through finishedSlot().
    QNetworkReply *request(const QString &baseUrl, const QString &apiPath, RequestType &type,
                           const QString &body);

    // A request without any progress for this long fails as a time-out. Tests shorten it;
    // 0 or less restores the default.
    static void setTransferTimeout(int milliseconds);
    static int transferTimeout();
    // The whole-answer deadline of requests sent from now on; 0 or less restores the default.
    static void setAnswerDeadline(int milliseconds);
    static int answerDeadline();
    // The answer size limit (also of downloads started from now on); 0 or less restores the default.
    static void setAnswerSizeLimit(qint64 bytes);
    static qint64 answerSizeLimit();
    // True when the token may travel in a header: no control character in it.
    static bool isSendableToken(const QString &token);

    // The common answer tests, for parsers and callers.
    static QJsonObject answerObject(const QString &text); // empty object for anything but a JSON object
    static bool resultCodeEquals(const QJsonObject &answer, int code);
    static QString resultMessage(const QJsonObject &answer);
    // The body form of every JSON request: indented, keys sorted.
    static QString indentedJson(const QJsonObject &object);

signals:
    void requstSuccessSig(QString strSuccessResponse);
    void requstFailedSig(QString strFailedResponse);

protected:
    // The answer text of a reply the common rules did not settle. The base only logs it.
    virtual void parseResponse(const QString &response);
    // The text of a transport failure. The base only logs it.
    virtual void handleError(const QString &message);
    // A failure settled by the common rules (401, 500). The base emits requstFailedSig(message).
    virtual void handleSettledFailure(const QString &message);

    // The common rules applied to one answer text (everything after a transport success).
    void applyAnswerRules(const QString &text);
    // Certificate checks of every request (system authorities plus caFile), for subclasses that
    // build their own requests.
    static void applyTransportSecurity(QNetworkRequest &request);
    // Abandons the reply (abort()) once its body grows past answerSizeLimit(); wasTooLarge() tells.
    static void limitAnswerSize(QNetworkReply *reply, const char *logSource);
    static bool wasTooLarge(const QNetworkReply *reply);
    // The transport failure text of a failed reply (time-outs as 504, oversized answers as 0).
    static QString transportErrorText(const QNetworkReply *reply);
    // The process's access manager; made with the first request object.
    static QNetworkAccessManager *accessManager();
    // Makes a reply of accessManager() this object's: its completion reaches this object's
    // finishedSlot(), and it is deleted (aborted) with this object. Returns the reply.
    QNetworkReply *adoptReply(QNetworkReply *reply);

    // Parses and logs an answer inside a parser.
    static QJsonObject readAnswer(const QString &response, const char *source, const char *function);

    // The shared object of an endpoint class: made on first use without a parent, destroyed when
    // the application object goes.
    template <typename T>
    static T *sharedInstance()
    {
        return KvProcessWide<T>::instance();
    }

protected slots:
    virtual void finishedSlot(QNetworkReply *reply);
};
