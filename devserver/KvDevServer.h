#pragma once

#include "KvDevApi.h"
#include "KvDevCrypto.h"
#include "KvDevFaultPlan.h"
#include "KvDevRequestLog.h"
#include "KvDevStore.h"

#include <QJsonObject>
#include <QString>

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
    QString dataDir;
    int port = 8443;  // 0 picks a free port
    qint64 tokenLifetime = KvDevStore::kDefaultTokenLifetime;
    QString upgrade = QStringLiteral("none");
    bool quiet = false;
};

// The reference backend on 127.0.0.1: the API paths, the object storage under /storage/, the help page and
// the admin interface under /admin/, all over HTTPS with a certificate of its own local authority.
class KvDevServer final
{
public:
    static constexpr const char* kInfoFile = "server.json";
    static constexpr const char* kStoragePath = "/storage";
    static constexpr const char* kHelpPath = "/help-center-win.html";

    explicit KvDevServer(KvDevServerOptions options);
    ~KvDevServer();
    Q_DISABLE_COPY_MOVE(KvDevServer)

    // Prepares keys, data and the listening socket, writes the info file and starts serving on a thread.
    bool start(QString* error);
    void stop();
    // Blocks until stop() is called (from another thread or a signal watcher).
    void wait();

    int port() const { return m_port; }
    QString baseUrl() const;
    QString downloadUrl() const;
    QString caFile() const { return m_crypto.caFilePath(); }
    QString storageDir() const;

private:
    void dispatch(const httplib::Request& req, httplib::Response& res);
    void answerApi(const QString& path, const httplib::Request& req, httplib::Response& res);
    void answerAdmin(const QString& path, const httplib::Request& req, httplib::Response& res);
    void answerStorage(const QString& key, httplib::Response& res);
    QJsonObject state() const;
    bool sleepUnlessStopping(int ms);
    QString newestPackage() const;
    bool writeInfoFile(QString* error);

    KvDevServerOptions m_options;
    KvDevCrypto m_crypto;
    KvDevStore m_store;
    KvDevApi m_api{m_store, m_crypto};
    KvDevFaultPlan m_faults;
    KvDevRequestLog m_requests;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_stopping = false;
};
