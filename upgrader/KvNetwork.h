#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;
class QSaveFile;

// The upgrader's one request: downloads the upgrade package into "<install>/download/<file name>".
//
// The package is code that will run, so its server must prove who it is: certificates are verified
// against the system's authorities plus the client's extra authority file (setCaFile). A download
// that ends short of its announced length, or that stalls longer than the transfer time-out, fails
// instead of leaving a truncated package behind. The bytes go to disk as they arrive, so a large
// package never sits in memory; the file appears under its name only once it is complete.
class KvNetwork : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvNetwork)

public:
    // Texts of requstFailedSig.
    static constexpr const char *kNetworkError = "NetworkError";
    static constexpr const char *kEmptyDownload = "EmptyDownload";
    static constexpr const char *kDownloadDirectory = "/download";
    static constexpr int kDefaultTransferTimeoutMs = 30000;

    explicit KvNetwork(QObject *parent = nullptr);
    ~KvNetwork() override;

    // Directory that receives "/download"; the program's own directory unless set.
    void setInstallDirectory(const QString &directory) { m_installDirectory = directory; }
    // PEM file of extra trusted authorities; empty for the system's alone.
    void setCaFile(const QString &path) { m_caFile = path; }
    // A download without any progress for this long fails.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    void download(const QString &url);
    // Fetches a package's detached signature (a few bytes, kept in memory; at most
    // KvPackageSignature::kMaxSignatureTextBytes), over the same verified connection as the package.
    // Ends in signatureReceived or signatureFailed.
    void fetchSignature(const QString &url);

    // Lets the network side go once nothing more is to be fetched: the HTTP thread and its TLS
    // state end now, while the package is installed, instead of racing the program's exit (a thread
    // still ending when the process exits leaves its per-thread OpenSSL state behind). A later
    // download starts it again.
    void endTransfers();

    QString packageFileName() const { return m_packageFileName; }
    QString downloadDirectory() const;
    QString packagePath() const;

signals:
    void requstSuccessSig(QString strSuccessResponse);
    void requstFailedSig(QString strFailedResponse);
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void handleFinished();
    void signatureReceived(QByteArray text);
    void signatureFailed(QString why);

public slots:
    void slotReplyError(QNetworkReply::NetworkError code);

protected slots:
    virtual void finishedSlot(QNetworkReply *reply);

protected:
    virtual void parseResponse(const QString &text);
    virtual void handleError(const QString &text);

private:
    QNetworkRequest makeRequest(const QUrl &url) const;
    void finishSignature(QNetworkReply *reply);
    // Empties the download directory and opens the package file for the arriving bytes.
    void startPackage();
    // Appends what the reply has received so far.
    void storeArrived(QNetworkReply *reply);
    // Drops a package that is not whole, leaving no file behind.
    void discardPackage();

    // Made on the first request; see endTransfers().
    QNetworkAccessManager *manager();
    QNetworkAccessManager *m_manager = nullptr;
    std::unique_ptr<QSaveFile> m_package;
    qint64 m_received = 0;
    bool m_storeFailed = false;
    QString m_packageFileName;
    QString m_installDirectory;
    QString m_caFile;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
    QNetworkReply *m_signatureReply = nullptr;
    QByteArray m_signatureText;
    bool m_signatureTooLong = false;
};
