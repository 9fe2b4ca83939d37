/*
 * Starts a KvDevServer on a free port in a temporary directory and checks its API over HTTPS
 * through KvDevClient, using the admin secret read from the server's info file. initTestCase()
 * runs first: it starts the server and sets m_secret, which data functions such as
 * adminSecret_data and storage_data read. init() resets the server through the admin API before
 * each test function. Tests then seed or inspect state through other admin operations such as
 * codes, inject, expire-token and upgrade. Most API answers are HTTP 200 with the outcome in
 * resultCode, while the admin paths answer with the HTTP status itself. signInAs(),
 * signInByCode(), meetings() and meeting() wrap the sign-in and meeting-list steps the tests
 * share.
 */
#include "KvDevClient.h"
#include "KvDevServer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {
// Paths of the backend's API. The sign-in, token check and meeting list paths are reused by most
// tests.
const QString kLogin = QStringLiteral("/api/oauth/v01/login.do");
const QString kCheck = QStringLiteral("/api/oauth/v01/checkAccessToken.do");
const QString kList = QStringLiteral("/api/oauth/v01/engineMeeting/list.do");
const QString kBook = QStringLiteral("/api/oauth/v01/conferences.do");
const QString kVersion = QStringLiteral("/api/console/v01/isUpdateVersion.do");
const QString kPlan = QStringLiteral("/api/oauth/v01/userserviceplan.do");
const QString kSendMail = QStringLiteral("/api/third/v01/sendMail.do");
const QString kSendMessage = QStringLiteral("/api/third/v01/sendMessage.do");
const QString kEngineLogin = QStringLiteral("/api/oauth/v01/engineMeetingLogin.do");
const QString kSave = QStringLiteral("/api/oauth/v01/conferencesave.do");
const QString kFinish = QStringLiteral("/api/oauth/v01/conferencefinish.do");
const QString kRealTime = QStringLiteral("/api/oauth/v01/realTimeInfo.do");
const QString kSize = QStringLiteral("/api/oauth/v01/refreshConferenceSize.do");
const QString kAddPeople = QStringLiteral("/api/oauth/v01/hparticipants.do");
const QString kTip = QStringLiteral("/api/oauth/v01/sendMeetingTip.do");
const QString kDepartments = QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do");
const QString kRelations = QStringLiteral("/api/oauth/v01/listRelation.do");
const QString kAccounts = QStringLiteral("/api/oauth/v01/listMeetingAccountByUserId.do");
// A seeded meeting of the demo company: chaired by demo, attendees 10001, 10002, 10003 and 10005.
const QString kDemoMeeting = QStringLiteral("900000001");
const QString kDemoGuestPassword = QStringLiteral("000001");
const QString kDemoChairPassword = QStringLiteral("c0001");
// The seeded meeting's attendee count, from which joinByPassword_data derives its expected sizes.
const int kDemoMeetingAttendees = 4;
// Codes have six digits from 100000 up, so this one never matches.
const QString kNeverACode = QStringLiteral("000000");
// Sign-in sends an encrypted form, not JSON, and this header takes the place of the JSON type that
// post() sets.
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
    void codeGuessing_data();
    void codeGuessing();
    void foreignToken_data();
    void foreignToken();
    void joinByPassword_data();
    void joinByPassword();
    void adminSecret_data();
    void adminSecret();
    void paging_data();
    void paging();

private:
    QString signInAs(const QString& account);
    KvDevClient::Reply signInByCode(const QString& account, const QString& code);
    QJsonArray meetings(const QString& token);
    QJsonObject meeting(const QString& token, const QString& id);

    // Copied out of initTestCase so adminSecret_data can derive wrong variants of it.
    QString m_secret;
    QTemporaryDir m_dir;
    std::unique_ptr<KvDevServer> m_server;
    std::unique_ptr<KvDevClient> m_client;
};

void tst_KvDevServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    KvDevServerOptions options;
    options.dataDir = m_dir.path();
    // Zero lets the system choose a free port; the tests then reach the server only through
    // baseUrl().
    options.port = 0;
    options.quiet = true;
    m_server = std::make_unique<KvDevServer>(options);
    QString error;
    QVERIFY2(m_server->start(&error), qPrintable(error));
    // The info file carries the admin secret, so only its owner may read it.
    const QString infoFile = m_dir.filePath(QStringLiteral("server.json"));
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(infoFile).constData(), &info), 0);
    // Only the permission bits are compared: read and write for the owner, nothing for anyone
    // else.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));
    const QString secret = KvDevClient::readInfo(infoFile).value(QStringLiteral("adminToken")).toString();
    // The admin secret must have 64 characters; adminSecret_data builds its near misses from it.
    QCOMPARE(secret.size(), 64);
    m_secret = secret;
    m_client = std::make_unique<KvDevClient>(m_server->baseUrl(), m_server->caFile(), secret);
}

void tst_KvDevServer::init()
{
    // Runs before every test function. Tests that come after tokenExpiry rely on it, since that
    // test leaves the token lifetime at zero.
    QCOMPARE(m_client->admin(QStringLiteral("reset")).httpStatus, 200);
}

void tst_KvDevServer::cleanupTestCase()
{
    m_client.reset();
    // The client, and with it any pending reply, goes before the server it talks to.
    m_server.reset();
}

void tst_KvDevServer::signIn_data()
{
    QTest::addColumn<QJsonObject>("form");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    // Builds a form as the client does, with the password given as its MD5 digest.
    auto form = [](const QString& account, const QString& password) {
        return QJsonObject{{QStringLiteral("account"), account}, {QStringLiteral("password"), KvDevClient::md5(password)}};
    };
    QTest::newRow("demo") << form("demo", "demo1234") << 200 << QString();
    QTest::newRow("by phone") << form("13800000001", "demo1234") << 200 << QString();
    // An unknown account and a wrong password give the same message, so the answer does not tell
    // which of the two was wrong.
    QTest::newRow("wrong password") << form("demo", "demo12345") << 1001 << "incorrect";
    QTest::newRow("unknown account") << form("nobody", "demo1234") << 1001 << "incorrect";
    QTest::newRow("disabled") << form("user17", "kiravo123") << 1001 << "disabled";
    QTest::newRow("plain password") << QJsonObject{{"account", "demo"}, {"password", "demo1234"}} << 400 << "MD5";
    // The digest must be lower-case hexadecimal, as KvDevClient::md5 gives it.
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
    // Each row fetches a fresh public key and posts the encrypted form with form headers, as the
    // client does.
    const auto r = m_client->post(kLogin, KvDevClient::encryptForm(form, m_client->publicKey()), kFormHeaders);
    // Refusals come inside an HTTP 200 answer; only resultCode and the message tell them apart.
    QCOMPARE(r.httpStatus, 200);
    QCOMPARE(r.code(), code);
    QVERIFY2(r.message().contains(message), qPrintable(r.message()));
    if (code != 200) {
        QVERIFY(!r.json.contains(QStringLiteral("accessToken")));
        return;
    }
    // The answer is the user record itself, with its meeting account and company.
    const QString token = r.json.value(QStringLiteral("accessToken")).toString();
    // A token of 32 characters, tried against the token check at the end.
    QCOMPARE(token.size(), 32);
    QCOMPARE(r.json.value(QStringLiteral("id")).toString(), QStringLiteral("10001"));
    QCOMPARE(r.json.value(QStringLiteral("userName")).toString(), QStringLiteral("Demo User"));
    const QJsonObject account = r.json.value(QStringLiteral("meetingAccountVo")).toObject();
    QVERIFY(!account.value(QStringLiteral("sip")).toString().isEmpty());
    QVERIFY(!account.value(QStringLiteral("password")).toString().isEmpty());
    QCOMPARE(r.json.value(QStringLiteral("portalUserCompanyVo")).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Kiravo Demo Co."));
    // Avatar links point under the server's download URL, so they can be fetched with a plain
    // get().
    QVERIFY(r.json.value(QStringLiteral("icon")).toString().startsWith(m_server->downloadUrl() + QStringLiteral("/avatars/")));
    QCOMPARE(m_client->postJson(kCheck, {}, token).code(), 200);
}

void tst_KvDevServer::signInByCode()
{
    // A code sent to the demo user's e-mail signs in once; a second use and a wrong code are refused.
    const auto sent = m_client->postJson(QStringLiteral("/api/third/v01/sendMail.do"),
                                         {{"listSendee", QJsonArray{"demo@kiravo.test"}}, {"title", "VERIFICATION CODE"}});
    QCOMPARE(sent.code(), 200);
    // The admin API hands out the codes sent so far; after the reset only this one is there.
    const QJsonArray codes = m_client->adminGet(QStringLiteral("codes")).json.value(QStringLiteral("codes")).toArray();
    QCOMPARE(codes.size(), 1);
    QCOMPARE(codes.at(0)[QStringLiteral("address")].toString(), QStringLiteral("demo@kiravo.test"));
    const QString code = codes.at(0)[QStringLiteral("code")].toString();
    QCOMPARE(code.size(), 6);
    // A wrong code that surely differs from the real one: when the real code is "111111", "222222"
    // is taken instead.
    const QString wrong = code == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");

    auto login = [&](const QString& c) { return signInByCode(QStringLiteral("demo"), c); };
    // One wrong try comes first and must not use up the real code, which still works on the next
    // call.
    QCOMPARE(login(wrong).code(), 1001);
    const auto first = login(code);
    QCOMPARE(first.code(), 200);
    QVERIFY(!first.json.value(QStringLiteral("accessToken")).toString().isEmpty());
    // A code signs in only once.
    QCOMPARE(login(code).code(), 1001);
}

void tst_KvDevServer::tokenExpiry()
{
    const QString token = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    QVERIFY(!token.isEmpty());
    // A second user's token, to show that expiring demo's token leaves it alone.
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
    // The token of a fresh sign-in already fails its very first check.
    QCOMPARE(m_client->postJson(kCheck, {}, m_client->signIn("demo", "demo1234")).code(), 401);

    // Signing out ends the token; a missing token is 401 too.
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/logout.do"), {}, other).code(), 200);
    QCOMPARE(m_client->postJson(kCheck, {}, other).code(), 401);
    // A call with no userToken header at all is answered 401, like one with an ended token.
    QCOMPARE(m_client->postJson(kCheck, {}).code(), 401);
}

void tst_KvDevServer::bothResultCodeForms()
{
    const QString token = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const auto number = m_client->postJson(QStringLiteral("/api/oauth/v01/userserviceplan.do"), {}, token);
    QCOMPARE(number.code(), 200);
    // The service plan answers with a numeric resultCode and the token check with a text one;
    // Reply::code() reads both as 200.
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
    // Tomorrow in UTC, so every booking lies ahead and is listed.
    const QDateTime base = QDateTime::currentDateTimeUtc().addDays(1);
    // Booked out of order, between the seeded meetings.
    for (int hours : {30, 1, 12}) {
        const auto r = m_client->postJson(kBook, {{"startTime", base.addSecs(hours * 3600).toString("yyyy-MM-dd hh:mm")},
                                                  {"subject", QStringLiteral("Booked +%1h").arg(hours)},
                                                  {"mediaTypes", "Voice,Data"},
                                                  {"confConfigInfo", QJsonObject{{"isSendNotify", false}, {"isSendSms", false}}},
                                                  {"attendees", QJsonArray{QJsonObject{{"kiravoUserId", "10004"}}}}}, demo);
        // Each booking invites user 10004, so user04 sees it too. The answer must name a useruuid.
        QCOMPARE(r.code(), 200);
        QVERIFY(r.body.contains("useruuid"));
    }
    const QJsonObject query{{"pageIndex", 1}, {"pageSize", 1000}, {"queryConfMode", "ALL"}, {"sortType", "ASC_StartTIME"}};
    const auto r = m_client->postJson(kList, query, demo);
    QCOMPARE(r.code(), 200);
    const QJsonObject data = r.json.value(QStringLiteral("data")).toObject();
    const QJsonArray list = data.value(QStringLiteral("data")).toArray();
    // demo has three seeded meetings ahead plus these three bookings: 3 + 3 = 6.
    QCOMPARE(data.value(QStringLiteral("totalCount")).toInt(), 6);
    QCOMPARE(list.size(), 6);
    QDateTime previous;
    for (const QJsonValue& v : list) {
        const QDateTime start = QDateTime::fromString(v[QStringLiteral("startTime")].toString(), Qt::ISODate);
        QVERIFY(start.isValid());
        // Start times must ascend, though equal ones are allowed. A failure names the meeting out
        // of order.
        QVERIFY2(!previous.isValid() || previous <= start, qPrintable(v[QStringLiteral("subject")].toString()));
        previous = start;
        // The chair sees both passwords, a guest only the guest password.
        const QJsonArray passwords = v[QStringLiteral("passwordEntry")].toArray();
        QCOMPARE(passwords.size(), v[QStringLiteral("ischair")].toBool() ? 2 : 1);
    }

    // The attendee sees the booking too; the chair's finishing it takes it off both lists.
    const QString guest = m_client->signIn(QStringLiteral("user04"), QStringLiteral("kiravo123"));
    const QJsonArray guestList = m_client->postJson(kList, query, guest).json["data"].toObject()["data"].toArray();
    // user04 sees the three bookings and one more meeting.
    QCOMPARE(guestList.size(), 4);
    QString first;
    // The earliest meeting demo chairs, taken from the sorted list.
    for (const QJsonValue& v : list) {
        if (first.isEmpty() && v[QStringLiteral("ischair")].toBool())
            first = v[QStringLiteral("conferenceID")].toString();
    }
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/conferencefinish.do"), {{"conferenceid", first}}, demo).code(), 200);
    // Finishing one meeting of six leaves five.
    QCOMPARE(m_client->postJson(kList, query, demo).json["data"].toObject()["totalCount"].toInt(), 5);
}

void tst_KvDevServer::directory()
{
    const QString demo = m_client->signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
    const QJsonObject query{{"dataType", "1"}, {"pageNo", 1}, {"pageSize", 1000}};
    const QJsonArray deps = m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do"), query, demo)
                                .json.value(QStringLiteral("list")).toArray();
    // demo's company has six departments.
    QCOMPARE(deps.size(), 6);
    QMap<QString, int> memberships;
    int disabled = 0;
    for (const QJsonValue& d : deps) {
        QVERIFY(!d[QStringLiteral("departmentName")].toString().isEmpty());
        for (const QJsonValue& u : d[QStringLiteral("childList")].toArray()) {
            // Counts how many departments list each user id.
            ++memberships[u[QStringLiteral("id")].toString()];
            disabled += u[QStringLiteral("status")].toInt() != 0;
            // Other people's meeting passwords stay on the server.
            QVERIFY(u[QStringLiteral("meetingAccountVo")][QStringLiteral("password")].toString().isEmpty());
        }
    }
    // Sixty distinct users, at least one of them listed in two departments. Disabled users are
    // counted once per listing, three in all.
    QCOMPARE(memberships.size(), 60);
    QVERIFY(std::count(memberships.cbegin(), memberships.cend(), 2) > 0);
    QCOMPARE(disabled, 3);
    // demo has three groups and ten contacts.
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingGroupUser.do"), query, demo)
                 .json.value(QStringLiteral("list")).toArray().size(), 3);
    QCOMPARE(m_client->postJson(QStringLiteral("/api/oauth/v01/listRelation.do"), query, demo)
                 .json.value(QStringLiteral("list")).toArray().size(), 10);

    // A personal account has no department directory; its meeting accounts are its own.
    const QString solo = m_client->signIn(QStringLiteral("solo"), QStringLiteral("solo1234"));
    const auto personal = m_client->postJson(QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do"), query, solo);
    QCOMPARE(personal.code(), 200);
    QVERIFY(personal.json.value(QStringLiteral("list")).toArray().isEmpty());
    // needself asks for the user's own account too. A personal account has exactly one, its own,
    // with user id 20001.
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

    // Each row injects one fault into the public-key path. The expected text is part of the first
    // answer only.
    QTest::newRow("http status") << QJsonObject{{"httpStatus", 503}} << int(QNetworkReply::ServiceUnavailableError) << 503
                                 << QByteArray("503");
    QTest::newRow("code as text") << QJsonObject{{"resultCode", "500"}, {"resultMessage", "Database down"}}
                                  << int(QNetworkReply::NoError) << 200 << QByteArray(R"("resultCode":"500")");
    QTest::newRow("code 401") << QJsonObject{{"resultCode", 401}} << int(QNetworkReply::NoError) << 200
                              << QByteArray(R"("resultCode":401)");
    QTest::newRow("raw body") << QJsonObject{{"body", "not json at all"}} << int(QNetworkReply::NoError) << 200
                              << QByteArray("not json at all");
    // A dropped connection ends with no HTTP answer, so its status is not compared.
    QTest::newRow("dropped") << QJsonObject{{"drop", true}} << int(QNetworkReply::RemoteHostClosedError) << 200
                             << QByteArray();
    // A delay alone still gives the normal answer, which carries keyword.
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
    // The fault is bound to this one path.
    fault.insert(QStringLiteral("path"), path);
    QCOMPARE(m_client->admin(QStringLiteral("inject"), fault).httpStatus, 200);

    const auto first = m_client->post(path, "{}");
    QCOMPARE(int(first.error), network);
    if (network != int(QNetworkReply::RemoteHostClosedError))
        QCOMPARE(first.httpStatus, http);
    QVERIFY2(first.body.contains(expected), first.body.constData());
    // A fault with times 2 serves a second faulty answer. Without times a fault is used once,
    // since the last call already gets the real answer.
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
    // A body of 2 MiB is refused with 413 inside the envelope, and the server still serves the
    // next request.
    QTest::newRow("huge body") << relation << QByteArray(2 * 1024 * 1024, ' ') << true << 413 << "too large";
    QTest::newRow("form not encrypted") << kLogin << QByteArray("{}") << false << 400 << "not encrypted";
    // A login body that is encoded but does not decrypt.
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
    // Announcing needs a package in the storage's packages directory, and there is none yet.
    QCOMPARE(m_client->admin(QStringLiteral("upgrade"), {{"mode", "required"}}).httpStatus, 400);  // no package yet

    // 22 bytes written as the package and later compared byte for byte with what the download
    // returns.
    const QByteArray zip = "PK\x05\x06" + QByteArray(18, '\0');
    // The space in the file name appears in the announced URL as %20.
    QFile package(m_server->storageDir() + QStringLiteral("/packages/KIRAVO 1.0.2.zip"));
    QVERIFY(package.open(QIODevice::WriteOnly));
    package.write(zip);
    package.close();

    // A signature beside the package, newer than it, is neither announced nor announceable.
    QFile signature(package.fileName() + QStringLiteral(".sig"));
    QVERIFY(signature.open(QIODevice::WriteOnly));
    signature.write("signature");
    signature.close();
    QCOMPARE(m_client->admin(QStringLiteral("upgrade"), {{"mode", "optional"}, {"package", "KIRAVO 1.0.2.zip.sig"}}).httpStatus,
             400);

    // Each pass announces anew, so the same package is offered once per announcement: status 0 for
    // optional, 1 for required, then 2 with no URL.
    for (const QString& mode : {QStringLiteral("optional"), QStringLiteral("required")}) {
        QCOMPARE(m_client->admin(QStringLiteral("upgrade"), {{"mode", mode}}).httpStatus, 200);
        const auto offer = m_client->post(kVersion, "{}", version);
        QCOMPARE(offer.code(), 200);
        QCOMPARE(offer.json.value(QStringLiteral("status")).toInt(-1), mode == QStringLiteral("required") ? 1 : 0);
        const QString url = offer.json.value(QStringLiteral("url")).toString();
        QCOMPARE(url, m_server->downloadUrl() + QStringLiteral("/packages/KIRAVO%201.0.2.zip"));
        // The announced link is a full https URL, which request() uses unchanged.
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
    QTest::addColumn<QByteArray>("placed");  // written to the storage under the path's key first
    QTest::newRow("avatar") << "/storage/avatars/10002.png" << 200 << QByteArray("\x89PNG") << QByteArray();
    QTest::newRow("logo") << "/storage/logos/kiravo-demo.png" << 200 << QByteArray("\x89PNG") << QByteArray();
    QTest::newRow("help page") << "/help-center-win.html" << 200 << QByteArray("<!DOCTYPE html>") << QByteArray();
    // %2e%2e is a percent-encoded "..", which must not lead out of the storage directory.
    QTest::newRow("escape") << "/storage/%2e%2e/devserver.db" << 404 << QByteArray("{") << QByteArray();
    QTest::newRow("missing") << "/storage/avatars/none.png" << 404 << QByteArray("{") << QByteArray();
    // Unknown paths answer 404 with a JSON body, like missing files.
    QTest::newRow("unknown path") << "/api/oauth/v01/nothing.do" << 404 << QByteArray("{") << QByteArray();
    // The base joined with a whole picture URL is a client fault, which must show.
    QTest::newRow("whole https URL") << "/storage/" + m_server->downloadUrl() + "/avatars/10002.png" << 404 << QByteArray("{") << QByteArray();
    QTest::newRow("whole http URL") << "/storage/http://127.0.0.1/storage/avatars/10002.png" << 404 << QByteArray("{") << QByteArray();
    // A signature file is served like any other file, although upgradeAnnouncedOnce shows it is
    // never announced.
    QTest::newRow("package signature") << "/storage/packages/KIRAVO-1.0.3.zip.sig" << 200 << QByteArray("SIG1")
                                       << QByteArray("SIG1\x00\xff");
}

void tst_KvDevServer::storage()
{
    QFETCH(QString, path);
    QFETCH(int, http);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, placed);
    if (!placed.isEmpty()) {
        // Maps the request path to the file: "/storage/packages/x" becomes storageDir() +
        // "/packages/x".
        QFile f(m_server->storageDir() + path.mid(int(qstrlen("/storage"))));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(placed);
    }
    const auto r = m_client->get(path);
    QCOMPARE(r.httpStatus, http);
    // A failure prints the first 80 bytes of the body.
    QVERIFY2(r.body.startsWith(start), r.body.left(80).constData());
}

QString tst_KvDevServer::signInAs(const QString& account)
{
    // demo and solo have their own passwords, and every other seeded account shares one.
    const QString password = account == QStringLiteral("demo") ? QStringLiteral("demo1234")
                             : account == QStringLiteral("solo") ? QStringLiteral("solo1234")
                                                                 : QStringLiteral("kiravo123");
    return m_client->signIn(account, password);
}

KvDevClient::Reply tst_KvDevServer::signInByCode(const QString& account, const QString& code)
{
    // The same encrypted form as a password sign-in, with verifyCode in place of password.
    return m_client->post(kLogin, KvDevClient::encryptForm({{"account", account}, {"verifyCode", code}}, m_client->publicKey()),
                          kFormHeaders);
}

QJsonArray tst_KvDevServer::meetings(const QString& token)
{
    // The first page of up to 1000 meetings; the list sits in data.data of the answer.
    return m_client->postJson(kList, {{"pageIndex", 1}, {"pageSize", 1000}}, token).json["data"].toObject()["data"].toArray();
}

QJsonObject tst_KvDevServer::meeting(const QString& token, const QString& id)
{
    for (const QJsonValue& m : meetings(token)) {
        if (m[QStringLiteral("conferenceID")].toString() == id)
            return m.toObject();
    }
    // Empty when the meeting is not on the user's list, as after it has been finished.
    return {};
}

void tst_KvDevServer::codeGuessing_data()
{
    QTest::addColumn<int>("interval");          // seconds before an address may get another code
    QTest::addColumn<QStringList>("requests");  // addresses asked for a code, in order
    QTest::addColumn<int>("sent");              // codes the server then holds
    QTest::addColumn<QStringList>("guessers");  // names under which a wrong code is then given
    QTest::addColumn<bool>("newestWorks");      // whether the newest code still signs demo in
    const QString mail = QStringLiteral("demo@kiravo.test");
    const QString phone = QStringLiteral("13800000001");
    // A list of n copies of one name, for repeated guesses.
    auto times = [](int n, const char* name) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QLatin1String(name);
        return out;
    };
    // Repeats within the interval send no new code, so one code stands.
    QTest::newRow("repeat by e-mail within the interval") << 60 << QStringList{mail, mail, mail} << 1 << QStringList() << true;
    QTest::newRow("repeat by text within the interval") << 60 << QStringList{phone, phone} << 1 << QStringList() << true;
    // Addresses are compared without regard to case.
    QTest::newRow("same mailbox in capitals") << 60 << QStringList{mail, mail.toUpper()} << 1 << QStringList() << true;
    // A phone number and an e-mail address of the same user each get their own code.
    QTest::newRow("phone and e-mail are two addresses") << 60 << QStringList{phone, mail} << 2 << QStringList() << true;
    // An interval of zero lets every request send a code.
    QTest::newRow("repeat once the interval is over") << 0 << QStringList{mail, mail} << 2 << QStringList() << true;
    // Four wrong guesses leave the newest code usable, while a fifth makes it fail.
    QTest::newRow("four wrong guesses") << 60 << QStringList{mail} << 1 << times(4, "demo") << true;
    QTest::newRow("five wrong guesses") << 60 << QStringList{mail} << 1 << times(5, "demo") << false;
    // Guesses count against the user whichever of his names they come under.
    QTest::newRow("five wrong guesses under his other names")
        << 60 << QStringList{phone, mail} << 2 << QStringList{"demo", phone, mail, "demo", phone} << false;
    // Wrong guesses at user02 do not count against demo.
    QTest::newRow("five wrong guesses at someone else")
        << 60 << QStringList{mail} << 1 << times(5, "user02") << true;
}

void tst_KvDevServer::codeGuessing()
{
    QFETCH(int, interval);
    QFETCH(QStringList, requests);
    QFETCH(int, sent);
    QFETCH(QStringList, guessers);
    QFETCH(bool, newestWorks);
    // Set first, since it decides whether the requests below send codes.
    QCOMPARE(m_client->admin(QStringLiteral("code-interval"), {{"seconds", interval}}).httpStatus, 200);
    for (const QString& address : requests) {
        // A repeat is answered like the first request: nothing tells the asker whether a code went out.
        const auto r = address.contains(QLatin1Char('@'))
                           ? m_client->postJson(kSendMail, {{"listSendee", QJsonArray{address}}, {"title", "VERIFICATION CODE"}})
                           : m_client->postJson(kSendMessage, {{"sendee", address}, {"templateId", "SMS_142948248"}, {"verify", "true"}});
        QCOMPARE(r.code(), 200);
    }
    const QJsonArray codes = m_client->adminGet(QStringLiteral("codes")).json.value(QStringLiteral("codes")).toArray();
    // The admin list holds every code the server holds, the newest last.
    QCOMPARE(codes.size(), sent);
    for (const QString& name : guessers)
        QCOMPARE(signInByCode(name, kNeverACode).code(), 1001);
    const QString newest = codes.last()[QStringLiteral("code")].toString();
    QCOMPARE(signInByCode(QStringLiteral("demo"), newest).code(), newestWorks ? 200 : 1001);
    // When each repeat of one address sent a code, the earlier code no longer works. With interval
    // 0 and two requests, the first code is refused and the second signs in.
    if (requests.size() > 1 && sent == requests.size() && requests.first() == requests.last())
        QCOMPARE(signInByCode(QStringLiteral("demo"), codes.first()[QStringLiteral("code")].toString()).code(), 1001);
}

void tst_KvDevServer::foreignToken_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("hidden");  // must not appear in the answer
    // Every row tries the seeded demo meeting, or data of demo's company, with solo's token.
    const QJsonObject conference{{"conferenceid", kDemoMeeting}};
    auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject o = conference;
        o.insert(QLatin1String(key), value);
        return o;
    };
    // A booking for tomorrow that names a member of demo's company as its attendee.
    const QString tomorrow = QDateTime::currentDateTimeUtc().addDays(1).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    const QJsonObject booking{{"startTime", tomorrow}, {"subject", "Poach"}, {"mediaTypes", "Voice,Data"},
                              {"attendees", QJsonArray{QJsonObject{{"kiravoUserId", "10003"}}}}};

    // Reading another user's plan is refused, and the plan's id must not appear in the answer.
    QTest::newRow("another user's plan") << kPlan << QJsonObject{{"userId", "10001"}} << 403 << QByteArray("plan-enterprise");
    // Allowed, but the answer must name no department.
    QTest::newRow("departments") << kDepartments << QJsonObject() << 200 << QByteArray("departmentName");
    QTest::newRow("meeting accounts") << kAccounts << QJsonObject{{"needself", 1}} << 200 << QByteArray("\"10003\"");
    // The list answers, but without the demo meeting in it.
    QTest::newRow("meeting list") << kList << QJsonObject() << 200 << kDemoMeeting.toUtf8();
    QTest::newRow("attendees") << kRealTime << conference << 403 << QByteArray("\"10003\"");
    QTest::newRow("size") << kSize << conference << 403 << QByteArray("\"size\"");
    QTest::newRow("save") << kSave << conference << 403 << QByteArray();
    QTest::newRow("finish") << kFinish << conference << 403 << QByteArray();
    QTest::newRow("add himself") << kAddPeople << with("participants", QJsonArray{"20001"}) << 403 << QByteArray();
    // Without the right password the engine login is refused and keeps the guest password back; an
    // empty password and a wrong one behave the same.
    QTest::newRow("engine login without password") << kEngineLogin << conference << 403 << kDemoGuestPassword.toUtf8();
    QTest::newRow("engine login with an empty password") << kEngineLogin << with("passWord", "") << 403
                                                         << kDemoGuestPassword.toUtf8();
    QTest::newRow("engine login with a wrong password") << kEngineLogin << with("passWord", "123456") << 403
                                                        << kDemoGuestPassword.toUtf8();
    QTest::newRow("meeting tip to another company")
        << kTip << QJsonObject{{"userIdList", QJsonArray{"10003"}}, {"meetingId", "123456789"}, {"meetingPassword", ""}}
        << 403 << QByteArray();
    QTest::newRow("booking another company's people") << kBook << booking << 403 << QByteArray();
}

void tst_KvDevServer::foreignToken()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(int, code);
    QFETCH(QByteArray, hidden);
    const QString solo = signInAs(QStringLiteral("solo"));
    const QString demo = signInAs(QStringLiteral("demo"));
    // Only solo's token makes the attempt; demo's token serves to check the meeting afterwards.
    const auto r = m_client->postJson(path, body, solo);
    QCOMPARE(r.code(), code);
    if (!hidden.isEmpty())
        QVERIFY2(!r.body.contains(hidden), r.body.left(200).constData());
    // Nothing changed: the demo meeting is still booked with its attendees, and the personal account is in
    // no meeting at all.
    const QJsonObject m = meeting(demo, kDemoMeeting);
    // The demo meeting is still in state Schedule with its four attendees.
    QCOMPARE(m[QStringLiteral("conferenceState")].toString(), QStringLiteral("Schedule"));
    QCOMPARE(m[QStringLiteral("size")].toInt(), kDemoMeetingAttendees);
    QVERIFY(meetings(solo).isEmpty());
}

void tst_KvDevServer::joinByPassword_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("given");        // the meeting password typed to join
    QTest::addColumn<QString>("answered");     // the meeting password the backend answers
    QTest::addColumn<QStringList>("invitees");  // added from inside the meeting
    QTest::addColumn<int>("size");             // attendees then
    // Joining adds the user and the invitee 10008: 4 + 1 + 1 = 6.
    QTest::newRow("colleague with the guest password") << "user07" << kDemoGuestPassword << kDemoGuestPassword
                                                       << QStringList{"10008"} << kDemoMeetingAttendees + 2;
    // The chair password is answered back as given, and only the joiner is added: 4 + 1 = 5.
    QTest::newRow("colleague with the chair password") << "user07" << kDemoChairPassword << kDemoChairPassword
                                                       << QStringList() << kDemoMeetingAttendees + 1;
    // 10002 already attends the seeded meeting, so inviting him adds nobody: 4 + 1 = 5.
    QTest::newRow("personal account with the guest password") << "solo" << kDemoGuestPassword << kDemoGuestPassword
                                                              << QStringList{"10002"} << kDemoMeetingAttendees + 1;
    // user02 is attendee 10002, needs no password and is answered the guest password. Only the
    // invitee 10004 is new: 4 + 1 = 5.
    QTest::newRow("attendee without a password") << "user02" << QString() << kDemoGuestPassword << QStringList{"10004"}
                                                 << kDemoMeetingAttendees + 1;
}

void tst_KvDevServer::joinByPassword()
{
    // The road of every participant's client: meeting login, save, invite, live attendees, leave, end.
    QFETCH(QString, account);
    QFETCH(QString, given);
    QFETCH(QString, answered);
    QFETCH(QStringList, invitees);
    QFETCH(int, size);
    const QString token = signInAs(account);
    const QString demo = signInAs(QStringLiteral("demo"));
    const QJsonObject conference{{"conferenceid", kDemoMeeting}};
    QJsonObject login = conference;
    login.insert(QStringLiteral("passWord"), given);
    const auto password = m_client->postJson(kEngineLogin, login, token);
    QCOMPARE(password.code(), 200);
    // The backend answers with the meeting password to use.
    QCOMPARE(password.json.value(QStringLiteral("meetingPassword")).toString(), answered);
    QCOMPARE(m_client->postJson(kSave, conference, token).code(), 200);
    QJsonObject invite = conference;
    invite.insert(QStringLiteral("participants"), QJsonArray::fromStringList(invitees));
    QCOMPARE(m_client->postJson(kAddPeople, invite, token).code(), 200);
    const auto live = m_client->postJson(kRealTime, conference, token);
    QCOMPARE(live.code(), 200);
    QCOMPARE(live.json.value(QStringLiteral("list")).toArray().size(), size);
    const auto counted = m_client->postJson(kSize, conference, token);
    QCOMPARE(counted.code(), 200);
    QCOMPARE(counted.json.value(QStringLiteral("size")).toInt(), size);

    // A participant's end of the meeting is acknowledged and changes nothing; the chair's ends it.
    QCOMPARE(m_client->postJson(kFinish, conference, token).code(), 200);
    // A participant's finish changes nothing, and after the join the meeting is in state Created
    // rather than Schedule.
    QCOMPARE(meeting(demo, kDemoMeeting)[QStringLiteral("conferenceState")].toString(), QStringLiteral("Created"));
    QCOMPARE(m_client->postJson(kFinish, conference, demo).code(), 200);
    // Once the chair finishes the meeting, it leaves demo's list.
    QVERIFY(meeting(demo, kDemoMeeting).isEmpty());
}

void tst_KvDevServer::adminSecret_data()
{
    QTest::addColumn<bool>("send");       // whether the header is sent at all
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<int>("http");
    const QByteArray right = m_secret.toLatin1();
    // No header, or an empty one, gives 401; any wrong value gives 403.
    QTest::newRow("no header") << false << QByteArray() << 401;
    QTest::newRow("empty") << true << QByteArray() << 401;
    QTest::newRow("wrong") << true << QByteArray(right.size(), 'f') << 403;
    // The comparison is exact: case and length both count.
    QTest::newRow("in capitals") << true << right.toUpper() << 403;
    QTest::newRow("one character short") << true << right.chopped(1) << 403;
    QTest::newRow("one character more") << true << right + '0' << 403;
    QTest::newRow("right") << true << right << 200;
}

void tst_KvDevServer::adminSecret()
{
    QFETCH(bool, send);
    QFETCH(QByteArray, secret);
    QFETCH(int, http);
    const QString token = signInAs(QStringLiteral("demo"));
    // The code request puts demo's address in the code list and the check puts the token in the
    // request log, so an admitted read shows both.
    QCOMPARE(m_client->postJson(kSendMail, {{"listSendee", QJsonArray{"demo@kiravo.test"}}}).code(), 200);
    QCOMPARE(m_client->postJson(kCheck, {}, token).code(), 200);  // the request log now holds the token
    QMap<QByteArray, QByteArray> headers;
    if (send)
        headers.insert("X-Admin-Token", secret);
    const bool admitted = http == 200;

    // A read hands out nothing, a write does nothing, an announcement is not made.
    const auto codes = m_client->get(QStringLiteral("/admin/codes"), headers);
    QCOMPARE(codes.httpStatus, http);
    QCOMPARE(codes.body.contains("demo@kiravo.test"), admitted);
    const auto requests = m_client->get(QStringLiteral("/admin/requests"), headers);
    QCOMPARE(requests.httpStatus, http);
    QCOMPARE(requests.body.contains(token.toLatin1()), admitted);
    // An admitted expire-token with no account still ends demo's token, as the next check shows; a
    // refused one leaves the token working.
    QCOMPARE(m_client->post(QStringLiteral("/admin/expire-token"), "{}", headers).httpStatus, http);
    QCOMPARE(m_client->postJson(kCheck, {}, token).code(), admitted ? 401 : 200);
    // A refused upgrade call must answer with the same refusal status as the others.
    QCOMPARE(m_client->post(QStringLiteral("/admin/upgrade"), R"({"mode": "none"})", headers).httpStatus, http);
}

void tst_KvDevServer::paging_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QJsonObject>("query");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("entries");  // on a page that exists
    auto list = [](int index, int size) { return QJsonObject{{"pageIndex", index}, {"pageSize", size}}; };
    auto directory = [](int index, int size) { return QJsonObject{{"dataType", "1"}, {"pageNo", index}, {"pageSize", size}}; };
    // The largest int as page index. With size 1000 it is refused; with size 1 it is an empty page
    // past the end.
    const int max = std::numeric_limits<int>::max();
    // demo has three meetings ahead and ten contacts.
    QTest::newRow("meetings: index 0") << kList << "demo" << list(0, 10) << 400 << 0;
    QTest::newRow("meetings: index -1") << kList << "demo" << list(-1, 10) << 400 << 0;
    QTest::newRow("meetings: index max of 1000") << kList << "demo" << list(max, 1000) << 400 << 0;
    QTest::newRow("meetings: index max of 1") << kList << "demo" << list(max, 1) << 200 << 0;
    QTest::newRow("meetings: size 0") << kList << "demo" << list(1, 0) << 400 << 0;
    QTest::newRow("meetings: size -1") << kList << "demo" << list(1, -1) << 400 << 0;
    QTest::newRow("meetings: size 1001") << kList << "demo" << list(1, 1001) << 400 << 0;
    // Page 2 of size 1000 lies past demo's three meetings, which gives an empty page, not an
    // error.
    QTest::newRow("meetings: past the end") << kList << "demo" << list(2, 1000) << 200 << 0;
    // Three meetings in pages of two leave one on page 2.
    QTest::newRow("meetings: last page, part full") << kList << "demo" << list(2, 2) << 200 << 1;
    QTest::newRow("meetings: empty list") << kList << "solo" << list(1, 1000) << 200 << 0;
    QTest::newRow("contacts: index 0") << kRelations << "demo" << directory(0, 10) << 400 << 0;
    QTest::newRow("contacts: index max of 1000") << kRelations << "demo" << directory(max, 1000) << 400 << 0;
    QTest::newRow("contacts: size 1001") << kRelations << "demo" << directory(1, 1001) << 400 << 0;
    QTest::newRow("contacts: past the end") << kRelations << "demo" << directory(2, 10) << 200 << 0;
    // Ten contacts in pages of six leave four on page 2.
    QTest::newRow("contacts: last page, part full") << kRelations << "demo" << directory(2, 6) << 200 << 4;
    QTest::newRow("departments: index 0") << kDepartments << "demo" << directory(0, 10) << 400 << 0;
    QTest::newRow("departments: empty list") << kDepartments << "solo" << directory(1, 1000) << 200 << 0;
}

void tst_KvDevServer::paging()
{
    QFETCH(QString, path);
    QFETCH(QString, account);
    QFETCH(QJsonObject, query);
    QFETCH(int, code);
    QFETCH(int, entries);
    const auto r = m_client->postJson(path, query, signInAs(account));
    QCOMPARE(r.code(), code);
    if (code != 200) {
        // A refused page carries neither a data nor a list member.
        QVERIFY(!r.json.contains(QStringLiteral("data")) && !r.json.contains(QStringLiteral("list")));
        return;
    }
    // The meeting list nests its entries in data.data, while the directory lists them under list.
    const QJsonArray page = path == kList ? r.json["data"].toObject()["data"].toArray() : r.json["list"].toArray();
    QCOMPARE(page.size(), entries);
    for (const QJsonValue& v : page)
        QVERIFY(v.isObject());
}

QTEST_GUILESS_MAIN(tst_KvDevServer)
#include "tst_KvDevServer.moc"
