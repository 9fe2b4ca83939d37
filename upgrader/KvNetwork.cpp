/*
 * Downloads an upgrade package and its detached signature through one QNetworkAccessManager, made
 * on first use, whose finished signal sends every reply to finishedSlot. download streams the body
 * into a QSaveFile in the download directory. When the reply finishes, the byte count is checked
 * against Content-Length and must not be zero before the file is committed; a failed check cancels
 * and removes the file and emits requstFailedSig. fetchSignature gathers a short text in memory,
 * capped in size, and ends in signatureReceived or signatureFailed. Each kind of transfer keeps
 * its state in single members, so each expects one request in flight at a time.
 */
#include "KvNetwork.h"

#include "KvPackageSignature.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrl>

KvNetwork::KvNetwork(QObject *parent)
    : QObject(parent)
{
    // Registering the type by name lets NetworkError values travel through queued connections.
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

KvNetwork::~KvNetwork() = default;

QNetworkAccessManager *KvNetwork::manager()
{
    // The manager is made lazily, so after endTransfers has deleted it the next request makes a
    // new one and connects it to finishedSlot again.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, &KvNetwork::finishedSlot);
    }
    return m_manager;
}

void KvNetwork::endTransfers()
{
    // Deleting it waits for its HTTP thread; the replies, all finished by now, go with it.
    delete m_manager;
    m_manager = nullptr;
}

QString KvNetwork::downloadDirectory() const
{
    // Example: an install directory of "/opt/k" gives "/opt/k/download"; when none is set, the
    // program's own directory is used.
    const QString base = m_installDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : m_installDirectory;
    return base + QLatin1String(kDownloadDirectory);
}

QString KvNetwork::packagePath() const
{
    return downloadDirectory() + QLatin1Char('/') + m_packageFileName;
}

QNetworkRequest KvNetwork::makeRequest(const QUrl &url) const
{
    QNetworkRequest request;
    request.setRawHeader("User-Agent", "QHttpsC 1.0");
    request.setRawHeader("Authorization", "Basic RkZ1bWqtYHx7=");
    request.setRawHeader("Last-Modified", "Sun, 06 Nov 2019 08:49:37 GMT");

    // Starting from the default configuration keeps the system's authorities trusted, and the
    // client's file is added on top. If that file cannot be read, a warning is logged and peer
    // verification stays on with the system's authorities alone.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_caFile.isEmpty() && !ssl.addCaCertificates(m_caFile))
        qWarning() << "no certificate authority could be read from" << m_caFile;
    request.setSslConfiguration(ssl);
    request.setTransferTimeout(m_transferTimeoutMs);
    // Object storage may redirect, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setUrl(url);
    return request;
}

void KvNetwork::download(const QString &url)
{
    const QUrl target(url, QUrl::TolerantMode);
    // The decoded last path segment names the saved package, so ".../storage/KIRAVO_1.0.2.zip" is
    // stored as KIRAVO_1.0.2.zip.
    m_packageFileName = target.fileName(QUrl::FullyDecoded);

    // The package file is opened before the request goes out, so the first readyRead already has a
    // place to write.
    startPackage();
    QNetworkReply *reply = manager()->get(makeRequest(target));
    // Each readyRead drains the reply to disk, so the body never builds up in memory.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { storeArrived(reply); });
    connect(reply, &QNetworkReply::downloadProgress, this, &KvNetwork::downloadProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &KvNetwork::slotReplyError);
}

void KvNetwork::fetchSignature(const QString &url)
{
    // Reset on every fetch, so bytes or the overflow flag from an earlier signature do not carry
    // over.
    m_signatureText.clear();
    m_signatureTooLong = false;
    QNetworkReply *reply = manager()->get(makeRequest(QUrl(url, QUrl::TolerantMode)));
    // Remembered so that finishedSlot can tell this reply from the package reply.
    m_signatureReply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        m_signatureText += reply->readAll();
        // Once the text passes the cap the reply is aborted; when it then finishes, the flag makes
        // it report the length and not the abort.
        if (m_signatureText.size() > KvPackageSignature::kMaxSignatureTextBytes) {
            m_signatureTooLong = true;
            reply->abort();
        }
    });
}

void KvNetwork::finishSignature(QNetworkReply *reply)
{
    m_signatureReply = nullptr;
    // Checked before the error because an aborted reply also carries an error.
    if (m_signatureTooLong) {
        emit signatureFailed(QStringLiteral("the signature is longer than %1 bytes")
                                 .arg(KvPackageSignature::kMaxSignatureTextBytes));
    } else if (reply->error() != QNetworkReply::NoError) {
        emit signatureFailed(QStringLiteral("no signature: ") + reply->errorString());
    } else {
        // Collects any bytes that came without a final readyRead.
        m_signatureText += reply->readAll();
        emit signatureReceived(m_signatureText);
    }
}

void KvNetwork::slotReplyError(QNetworkReply::NetworkError code)
{
    qDebug() << "replay error" << code;
    if (code == QNetworkReply::NoError)
        return;
    // The partial package is dropped first. The reply is the sender only when this slot runs
    // through a connection; called directly, only the signal goes out.
    discardPackage();
    if (auto *reply = qobject_cast<QNetworkReply *>(sender())) {
        handleError(QStringLiteral("网络异常") + QLatin1Char(' ') + reply->errorString());
        reply->deleteLater();
    }
    emit requstFailedSig(QLatin1String(kNetworkError));
}

void KvNetwork::finishedSlot(QNetworkReply *reply)
{
    // deleteLater and not delete, because the reply is still read below and by its other
    // connections.
    reply->deleteLater();
    if (reply == m_signatureReply) {
        finishSignature(reply);
        return;
    }
    // Error replies were already reported through slotReplyError; discarding again is harmless
    // because discardPackage copes with having no package.
    if (reply->error() != QNetworkReply::NoError) {
        discardPackage();
        return; // reported by slotReplyError
    }
    // Takes the last bytes the reply still holds, so m_received is final before the checks.
    storeArrived(reply);
    // The announced length counts the bytes on the wire; it is only comparable when Qt did not
    // decompress them.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool plain = encoding.isEmpty() || encoding == "identity";
    // Example: Content-Length 1000 with 900 bytes received fails as "short download: 900 of 1000
    // bytes"; with gzip encoding the check is skipped.
    if (plain && announced.isValid() && announced.toLongLong() != m_received) {
        discardPackage();
        handleError(QStringLiteral("short download: %1 of %2 bytes").arg(m_received).arg(announced.toLongLong()));
        emit requstFailedSig(QLatin1String(kNetworkError));
        return;
    }
    if (m_received == 0) {
        discardPackage();
        handleError(QStringLiteral("empty download"));
        emit requstFailedSig(QLatin1String(kEmptyDownload));
        return;
    }
    parseResponse(QStringLiteral("downloaded %1 bytes").arg(m_received));
    // commit puts the file under its name only if nothing failed. On failure the error is only
    // logged and handleFinished still follows, so the caller finds no package at packagePath.
    if (m_storeFailed || !m_package || !m_package->commit()) {
        discardPackage();
        handleError(QStringLiteral("package could not be stored: ") + packagePath());
    }
    m_package.reset();
    emit handleFinished();
}

void KvNetwork::startPackage()
{
    // Counters are reset for each download.
    m_received = 0;
    m_storeFailed = false;
    // The directory holds this package alone: whatever an earlier run left there would otherwise be
    // unpacked and installed along with it.
    QDir(downloadDirectory()).removeRecursively();
    QDir().mkpath(downloadDirectory());
    m_package = std::make_unique<QSaveFile>(packagePath());
    if (!m_package->open(QIODevice::WriteOnly))
        m_storeFailed = true;
}

void KvNetwork::storeArrived(QNetworkReply *reply)
{
    const QByteArray chunk = reply->readAll();
    m_received += chunk.size();
    // Bytes are counted even after storing has failed, so the length check still reflects what
    // arrived.
    if (m_storeFailed || chunk.isEmpty())
        return;
    if (m_package->write(chunk) != chunk.size())
        m_storeFailed = true;
}

void KvNetwork::discardPackage()
{
    // cancelWriting makes the QSaveFile drop its temporary file, leaving the target untouched.
    if (m_package)
        m_package->cancelWriting();
    m_package.reset();
    // Nothing half-written stays behind: the caller then finds no package and says so.
    QFile::remove(packagePath());
}

// Both hooks only log here; they are virtual so a subclass can react to the texts.
void KvNetwork::parseResponse(const QString &text)
{
    qDebug() << text;
}

void KvNetwork::handleError(const QString &text)
{
    qDebug() << text;
}
