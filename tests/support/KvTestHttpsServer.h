#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class KvTestCertificates;

// One request as the test server received it.
struct KvTestRequest {
    QByteArray method;  // "GET", "POST", ...
    QString path;       // decoded path without the query ("/api/oauth/v01/login.do", "/a b.zip")
    QByteArray target;  // the request target exactly as sent, still percent-encoded, with the query
    QList<QPair<QByteArray, QByteArray>> headers; // sorted by name, names as sent
    QByteArray body;

    // Value of the first header with this name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// What the server answers to one request. The defaults give "200 OK" with an empty JSON body type.
struct KvTestReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json;charset=UTF-8";
    QList<QPair<QByteArray, QByteArray>> headers; // extra answer headers

    // Wait this long before answering (interrupted when the server stops).
    int delayMs = 0;
    // Never answer: the request stays open until releaseHangs() or the server stops.
    bool hang = false;
    // Close the connection at once, without any answer (the client sees no HTTP status).
    bool dropConnection = false;
    // Content-Length to announce; -1 announces body.size(). When it is larger than the body, the
    // body is sent and then the connection is closed: a transfer cut short mid-body.
    qint64 declaredLength = -1;
    // Send the body in chunks of this many bytes with trickleIntervalMs between them (0: at once).
    int trickleBytes = 0;
    int trickleIntervalMs = 0;
    // Send without Content-Length, in chunked transfer coding: the client learns the size only as
    // the body arrives. With endless, the body is sent again and again until the client goes away
    // or the server stops (a flood that never ends).
    bool chunked = false;
    bool endless = false;

    static KvTestReply json(const QByteArray &body, int status = 200);
};

// A local HTTPS server on 127.0.0.1 for tests (cpp-httplib), on a port the system picks, running on
// threads of its own, so the test's Qt event loop stays free for the client under test.
//
//     KvTestCertificates certs;                        // test authority + server certificate
//     KvTestHttpsServer server(certs);
//     QVERIFY(server.isListening());
//     KvSettings::instance().caFile = certs.caFile();  // the client trusts the test authority
//     KvSettings::instance().serverAddress = server.baseUrl();   // "https://127.0.0.1:<port>"
//     server.setReply("/api/oauth/v01/logout.do", KvTestReply::json(R"({"resultCode":200})"));
//     ... send, then e.g. QTRY_COMPARE(server.requestCount(), 1); server.lastRequest().header("userToken")
//
// Answer selection for each request, first match wins:
//   1. a handler or reply set for the exact decoded path (any method),
//   2. a file below a directory served with serveDirectory() (GET and HEAD),
//   3. the default reply (404 with an empty body unless setDefaultReply() changed it).
// Every request is recorded before it is answered (also those that hang or are dropped).
// All members are thread-safe. Destroying the server (or stop()) wakes hanging and delayed answers
// and returns quickly even while a client still waits for one.
class KvTestHttpsServer final
{
    Q_DISABLE_COPY_MOVE(KvTestHttpsServer)

public:
    using Handler = std::function<KvTestReply(const KvTestRequest &)>;

    // Starts listening at once; check isListening().
    explicit KvTestHttpsServer(const KvTestCertificates &certs);
    ~KvTestHttpsServer();

    bool isListening() const;
    quint16 port() const;
    QString baseUrl() const; // "https://127.0.0.1:<port>", no trailing slash
    QString url(const QString &path) const { return baseUrl() + path; }

    // Scripted answers per decoded path ("/api/oauth/v01/login.do"). A handler may inspect the
    // request and answer differently each time (it runs on a server thread).
    void setReply(const QString &path, const KvTestReply &reply);
    void setHandler(const QString &path, Handler handler);
    void removeReply(const QString &path);
    void setDefaultReply(const KvTestReply &reply);
    // Plain files: GET <urlPrefix>/<relative path> serves <directory>/<relative path>
    // ("application/octet-stream", 404 when missing). urlPrefix "/" serves from the root.
    void serveDirectory(const QString &urlPrefix, const QString &directory);

    QList<KvTestRequest> requests() const;
    int requestCount() const;
    KvTestRequest lastRequest() const; // empty when none yet
    void clearRequests();

    // Lets every hanging answer go on: each is then answered as its reply says (status, body ...).
    void releaseHangs();
    // Stops listening and ends all connections; called by the destructor.
    void stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
