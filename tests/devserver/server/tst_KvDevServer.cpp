#include "KvDevClient.h"
#include "KvDevServer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString kLogin = QStringLiteral("/api/oauth/v01/login.do");
const QString kCheck = QStringLiteral("/api/oauth/v01/checkAccessToken.do");
const QString kList = QStringLiteral("/api/oauth/v01/engineMeeting/list.do");
const QString kBook = QStringLiteral("/api/oauth/v01/conferences.do");
const QString kVersion = QStringLiteral("/api/console/v01/isUpdateVersion.do");
const QMap<QByteArray, QByteArray> kFormHeaders{{"Content-Type", "application/x-www-form-urlencoded; charset=UTF-8"}};
}

class tst_KvDevServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void signIn_data();
    void signIn();
    void signInByCode();
    void tokenExpiry();
    void bothResultCodeForms();
    void meetingListOrder();
    void directory();
    void injection_data();
    void injection();
    void malformed_data();
    void malformed();
    void upgradeAnnouncedOnce();
    void storage_data();
    void storage();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<KvDevServer> m_server;
    std::unique_ptr<KvDevClient> m_client;
};

void tst_KvDevServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    KvDevServerOptions options;
    options.dataDir = m_dir.path();
    options.port = 0;
    options.quiet = true;
    m_server = std::make_unique<KvDevServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("server.json"))));
    m_client = std::make_unique<KvDevClient>(m_server->baseUrl(), m_server->caFile());
}

void tst_KvDevServer::init()
{
    QCOMPARE(m_client->admin(QStringLiteral("reset")).httpStatus, 200);
}

void tst_KvDevServer::cleanupTestCase()
{
    m_client.reset();
    m_server.reset();
}

void tst_KvDevServer::signIn_data()
{
    QTest::addColumn<QJsonObject>("form");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    auto form = [](const QString& account, const QString& password) {
        return QJsonObject{{QStringLiteral("account"), account}, {QStringLiteral("password"), KvDevClient::md5(password)}};
    };
    QTest::newRow("demo") << form("demo", "demo1234") << 200 << QString();
    QTest::newRow("by phone") << form("13800000001", "demo1234") << 200 << QString();
    QTest::newRow("wrong password") << form("demo", "demo12345") << 1001 << "incorrect";
    QTest::newRow("unknown account") << form("nobody", "demo1234") << 1001 << "incorrect";
    QTest::newRow("disabled") << form("user17", "kiravo123") << 1001 << "disabled";
    QTest::newRow("plain password") << QJsonObject{{"account", "demo"}, {"password", "demo1234"}} << 400 << "MD5";
    QTest::newRow("upper-case digest")
        << QJsonObject{{"account", "demo"}, {"password", KvDevClient::md5("demo1234").toUpper()}} << 400 << "MD5";
    QTest::newRow("neither") << QJsonObject{{"account", "demo"}} << 400 << "password or a verification code";
    QTest::newRow("account missing") << QJsonObject{{"password", KvDevClient::md5("demo1234")}} << 400 << "account";
}

void tst_KvDevServer::signIn()
{
    QFETCH(QJsonObject, form);
    QFETCH(int, code);
    QFETCH(QString, message);
    const auto r = m_client->post(kLogin, KvDevClient::encryptForm(form, m_client->publicKey()), kFormHeaders);
    QCOMPARE(r.httpStatus, 200);
    QCOMPARE(r.code(), code);
    QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    if (code != 200) {
        QVERIFY(!r.json.contains(QStringLiteral("accessToken")));
        return;
    }
    // The answer is the user record itself, with its meeting account and company.
    const QString token = r.json.value(QStringLiteral("accessToken")).toString();
    QCOMPARE(token.size(), 32);
    QCOMPARE(r.json.value(QStringLiteral("id")).toString(), QStringLiteral("10001"));
    QCOMPARE(r.json.value(QStringLiteral("userName")).toString(), QStringLiteral("Demo User"));
    const QJsonObject account = r.json.value(QStringLiteral("meetingAccountVo")).toObject();
    QVERIFY(!account.value(QStringLiteral("sip")).toString().isEmpty());
    QVERIFY(!account.value(QStringLiteral("password")).toString().isEmpty());
    QCOMPARE(r.json.value(QStringLiteral("portalUserCompanyVo")).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Kiravo Demo Co."));
    QVERIFY(r.json.value(QStringLiteral("icon")).toString().startsWith(m_server->downloadUrl() + QStringLiteral("/avatars/")));
    QCOMPARE(m_client->postJson(kCheck, {}, token).code(), 200);
}

void tst_KvDevServer::signInByCode()
{
    // A code sent to the demo user's e-mail signs in once; a second use and a wrong code are refused.
    const auto sent = m_client->postJson(QStringLiteral("/api/third/v01/sendMail.do"),
                                         {{"listSendee", QJsonArray{"demo@kiravo.test"}}, {"title", "VERIFICATION CODE"}});
    QCOMPARE(sent.code(), 200);
    const QJsonArray codes = m_client->get(QStringLiteral("/admin/codes")).json.value(QStringLiteral("codes")).toArray();
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes.at(0)[QStringLiteral("address")].toString(), QStringLiteral("demo@kiravo.test"));
    const QString code = codes.at(0)[QStringLiteral("code")].toString();
    QCOMPARE(code.size(), 6);
    const QString wrong = code == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");

    auto login = [&](const QString& c) {
        return m_client->post(kLogin, KvDevClient::encryptForm({{"account", "demo"}, {"verifyCode", c}}, m_client->publicKey()),
                              kFormHeaders);
    };
    QCOMPARE(login(wrong).code(), 1001);
    const auto first = login(code);
    QCOMPARE(first.code(), 200);
    QVERIFY(!first.json.value(QStringLiteral("accessToken")).toString().isEmpty());
    QCOMPARE(login(code).code(), 1001);
}

void tst_KvDevServer::tokenExpiry()
{
    const QString token = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QVERIFY(!token.isEmpty());
    const QString other = m_client->signIn(QStringLiteral("user02"), QStringLiteral("kiravo123"));
    QCOMPARE(m_client->postJson(kCheck, {}, token).code(), 200);

    // Expired: every call answers 401 inside an HTTP 200 answer; other users keep theirs.
    QCOMPARE(m_client->admin(QStringLiteral("expire-token"), {{"account", "demo"}}).json.value("expired").toInt(), 1);
    for (const QString& path : {kCheck, kList, QStringLiteral("/api/oauth/v01/userserviceplan.do")}) {
        const auto r = m_client->postJson(path, {}, token);
        QCOMPARE(r.httpStatus, 200);
        QCOMPARE(r.code(), 401);
    }
    QCOMPARE(m_client->postJson(kCheck, {}, other).code(), 200);

    // A lifetime of zero gives tokens that are expired at once.
    QCOMPARE(m_client->admin(QStringLiteral("token-lifetime"), {{"seconds", 0}}).httpStatus, 200);
    QCOMPARE(m_client->postJson(kCheck, {}, m_client->signIn("demo", "demo1234")).code(), 401);

    // Signing out ends the token; a missing token is 401 too.
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/logout.do"), {}, other).code(), 200);
    QCOMPARE(m_client->postJson(kCheck, {}, other).code(), 401);
    QCOMPARE(m_client->postJson(kCheck, {}).code(), 401);
}

void tst_KvDevServer::bothResultCodeForms()
{
    const QString token = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const auto number = m_client->postJson(QStringLiteral("/api/oauth/v01/userserviceplan.do"), {}, token);
    QCOMPARE(number.code(), 200);
    QVERIFY(!number.codeIsText());
    QCOMPARE(number.json.value(QStringLiteral("id")).toString(), QStringLiteral("plan-enterprise-100"));
    // Epoch dates as millisecond texts, read by their first ten digits.
    QCOMPARE(number.json.value(QStringLiteral("timeExpires")).toString().size(), 13);
    const auto text = m_client->postJson(kCheck, {}, token);
    QCOMPARE(text.code(), 200);
    QVERIFY(text.codeIsText());
}

void tst_KvDevServer::meetingListOrder()
{
    const QString demo = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(1);
    // Booked out of order, between the seeded meetings.
    for (int hours : {30, 1, 12}) {
        const auto r = m_client->postJson(kBook, {{"startTime", base.addSecs(hours * 3600).toString("yyyy-MM-dd hh:mm")},
                                                  {"subject", QStringLiteral("Booked +%1h").arg(hours)},
                                                  {"mediaTypes", "Voice,Data"},
                                                  {"confConfigInfo", QJsonObject{{"isSendNotify", false}, {"isSendSms", false}}},
                                                  {"attendees", QJsonArray{QJsonObject{{"kiravoUserId", "10004"}}}}}, demo);
        QCOMPARE(r.code(), 200);
        QVERIFY(r.body.contains("useruuid"));
    }
    const QJsonObject query{{"pageIndex", 1}, {"pageSize", 1000}, {"queryConfMode", "ALL"}, {"sortType", "ASC_StartTIME"}};
    const auto r = m_client->postJson(kList, query, demo);
    QCOMPARE(r.code(), 200);
    const QJsonObject data = r.json.value(QStringLiteral("data")).toObject();
    const QJsonArray list = data.value(QStringLiteral("data")).toArray();
    QCOMPARE(data.value(QStringLiteral("totalCount")).toInt(), 6);
    QCOMPARE(list.size(), 6);
    QDateTime previous;
    for (const QJsonValue& v : list) {
        const QDateTime start = QDateTime::fromString(v[QStringLiteral("startTime")].toString(), Qt::ISODate);
        QVERIFY(start.isValid());
        QVERIFY2(!previous.isValid() || previous <= start, qPrintable(v[QStringLiteral("subject")].toString()));
        previous = start;
        // The chair sees both passwords, a guest only the guest password.
        const QJsonArray passwords = v[QStringLiteral("passwordEntry")].toArray();
        QCOMPARE(passwords.size(), v[QStringLiteral("ischair")].toBool() ? 2 : 1);
    }

    // The attendee sees the booking too; finishing it takes it off both lists.
    const QString guest = m_client->signIn(QStringLiteral("user04"), QStringLiteral("kiravo123"));
    const QJsonArray guestList = m_client->postJson(kList, query, guest).json["data"].toObject()["data"].toArray();
    QCOMPARE(guestList.size(), 4);
    const QString first = list.at(0)[QStringLiteral("conferenceID")].toString();
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/conferencefinish.do"), {{"conferenceid", first}}, demo).code(), 200);
    QCOMPARE(m_client->postJson(kList, query, demo).json["data"].toObject()["totalCount"].toInt(), 5);
}

void tst_KvDevServer::directory()
{
    const QString demo = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const QJsonObject query{{"dataType", "1"}, {"pageNo", 1}, {"pageSize", 1000}};
    const QJsonArray deps = m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do"), query, demo)
                                .json.value(QStringLiteral("list")).toArray();
    QCOMPARE(deps.size(), 6);
    QMap<QString, int> memberships;
    int disabled = 0;
    for (const QJsonValue& d : deps) {
        QVERIFY(!d[QStringLiteral("departmentName")].toString().isEmpty());
        for (const QJsonValue& u : d[QStringLiteral("childList")].toArray()) {
            ++memberships[u[QStringLiteral("id")].toString()];
            disabled += u[QStringLiteral("status")].toInt() != 0;
            // Other people's meeting passwords stay on the server.
            QVERIFY(u[QStringLiteral("meetingAccountVo")][QStringLiteral("password")].toString().isEmpty());
        }
    }
    QCOMPARE(memberships.size(), 60);
    QVERIFY(std::count(memberships.cbegin(), memberships.cend(), 2) > 0);
    QCOMPARE(disabled, 3);
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingGroupUser.do"), query, demo)
                 .json.value(QStringLiteral("list")).toArray().size(), 3);
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/listRelation.do"), query, demo)
                 .json.value(QStringLiteral("list")).toArray().size(), 10);

    // A personal account has no department directory; its meeting accounts are its own.
    const QString solo = m_client->signIn(QStringLiteral("solo"), QStringLiteral("solo1234"));
    const auto personal = m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do"), query, solo);
    QCOMPARE(personal.code(), 200);
    QVERIFY(personal.json.value(QStringLiteral("list")).toArray().isEmpty());
    const QJsonArray own = m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingAccountByUserId.do"),
                                              {{"needself", 1}}, solo).json.value(QStringLiteral("list")).toArray();
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.at(0)[QStringLiteral("userId")].toString(), QStringLiteral("20001"));
}

void tst_KvDevServer::injection_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<int>("network");   // QNetworkReply::NetworkError of the first answer
    QTest::addColumn<int>("http");
    QTest::addColumn<QByteArray>("expected");  // part of the first answer's body

    QTest::newRow("http status") << QJsonObject{{"httpStatus", 503}} << int(QNetworkReply::ServiceUnavailableError) << 503
                                 << QByteArray("503");
    QTest::newRow("code as text") << QJsonObject{{"resultCode", "500"}, {"resultMessage", "Database down"}}
                                  << int(QNetworkReply::NoError) << 200 << QByteArray(R"("resultCode":"500")");
    QTest::newRow("code 401") << QJsonObject{{"resultCode", 401}} << int(QNetworkReply::NoError) << 200
                              << QByteArray(R"("resultCode":401)");
    QTest::newRow("raw body") << QJsonObject{{"body", "not json at all"}} << int(QNetworkReply::NoError) << 200
                              << QByteArray("not json at all");
    QTest::newRow("dropped") << QJsonObject{{"drop", true}} << int(QNetworkReply::RemoteHostClosedError) << 200
                             << QByteArray();
    QTest::newRow("delay only") << QJsonObject{{"delayMs", 20}} << int(QNetworkReply::NoError) << 200
                                << QByteArray("keyword");
    QTest::newRow("twice") << QJsonObject{{"resultCode", 1234}, {"times", 2}} << int(QNetworkReply::NoError) << 200
                           << QByteArray("1234");
}

void tst_KvDevServer::injection()
{
    QFETCH(QJsonObject, fault);
    QFETCH(int, network);
    QFETCH(int, http);
    QFETCH(QByteArray, expected);
    const QString path = QStringLiteral("/api/oauth/v01/getRSAPublicKey.do");
    fault.insert(QStringLiteral("path"), path);
    QCOMPARE(m_client->admin(QStringLiteral("inject"), fault).httpStatus, 200);

    const auto first = m_client->post(path, "{}");
    QCOMPARE(int(first.error), network);
    if (network != int(QNetworkReply::RemoteHostClosedError))
        QCOMPARE(first.httpStatus, http);
    QVERIFY2(first.body.contains(expected), first.body.constData());
    if (fault.value(QStringLiteral("times")).toInt() == 2)
        QVERIFY(m_client->post(path, "{}").body.contains(expected));
    // Then the real answer again, and other paths were never touched.
    QVERIFY(m_client->post(path, "{}").json.contains(QStringLiteral("keyword")));
}

void tst_KvDevServer::malformed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withToken");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString save = QStringLiteral("/api/oauth/v01/conferencesave.do");
    const QString relation = QStringLiteral("/api/oauth/v01/listRelation.do");
    QTest::newRow("bad json") << save << QByteArray("{\"conferenceid\": ") << true << 400 << "not valid JSON";
    QTest::newRow("array body") << save << QByteArray("[1,2]") << true << 400 << "JSON object";
    QTest::newRow("wrong type") << save << QByteArray(R"({"conferenceid": 42})") << true << 400 << "must be a text";
    QTest::newRow("missing member") << save << QByteArray("{}") << true << 400 << "\"conferenceid\" is missing";
    QTest::newRow("page as text") << relation << QByteArray(R"({"pageNo": "1"})") << true << 400 << "whole number";
    QTest::newRow("list of numbers") << QStringLiteral("/api/oauth/v01/hparticipants.do")
                                     << QByteArray(R"({"conferenceid": "900000001", "participants": [1]})") << true << 400
                                     << "array of texts";
    QTest::newRow("no token") << relation << QByteArray("{}") << false << 401 << "missing";
    QTest::newRow("huge body") << relation << QByteArray(2 * 1024 * 1024, ' ') << true << 413 << "too large";
    QTest::newRow("form not encrypted") << kLogin << QByteArray("{}") << false << 400 << "not encrypted";
    QTest::newRow("form not decryptable") << kLogin << QByteArray("QUJDRA%3D%3D") << false << 400 << "decrypted";
    QTest::newRow("no app version") << kVersion << QByteArray("{}") << false << 400 << "appVersion";
}

void tst_KvDevServer::malformed()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, withToken);
    QFETCH(int, code);
    QFETCH(QString, message);
    QMap<QByteArray, QByteArray> headers;
    if (withToken)
        headers.insert("userToken", m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234")).toLatin1());
    const auto r = m_client->post(path, body, headers);
    QCOMPARE(r.httpStatus, 200);
    QCOMPARE(r.code(), code);
    QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    // The server is still there.
    QCOMPARE(m_client->post(QStringLiteral("/api/oauth/v01/getRSAPublicKey.do"), "{}").code(), 200);
}

void tst_KvDevServer::upgradeAnnouncedOnce()
{
    const QMap<QByteArray, QByteArray> version{{"appVersion", "1.0.1"}};
    QCOMPARE(m_client->admin(QStringLiteral("upgrade"), {{"mode", "required"}}).httpStatus, 400);  // no package yet

    const QByteArray zip = "PK\x05\x06" + QByteArray(18, '\0');
    QFile package(m_server->storageDir() + QStringLiteral("/packages/KIRAVO 1.0.2.zip"));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.write(zip);
    package.close();

    for (const QString& mode : {QStringLiteral("optional"), QStringLiteral("required")}) {
        QCOMPARE(m_client->admin(QStringLiteral("upgrade"), {{"mode", mode}}).httpStatus, 200);
        const auto offer = m_client->post(kVersion, "{}", version);
        QCOMPARE(offer.code(), 200);
        QCOMPARE(offer.json.value(QStringLiteral("status")).toInt(-1), mode == QStringLiteral("required") ? 1 : 0);
        const QString url = offer.json.value(QStringLiteral("url")).toString();
        QCOMPARE(url, m_server->downloadUrl() + QStringLiteral("/packages/KIRAVO%201.0.2.zip"));
        QCOMPARE(m_client->get(url).body, zip);
        // Once only: the restarted client is not offered the same package again.
        const auto after = m_client->post(kVersion, "{}", version);
        QCOMPARE(after.json.value(QStringLiteral("status")).toInt(-1), 2);
        QVERIFY(after.json.value(QStringLiteral("url")).toString().isEmpty());
    }
}

void tst_KvDevServer::storage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("http");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("avatar") << "/storage/avatars/10002.png" << 200 << QByteArray("\x89PNG");
    QTest::newRow("logo") << "/storage/logos/kiravo-demo.png" << 200 << QByteArray("\x89PNG");
    QTest::newRow("help page") << "/help-center-win.html" << 200 << QByteArray("<!DOCTYPE html>");
    QTest::newRow("escape") << "/storage/%2e%2e/devserver.db" << 404 << QByteArray("{");
    QTest::newRow("missing") << "/storage/avatars/none.png" << 404 << QByteArray("{");
    QTest::newRow("unknown path") << "/api/oauth/v01/nothing.do" << 404 << QByteArray("{");
}

void tst_KvDevServer::storage()
{
    QFETCH(QString, path);
    QFETCH(int, http);
    QFETCH(QByteArray, start);
    const auto r = m_client->get(path);
    QCOMPARE(r.httpStatus, http);
    QVERIFY2(r.body.startsWith(start), r.body.left(80).constData());
}

QTEST_GUILESS_MAIN(tst_KvDevServer)
#include "tst_KvDevServer.moc"
