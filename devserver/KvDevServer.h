#pragma once

#include "KvDevApi.h"
#include "KvDevCrypto.h"
#include "KvDevFaultPlan.h"
#include "KvDevRequestLog.h"
#include "KvDevStore.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}

struct KvDevServerOptions
{
    // A connection that sends or takes no byte for this long gives up its worker; this bounds the TLS
    // handshake too, which runs on the worker.
    static constexpr int kDefaultIoTimeoutSeconds = 5;

    QString dataDir;
    int port = 8443;  // 0 picks a free port
    qint64 tokenLifetime = KvDevStore::kDefaultTokenLifetime;
    qint64 codeInterval = KvDevStore::kDefaultCodeInterval;
    int readTimeoutSeconds = kDefaultIoTimeoutSeconds;
    int writeTimeoutSeconds = kDefaultIoTimeoutSeconds;
    QString upgrade = QStringLiteral("none");
    bool quiet = false;
};

// The reference backend on 127.0.0.1: the API paths, the object storage under /storage/, the help page and
// the admin interface under /admin/, all over HTTPS with a certificate of its own local authority. The
// admin interface answers only requests that carry this run's admin secret, which only the info file
// (readable by its owner alone) tells.
class KvDevServer final
{
public:
    static constexpr const char* kInfoFile = "server.json";
    static constexpr const char* kAdminHeader = "X-Admin-Token";
    // The info file's member that holds the admin secret.
    static constexpr const char* kAdminTokenKey = "adminToken";
    // Workers serving connections: far more than a handful of slow clients can hold at once.
    static constexpr int kWorkerThreads = 32;
    static constexpr const char* kStoragePath = "/storage";
    static constexpr const char* kHelpPath = "/help-center-win.html";

    explicit KvDevServer(KvDevServerOptions options);
    ~KvDevServer();
    Q_DISABLE_COPY_MOVE(KvDevServer)

    // Prepares keys, data, the admin secret and the listening socket, writes the info file and starts serving
    // on a thread.
    bool start(QString* error);
    // Stops accepting; wait() or the destructor then cuts the open connections, however slow their clients.
    void stop();
    // Blocks until stop() is called (from another thread or a signal watcher) and every worker has ended.
    void wait();

    int port() const { return m_port; }
    QString baseUrl() const;
    QString downloadUrl() const;
    QString caFile() const { return m_crypto.caFilePath(); }
    QString storageDir() const;
    QString adminToken() const { return m_adminToken; }

private:
    void dispatch(const httplib::Request& req, httplib::Response& res);
    void answerApi(const QString& path, const httplib::Request& req, httplib::Response& res);
    void answerAdmin(const QString& path, const httplib::Request& req, httplib::Response& res);
    // False after answering 401 or 403 when the request lacks the admin secret.
    bool admitAdmin(const httplib::Request& req, httplib::Response& res) const;
    void answerStorage(const QString& key, httplib::Response& res);
    QJsonObject state() const;
    bool sleepUnlessStopping(int ms);
    QString newestPackage() const;
    bool writeInfoFile(QString* error);
    // Ends the serving thread, shutting down open connections until its workers have all returned.
    void finish();
    void shutDownConnections() const;

    KvDevServerOptions m_options;
    KvDevCrypto m_crypto;
    KvDevStore m_store;
    KvDevApi m_api{m_store, m_crypto};
    KvDevFaultPlan m_faults;
    KvDevRequestLog m_requests;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    std::atomic<bool> m_serving{false};
    QString m_adminToken;
    int m_port = 0;
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_stopping = false;
};
