/*
 * Runs a local HTTPS backend on 127.0.0.1. start prepares the data directory, keys, store and
 * admin secret, binds the port and serves on a background thread; dispatch then routes each
 * request to the admin, API, storage, bridge, help or root answer, or to a 404. Every API request
 * is logged first and may be answered by a queued fault in place of the API. stop sets a flag
 * under m_stopLock and wakes any waiters. wait, or the destructor, then calls finish, which cuts
 * client connections until the listening thread has returned, and then joins it.
 */
#include "KvDevServer.h"

#include "KvDevBridgePage.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

const char* const kJson = "application/json; charset=UTF-8";
// Bodies beyond this size are refused by httplib, and the error handler below words that 413
// answer.
const size_t kMaxPayload = 8 * 1024 * 1024;
// Only this many body bytes are kept in a log entry; bodySize still records the full length.
const int kLoggedBodyBytes = 4096;
const time_t kKeepAliveSeconds = 1;
// 32 random bytes become a 64-character hex admin token.
const int kAdminTokenBytes = 32;
// How often stopping cuts the connections again while workers are still finishing.
const int kDrainPollMs = 20;

// In the client's language, naming its buttons as the client shows them: the page sits inside the
// client's own window.
const char* const kHelpPage = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>KIRAVO 帮助中心</title>
<style>body{font-family:sans-serif;margin:32px;color:#223;max-width:760px}h1{color:#2f80ed}h2{margin-top:28px}</style>
</head><body>
<h1>KIRAVO 帮助中心</h1>
<p>关于 KIRAVO 会议的常见问题。</p>
<h2>如何发起会议？</h2>
<p>登录后选择<b>视频会议</b>，可以添加参会人，然后点击<b>开始会议</b>。</p>
<h2>如何加入会议？</h2>
<p>选择<b>加入会议</b>，输入会议ID和会议密码，然后点击<b>加入会议</b>。</p>
<h2>在哪里查看已预约的会议？</h2>
<p>在<b>我的会议</b>中，按开始时间排列。每一行都可以查看详情，并复制会议邀请。</p>
<h2>我的套餐有哪些限制？</h2>
<p>个人中心的<b>套餐信息</b>显示贵公司的服务套餐：会议时长、每场会议的参会人数和会议室数量。</p>
<h2>其他问题</h2>
<p>如有其他问题，请联系您的管理员。</p>
</body></html>
)HTML";

QByteArray toJson(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void sendJson(httplib::Response& res, int status, const QJsonObject& o)
{
    res.status = status;
    const QByteArray body = toJson(o);
    res.set_content(body.constData(), static_cast<size_t>(body.size()), kJson);
}

// Chosen by the lower-cased suffix, so "A.PNG" gives image/png; any suffix not listed here is sent
// as application/octet-stream.
QString contentType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("png"))
        return QStringLiteral("image/png");
    if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg"))
        return QStringLiteral("image/jpeg");
    if (suffix == QStringLiteral("svg"))
        return QStringLiteral("image/svg+xml");
    if (suffix == QStringLiteral("zip"))
        return QStringLiteral("application/zip");
    if (suffix == QStringLiteral("html"))
        return QStringLiteral("text/html; charset=UTF-8");
    return QStringLiteral("application/octet-stream");
}

// Admin answers use their own {ok, error} shape rather than the API's resultCode envelope.
QJsonObject adminError(const QString& message)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
}

} // namespace

KvDevServer::KvDevServer(KvDevServerOptions options) : m_options(std::move(options)) {}

// stop, then finish, so the listening thread has ended before the members it uses are destroyed.
KvDevServer::~KvDevServer()
{
    stop();
    finish();
}

QString KvDevServer::baseUrl() const
{
    // Always the loopback address; the port is known only after start has bound it.
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString KvDevServer::downloadUrl() const
{
    return baseUrl() + QLatin1String(kStoragePath);
}

QString KvDevServer::storageDir() const
{
    return QDir(m_options.dataDir).absoluteFilePath(QStringLiteral("storage"));
}

// Each step returns false with a reason at the first failure. The info file is removed first and
// written last, so a file that is present means the server is listening.
bool KvDevServer::start(QString* error)
{
    QDir dir(m_options.dataDir);
    if (!dir.mkpath(QStringLiteral(".")) || !dir.mkpath(QStringLiteral("storage/packages"))) {
        *error = QStringLiteral("cannot create the data directory %1").arg(m_options.dataDir);
        return false;
    }
    // Stored in absolute form, so the database, storage and info-file paths no longer depend on
    // the working directory.
    m_options.dataDir = dir.absolutePath();
    // A stale info file would send scripts to a server that is gone.
    QFile::remove(dir.absoluteFilePath(QLatin1String(kInfoFile)));
    // Must come before the TLS server, which takes its certificate and key from m_crypto.
    if (!m_crypto.loadOrCreate(m_options.dataDir, error))
        return false;
    if (!m_store.open(dir.absoluteFilePath(QStringLiteral("devserver.db")), storageDir(), error))
        return false;
    // The same option values are restored by the admin reset.
    m_store.setTokenLifetime(m_options.tokenLifetime);
    m_store.setCodeInterval(m_options.codeInterval);

    unsigned char secret[kAdminTokenBytes];
    // RAND_bytes returns 1 on success and any other value on failure.
    if (RAND_bytes(secret, sizeof(secret)) != 1) {
        *error = QStringLiteral("cannot make the admin secret");
        return false;
    }
    m_adminToken = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(secret), sizeof(secret)).toHex());
    // OpenSSL writes to sockets with plain send(): a client gone mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    m_server = std::make_unique<httplib::SSLServer>(m_crypto.serverCertificate(), m_crypto.serverKey());
    if (!m_server->is_valid()) {
        *error = QStringLiteral("cannot set up TLS with the server certificate");
        return false;
    }
    m_server->set_payload_max_length(kMaxPayload);
    // An answer leaves in two writes (headers, body); with Nagle's rule the body waited for the
    // client's delayed acknowledgement of the headers, 40 ms on every request.
    m_server->set_tcp_nodelay(true);
    // An idle keep-alive connection holds a worker until this runs out, and stopping waits for the workers.
    m_server->set_keep_alive_timeout(kKeepAliveSeconds);
    m_server->set_read_timeout(m_options.readTimeoutSeconds, 0);
    m_server->set_write_timeout(m_options.writeTimeoutSeconds, 0);
    // This pool of workers serves the connections; finish has to wait for every one of them.
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // GET, POST and PUT all reach dispatch, which does its own routing by path and method.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { dispatch(req, res); };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    m_server->Put(".*", handler);
    m_server->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // A handler that already wrote a body, such as the JSON 404s here, keeps it; only an empty
        // error answer gets the envelope.
        if (!res.body.empty())
            return;
        const QString message = res.status == 413 ? QStringLiteral("The request body is too large.")
                                                  : QStringLiteral("HTTP status %1").arg(res.status);
        sendJson(res, res.status, {{QStringLiteral("resultCode"), res.status}, {QStringLiteral("resultMessage"), message}});
    });
    if (!m_options.quiet) {
        m_server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::printf("kv-devserver: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
            std::fflush(stdout);
        });
    }
    // Port 0 lets the system pick a port and returns it; a fixed port that fails to bind becomes
    // -1, so both kinds of failure end up at or below 0.
    m_port = m_options.port == 0 ? m_server->bind_to_any_port("127.0.0.1")
                                 : (m_server->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1);
    if (m_port <= 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1 port %1").arg(m_options.port);
        return false;
    }
    // Set only after binding, since the download URL contains the port.
    m_store.setDownloadBase(downloadUrl());

    KvDevApi::Upgrade mode;
    if (!KvDevApi::parseUpgrade(m_options.upgrade, &mode)) {
        *error = QStringLiteral("unknown upgrade mode %1 (none, optional or required)").arg(m_options.upgrade);
        return false;
    }
    // Announcing an upgrade at start requires a package to exist; the newest .zip is used, with
    // its name percent-encoded into the URL.
    if (mode != KvDevApi::Upgrade::None) {
        const QString package = newestPackage();
        if (package.isEmpty()) {
            *error = QStringLiteral("no upgrade package in %1/packages to announce").arg(storageDir());
            return false;
        }
        m_api.announceUpgrade(mode, downloadUrl() + QStringLiteral("/packages/")
                                        + QString::fromLatin1(QUrl::toPercentEncoding(package)));
    }

    // Set before the thread starts, so a finish that runs at once still waits; the thread clears
    // it when listening returns.
    m_serving = true;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_serving = false;
    });
    // Written once the server is serving, so whoever reads the file can connect right away.
    if (!writeInfoFile(error))
        return false;
    std::printf("kv-devserver listening on %s ca=%s\n", baseUrl().toUtf8().constData(), caFile().toUtf8().constData());
    std::fflush(stdout);
    return true;
}

bool KvDevServer::writeInfoFile(QString* error)
{
    // Scripts read this to find the server; the admin token stored under kAdminTokenKey is what
    // admitAdmin expects in kAdminHeader.
    const QJsonObject info{{QStringLiteral("baseUrl"), baseUrl()},
                           {QStringLiteral("downloadUrl"), downloadUrl()},
                           {QStringLiteral("caFile"), caFile()},
                           {QStringLiteral("port"), m_port},
                           {QStringLiteral("pid"), QCoreApplication::applicationPid()},
                           {QStringLiteral("dataDir"), m_options.dataDir},
                           {QLatin1String(kAdminTokenKey), m_adminToken}};
    // Written whole under a temporary name, so a reader never sees half of it; only its owner may read the
    // admin secret, so the permissions are set before a byte is written.
    QSaveFile f(QDir(m_options.dataDir).absoluteFilePath(QLatin1String(kInfoFile)));
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(QJsonDocument(info).toJson()) < 0 || !f.commit()) {
        *error = QStringLiteral("cannot write %1").arg(f.fileName());
        return false;
    }
    return true;
}

// The flag is set under the lock before the notify, so a thread in wait or sleepUnlessStopping
// cannot miss it. m_server->stop then ends listen_after_bind.
void KvDevServer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stopping = true;
    }
    m_stopped.notify_all();
    if (m_server)
        m_server->stop();
}

// Blocks until stop is called from another thread, for example from a signal-driven path, and then
// drains as finish does.
void KvDevServer::wait()
{
    {
        std::unique_lock<std::mutex> lock(m_stopLock);
        m_stopped.wait(lock, [this] { return m_stopping; });
    }
    finish();
}

void KvDevServer::finish()
{
    // The pool ends only when each worker returns, and a worker waits on its client for up to the read
    // time-out per byte; a client trickling bytes would hold it for ever. Cutting the connections makes
    // every pending read and write fail at once. Repeated, since a connection accepted just before the
    // listening socket closed may still reach a worker.
    while (m_serving) {
        shutDownConnections();
        std::this_thread::sleep_for(std::chrono::milliseconds(kDrainPollMs));
    }
    // Joined only after m_serving is false, that is, once listen_after_bind has returned.
    if (m_thread.joinable())
        m_thread.join();
}

void KvDevServer::shutDownConnections() const
{
    // httplib does not tell which sockets it accepted: they are this process's connected sockets whose
    // local end is our port (a client of ours in this process has its own, ephemeral port).
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        // Entries such as "." and ".." do not parse as numbers and are skipped, as is the
        // descriptor that opendir holds on the directory itself.
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        sockaddr_in local{};
        socklen_t size = sizeof(local);
        // Only IPv4 sockets whose local port is ours are kept.
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET
            || ntohs(local.sin_port) != m_port)
            continue;
        sockaddr_in peer{};
        size = sizeof(peer);
        // getpeername succeeds only on connected sockets, so the listening socket, which shares
        // the port, is left alone. shutdown rather than close leaves the descriptor with httplib
        // to close.
        if (getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &size) == 0)
            ::shutdown(int(fd), SHUT_RDWR);
    }
    closedir(dir);
}

// Returns true after the full delay, or false as soon as stop is called; wait_for with a predicate
// returns the predicate's final value.
bool KvDevServer::sleepUnlessStopping(int ms)
{
    std::unique_lock<std::mutex> lock(m_stopLock);
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void KvDevServer::dispatch(const httplib::Request& req, httplib::Response& res)
{
    const QString path = QString::fromStdString(req.path);
    // The trailing slash means that a path equal to the bare prefix does not count as a storage
    // request.
    const QString storage = QLatin1String(kStoragePath) + QLatin1Char('/');
    // Admin paths come first and match any method, so /admin/ is never handed to the API or to
    // storage.
    if (path.startsWith(QStringLiteral("/admin/")))
        return answerAdmin(path, req, res);
    if (KvDevApi::isApiPath(path))
        return answerApi(path, req, res);
    if (req.method == "GET" && path.startsWith(storage))
        return answerStorage(path.mid(storage.size()), res);
    if (req.method == "GET" && path == QLatin1String(KvDevBridgePage::kPagePath)) {
        res.set_content(KvDevBridgePage::html(), "text/html; charset=UTF-8");
        return;
    }
    if (req.method == "POST" && path == QLatin1String(KvDevBridgePage::kTokenPath)) {
        int status = 0;
        QJsonObject answer;
        // answerToken chooses both the status and the JSON that is sent.
        KvDevBridgePage::answerToken(m_store, QByteArray::fromStdString(req.body), &status, &answer);
        return sendJson(res, status, answer);
    }
    if (req.method == "GET" && path == QLatin1String(kHelpPath)) {
        res.set_content(kHelpPage, "text/html; charset=UTF-8");
        return;
    }
    if (req.method == "GET" && path == QStringLiteral("/")) {
        res.set_content("KIRAVO reference backend. API under /api/, object storage under /storage/, "
                        "admin interface under /admin/ (see devserver/README.md).\n", "text/plain; charset=UTF-8");
        return;
    }
    sendJson(res, 404, {{QStringLiteral("resultCode"), 404},
                        {QStringLiteral("resultMessage"), QStringLiteral("Unknown path %1.").arg(path)}});
}

void KvDevServer::answerApi(const QString& path, const httplib::Request& req, httplib::Response& res)
{
    // Header names are lower-cased so the API can look them up in one case; a repeated header
    // keeps only its last value, both here and in the log.
    QMap<QString, QString> headers;
    QJsonObject logged;
    for (const auto& h : req.headers) {
        const QString name = QString::fromStdString(h.first).toLower();
        headers.insert(name, QString::fromStdString(h.second));
        logged.insert(name, QString::fromStdString(h.second));
    }
    const QByteArray body = QByteArray::fromStdString(req.body);
    // Logged before any fault is applied, so requests that received injected answers are still
    // listed.
    m_requests.add({{QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                    {QStringLiteral("method"), QString::fromStdString(req.method)},
                    {QStringLiteral("path"), path},
                    {QStringLiteral("headers"), logged},
                    {QStringLiteral("bodySize"), body.size()},
                    {QStringLiteral("body"), QString::fromUtf8(body.left(kLoggedBodyBytes))}});

    const bool textCode = KvDevApi::answersCodeAsText(path);
    // Some paths carry the code as text, so 500 is sent as "500" there and as the number 500
    // elsewhere.
    auto code = [textCode](int c) { return textCode ? QJsonValue(QString::number(c)) : QJsonValue(c); };

    // take consumes the next fault queued for this exact path, so a fault with times 1 affects
    // only one answer.
    if (const auto fault = m_faults.take(path)) {
        // When stop arrives during the delay, the handler returns without filling the answer.
        if (fault->delayMs > 0 && !sleepUnlessStopping(fault->delayMs))
            return;
        // A delay-only fault falls through to the real answer below.
        if (!fault->delayOnly()) {
            if (fault->drop) {
                // The status line and headers go out, then the connection closes without a body.
                res.set_content_provider(1, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
            res.status = fault->httpStatus;
            // A text body is sent exactly as given and may be invalid JSON; objects and arrays are
            // serialised. In both cases the envelope is left out.
            if (fault->body.isString()) {
                res.set_content(fault->body.toString().toStdString(), kJson);
            } else if (fault->body.isObject() || fault->body.isArray()) {
                const QByteArray b = fault->body.isObject() ? QJsonDocument(fault->body.toObject()).toJson()
                                                            : QJsonDocument(fault->body.toArray()).toJson();
                res.set_content(b.constData(), static_cast<size_t>(b.size()), kJson);
            } else {
                // Without a resultCode, the HTTP status also becomes the code, so httpStatus 503
                // gives resultCode 503 or "503", depending on the path.
                const QJsonValue c = fault->resultCode.isUndefined() ? code(fault->httpStatus) : fault->resultCode;
                const QString message = fault->resultMessage.isEmpty() ? QStringLiteral("Injected answer.")
                                                                       : fault->resultMessage;
                sendJson(res, fault->httpStatus, {{QStringLiteral("resultCode"), c},
                                                  {QStringLiteral("resultMessage"), message}});
            }
            return;
        }
    }

    // 401 and 500 travel inside an HTTP 200 answer like every other result: an HTTP error status is what
    // a client treats as a transport failure.
    const KvDevApi::Answer answer = m_api.handle(path, headers, body);
    // The payload's own fields come first; a resultCode or resultMessage key in the payload is
    // overwritten here.
    QJsonObject envelope = answer.payload;
    envelope.insert(QStringLiteral("resultCode"), code(answer.resultCode));
    envelope.insert(QStringLiteral("resultMessage"), answer.resultMessage);
    sendJson(res, 200, envelope);
}

// Sends a file below the storage directory, with a content type taken from its suffix, or a JSON
// 404 or 500.
void KvDevServer::answerStorage(const QString& key, httplib::Response& res)
{
    // A key is relative to the storage. A whole URL behind the base is a client that joined the base with a
    // full picture URL: it gets 404 like any other missing key, so that fault shows.
    const QString relative = key;
    const bool wholeUrl = relative.startsWith(QStringLiteral("http:"), Qt::CaseInsensitive)
                          || relative.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    const QString root = QDir(storageDir()).canonicalPath();
    // canonicalFilePath resolves links and is empty for a missing file, so both a missing key and
    // a link that leads outside the root fail the checks below. For example, "packages/a.zip"
    // resolves to root/packages/a.zip.
    const QString file = QFileInfo(QDir(root).absoluteFilePath(relative)).canonicalFilePath();
    if (wholeUrl || relative.isEmpty() || relative.contains(QStringLiteral("..")) || file.isEmpty()
        || !file.startsWith(root + QLatin1Char('/')) || !QFileInfo(file).isFile()) {
        sendJson(res, 404, {{QStringLiteral("resultCode"), 404},
                            {QStringLiteral("resultMessage"), QStringLiteral("No such file: %1").arg(key)}});
        return;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        sendJson(res, 500, {{QStringLiteral("resultCode"), 500},
                            {QStringLiteral("resultMessage"), QStringLiteral("Cannot read %1").arg(key)}});
        return;
    }
    // The whole file is read into memory and sent in one answer.
    const QByteArray data = f.readAll();
    res.set_content(data.constData(), static_cast<size_t>(data.size()), contentType(file).toStdString());
}

QString KvDevServer::newestPackage() const
{
    // QDir::Time sorts by modification time with the newest first; only the bare file name is
    // returned, or an empty string when there are no .zip files.
    const QFileInfoList zips = QDir(storageDir() + QStringLiteral("/packages"))
                                   .entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Time);
    return zips.isEmpty() ? QString() : zips.first().fileName();
}

// The summary that most admin operations return after changing something.
QJsonObject KvDevServer::state() const
{
    return {{QStringLiteral("ok"), true},
            {QStringLiteral("baseUrl"), baseUrl()},
            {QStringLiteral("downloadUrl"), downloadUrl()},
            {QStringLiteral("caFile"), caFile()},
            {QStringLiteral("tokenLifetimeSeconds"), m_store.tokenLifetime()},
            {QStringLiteral("codeIntervalSeconds"), m_store.codeInterval()},
            {QStringLiteral("upgrade"), QJsonObject{{QStringLiteral("mode"), KvDevApi::upgradeName(m_api.upgradeMode())},
                                                    {QStringLiteral("url"), m_api.upgradePackageUrl()}}},
            {QStringLiteral("faults"), m_faults.toJson()}};
}

bool KvDevServer::admitAdmin(const httplib::Request& req, httplib::Response& res) const
{
    // A missing header gets 401 along with where to find the token; a wrong one gets 403.
    const std::string given = req.get_header_value(kAdminHeader);
    if (given.empty()) {
        sendJson(res, 401, adminError(QStringLiteral("The %1 header is missing; its value is \"%2\" in %3.")
                                          .arg(QLatin1String(kAdminHeader), QLatin1String(kAdminTokenKey),
                                               QLatin1String(kInfoFile))));
        return false;
    }
    const QByteArray secret = m_adminToken.toLatin1();
    // Compared in constant time, so the answer's timing tells nothing of the secret.
    if (given.size() != size_t(secret.size()) || CRYPTO_memcmp(given.data(), secret.constData(), given.size()) != 0) {
        sendJson(res, 403, adminError(QStringLiteral("The %1 header is wrong.").arg(QLatin1String(kAdminHeader))));
        return false;
    }
    return true;
}

void KvDevServer::answerAdmin(const QString& path, const httplib::Request& req, httplib::Response& res)
{
    // Admission comes before body parsing, so a caller without the token sees 401 or 403 even when
    // its body is malformed.
    if (!admitAdmin(req, res))
        return;
    // The operation is the rest of the path after "/admin/", for example "inject/clear".
    const QString op = path.mid(int(qstrlen("/admin/")));
    QJsonObject body;
    // An empty body, or any GET, leaves body as an empty object; non-empty bodies that are not
    // objects are refused.
    if (req.method != "GET" && !req.body.empty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return sendJson(res, 400, adminError(QStringLiteral("The body must be a JSON object.")));
        body = doc.object();
    }
    const bool get = req.method == "GET";

    if (get && op == QStringLiteral("state"))
        return sendJson(res, 200, state());
    if (get && op == QStringLiteral("codes"))
        return sendJson(res, 200, {{QStringLiteral("ok"), true}, {QStringLiteral("codes"), m_store.codes()}});
    if (get && op == QStringLiteral("requests")) {
        const QString filter = QString::fromStdString(req.get_param_value("path"));
        return sendJson(res, 200, {{QStringLiteral("ok"), true}, {QStringLiteral("requests"), m_requests.entries(filter)}});
    }
    // Any other GET is refused here; each operation below answers to both POST and PUT.
    if (get)
        return sendJson(res, 404, adminError(QStringLiteral("Unknown admin path %1 for GET.").arg(path)));

    if (op == QStringLiteral("inject")) {
        // The fault is keyed by this exact string, which answerApi compares with the request path.
        const QString target = body.value(QStringLiteral("path")).toString();
        if (!target.startsWith(QLatin1Char('/')))
            return sendJson(res, 400, adminError(QStringLiteral("\"path\" must be an API path such as /api/oauth/v01/login.do.")));
        QString error;
        // The fault's fields are read from the same body as "path".
        const auto fault = KvDevFault::fromJson(body, &error);
        if (!fault)
            return sendJson(res, 400, adminError(error));
        m_faults.add(target, *fault);
        return sendJson(res, 200, state());
    }
    if (op == QStringLiteral("inject/clear")) {
        m_faults.clear();
        return sendJson(res, 200, state());
    }
    if (op == QStringLiteral("requests/clear")) {
        m_requests.clear();
        return sendJson(res, 200, {{QStringLiteral("ok"), true}});
    }
    if (op == QStringLiteral("upgrade")) {
        KvDevApi::Upgrade mode;
        if (!KvDevApi::parseUpgrade(body.value(QStringLiteral("mode")).toString(), &mode))
            return sendJson(res, 400, adminError(QStringLiteral("\"mode\" must be \"none\", \"optional\" or \"required\".")));
        // With no "package" given, the newest one is used. The checks below apply only when
        // announcing: the name must be a bare .zip file name that exists under packages.
        QString package = body.value(QStringLiteral("package")).toString();
        if (package.isEmpty())
            package = newestPackage();
        // Only a .zip is a package; its .sig and anything else beside it are not.
        if (mode != KvDevApi::Upgrade::None
            && (package.isEmpty() || package.contains(QLatin1Char('/'))
                || !package.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)
                || !QFileInfo(storageDir() + QStringLiteral("/packages/") + package).isFile()))
            return sendJson(res, 400, adminError(QStringLiteral("No upgrade package \"%1\" in %2/packages; "
                                                                "make one with scripts/make-upgrade-package.sh.")
                                                     .arg(package, storageDir())));
        m_api.announceUpgrade(mode, downloadUrl() + QStringLiteral("/packages/")
                                        + QString::fromLatin1(QUrl::toPercentEncoding(package)));
        return sendJson(res, 200, state());
    }
    if (op == QStringLiteral("expire-token")) {
        // Both values are passed straight to the store, and the answer reports how many tokens it
        // expired.
        const int n = m_store.expireTokens(body.value(QStringLiteral("token")).toString(),
                                           body.value(QStringLiteral("account")).toString());
        return sendJson(res, 200, {{QStringLiteral("ok"), true}, {QStringLiteral("expired"), n}});
    }
    if (op == QStringLiteral("token-lifetime")) {
        const QJsonValue seconds = body.value(QStringLiteral("seconds"));
        // The value must be a JSON number of at least 0; a fraction is cut toward zero, so 2.9
        // becomes 2.
        if (!seconds.isDouble() || seconds.toDouble() < 0)
            return sendJson(res, 400, adminError(QStringLiteral("\"seconds\" must be a number of at least 0.")));
        m_store.setTokenLifetime(static_cast<qint64>(seconds.toDouble()));
        return sendJson(res, 200, state());
    }
    if (op == QStringLiteral("code-interval")) {
        const QJsonValue seconds = body.value(QStringLiteral("seconds"));
        if (!seconds.isDouble() || seconds.toDouble() < 0)
            return sendJson(res, 400, adminError(QStringLiteral("\"seconds\" must be a number of at least 0.")));
        m_store.setCodeInterval(static_cast<qint64>(seconds.toDouble()));
        return sendJson(res, 200, state());
    }
    if (op == QStringLiteral("reset")) {
        // When the store reset fails, nothing else is changed. On success, faults, the request
        // log, the upgrade and both intervals return to what start set.
        if (!m_store.reset())
            return sendJson(res, 500, adminError(QStringLiteral("The data could not be reset.")));
        m_faults.clear();
        m_requests.clear();
        m_api.announceUpgrade(KvDevApi::Upgrade::None, QString());
        m_store.setTokenLifetime(m_options.tokenLifetime);
        m_store.setCodeInterval(m_options.codeInterval);
        return sendJson(res, 200, state());
    }
    // Reached by any POST or PUT with an operation not listed above.
    sendJson(res, 404, adminError(QStringLiteral("Unknown admin path %1.").arg(path)));
}
