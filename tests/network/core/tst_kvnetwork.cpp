// The request core against a local HTTPS backend: what goes on the wire and how every kind of
// answer and failure reaches the caller.
#include "KvBackendFixture.h"

#include "KvLogRedaction.h"
#include "state/KvSession.h"
#include "web/KvWebNotices.h"

#include <QTextCodec>

#include <memory>

// Drives the request core against the local HTTPS backend of KvBackendFixture through
// ProbeNetwork. ProbeNetwork is a KvNetwork subclass: its send() issues a request to the
// configured server, and its overrides count parser calls and keep the error text. Each case gets
// a fresh process state from init(), sets a reply for a path, waits with kvAwait for the one
// success or failure signal, then checks the request the server recorded, the signal text, the
// parse count and the session's tokenValid. The log cases swap the message handler in just around
// the probe, and the redaction and excerpt cases call KvLogRedaction directly. The metatype
// declaration lets KvTestReply serve as a data column in hostileAnswers_data.
Q_DECLARE_METATYPE(KvTestReply)

namespace {
// The default path of probe(). Replies are registered per path, so a case that sets no reply for
// its path gets the 404 default that reset() installs.
constexpr const char *kPath = "/api/oauth/v01/probe.do";
// Lowered limits, so hostile answers are recognised in milliseconds.
constexpr qint64 kTestSizeLimit = 64 * 1024;
// Set as the answer deadline only for the trickle row. At one byte every 50 ms, that answer's body
// of about 54 bytes would take some 2.7 s, so this 400 ms deadline ends it first.
constexpr int kTestDeadlineMs = 400;
// Excerpt limit for the log cases. logExcerpt shows it counts UTF-8 bytes, e.g. 64 'z' followed by
// the size suffix for a 300-byte text.
constexpr int kTestExcerptLimit = 64;
// Both texts carry reply_error=5 and differ only in error_code: 0 for an answer stopped at the
// size limit, 504 for one ended by the deadline. transportFailures expects the same 504 text for
// its time-out row.
const QString kTooLargeText = QStringLiteral("network error_code=0,reply_error=5\n");
const QString kTimedOutText = QStringLiteral("network error_code=504,reply_error=5\n");

// Records whether the endpoint parser was reached; success carries the answer text.
class ProbeNetwork final : public KvNetwork
{
public:
    using KvNetwork::KvNetwork;
    // Raised only by parseResponse, so it stays 0 when the core turns a reply away itself, as it
    // does for transport faults, 401 and 500 results.
    int parsed = 0;
    // Last text given to handleError. Cases compare it with the signal text to show that the
    // failure came through handleError.
    QString errorText;
    // Issues the request through the protected KvNetwork::request, using whatever serverAddress
    // holds at call time, so a case can point it at another server first.
    void send(RequestType type, const QString &path, const QString &body)
    {
        request(KvSettings::instance().serverAddress, path, type, body);
    }

protected:
    // Reached only for answers the core passes on. It emits success for a resultCode of 200, as
    // number or text, else failure with resultMessage; the "not JSON" row expects that text to be
    // empty.
    void parseResponse(const QString &response) override
    {
        ++parsed;
        if (resultCodeEquals(answerObject(response), 200))
            emit requstSuccessSig(response);
        else
            emit requstFailedSig(resultMessage(answerObject(response)));
    }
    // The path for transport faults, refused certificates and oversized or stalled answers; it
    // keeps the text so a case can check the signal carried the same one.
    void handleError(const QString &message) override
    {
        errorText = message;
        emit requstFailedSig(message);
    }
};

// Recorder for page notices: installed through KvWebNotices::install, it keeps each status code
// the core sends, so a case can check when 4001 goes out.
class RecordingNotices final : public KvWebNotices
{
public:
    // Codes in the order they were sent; an empty list means no notice went out.
    QList<int> codes;
    void sendStatusNotice(int errorCode) override { codes.append(errorCode); }
};

// Filled only while captureLog is installed. Cases clear it, install the handler just around
// probe() and restore the previous one before asserting, so test output stays out of it.
QStringList s_log;
// Ignores the message type and context and keeps only the formatted text.
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_log.append(text);
}
} // namespace

// QtTest runs the private slots in declaration order, calling init() before each. Every request
// case uses its own ProbeNetwork, so signals and counters start fresh.
class TstKvNetwork final : public QObject
{
    Q_OBJECT

    std::unique_ptr<KvBackendFixture> m_backend;

    // Sends one request from a fresh ProbeNetwork and returns its outcome. The network is
    // destroyed on return, so cases that need parsed or errorText afterwards call kvAwait
    // directly.
    KvOutcome probe(const QString &path = QLatin1String(kPath), const QString &body = QString(),
                    KvNetwork::RequestType type = KvNetwork::Post)
    {
        ProbeNetwork network;
        return kvAwait(&network, [&] { network.send(type, path, body); });
    }

private slots:
    // Builds the backend once for all cases. The certificates and the listening server are checked
    // first because every request case depends on them.
    void initTestCase()
    {
        m_backend = std::make_unique<KvBackendFixture>();
        QVERIFY(m_backend->certs.isValid());
        QVERIFY(m_backend->server.isListening());
    }
    // Restores process state, limits, caFile, serverAddress and the 404 default, so what a case
    // changes (osType, tokens, limits) does not reach the next one.
    void init() { m_backend->reset(); }
    // Leaves the process-wide state at its start for whatever runs after the test object.
    void cleanupTestCase() { KvProcessState::resetForTests(); }

    // With no token, no user and an ordinary path, an empty body goes out as {} and only the fixed
    // headers are sent. osType is set so the ostype header can be seen copying KvSettings.
    void fixedHeadersAndEmptyBody()
    {
        KvSettings::instance().osType = QStringLiteral("6");
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200})"));
        const KvOutcome outcome = probe();
        QVERIFY(outcome.success);
        const KvTestRequest seen = m_backend->server.lastRequest();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.body, QByteArray("{}"));
        QCOMPARE(seen.header("ostype"), QByteArray("6"));
        QCOMPARE(seen.header("User-Agent"), QByteArray("QHttpsC 1.0"));
        // Fixed values the core sends on every request, compared byte for byte.
        QCOMPARE(seen.header("Authorization"), QByteArray("Basic RkZ1bWq=tYHx7="));
        QCOMPARE(seen.header("Last-Modified"), QByteArray("Sun, 06 Nov 2019 08:49:37 GMT"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QVERIFY(!seen.hasHeader("userToken"));
        QVERIFY(!seen.hasHeader("recovery"));
        QVERIFY(!seen.hasHeader("appVersion"));
    }

    // Only login.do gets the form content type and recovery 2, and only the version check gets
    // appVersion. The third path ends in Login.do, and its plain headers show the login match is
    // case-sensitive.
    void pathDependentHeaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("recovery");
        QTest::addColumn<QByteArray>("appVersion");
        QTest::newRow("login") << "/api/oauth/v01/login.do"
                               << QByteArray("application/x-www-form-urlencoded; charset=UTF-8") << QByteArray("2")
                               << QByteArray();
        QTest::newRow("version check") << "/api/console/v01/isUpdateVersion.do"
                                       << QByteArray("application/json; charset=UTF-8") << QByteArray()
                                       << QByteArray("1.0.1");
        QTest::newRow("case matters") << "/api/oauth/v01/engineMeetingLogin.do" << QByteArray("application/json; charset=UTF-8")
                                      << QByteArray() << QByteArray();
    }
    // hasHeader is compared as well, so a recovery header sent with an empty value cannot pass as
    // absent.
    void pathDependentHeaders()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, recovery);
        QFETCH(QByteArray, appVersion);
        m_backend->server.setReply(path, KvTestReply::json(R"({"resultCode":200})"));
        QVERIFY(probe(path).success);
        const KvTestRequest seen = m_backend->server.lastRequest();
        QCOMPARE(seen.header("Content-Type"), contentType);
        QCOMPARE(seen.header("recovery"), recovery);
        // Ties presence to the expected value: present exactly when recovery is expected
        // non-empty.
        QCOMPARE(seen.hasHeader("recovery"), !recovery.isEmpty());
        QCOMPARE(seen.header("appVersion"), appVersion);
    }

    // The session token wins over the current user's accessToken, and the user's token is only the
    // fallback; the "session token" row sends tok-1 though the user holds tok-2. Nothing is sent
    // when both are empty.
    void tokenChoice_data()
    {
        QTest::addColumn<QString>("userToken");
        QTest::addColumn<bool>("hasUser");
        QTest::addColumn<QString>("userAccessToken");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("none") << QString() << false << QString() << QByteArray();
        QTest::newRow("session token") << "tok-1" << true << "tok-2" << QByteArray("tok-1");
        QTest::newRow("current user's token") << QString() << true << "tok-2" << QByteArray("tok-2");
        QTest::newRow("user without token") << QString() << true << QString() << QByteArray();
    }
    void tokenChoice()
    {
        QFETCH(QString, userToken);
        QFETCH(bool, hasUser);
        QFETCH(QString, userAccessToken);
        QFETCH(QByteArray, sent);
        KvSession &session = KvSession::instance();
        if (hasUser) {
            // The user record is adopted first and its token set through currentUser(); the
            // session token, possibly empty, is adopted after it.
            session.adoptUser(UserInfo());
            session.currentUser()->accessToken = userAccessToken;
        }
        session.adoptToken(userToken);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200})"));
        QVERIFY(probe().success);
        const KvTestRequest seen = m_backend->server.lastRequest();
        QCOMPARE(seen.hasHeader("userToken"), !sent.isEmpty());
        QCOMPARE(seen.header("userToken"), sent);
    }

    void bodyIsUtf8WhateverTheLocaleCodec()
    {
        // The locale codec becomes GB18030 to show the body is encoded as UTF-8 regardless. The
        // previous codec is restored before any check, so a failure cannot leave it changed for
        // later cases.
        QTextCodec *previous = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("GB18030"));
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200})"));
        // CJK text plus a character outside the Basic Multilingual Plane, which QString holds as a
        // surrogate pair, so any wrong conversion shows in the bytes.
        const QString body = QStringLiteral("{\"subject\": \"周会 \U0001F600\"}");
        const KvOutcome outcome = probe(QLatin1String(kPath), body);
        QTextCodec::setCodecForLocale(previous);
        QVERIFY(outcome.success);
        QCOMPARE(m_backend->server.lastRequest().body, body.toUtf8());
    }

    // Post and Put carry the body and Get drops it. A value outside the enum, here 9, falls back
    // to POST with the body.
    void requestTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("post") << int(KvNetwork::Post) << QByteArray("POST") << QByteArray("{\"a\":1}");
        QTest::newRow("get") << int(KvNetwork::Get) << QByteArray("GET") << QByteArray();
        QTest::newRow("put") << int(KvNetwork::Put) << QByteArray("PUT") << QByteArray("{\"a\":1}");
        QTest::newRow("unknown is post") << 9 << QByteArray("POST") << QByteArray("{\"a\":1}");
    }
    void requestTypes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200})"));
        // Every row passes the same body; the body column says whether it reaches the wire.
        QVERIFY(probe(QLatin1String(kPath), QStringLiteral("{\"a\":1}"), KvNetwork::RequestType(type)).success);
        QCOMPARE(m_backend->server.lastRequest().method, method);
        QCOMPARE(m_backend->server.lastRequest().body, body);
    }

    // The common answer rules: which signal, which text, whether the parser ran, tokenValid after.
    void answerRules_data()
    {
        // A 200, as number or text, succeeds with the raw answer and sets tokenValid. A 401 fails
        // with the fixed expiry text whatever resultMessage says, and a 500 fails with
        // resultMessage; both clear tokenValid and skip the parser. Other codes, text that is not
        // JSON, and answers without resultCode reach the parser and leave tokenValid as it was.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("tokenValidBefore");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parsed");
        QTest::addColumn<bool>("tokenValidAfter");
        QTest::newRow("200 number") << QByteArray(R"({"resultCode":200})") << false << true
                                    << R"({"resultCode":200})" << 1 << true;
        QTest::newRow("200 text") << QByteArray(R"({"resultCode":"200"})") << false << true
                                  << R"({"resultCode":"200"})" << 1 << true;
        QTest::newRow("401 number") << QByteArray(R"({"resultCode":401,"resultMessage":"x"})") << true << false
                                    << "Token has expired." << 0 << false;
        QTest::newRow("401 text") << QByteArray(R"({"resultCode":"401"})") << true << false
                                  << "Token has expired." << 0 << false;
        QTest::newRow("500 number") << QByteArray(R"({"resultCode":500,"resultMessage":"服务器错误"})") << true
                                    << false << "服务器错误" << 0 << false;
        QTest::newRow("500 text") << QByteArray(R"({"resultCode":"500","resultMessage":"boom"})") << true
                                  << false << "boom" << 0 << false;
        QTest::newRow("other code keeps tokenValid") << QByteArray(R"({"resultCode":403,"resultMessage":"no"})")
                                                     << true << false << "no" << 1 << true;
        QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << true << false << QString() << 1 << true;
        QTest::newRow("no resultCode") << QByteArray(R"({"resultMessage":"?"})") << false << false << "?" << 1
                                       << false;
    }
    void answerRules()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, tokenValidBefore);
        QFETCH(bool, success);
        QFETCH(QString, text);
        QFETCH(int, parsed);
        QFETCH(bool, tokenValidAfter);
        // Set before the request, so each row shows whether the answer sets, clears or keeps it.
        KvSession::instance().markTokenValid(tokenValidBefore);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(answer));
        ProbeNetwork network;
        const KvOutcome outcome = kvAwait(&network, [&] { network.send(KvNetwork::Post, QLatin1String(kPath), {}); });
        // kvAwait counts both signals after an extra event pass, so a second emission for the same
        // reply would fail here.
        QCOMPARE(outcome.signalCount, 1);
        QCOMPARE(outcome.success, success);
        QCOMPARE(outcome.text, text);
        QCOMPARE(network.parsed, parsed);
        QCOMPARE(KvSession::instance().tokenValid(), tokenValidAfter);
    }

    void expiredTokenTellsConnectedPage_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("page connected") << true;
        QTest::newRow("no page") << false;
    }
    void expiredTokenTellsConnectedPage()
    {
        QFETCH(bool, connected);
        // A stack recorder, installed only for this case.
        RecordingNotices notices;
        KvWebNotices::install(&notices);
        KvSession::instance().markWebPageConnected(connected);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":401})"));
        QCOMPARE(probe().text, QStringLiteral("Token has expired."));
        // Uninstalled before the comparison, so a failing QCOMPARE cannot leave the core holding a
        // pointer to an object about to go out of scope.
        KvWebNotices::install(nullptr);
        QCOMPARE(notices.codes, connected ? QList<int>{4001} : QList<int>{});
    }

    // fault 0 and 1 are HTTP error statuses, 2 drops the connection, 3 aims at a server that was
    // started and stopped, and 4 hangs until the transfer time-out. An HTTP 401 status is a
    // transport failure, unlike a 401 resultCode in the body.
    void transportFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("HTTP 503") << 0 << "network error_code=503,reply_error=403\n";
        QTest::newRow("HTTP 401 is transport") << 1 << "network error_code=401,reply_error=204\n";
        QTest::newRow("connection dropped") << 2 << "network error_code=0,reply_error=2\n";
        QTest::newRow("nobody listening") << 3 << "network error_code=0,reply_error=1\n";
        QTest::newRow("time-out") << 4 << "network error_code=504,reply_error=5\n";
    }
    void transportFailures()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        // The body itself would be a success; only the status, the dropped connection or the hang
        // makes the request fail.
        KvTestReply reply = KvTestReply::json(R"({"resultCode":200})", fault == 0 ? 503 : fault == 1 ? 401 : 200);
        reply.dropConnection = fault == 2;
        reply.hang = fault == 4;
        m_backend->server.setReply(QLatin1String(kPath), reply);
        std::unique_ptr<KvTestHttpsServer> stopped;
        // A server made only for its address and stopped at once, so the client has a port where
        // nothing answers.
        if (fault == 3) {
            stopped = std::make_unique<KvTestHttpsServer>(m_backend->certs);
            KvSettings::instance().serverAddress = stopped->baseUrl();
            stopped->stop();
        }
        // A 300 ms transfer time-out for the hanging reply; reset() returns it to 0 before the
        // next case.
        if (fault == 4)
            KvNetwork::setTransferTimeout(300);
        KvSession::instance().markTokenValid(true);
        ProbeNetwork network;
        const KvOutcome outcome = kvAwait(&network, [&] { network.send(KvNetwork::Post, QLatin1String(kPath), {}); });
        // Lets the hanging reply go, so the server holds nothing open for later cases.
        m_backend->server.releaseHangs();
        QCOMPARE(outcome.signalCount, 1);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.text, text);
        QCOMPARE(network.errorText, text);
        QCOMPARE(network.parsed, 0);
        QVERIFY(KvSession::instance().tokenValid()); // only the endpoints that say so clear it
    }

    // Request objects share one access manager, yet each hears only of its own replies, in whatever
    // order they finish, and one that goes with a reply in flight takes it along unanswered.
    void requestObjectsKeepTheirOwnAnswers()
    {
        // One reply comes after 300 ms, one at once, and one never comes until released.
        const QString slowPath = QStringLiteral("/api/oauth/v01/slow.do");
        const QString hangingPath = QStringLiteral("/api/oauth/v01/hanging.do");
        KvTestReply slow = KvTestReply::json(R"({"resultCode":200,"from":"slow"})");
        slow.delayMs = 300;
        m_backend->server.setReply(slowPath, slow);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200,"from":"fast"})"));
        KvTestReply hanging = KvTestReply::json(R"({"resultCode":200})");
        hanging.hang = true;
        m_backend->server.setReply(hangingPath, hanging);

        ProbeNetwork slowNetwork;
        ProbeNetwork fastNetwork;
        // On the heap so it can be deleted while its request is still open.
        auto *goneNetwork = new ProbeNetwork;
        QSignalSpy slowAnswers(&slowNetwork, &KvNetwork::requstSuccessSig);
        QSignalSpy fastAnswers(&fastNetwork, &KvNetwork::requstSuccessSig);
        QSignalSpy goneAnswers(goneNetwork, &KvNetwork::requstFailedSig);
        slowNetwork.send(KvNetwork::Post, slowPath, {});
        fastNetwork.send(KvNetwork::Post, QLatin1String(kPath), {});
        goneNetwork->send(KvNetwork::Post, hangingPath, {});
        // Waits until the server has all three requests, so the deletion below happens with a
        // reply in flight.
        QTRY_COMPARE(m_backend->server.requestCount(), 3);
        // The spy keeps its record after the object is gone; it must stay at 0, showing no failure
        // was sent for the dropped reply.
        delete goneNetwork;

        // The fast answer comes first and the slow one after 300 ms. The from field in each text
        // proves that each spy got only its own answer.
        QTRY_COMPARE(slowAnswers.count(), 1);
        QTest::qWait(50); // anything misdelivered would be queued by now
        QCOMPARE(fastAnswers.count(), 1);
        QVERIFY(fastAnswers.first().first().toString().contains(QLatin1String("fast")));
        QVERIFY(slowAnswers.first().first().toString().contains(QLatin1String("slow")));
        QCOMPARE(slowNetwork.parsed, 1);
        QCOMPARE(fastNetwork.parsed, 1);
        QCOMPARE(goneAnswers.count(), 0);
        m_backend->server.releaseHangs();
    }

    // A server the client must not trust is refused before any request reaches it.
    void certificatesAreVerified_data()
    {
        // profile picks the certificate the server presents. caFile picks what the client trusts:
        // the fixture's unrelated authority, the served one's own, a path that does not exist, or
        // the served key file, which is not a certificate.
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("caFile");
        QTest::newRow("other authority") << int(KvTestCertificates::Profile::Valid) << "trusted";
        QTest::newRow("expired") << int(KvTestCertificates::Profile::Expired) << "own";
        QTest::newRow("wrong host") << int(KvTestCertificates::Profile::WrongHost) << "own";
        QTest::newRow("caFile missing") << int(KvTestCertificates::Profile::Valid) << "missing";
        QTest::newRow("caFile not PEM") << int(KvTestCertificates::Profile::Valid) << "garbage";
    }
    void certificatesAreVerified()
    {
        QFETCH(int, profile);
        QFETCH(QString, caFile);
        // A separate server with its own certificates; the fixture's server is left as it was.
        KvTestCertificates served{KvTestCertificates::Profile(profile)};
        KvTestHttpsServer server(served);
        server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200})"));
        QString path = m_backend->certs.caFile();
        if (caFile == QLatin1String("own"))
            path = served.caFile();
        else if (caFile == QLatin1String("missing"))
            path = served.directory() + QStringLiteral("/none.pem");
        else if (caFile == QLatin1String("garbage"))
            path = served.keyFile();
        KvSettings::instance().caFile = path;
        KvSettings::instance().serverAddress = server.baseUrl();
        const KvOutcome outcome = probe();
        QVERIFY(!outcome.success);
        // The same error_code 0 text for every row, whatever the reason for the refusal.
        QCOMPARE(outcome.text, QStringLiteral("network error_code=0,reply_error=6\n"));
        QCOMPARE(server.requestCount(), 0);
    }

    // Hostile answers a server could use to hold or swamp the client: each ends in exactly one failure
    // with the text the screens know (time-out or disconnection), and the parser never sees it.
    void hostileAnswers_data()
    {
        QTest::addColumn<KvTestReply>("reply");
        QTest::addColumn<bool>("lowerDeadline");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("text");

        // Three times the 64 KiB limit inside an otherwise valid success answer, so only the size
        // check can make it fail.
        const QByteArray overCap = "{\"resultCode\":200,\"pad\":\"" + QByteArray(int(kTestSizeLimit) * 3, 'x') + "\"}";
        KvTestReply trickle = KvTestReply::json("{\"resultCode\":200,\"resultMessage\":\"slow, never silent\"}");
        trickle.trickleBytes = 1;
        trickle.trickleIntervalMs = 50; // far below the transfer time-out: only the deadline ends it
        KvTestReply announced = KvTestReply::json(overCap);
        KvTestReply chunked = KvTestReply::json(overCap);
        chunked.chunked = true;
        // Bodies that never end, first with a success status and then with 500, to show the limit
        // also holds for error answers.
        KvTestReply endless = KvTestReply::json(QByteArray(4096, ' '));
        endless.endless = true;
        KvTestReply errorFlood = KvTestReply::json(QByteArray(4096, 'e'), 500);
        errorFlood.endless = true;
        // Makes the answer exactly kTestSizeLimit bytes: the opening is 25 bytes, the pad fills
        // 65536 - 25 - 2 = 65509, and the closing quote and brace add the last 2.
        QByteArray atCap = "{\"resultCode\":200,\"pad\":\"";
        atCap += QByteArray(int(kTestSizeLimit) - atCap.size() - 2, 'x') + "\"}";

        QTest::newRow("headers, then a byte at a time") << trickle << true << false << kTimedOutText;
        QTest::newRow("announced larger than the limit") << announced << false << false << kTooLargeText;
        QTest::newRow("chunked past the limit") << chunked << false << false << kTooLargeText;
        QTest::newRow("endless body") << endless << false << false << kTooLargeText;
        QTest::newRow("error status, endless body") << errorFlood << false << false << kTooLargeText;
        // Reaching the limit exactly is allowed, so this answer is parsed and succeeds.
        QTest::newRow("exactly the limit is kept") << KvTestReply::json(atCap) << false << true << QString();
    }
    void hostileAnswers()
    {
        QFETCH(KvTestReply, reply);
        QFETCH(bool, lowerDeadline);
        QFETCH(bool, success);
        QFETCH(QString, text);
        // The size limit is lowered for every row and the deadline only where asked; reset() sets
        // both back to 0.
        KvNetwork::setAnswerSizeLimit(kTestSizeLimit);
        if (lowerDeadline)
            KvNetwork::setAnswerDeadline(kTestDeadlineMs);
        m_backend->server.setReply(QLatin1String(kPath), reply);
        ProbeNetwork network;
        const KvOutcome outcome = kvAwait(&network, [&] { network.send(KvNetwork::Post, QLatin1String(kPath), {}); });
        QCOMPARE(outcome.signalCount, 1);
        QCOMPARE(outcome.success, success);
        // Failing rows must not reach the parser, since the core stops those answers before
        // parseResponse.
        QCOMPARE(network.parsed, success ? 1 : 0);
        if (!success) {
            QCOMPARE(outcome.text, text);
            QCOMPARE(network.errorText, text);
        }
    }

    // A token that could end its header line and add others is never sent; the request still goes.
    void controlCharacterTokenIsNotSent_data()
    {
        // Each row puts a control character into a token: CR, LF, NUL, tab, DEL or U+0085. The
        // last two rows put it in the user's record, or pair a bad session token with a clean
        // record to show the rejected token does not fall back to the record's.
        QTest::addColumn<QString>("userToken");
        QTest::addColumn<QString>("recordToken"); // the current user's accessToken
        const QString injected = QStringLiteral("X-Injected: 1");
        QTest::newRow("CR LF") << "tok\r\n" + injected << QString();
        QTest::newRow("bare LF") << "tok\n" + injected << QString();
        QTest::newRow("bare CR") << "tok\r" + injected << QString();
        // The explicit length of 8 keeps the NUL and the text after it, which a plain C string
        // would cut off.
        QTest::newRow("NUL") << QString::fromLatin1("tok\0rest", 8) << QString();
        QTest::newRow("tab") << QStringLiteral("tok\tx") << QString();
        QTest::newRow("DEL") << QStringLiteral("tok\x7f") << QString();
        QTest::newRow("C1 next line") << "tok" + QString(QChar(0x85)) + injected << QString();
        QTest::newRow("from the user record") << QString() << "tok\r\n" + injected;
        QTest::newRow("bad session token, clean record") << "tok\r\n" + injected << QStringLiteral("clean");
    }
    void controlCharacterTokenIsNotSent()
    {
        QFETCH(QString, userToken);
        QFETCH(QString, recordToken);
        KvSession &session = KvSession::instance();
        UserInfo user;
        user.accessToken = recordToken;
        session.adoptUser(user);
        session.adoptToken(userToken); // after the user: the session's own token may differ from his
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json("{\"resultCode\":200}"));
        s_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        const KvOutcome outcome = probe();
        qInstallMessageHandler(previous);
        QVERIFY(outcome.success);
        const KvTestRequest seen = m_backend->server.lastRequest();
        QVERIFY(!seen.hasHeader("userToken"));
        QVERIFY(!seen.hasHeader("X-Injected"));
        // The refusal is logged, while the request itself still succeeds without the header.
        QVERIFY(s_log.join(QLatin1Char('\n')).contains(QLatin1String("token with a control character not sent")));
    }

    // Secrets never reach the log, however the answer spells their keys.
    void secretsStayOutOfTheLog_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::newRow("plain keys") << QByteArray("{\"resultCode\":200,\"accessToken\":\"SECRET-A\",\"userToken\":\"SECRET-B\","
                                                  "\"password\":\"SECRET-C\",\"meetingPassword\":\"SECRET-D\",\"passWord\":\"SECRET-E\","
                                                  "\"verifyCode\":\"SECRET-F\",\"userName\":\"visible-name\"}")
                                    << true;
        QTest::newRow("escaped keys at any depth")
            << QByteArray("{\"resultCode\":200,\"\\u0061ccessToken\":\"SECRET-A\",\"data\":{\"user\\u0054oken\":\"SECRET-B\","
                          "\"list\":[{\"pass\\u0077ord\":\"SECRET-C\"}]},\"meeting\\u0050assword\":\"SECRET-D\","
                          "\"\\u0070\\u0061\\u0073\\u0073\\u0057\\u006F\\u0072\\u0064\":\"SECRET-E\",\"verify\\u0043ode\":\"SECRET-F\","
                          "\"userName\":\"visible-name\"}")
            << true;
        // The missing close makes the answer unparsable, so the request fails; masking must still
        // find the escaped keys in the raw text.
        QTest::newRow("escaped keys in broken JSON")
            << QByteArray("{\"resultCode\":200,\"userName\":\"visible-name\",\"\\u0061ccessToken\":\"SECRET-A\","
                          "\"user\\u0054oken\" : \"SECRET-B\",\"pass\\u0077ord\":\"SECRET-C\",\"meeting\\u0050assword\":\"SECRET-D\","
                          "\"passWor\\u0064\":\"SECRET-E\",\"verify\\u0043ode\":\"SECRET-F\",")
            << false;
        QTest::newRow("duplicate key") << QByteArray("{\"resultCode\":200,\"userName\":\"visible-name\",\"accessToken\":\"SECRET-A\","
                                                     "\"accessToken\":\"SECRET-B\",\"password\":{\"x\":\"SECRET-C\"},\"userToken\":\"SECRET-D\","
                                                     "\"passWord\":\"SECRET-E\",\"verifyCode\":\"SECRET-F\",\"meetingPassword\":[\"x\"]}")
                                       << true;
    }
    void secretsStayOutOfTheLog()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(answer));
        KvSession::instance().adoptToken(QStringLiteral("SECRET-G"));
        s_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        const KvOutcome outcome = probe();
        qInstallMessageHandler(previous);
        QCOMPARE(outcome.success, success);
        const QString log = s_log.join(QLatin1Char('\n'));
        // visible-name must appear, which proves the answer was logged at all, so the absence
        // checks below mean something.
        QVERIFY(log.contains(QLatin1String("visible-name")));
        for (const char *secret : {"SECRET-A", "SECRET-B", "SECRET-C", "SECRET-D", "SECRET-E", "SECRET-F", "SECRET-G"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
    }

    // A large answer costs the log an excerpt and its size, not its whole text.
    void answerLogIsBounded_data()
    {
        // One JSON and one non-JSON answer, each well over 100000 bytes. The log must name the
        // total size and keep every line near the excerpt length.
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("large JSON answer")
            << QByteArray("{\"resultCode\":200,\"list\":[") + QByteArray("\"entry\",").repeated(20000) + QByteArray("\"end\"]}");
        QTest::newRow("large answer that is no JSON") << QByteArray("<html>") + QByteArray(200000, 'h');
    }
    void answerLogIsBounded()
    {
        QFETCH(QByteArray, answer);
        KvLogRedaction::setExcerptLimit(kTestExcerptLimit);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(answer));
        s_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        probe();
        qInstallMessageHandler(previous);
        KvLogRedaction::setExcerptLimit(0);
        // The suffix the excerpt adds, e.g. "(200006 bytes in all)" for the HTML row, which is 6
        // bytes of tag plus 200000 'h'.
        const QString size = QStringLiteral("(%1 bytes in all)").arg(answer.size());
        QVERIFY(s_log.join(QLatin1Char('\n')).contains(size));
        // 400 characters of slack for the log line's own wording around the excerpt.
        for (const QString &line : qAsConst(s_log))
            QVERIFY2(line.size() < kTestExcerptLimit + 400, qPrintable(line.left(100)));
    }

    // Valid JSON is reparsed, so the output is compact with sorted keys, as QJsonDocument writes
    // it, and secret values of any type become "***". Keys match exactly and by their decoded
    // spelling. Text that does not parse is masked in place, keeping its escapes, spacing and
    // order.
    void redaction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("indented JSON") << "{\n    \"password\": \"abc\\\"d\",\n    \"name\": \"x\"\n}"
                                       << R"({"name":"x","password":"***"})";
        QTest::newRow("number value") << R"({"verifyCode":123456,"a":1})" << R"({"a":1,"verifyCode":"***"})";
        QTest::newRow("similar key kept") << R"({"passwordEntry":[{"password":"p"}]})"
                                          << R"({"passwordEntry":[{"password":"***"}]})";
        QTest::newRow("URL query") << "https://h/x.do?userToken=abc&b=2" << "https://h/x.do?userToken=***&b=2";
        QTest::newRow("nothing secret") << "network error_code=0,reply_error=1\n"
                                        << "network error_code=0,reply_error=1\n";
        // Keys judged as JSON reads them, whatever their spelling in the text.
        QTest::newRow("escaped key") << "{\"\\u0061ccessToken\":\"S\"}" << "{\"accessToken\":\"***\"}";
        QTest::newRow("escaped key, upper-case hex") << "{\"pass\\u0057ord\":\"S\"}" << "{\"passWord\":\"***\"}";
        QTest::newRow("escaped key deep in arrays") << "{\"d\":[[{\"user\\u0054oken\":\"S\"}]]}"
                                                    << "{\"d\":[[{\"userToken\":\"***\"}]]}";
        // A secret key's whole value is replaced, even when it is an object.
        QTest::newRow("object value masked whole") << "{\"password\":{\"plain\":\"S\"}}" << "{\"password\":\"***\"}";
        QTest::newRow("top-level array") << "[{\"verifyCode\":\"S\"},1]" << "[{\"verifyCode\":\"***\"},1]";
        // The two values collapse into one key, since a parsed JSON object keeps only one value
        // per key.
        QTest::newRow("duplicate key") << "{\"password\":\"S1\",\"password\":\"S2\"}" << "{\"password\":\"***\"}";
        QTest::newRow("secret word as a value kept") << "{\"note\":\"password\"}" << "{\"note\":\"password\"}";
        QTest::newRow("broken JSON, escaped key") << "{\"\\u0061ccessToken\":\"S\",\"a\":" << "{\"\\u0061ccessToken\":\"***\",\"a\":";
        // In broken JSON, a number value becomes the quoted "***", and an escaped quote inside a
        // key does not end the key early.
        QTest::newRow("broken JSON, escaped quote in key") << "{\"x\\\"y\":\"v\",\"pass\\u0077ord\" : 7,"
                                                           << "{\"x\\\"y\":\"v\",\"pass\\u0077ord\" : \"***\",";
    }

    // The excerpt of a long text: redacted first, then cut, then its total size.
    void logExcerpt_data()
    {
        // The cut applies to the redacted text, and the suffix gives the original text's size.
        // Both count UTF-8 bytes: 100 copies of U+4F1A are 300 bytes, and 64 bytes hold 21 whole
        // three-byte characters (63 bytes), so the cut falls there.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString pad(200, QLatin1Char('p'));
        QTest::newRow("short text whole") << "{\"a\":1}" << "{\"a\":1}";
        QTest::newRow("long text cut") << QString(300, QLatin1Char('z'))
                                       << QString(kTestExcerptLimit, QLatin1Char('z')) + " ... (300 bytes in all)";
        const QString escaped = "{\"\\u0061ccessToken\":\"SECRET\",\"pad\":\"" + pad + "\"}";
        QTest::newRow("escaped key before the cut")
            << escaped << QString("{\"accessToken\":\"***\",\"pad\":\"" + pad).left(kTestExcerptLimit)
                + QStringLiteral(" ... (%1 bytes in all)").arg(escaped.size());
        QTest::newRow("cut on a character boundary")
            << QString(100, QChar(0x4F1A)) << QString(kTestExcerptLimit / 3, QChar(0x4F1A)) + " ... (300 bytes in all)";
    }
    void logExcerpt()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Lowered only around the call and set back to 0 before the comparison, so a failure
        // cannot leave it lowered.
        KvLogRedaction::setExcerptLimit(kTestExcerptLimit);
        const QString excerpt = KvLogRedaction::excerpt(text);
        KvLogRedaction::setExcerptLimit(0);
        QCOMPARE(excerpt, expected);
    }
    // Checks redact() alone against each redaction_data row; no request is made.
    void redaction()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(KvLogRedaction::redact(text), expected);
    }
};

// A GUI-less application is enough: the cases need only the event loop for the network and the
// server.
QTEST_GUILESS_MAIN(TstKvNetwork)
#include "tst_kvnetwork.moc"
