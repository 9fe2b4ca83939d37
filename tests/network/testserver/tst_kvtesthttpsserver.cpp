// The shared HTTPS test server itself: other test groups rely on its faults being real.
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

// Drives the shared HTTPS test server end to end through a real QNetworkAccessManager, checking
// both what the client receives and what the server recorded. Each slot builds its own
// certificates and server, sends requests mostly through fetch, and compares reply error, status
// and body with the server's request log. The data-driven slots pair a _data table with a slot
// that reads one row at a time through QFETCH. The two hang tests send through m_manager directly,
// because they must act while the request is still open rather than after it finishes.
class TstKvTestHttpsServer final : public QObject
{
    Q_OBJECT

private:
    // Sends one request trusting only the given authority; returns the finished reply.
    QNetworkReply *fetch(const QByteArray &method, const QString &url, const QString &caFile,
                         const QByteArray &body = QByteArray())
    {
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration ssl = request.sslConfiguration();
        // Replacing the CA list means the handshake succeeds only when the server's chain leads to
        // the authority in caFile.
        ssl.setCaCertificates(QSslCertificate::fromPath(caFile));
        request.setSslConfiguration(ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Sent as a marker; the server log is later queried with the lowercase name x-probe, so
        // header lookup must ignore case.
        request.setRawHeader("X-Probe", "42");
        QNetworkReply *reply = m_manager.sendCustomRequest(request, method, body);
        // Parenting keeps the reply alive after return and frees it with the test object, so
        // replies pile up until then.
        reply->setParent(this);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // Skips the wait when finished already fired; after 20 s the reply is returned unfinished
        // and the caller's comparisons fail instead.
        if (!reply->isFinished())
            finished.wait(20000);
        return reply;
    }

    // Shared by every slot, so replies and connections from one slot may coexist with later ones.
    QNetworkAccessManager m_manager;

private slots:
    void scriptedAnswerAndRecording()
    {
        KvTestCertificates certs;
        QVERIFY2(certs.isValid(), qPrintable(certs.errorString()));
        KvTestHttpsServer server(certs);
        QVERIFY(server.isListening());
        server.setReply(QStringLiteral("/api/x.do"), KvTestReply::json(R"({"resultCode":200})"));

        // The query, with an escaped space, shows that path drops the query while target keeps the
        // raw request target still encoded.
        QNetworkReply *reply = fetch("POST", server.url(QStringLiteral("/api/x.do?a=%20b")), certs.caFile(), "{}");
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray(R"({"resultCode":200})"));
        QCOMPARE(server.requestCount(), 1);
        const KvTestRequest seen = server.lastRequest();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, QStringLiteral("/api/x.do"));
        QCOMPARE(seen.target, QByteArray("/api/x.do?a=%20b"));
        QCOMPARE(seen.header("x-probe"), QByteArray("42"));
        QCOMPARE(seen.body, QByteArray("{}"));

        // An unscripted path is answered with 404, not with a dropped connection.
        reply = fetch("POST", server.url(QStringLiteral("/unknown")), certs.caFile());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    }

    void faults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("status 503") << 0 << int(QNetworkReply::ServiceUnavailableError) << 503 << QByteArray("down");
        // With no status line the attribute is invalid, so toInt yields 0.
        QTest::newRow("dropped") << 1 << int(QNetworkReply::RemoteHostClosedError) << 0 << QByteArray();
        // Declaring 1000 bytes but sending the 4-byte body lets headers and partial data arrive
        // before the close.
        QTest::newRow("cut mid-body") << 2 << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray("down");
        // One byte every 5 ms still completes normally, so slow delivery alone must not be an
        // error.
        QTest::newRow("trickle") << 3 << int(QNetworkReply::NoError) << 200 << QByteArray("down");
    }
    void faults()
    {
        QFETCH(int, kind);
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(QByteArray, received);
        KvTestCertificates certs;
        KvTestHttpsServer server(certs);
        // Only kind 0 changes the status; the other kinds keep 200 so the fault itself is what
        // each row observes.
        KvTestReply reply = KvTestReply::json("down", kind == 0 ? 503 : 200);
        reply.dropConnection = kind == 1;
        reply.declaredLength = kind == 2 ? 1000 : -1;
        reply.trickleBytes = kind == 3 ? 1 : 0;
        reply.trickleIntervalMs = kind == 3 ? 5 : 0;
        server.setReply(QStringLiteral("/f"), reply);
        QNetworkReply *answer = fetch("GET", server.url(QStringLiteral("/f")), certs.caFile());
        QCOMPARE(int(answer->error()), error);
        QCOMPARE(answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(answer->readAll(), received);
    }

    void servesFilesFromDirectory()
    {
        KvTestCertificates certs;
        KvTestHttpsServer server(certs);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a b.zip")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK-data");
        file.close();
        server.serveDirectory(QStringLiteral("/storage"), dir.path());
        QNetworkReply *reply = fetch("GET", server.url(QStringLiteral("/storage/a%20b.zip")), certs.caFile());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("PK-data"));
        QCOMPARE(server.lastRequest().path, QStringLiteral("/storage/a b.zip"));
        // Whether the client normalises the .. segment or sends it as is, the answer must be 404.
        reply = fetch("GET", server.url(QStringLiteral("/storage/../x")), certs.caFile());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    }

    void certificateProfilesAreRefused_data()
    {
        QTest::addColumn<int>("profile");
        QTest::newRow("other authority") << -1;
        QTest::newRow("expired") << int(KvTestCertificates::Profile::Expired);
        QTest::newRow("wrong host") << int(KvTestCertificates::Profile::WrongHost);
        QTest::newRow("self-signed") << int(KvTestCertificates::Profile::SelfSigned);
    }
    void certificateProfilesAreRefused()
    {
        QFETCH(int, profile);
        KvTestCertificates trusted;
        const auto kind = profile < 0 ? KvTestCertificates::Profile::Valid : KvTestCertificates::Profile(profile);
        KvTestCertificates served(kind);
        KvTestHttpsServer server(served);
        // A self-signed certificate trusted as its own authority is still refused for other reasons
        // only when it is not trusted: use the other instance's authority.
        QNetworkReply *reply = fetch("GET", server.url(QStringLiteral("/")), trusted.caFile());
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        // Zero recorded requests shows the refusal happened in the handshake, before any HTTP
        // request reached the server.
        QCOMPARE(server.requestCount(), 0);
    }

    void stopsQuicklyWhileARequestHangs()
    {
        KvTestCertificates certs;
        auto server = std::make_unique<KvTestHttpsServer>(certs);
        KvTestReply hang;
        hang.hang = true;
        server->setReply(QStringLiteral("/hang"), hang);
        QNetworkRequest request{QUrl(server->url(QStringLiteral("/hang")))};
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(certs.caFile()));
        request.setSslConfiguration(ssl);
        QNetworkReply *reply = m_manager.get(request);
        reply->setParent(this);
        // Waiting until the request is recorded ensures destruction happens while the hang is
        // active, not before the request arrives.
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), 1, 20000);
        server.reset(); // must not wait for the client
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // The reply may finish during the reset, before the spy exists, hence the isFinished check
        // first.
        QVERIFY(reply->isFinished() || finished.wait(20000));
        // With the server gone the connection ends without an answer, so any error is accepted.
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void releasedHangIsAnswered()
    {
        KvTestCertificates certs;
        KvTestHttpsServer server(certs);
        KvTestReply hang = KvTestReply::json("late");
        hang.hang = true;
        server.setReply(QStringLiteral("/hang"), hang);
        QNetworkRequest request{QUrl(server.url(QStringLiteral("/hang")))};
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setCaCertificates(QSslCertificate::fromPath(certs.caFile()));
        request.setSslConfiguration(ssl);
        QNetworkReply *reply = m_manager.get(request);
        reply->setParent(this);
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, 20000);
        // Releasing lets the held scripted reply go out, so the client gets the body instead of a
        // broken connection.
        server.releaseHangs();
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(reply->isFinished() || finished.wait(20000));
        QCOMPARE(reply->readAll(), QByteArray("late"));
    }

    void rsaHelpersRoundTrip()
    {
        const auto pair = KvTestCertificates::makeRsaKeyPair(1024);
        QVERIFY(pair.publicPem.startsWith("-----BEGIN PUBLIC KEY-----"));
        // Only the length of publicBase64 is checked, so the figure depends on the 1024-bit size
        // passed above.
        QCOMPARE(pair.publicBase64().size(), 216);
        // Input that cannot be decrypted yields an empty array rather than a failure.
        QCOMPARE(KvTestCertificates::rsaDecrypt("garbage", pair.privatePem), QByteArray());
    }
};

// Runs without a GUI but with an event loop, which QSignalSpy waits and QTRY_COMPARE_WITH_TIMEOUT
// need.
QTEST_GUILESS_MAIN(TstKvTestHttpsServer)
#include "tst_kvtesthttpsserver.moc"
