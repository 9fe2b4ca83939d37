#include "KvTestHttpsServer.h"

#include "KvTestCertificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// Enough workers for a client's six parallel connections per host plus hanging ones.
constexpr size_t kWorkerThreads = 16;
// Limits how long a worker waits on a client that sends nothing.
constexpr time_t kReadTimeoutSec = 2;
// A pattern matching every path, so the single handler sees all requests.
constexpr const char *kAnyPath = ".*";

std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}
} // namespace

QByteArray KvTestRequest::header(const QByteArray &name) const
{
    // Names match case-insensitively and the first match wins; a missing header gives empty bytes.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool KvTestRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [&](const auto &h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

KvTestReply KvTestReply::json(const QByteArray &body, int status)
{
    KvTestReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

struct KvTestHttpsServer::Private {
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    std::atomic<bool> listenDone{false};
    int port = -1;

    mutable QMutex mutex;
    QHash<QString, Handler> handlers;
    QList<QPair<QString, QString>> directories; // url prefix, local directory
    // Requests nothing else matches get an empty 404 until setDefaultReply replaces it.
    KvTestReply defaultReply = KvTestReply::json(QByteArray(), 404);
    QList<KvTestRequest> requests;

    // Hanging and delayed answers wait here; stop() and releaseHangs() wake them.
    std::mutex waitMutex;
    std::condition_variable waitCondition;
    bool stopping = false;
    // releaseHangs increments this; a hang waits for it to change, so a release frees only hangs
    // that began before it.
    quint64 releaseGeneration = 0;

    // False when the server stops during the pause.
    bool pause(int ms)
    {
        std::unique_lock<std::mutex> lock(waitMutex);
        // wait_for returns the predicate's value, so true means stopping and pause returns false;
        // pause(0) is only a check.
        return !waitCondition.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }
    // False when the server stops before the hang is released.
    bool hang()
    {
        std::unique_lock<std::mutex> lock(waitMutex);
        // The generation is read under the lock, so a release after this point is sure to wake
        // this hang.
        const quint64 generation = releaseGeneration;
        waitCondition.wait(lock, [&] { return stopping || releaseGeneration != generation; });
        return !stopping;
    }

    KvTestReply choose(const KvTestRequest &request)
    {
        Handler handler;
        QList<QPair<QString, QString>> dirs;
        KvTestReply fallback;
        {
            // Copies are taken under the lock and the handler runs outside it, so a slow handler
            // blocks neither recording nor configuration, and a handler can itself call setReply.
            QMutexLocker lock(&mutex);
            handler = handlers.value(request.path);
            dirs = directories;
            fallback = defaultReply;
        }
        if (handler)
            return handler(request);
        // Folders serve only GET and HEAD; other methods fall through to the default reply.
        if (request.method == "GET" || request.method == "HEAD") {
            for (const auto &dir : dirs) {
                QString prefix = dir.first;
                // "/files" and "/files/" both match "/files/a.bin" with the relative path "a.bin".
                if (!prefix.endsWith(QLatin1Char('/')))
                    prefix += QLatin1Char('/');
                if (!request.path.startsWith(prefix))
                    continue;
                const QString relative = request.path.mid(prefix.size());
                const QString local = QDir::cleanPath(dir.second + QLatin1Char('/') + relative);
                QFile file(local);
                // A ".." anywhere, a folder or an unopenable file ends in 404 at once; later
                // folders are not tried.
                if (relative.contains(QLatin1String("..")) || QFileInfo(local).isDir()
                    || !file.open(QIODevice::ReadOnly))
                    return KvTestReply::json(QByteArray(), 404);
                KvTestReply reply;
                reply.body = file.readAll();
                reply.contentType = "application/octet-stream";
                return reply;
            }
        }
        return fallback;
    }

    void serve(const httplib::Request &req, httplib::Response &res)
    {
        KvTestRequest request;
        request.method = QByteArray::fromStdString(req.method);
        request.path = QString::fromStdString(req.path);
        request.target = QByteArray::fromStdString(req.target);
        for (const auto &h : req.headers)
            request.headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
        request.body = QByteArray::fromStdString(req.body);
        {
            QMutexLocker lock(&mutex);
            // Recording comes before any delay or hang, so tests can see requests that are still
            // waiting.
            requests.append(request);
        }

        const KvTestReply reply = choose(request);
        // A drop wins; otherwise a delay runs, then a hang; if the server stops during either, the
        // connection is dropped instead of answered.
        if (reply.dropConnection || (reply.delayMs > 0 && !pause(reply.delayMs)) || (reply.hang && !hang())) {
            drop(req);
            return;
        }
        answer(reply, res);
    }

    // Ends the TCP connection under the TLS session: the client sees the peer close it.
    static void drop(const httplib::Request &req)
    {
        if (req.ssl) {
            // Shuts the raw socket down without a TLS close, so the client sees the connection
            // cut.
            const int fd = SSL_get_fd(req.ssl);
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
        }
    }

    void answer(const KvTestReply &reply, httplib::Response &res)
    {
        res.status = reply.status;
        // One request per connection: no idle keep-alive connection can delay stop().
        res.set_header("Connection", "close");
        for (const auto &h : reply.headers)
            res.set_header(toStd(h.first), toStd(h.second));
        const std::string contentType = toStd(reply.contentType);
        // Chunked and endless replies ignore declaredLength and the trickle settings.
        if (reply.chunked || reply.endless) {
            const auto body = std::make_shared<std::string>(toStd(reply.body));
            const bool endless = reply.endless;
            res.set_chunked_content_provider(contentType,
                [this, body, endless](size_t offset, httplib::DataSink &sink) {
                    if (!pause(0))
                        return false; // the server stops: end the connection
                    // An empty body finishes at once, even when the reply is endless.
                    if (body->empty() || (!endless && offset >= body->size())) {
                        sink.done();
                        return true;
                    }
                    // Each call sends the whole body once more; an endless reply never calls done().
                    return sink.write(body->data(), body->size());
                });
            return;
        }
        // A declared length above the body size sends that length as Content-Length and then stops
        // early: 10 bytes declared as 100 end after 10.
        const bool cutShort = reply.declaredLength > reply.body.size();
        if (!cutShort && reply.trickleBytes <= 0) {
            QByteArray body = reply.body;
            // A declared length not above the size truncates the body: 4 of 10 bytes sends the
            // first 4 with a matching length; -1 leaves it whole.
            if (reply.declaredLength >= 0)
                body.truncate(int(reply.declaredLength));
            res.set_content(toStd(body), contentType);
            return;
        }
        const auto body = std::make_shared<std::string>(toStd(reply.body));
        const size_t announced = reply.declaredLength >= 0 ? size_t(reply.declaredLength) : body->size();
        const size_t chunk = reply.trickleBytes > 0 ? size_t(reply.trickleBytes) : body->size();
        const int interval = reply.trickleIntervalMs;
        res.set_content_provider(announced, contentType,
            [this, body, announced, chunk, interval](size_t offset, size_t length, httplib::DataSink &sink) {
                if (offset >= body->size())
                    return false; // nothing left to send: cut the transfer short
                // Each call sends at most chunk bytes: a 10-byte body with trickleBytes 4 goes out
                // as 4, 4 and 2.
                const size_t n = std::min({length, chunk, body->size() - offset});
                if (!sink.write(body->data() + offset, n))
                    return false;
                // Pauses between pieces but not after the last announced byte; a stop during the
                // pause ends the transfer.
                if (interval > 0 && offset + n < announced && !pause(interval))
                    return false;
                return true;
            });
    }
};

KvTestHttpsServer::KvTestHttpsServer(const KvTestCertificates &certs)
    : d(std::make_unique<Private>())
{
    const QByteArray cert = QFile::encodeName(certs.certFile());
    const QByteArray key = QFile::encodeName(certs.keyFile());
    d->server = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData());
    // An unusable certificate or key leaves port at -1, so isListening() reports false.
    if (!d->server->is_valid())
        return;
    httplib::Server &s = *d->server;
    s.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request per connection, matching the Connection: close header set in answer().
    s.set_keep_alive_max_count(1);
    // Headers and body leave in separate writes: without this the body waited 40 ms for the
    // client's delayed acknowledgement of the headers.
    s.set_tcp_nodelay(true);
    s.set_read_timeout(kReadTimeoutSec, 0);
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->serve(req, res); };
    s.Get(kAnyPath, handler);
    s.Post(kAnyPath, handler);
    s.Put(kAnyPath, handler);
    s.Patch(kAnyPath, handler);
    s.Delete(kAnyPath, handler);
    s.Options(kAnyPath, handler);
    // Binds a free loopback port; a failure gives a value of 0 or below and no thread is started.
    d->port = s.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return;
    // The socket listens from here on; connections made before the loop runs simply queue.
    d->thread = std::thread([this] {
        d->server->listen_after_bind();
        // Set when listen returns, so stop() knows the accept loop has ended.
        d->listenDone = true;
    });
}

KvTestHttpsServer::~KvTestHttpsServer()
{
    stop();
}

bool KvTestHttpsServer::isListening() const
{
    // Listening means the thread was started and a port was bound.
    return d->thread.joinable() && d->port > 0;
}

quint16 KvTestHttpsServer::port() const
{
    return d->port > 0 ? quint16(d->port) : 0;
}

QString KvTestHttpsServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

void KvTestHttpsServer::setReply(const QString &path, const KvTestReply &reply)
{
    // The reply is copied into the handler, so every matching request gets the same answer.
    setHandler(path, [reply](const KvTestRequest &) { return reply; });
}

void KvTestHttpsServer::setHandler(const QString &path, Handler handler)
{
    QMutexLocker lock(&d->mutex);
    // Replaces any earlier handler for the same path; matching is on the exact path without the
    // query.
    d->handlers.insert(path, std::move(handler));
}

void KvTestHttpsServer::removeReply(const QString &path)
{
    QMutexLocker lock(&d->mutex);
    d->handlers.remove(path);
}

void KvTestHttpsServer::setDefaultReply(const KvTestReply &reply)
{
    QMutexLocker lock(&d->mutex);
    d->defaultReply = reply;
}

void KvTestHttpsServer::serveDirectory(const QString &urlPrefix, const QString &directory)
{
    QMutexLocker lock(&d->mutex);
    // Appended in order, and the first matching prefix wins in choose().
    d->directories.append({urlPrefix, directory});
}

QList<KvTestRequest> KvTestHttpsServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

int KvTestHttpsServer::requestCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests.size();
}

KvTestRequest KvTestHttpsServer::lastRequest() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests.isEmpty() ? KvTestRequest() : d->requests.last();
}

void KvTestHttpsServer::clearRequests()
{
    QMutexLocker lock(&d->mutex);
    d->requests.clear();
}

void KvTestHttpsServer::releaseHangs()
{
    std::lock_guard<std::mutex> lock(d->waitMutex);
    // Wakes every current hang; hangs that start afterwards wait for the next release.
    ++d->releaseGeneration;
    d->waitCondition.notify_all();
}

void KvTestHttpsServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->waitMutex);
        // stopping is never reset, so every later pause or hang returns false at once and its
        // connection is dropped.
        d->stopping = true;
        d->waitCondition.notify_all();
    }
    // A stop() that comes before the accept loop has started is ignored by the library: repeat it
    // until the loop has ended.
    if (d->thread.joinable()) {
        // Retries every millisecond until the thread reports that listen has returned.
        while (!d->listenDone) {
            d->server->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        d->thread.join();
    }
}
