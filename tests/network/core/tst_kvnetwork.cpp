// The request core against a local HTTPS backend: what goes on the wire and how every kind of
// answer and failure reaches the caller.
#include "KvBackendFixture.h"

#include "KvLogRedaction.h"
#include "state/KvSession.h"
#include "web/KvWebNotices.h"

#include <QTextCodec>

#include <memory>

namespace {
constexpr const char *kPath = "/api/oauth/v01/probe.do";

// Records whether the endpoint parser was reached; success carries the answer text.
class ProbeNetwork final : public KvNetwork
{
public:
    using KvNetwork::KvNetwork;
    int parsed = 0;
    QString errorText;
    void send(RequestType type, const QString &path, const QString &body)
    {
        request(KvSettings::instance().serverAddress, path, type, body);
    }

protected:
    void parseResponse(const QString &response) override
    {
        ++parsed;
        if (resultCodeEquals(answerObject(response), 200))
            emit requstSuccessSig(response);
        else
            emit requstFailedSig(resultMessage(answerObject(response)));
    }
    void handleError(const QString &message) override
    {
        errorText = message;
        emit requstFailedSig(message);
    }
};

class RecordingNotices final : public KvWebNotices
{
public:
    QList<int> codes;
    void sendStatusNotice(int errorCode) override { codes.append(errorCode); }
};

QStringList s_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    s_log.append(text);
}
} // namespace

class TstKvNetwork final : public QObject
{
    Q_OBJECT

    std::unique_ptr<KvBackendFixture> m_backend;

    KvOutcome probe(const QString &path = QLatin1String(kPath), const QString &body = QString(),
                    KvNetwork::RequestType type = KvNetwork::Post)
    {
        ProbeNetwork network;
        return kvAwait(&network, [&] { network.send(type, path, body); });
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<KvBackendFixture>();
        QVERIFY(m_backend->certs.isValid());
        QVERIFY(m_backend->server.isListening());
    }
    void init() { m_backend->reset(); }
    void cleanupTestCase() { KvProcessState::resetForTests(); }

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
        QCOMPARE(seen.header("Authorization"), QByteArray("Basic RkZ1bWq=tYHx7="));
        QCOMPARE(seen.header("Last-Modified"), QByteArray("Sun, 06 Nov 2019 08:49:37 GMT"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
        QVERIFY(!seen.hasHeader("userToken"));
        QVERIFY(!seen.hasHeader("recovery"));
        QVERIFY(!seen.hasHeader("appVersion"));
    }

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
        QCOMPARE(seen.hasHeader("recovery"), !recovery.isEmpty());
        QCOMPARE(seen.header("appVersion"), appVersion);
    }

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
        QTextCodec *previous = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("GB18030"));
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":200})"));
        const QString body = QStringLiteral("{\"subject\": \"周会 \U0001F600\"}");
        const KvOutcome outcome = probe(QLatin1String(kPath), body);
        QTextCodec::setCodecForLocale(previous);
        QVERIFY(outcome.success);
        QCOMPARE(m_backend->server.lastRequest().body, body.toUtf8());
    }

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
        QVERIFY(probe(QLatin1String(kPath), QStringLiteral("{\"a\":1}"), KvNetwork::RequestType(type)).success);
        QCOMPARE(m_backend->server.lastRequest().method, method);
        QCOMPARE(m_backend->server.lastRequest().body, body);
    }

    // The common answer rules: which signal, which text, whether the parser ran, tokenValid after.
    void answerRules_data()
    {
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
        KvSession::instance().markTokenValid(tokenValidBefore);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(answer));
        ProbeNetwork network;
        const KvOutcome outcome = kvAwait(&network, [&] { network.send(KvNetwork::Post, QLatin1String(kPath), {}); });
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
        RecordingNotices notices;
        KvWebNotices::install(&notices);
        KvSession::instance().markWebPageConnected(connected);
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(R"({"resultCode":401})"));
        QCOMPARE(probe().text, QStringLiteral("Token has expired."));
        KvWebNotices::install(nullptr);
        QCOMPARE(notices.codes, connected ? QList<int>{4001} : QList<int>{});
    }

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
        KvTestReply reply = KvTestReply::json(R"({"resultCode":200})", fault == 0 ? 503 : fault == 1 ? 401 : 200);
        reply.dropConnection = fault == 2;
        reply.hang = fault == 4;
        m_backend->server.setReply(QLatin1String(kPath), reply);
        std::unique_ptr<KvTestHttpsServer> stopped;
        if (fault == 3) {
            stopped = std::make_unique<KvTestHttpsServer>(m_backend->certs);
            KvSettings::instance().serverAddress = stopped->baseUrl();
            stopped->stop();
        }
        if (fault == 4)
            KvNetwork::setTransferTimeout(300);
        KvSession::instance().markTokenValid(true);
        ProbeNetwork network;
        const KvOutcome outcome = kvAwait(&network, [&] { network.send(KvNetwork::Post, QLatin1String(kPath), {}); });
        m_backend->server.releaseHangs();
        QCOMPARE(outcome.signalCount, 1);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.text, text);
        QCOMPARE(network.errorText, text);
        QCOMPARE(network.parsed, 0);
        QVERIFY(KvSession::instance().tokenValid()); // only the endpoints that say so clear it
    }

    // A server the client must not trust is refused before any request reaches it.
    void certificatesAreVerified_data()
    {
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
        QCOMPARE(outcome.text, QStringLiteral("network error_code=0,reply_error=6\n"));
        QCOMPARE(server.requestCount(), 0);
    }

    void secretsStayOutOfTheLog()
    {
        const QByteArray answer = R"({"resultCode":200,"accessToken":"SECRET-A","userToken":"SECRET-B",)"
                                  R"("password":"SECRET-C","meetingPassword":"SECRET-D","passWord":"SECRET-E",)"
                                  R"("verifyCode":"SECRET-F","userName":"visible-name"})";
        m_backend->server.setReply(QLatin1String(kPath), KvTestReply::json(answer));
        KvSession::instance().adoptToken(QStringLiteral("SECRET-G"));
        s_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        const KvOutcome outcome = probe();
        qInstallMessageHandler(previous);
        QVERIFY(outcome.success);
        const QString log = s_log.join(QLatin1Char('\n'));
        QVERIFY(log.contains(QLatin1String("visible-name")));
        for (const char *secret : {"SECRET-A", "SECRET-B", "SECRET-C", "SECRET-D", "SECRET-E", "SECRET-F", "SECRET-G"})
            QVERIFY2(!log.contains(QLatin1String(secret)), secret);
    }

    void redaction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("indented JSON") << "{\n    \"password\": \"abc\\\"d\",\n    \"name\": \"x\"\n}"
                                       << "{\n    \"password\": \"***\",\n    \"name\": \"x\"\n}";
        QTest::newRow("number value") << R"({"verifyCode":123456,"a":1})" << R"({"verifyCode":"***","a":1})";
        QTest::newRow("similar key kept") << R"({"passwordEntry":[{"password":"p"}]})"
                                          << R"({"passwordEntry":[{"password":"***"}]})";
        QTest::newRow("URL query") << "https://h/x.do?userToken=abc&b=2" << "https://h/x.do?userToken=***&b=2";
        QTest::newRow("nothing secret") << "network error_code=0,reply_error=1\n"
                                        << "network error_code=0,reply_error=1\n";
    }
    void redaction()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(KvLogRedaction::redact(text), expected);
    }
};

QTEST_GUILESS_MAIN(TstKvNetwork)
#include "tst_kvnetwork.moc"
