// Storage downloads against a local HTTPS server: what is written, what is refused, and when a
// download that stops moving is dropped.
#include "KvDownLoadNetwork.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
QByteArray picture(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
// Answers every GET with the headers of a file of 2 * kMaxParts * partBytes and sends parts of it a
// moment apart until told to stop, then nothing more: a storage that stops mid-file.
class StallingServer final : public QTcpServer
{
public:
    // The announced length is far more than is ever sent, so the download can only stall.
    static constexpr int kMaxParts = 200;

    StallingServer(const KvTestCertificates &certs, int partBytes)
        : m_partBytes(partBytes)
    {
        m_certificate = QSslCertificate::fromPath(certs.certFile()).value(0);
        QFile keyFile(certs.keyFile());
        if (keyFile.open(QIODevice::ReadOnly))
            m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        listen(QHostAddress::LocalHost);
    }
    QString url(const QString &path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    // From now on nothing more is sent: the download stalls mid-file.
    void stopSending() { m_sending = false; }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        auto *received = new QByteArray;
        connect(socket, &QObject::destroyed, [received] { delete received; });
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, received] {
            const bool hadRequest = received->contains("\r\n\r\n");
            received->append(socket->readAll());
            if (hadRequest || !received->contains("\r\n\r\n"))
                return;
            socket->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: ")
                          + QByteArray::number(qint64(m_partBytes) * kMaxParts * 2) + "\r\n\r\n" + picture(m_partBytes));
            // Parts keep coming until the test has seen progress and stops them: a client that reads
            // late (a loaded machine) may get several parts at once, and Qt reports body bytes that
            // came with the headers only once more data follows.
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<int>(1);
            connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
                if (!m_sending || ++*sent > kMaxParts) {
                    timer->stop();
                    return;
                }
                socket->write(picture(m_partBytes));
            });
            timer->start(20);
        });
        socket->startServerEncryption();
    }

private:
    int m_partBytes;
    bool m_sending = true;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
} // namespace

class TstKvDownLoadNetwork final : public QObject
{
    Q_OBJECT

    std::unique_ptr<KvTestCertificates> m_certs;
    std::unique_ptr<KvTestHttpsServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;

    // The reply the object is running (there is exactly one in these cases).
    static QNetworkReply *runningReply(KvDownLoadNetwork &network)
    {
        const QList<QNetworkReply *> replies = network.findChildren<QNetworkReply *>();
        return replies.size() == 1 ? replies.first() : nullptr;
    }
    static void tick(KvDownLoadNetwork &network) { QVERIFY(QMetaObject::invokeMethod(&network, "slotTimeout")); }

private slots:
    void initTestCase()
    {
        m_certs = std::make_unique<KvTestCertificates>();
        QVERIFY2(m_certs->isValid(), qPrintable(m_certs->errorString()));
        m_server = std::make_unique<KvTestHttpsServer>(*m_certs);
        QVERIFY(m_server->isListening());
    }
    void init()
    {
        KvProcessState::resetForTests();
        KvDownLoadNetwork::setStallInterval(0);
        KvSettings::instance().caFile = m_certs->caFile();
        m_server->clearRequests();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        KvDownLoadNetwork::setStallInterval(0);
        KvNetwork::setAnswerSizeLimit(0);
    }
    void cleanupTestCase() { KvProcessState::resetForTests(); }

    // The file arrives whole at its local path, folders made on the way, an older file replaced;
    // the storage sees a plain GET without any of the backend's headers.
    void writesTheFile_data()
    {
        QTest::addColumn<QString>("urlPath");
        QTest::addColumn<QString>("localName");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("olderFile");
        QTest::addColumn<int>("trickle");
        QTest::newRow("plain") << "/storage/avatars/u1.png" << "u1.png" << 3000 << false << 0;
        QTest::newRow("new folders") << "/storage/a.png" << "x/y/a.png" << 10 << false << 0;
        QTest::newRow("older file replaced") << "/storage/b.png" << "b.png" << 500 << true << 0;
        QTest::newRow("empty file") << "/storage/empty.png" << "empty.png" << 0 << false << 0;
        QTest::newRow("arrives in pieces") << "/storage/slow.png" << "slow.png" << 40000 << false << 4000;
    }
    void writesTheFile()
    {
        QFETCH(QString, urlPath);
        QFETCH(QString, localName);
        QFETCH(int, size);
        QFETCH(bool, olderFile);
        QFETCH(int, trickle);
        KvSession::instance().adoptToken(QStringLiteral("secret-token"));
        const QString local = m_dir->filePath(localName);
        if (olderFile)
            writeFile(local, "old picture");
        KvTestReply reply;
        reply.body = picture(size);
        reply.contentType = "image/png";
        reply.trickleBytes = trickle;
        reply.trickleIntervalMs = trickle ? 5 : 0;
        m_server->setReply(urlPath, reply);

        KvDownLoadNetwork network;
        QSignalSpy finished(&network, &KvDownLoadNetwork::downloadFinish);
        QSignalSpy failed(&network, &KvDownLoadNetwork::downloadFailed);
        network.download(m_server->url(urlPath), local);
        QCOMPARE(network.runningCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(finished.first().first().toString(), local);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(network.runningCount(), 0);
        QCOMPARE(readFile(local), reply.body);
        // Pictures of colleagues are the user's alone, also where an older, wider file stood.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(int(QFile::permissions(local) & others), 0);
        QVERIFY(QFile::permissions(local).testFlag(QFile::ReadOwner));

        const KvTestRequest request = m_server->lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        for (const char *header : {"userToken", "ostype", "Authorization", "Last-Modified", "recovery"})
            QVERIFY2(!request.hasHeader(header), header);
    }

    // Nothing usable arrived: the download is reported failed once, nothing is written and an older
    // file stays as it was.
    void failureWritesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<qint64>("declaredLength");
        QTest::addColumn<bool>("untrustedServer");
        QTest::addColumn<bool>("badFolder");
        QTest::newRow("not found") << 404 << false << qint64(-1) << false << false;
        QTest::newRow("server error") << 500 << false << qint64(-1) << false << false;
        QTest::newRow("no answer") << 200 << true << qint64(-1) << false << false;
        QTest::newRow("cut short") << 200 << false << qint64(5000) << false << false;
        QTest::newRow("untrusted certificate") << 200 << false << qint64(-1) << true << false;
        QTest::newRow("cannot write") << 200 << false << qint64(-1) << false << true;
    }
    void failureWritesNothing()
    {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(qint64, declaredLength);
        QFETCH(bool, untrustedServer);
        QFETCH(bool, badFolder);
        KvTestReply reply;
        reply.status = status;
        reply.body = picture(1000);
        reply.dropConnection = drop;
        reply.declaredLength = declaredLength;
        m_server->setReply(QStringLiteral("/storage/p.png"), reply);
        KvTestCertificates rogueCerts;
        std::unique_ptr<KvTestHttpsServer> rogue;
        QString url = m_server->url(QStringLiteral("/storage/p.png"));
        if (untrustedServer) {
            rogue = std::make_unique<KvTestHttpsServer>(rogueCerts);
            rogue->setReply(QStringLiteral("/storage/p.png"), reply);
            url = rogue->url(QStringLiteral("/storage/p.png"));
        }
        QString local = m_dir->filePath(QStringLiteral("p.png"));
        if (badFolder) {
            writeFile(m_dir->filePath(QStringLiteral("plainfile")), "x"); // a file where a folder should be
            local = m_dir->filePath(QStringLiteral("plainfile/p.png"));
        } else {
            writeFile(local, "old picture");
        }

        KvDownLoadNetwork network;
        QSignalSpy finished(&network, &KvDownLoadNetwork::downloadFinish);
        QSignalSpy failed(&network, &KvDownLoadNetwork::downloadFailed);
        network.download(url, local);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(failed.first().first().toString(), local);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(network.runningCount(), 0);
        if (!badFolder)
            QCOMPARE(readFile(local), QByteArray("old picture"));
        else
            QVERIFY(!QFile::exists(local));
    }

    // A "picture" larger than the answer limit is abandoned as it arrives: reported failed once,
    // nothing written, an older file kept.
    void oversizedPictureIsDropped_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("endless");
        QTest::newRow("announced larger than the limit") << false << false;
        QTest::newRow("chunked past the limit") << true << false;
        QTest::newRow("endless") << false << true;
    }
    void oversizedPictureIsDropped()
    {
        QFETCH(bool, chunked);
        QFETCH(bool, endless);
        constexpr qint64 kLimit = 64 * 1024;
        KvNetwork::setAnswerSizeLimit(kLimit);
        KvTestReply reply;
        reply.body = picture(endless ? 4096 : int(kLimit) * 3);
        reply.contentType = "image/png";
        reply.chunked = chunked;
        reply.endless = endless;
        m_server->setReply(QStringLiteral("/storage/huge.png"), reply);
        const QString local = m_dir->filePath(QStringLiteral("huge.png"));
        writeFile(local, "old picture");

        KvDownLoadNetwork network;
        QSignalSpy finished(&network, &KvDownLoadNetwork::downloadFinish);
        QSignalSpy failed(&network, &KvDownLoadNetwork::downloadFailed);
        network.download(m_server->url(QStringLiteral("/storage/huge.png")), local);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCoreApplication::processEvents();
        KvNetwork::setAnswerSizeLimit(0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(network.runningCount(), 0);
        QCOMPARE(readFile(local), QByteArray("old picture"));
    }

    // A download is dropped at the second check after its last progress (a fresh one counts as
    // moving at its first check), without a finish and without writing anything.
    void stalledDownloadIsDropped_data()
    {
        QTest::addColumn<bool>("sendsHalf");
        QTest::newRow("stops mid-file") << true;
        QTest::newRow("never answers") << false;
    }
    void stalledDownloadIsDropped()
    {
        QFETCH(bool, sendsHalf);
        constexpr int kPart = 1000;
        StallingServer stalling(*m_certs, kPart);
        QVERIFY(stalling.isListening());
        KvTestReply hanging;
        hanging.hang = true;
        m_server->setReply(QStringLiteral("/storage/stall.png"), hanging);
        const QString url = sendsHalf ? stalling.url(QStringLiteral("/storage/stall.png"))
                                      : m_server->url(QStringLiteral("/storage/stall.png"));
        const QString local = m_dir->filePath(QStringLiteral("stall.png"));

        KvDownLoadNetwork network; // the default interval: only the test's checks run
        QSignalSpy finished(&network, &KvDownLoadNetwork::downloadFinish);
        QSignalSpy failed(&network, &KvDownLoadNetwork::downloadFailed);
        network.download(url, local);
        QPointer<QNetworkReply> reply = runningReply(network);
        QVERIFY(reply);
        if (sendsHalf) {
            QSignalSpy progress(reply.data(), &QNetworkReply::downloadProgress);
            QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().first().toLongLong() >= kPart * 2, 20000);
            stalling.stopSending();
            // Let what is already on its way arrive: the stall starts once progress has stopped.
            int seen = -1;
            for (int i = 0; i < 100 && seen != progress.count(); ++i) {
                seen = progress.count();
                QTest::qWait(200);
            }
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(), 1, 20000);
        }

        tick(network);
        QCOMPARE(network.runningCount(), 1);
        QCOMPARE(failed.count(), 0);
        tick(network);
        QCOMPARE(network.runningCount(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), local);
        QVERIFY(reply.isNull());
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!QFile::exists(local));
    }

    // The check runs by itself at the configured interval while downloads run.
    void stallCheckRunsOnItsOwn()
    {
        KvDownLoadNetwork::setStallInterval(20);
        KvTestReply hanging;
        hanging.hang = true;
        m_server->setReply(QStringLiteral("/storage/hang.png"), hanging);
        KvDownLoadNetwork network;
        QSignalSpy failed(&network, &KvDownLoadNetwork::downloadFailed);
        network.download(m_server->url(QStringLiteral("/storage/hang.png")), m_dir->filePath(QStringLiteral("h.png")));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        QCOMPARE(network.runningCount(), 0);
    }

    // Dropping everything (a list replaced, a test reset) reports nothing.
    void abortAllIsSilent()
    {
        KvTestReply hanging;
        hanging.hang = true;
        m_server->setReply(QStringLiteral("/storage/hang.png"), hanging);
        KvDownLoadNetwork network;
        QSignalSpy finished(&network, &KvDownLoadNetwork::downloadFinish);
        QSignalSpy failed(&network, &KvDownLoadNetwork::downloadFailed);
        for (int i = 0; i < 3; ++i)
            network.download(m_server->url(QStringLiteral("/storage/hang.png")), m_dir->filePath(QString::number(i)));
        network.abortAll();
        QCOMPARE(network.runningCount(), 0);
        QVERIFY(network.findChildren<QNetworkReply *>().isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(finished.count() + failed.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TstKvDownLoadNetwork)
#include "tst_kvdownloadnetwork.moc"
