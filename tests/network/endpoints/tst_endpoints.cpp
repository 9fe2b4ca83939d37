// Every endpoint against the local HTTPS backend: path and exact body, success text, failure
// texts, and what each answer leaves in the process-wide state.
#include "KvBackendFixture.h"

#include "KvCheckAccessTokenNetwork.h"
#include "KvConferenceFinishNetwork.h"
#include "KvConferenceSaveNetwork.h"
#include "state/KvDirectoryLists.h"
#include "KvEngineMeetingLoginNetwork.h"
#include "KvGetDepartmentUsersNetwork.h"
#include "KvGetMeetingAccountNetwork.h"
#include "KvGetMeetingGroupUserNetwork.h"
#include "KvGetPublicKeyNetwork.h"
#include "KvGetRelationUsersNetwork.h"
#include "KvGetUserServicePlanNetwork.h"
#include "KvGetVerifyCodeNetwork.h"
#include "KvHparticipantsNetwork.h"
#include "KvLoginNetwork.h"
#include "KvLogoutNetwork.h"
#include "state/KvMeetingLists.h"
#include "KvQueryMyMeetingListNetwork.h"
#include "KvRealTimeMeetingInfoNetwork.h"
#include "KvRefreshConferenceSizeNetwork.h"
#include "KvSaveLogNetwork.h"
#include "KvSdkLoginNotifyKiravoNetwork.h"
#include "KvSendMeetingTipNetwork.h"
#include "state/KvSession.h"
#include "KvSubscribeConferencesNetwork.h"
#include "config/KvSysConfig.h"
#include "KvUpdateTimeNetwork.h"
#include "KvUpgradeRequestNetwork.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <functional>
#include <memory>
#include <thread>

namespace {
using Send = std::function<void(KvNetwork *)>;
// One row of the endpoint table. make builds a fresh instance of the concrete class, and send
// casts the base pointer back to that class to call its own send overload. path and body are what
// the backend must receive, compared byte for byte. successText is the text the success signal
// must carry. The name doubles as the data-row tag, so each name must be unique.
struct Endpoint {
    const char *name;
    std::function<KvNetwork *()> make;
    Send send;
    const char *path;
    const char *body;
    const char *successText; // nullptr: taken from the answer
};

// Returns a factory that makes a new T with a null parent on each call. The caller owns the
// object, which is why the tests wrap it in std::unique_ptr.
template <typename T>
std::function<KvNetwork *()> maker()
{
    return [] { return new T(nullptr); };
}

// The table is a function-local static, built on the first call and shared by the data functions
// and the test functions. A row is found again by its index, and the order never changes at run
// time. Adding a row adds a case to pathBodyAndSuccess, failures and tokenValidAfterFailures at
// once.
const QList<Endpoint> &endpoints()
{
    // Non-empty bodies are in QJsonDocument's indented form: four-space indent, keys sorted (as
    // QJsonObject keeps them), and a closing newline. Rows that expect "{}" require exactly those
    // two bytes. An indented empty object would be "{\n}\n", so empty parameters must be sent
    // another way.
    static const QList<Endpoint> all = {
        {"public key", maker<KvGetPublicKeyNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetPublicKeyNetwork *>(n)->send(KvNetwork::Post); },
         "/api/oauth/v01/getRSAPublicKey.do", "{}", "Requst public key successed."},
        {"check token", maker<KvCheckAccessTokenNetwork>(),
         [](KvNetwork *n) { static_cast<KvCheckAccessTokenNetwork *>(n)->send(KvNetwork::Post); },
         "/api/oauth/v01/checkAccessToken.do", "{}", "Check access token successed."},
        {"logout", maker<KvLogoutNetwork>(),
         [](KvNetwork *n) { static_cast<KvLogoutNetwork *>(n)->send(KvNetwork::Post); },
         "/api/oauth/v01/logout.do", "{}", "Logout requst successed."},
        {"service plan", maker<KvGetUserServicePlanNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetUserServicePlanNetwork *>(n)->send(KvNetwork::Post, {}); },
         "/api/oauth/v01/userserviceplan.do", "{}", "User service plan requst successed."},
        {"service plan for other", maker<KvGetUserServicePlanNetwork>(),
         [](KvNetwork *n) {
             // The map is given as userId then a, but the expected body lists "a" first. Key order
             // in the body follows sorting, not the order the caller used.
             static_cast<KvGetUserServicePlanNetwork *>(n)->send(KvNetwork::Post, {{"userId", "u9"}, {"a", "1"}});
         },
         "/api/oauth/v01/userserviceplan.do", "{\n    \"a\": \"1\",\n    \"userId\": \"u9\"\n}\n",
         "User service plan requst successed."},
        {"meeting accounts", maker<KvGetMeetingAccountNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetMeetingAccountNetwork *>(n)->send(KvNetwork::Post, R"({"needself": 1})"); },
         "/api/oauth/v01/listMeetingAccountByUserId.do", "{\n    \"needself\": 1\n}\n",
         "Meeting account requst successed."},
        {"meeting accounts without query", maker<KvGetMeetingAccountNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetMeetingAccountNetwork *>(n)->send(KvNetwork::Post, QString()); },
         "/api/oauth/v01/listMeetingAccountByUserId.do", "{}", "Meeting account requst successed."},
        {"engine meeting login", maker<KvEngineMeetingLoginNetwork>(),
         [](KvNetwork *n) { static_cast<KvEngineMeetingLoginNetwork *>(n)->send(KvNetwork::Post, "c-7", "pw"); },
         "/api/oauth/v01/engineMeetingLogin.do", "{\n    \"conferenceid\": \"c-7\",\n    \"passWord\": \"pw\"\n}\n",
         nullptr},
        {"sdk login notify", maker<KvSdkLoginNotifyKiravoNetwork>(),
         [](KvNetwork *n) { static_cast<KvSdkLoginNotifyKiravoNetwork *>(n)->send(KvNetwork::Post); },
         "/api/oauth/v01/hloginSuccess.do", "{}", "Sdk login notify Kiravo successed."},
        {"save log", maker<KvSaveLogNetwork>(),
         [](KvNetwork *n) { static_cast<KvSaveLogNetwork *>(n)->send(KvNetwork::Post); },
         "/api/oauth/v01/saveLog.do", "{\n    \"userFrom\": 1\n}\n", "Save login successed."},
        {"code by text message", maker<KvGetVerifyCodeNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetVerifyCodeNetwork *>(n)->send(KvNetwork::Post, "13800000000"); },
         "/api/third/v01/sendMessage.do",
         "{\n    \"sendee\": \"13800000000\",\n    \"templateId\": \"SMS_142948248\",\n    \"verify\": \"true\"\n}\n",
         "Send requst verify code successed."},
        {"code by mail", maker<KvGetVerifyCodeNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetVerifyCodeNetwork *>(n)->send(KvNetwork::Post, "a@b.c"); },
         "/api/third/v01/sendMail.do",
         "{\n    \"listSendee\": [\n        \"a@b.c\"\n    ],\n    \"title\": \"VERIFICATION CODE\"\n}\n",
         "Send requst verify code successed."},
        {"booking", maker<KvSubscribeConferencesNetwork>(),
         [](KvNetwork *n) {
             // Attendees are passed as u2 then u1 and must arrive in that order, because arrays
             // keep order while object keys are sorted. The non-ASCII subject checks that the body
             // carries the same bytes as the source literal.
             static_cast<KvSubscribeConferencesNetwork *>(n)->send(KvNetwork::Post, "2024-05-01 10:00", "周会",
                                                                   "Voice,Data", {"u2", "u1"});
         },
         "/api/oauth/v01/conferences.do",
         "{\n    \"attendees\": [\n        {\n            \"kiravoUserId\": \"u2\"\n        },\n        {\n"
         "            \"kiravoUserId\": \"u1\"\n        }\n    ],\n    \"confConfigInfo\": {\n"
         "        \"isSendNotify\": false,\n        \"isSendSms\": false\n    },\n    \"mediaTypes\": \"Voice,Data\",\n"
         "    \"startTime\": \"2024-05-01 10:00\",\n    \"subject\": \"周会\"\n}\n",
         "Subscribe conferences successed."},
        {"booking without attendees", maker<KvSubscribeConferencesNetwork>(),
         [](KvNetwork *n) {
             // An empty attendee list still sends the "attendees" key, as an empty indented array,
             // together with the fixed confConfigInfo block.
             static_cast<KvSubscribeConferencesNetwork *>(n)->send(KvNetwork::Post, "t", "s", "m", {});
         },
         "/api/oauth/v01/conferences.do",
         "{\n    \"attendees\": [\n    ],\n    \"confConfigInfo\": {\n        \"isSendNotify\": false,\n"
         "        \"isSendSms\": false\n    },\n    \"mediaTypes\": \"m\",\n    \"startTime\": \"t\",\n"
         "    \"subject\": \"s\"\n}\n",
         "Subscribe conferences successed."},
        {"conference save", maker<KvConferenceSaveNetwork>(),
         [](KvNetwork *n) { static_cast<KvConferenceSaveNetwork *>(n)->send(KvNetwork::Post, "c-1"); },
         "/api/oauth/v01/conferencesave.do", "{\n    \"conferenceid\": \"c-1\"\n}\n", "Conference save successed."},
        {"conference finish", maker<KvConferenceFinishNetwork>(),
         [](KvNetwork *n) { static_cast<KvConferenceFinishNetwork *>(n)->send(KvNetwork::Post, "c-1"); },
         "/api/oauth/v01/conferencefinish.do", "{\n    \"conferenceid\": \"c-1\"\n}\n",
         "Conference finish notify successed."},
        {"my meetings", maker<KvQueryMyMeetingListNetwork>(),
         [](KvNetwork *n) { static_cast<KvQueryMyMeetingListNetwork *>(n)->send(KvNetwork::Post, 1, 1000); },
         "/api/oauth/v01/engineMeeting/list.do",
         "{\n    \"pageIndex\": 1,\n    \"pageSize\": 1000,\n    \"queryConfMode\": \"ALL\",\n"
         "    \"sortType\": \"ASC_StartTIME\"\n}\n",
         "Query my meeting list successed."},
        {"real time info", maker<KvRealTimeMeetingInfoNetwork>(),
         [](KvNetwork *n) { static_cast<KvRealTimeMeetingInfoNetwork *>(n)->send(KvNetwork::Post, "c-2"); },
         "/api/oauth/v01/realTimeInfo.do", "{\n    \"conferenceid\": \"c-2\"\n}\n",
         "Real time meeting info requst successed."},
        {"refresh size", maker<KvRefreshConferenceSizeNetwork>(),
         [](KvNetwork *n) { static_cast<KvRefreshConferenceSizeNetwork *>(n)->send(KvNetwork::Post, "c-3"); },
         "/api/oauth/v01/refreshConferenceSize.do", "{\n    \"conferenceid\": \"c-3\"\n}\n",
         "Refresh conference size successed."},
        {"update time", maker<KvUpdateTimeNetwork>(),
         [](KvNetwork *n) { static_cast<KvUpdateTimeNetwork *>(n)->send(KvNetwork::Post); },
         "/api/oauth/v01/updateTime.do", "{}", "Update time successed."},
        {"add attendees", maker<KvHparticipantsNetwork>(),
         [](KvNetwork *n) { static_cast<KvHparticipantsNetwork *>(n)->send(KvNetwork::Post, {"u1", "u2"}, "c-4"); },
         "/api/oauth/v01/hparticipants.do",
         "{\n    \"conferenceid\": \"c-4\",\n    \"participants\": [\n        \"u1\",\n        \"u2\"\n    ]\n}\n",
         "Add attendee successed."},
        {"meeting tip", maker<KvSendMeetingTipNetwork>(),
         [](KvNetwork *n) { static_cast<KvSendMeetingTipNetwork *>(n)->send(KvNetwork::Post, "{\"x\" :1}"); },
         "/api/oauth/v01/sendMeetingTip.do", "{\"x\" :1}", "Send meeting tip successed."},
        {"empty meeting tip", maker<KvSendMeetingTipNetwork>(),
         [](KvNetwork *n) { static_cast<KvSendMeetingTipNetwork *>(n)->send(KvNetwork::Post, QString()); },
         "/api/oauth/v01/sendMeetingTip.do", "{}", "Send meeting tip successed."},
        {"departments", maker<KvGetDepartmentUsersNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetDepartmentUsersNetwork *>(n)->send(KvNetwork::Post, 1, 1000, "1", {}); },
         "/api/oauth/v01/listMeetingDepartmentUser.do",
         "{\n    \"dataType\": \"1\",\n    \"pageNo\": 1,\n    \"pageSize\": 1000\n}\n",
         "Department users requst successed."},
        {"groups with name", maker<KvGetMeetingGroupUserNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetMeetingGroupUserNetwork *>(n)->send(KvNetwork::Post, 2, 5, "1", "Ann"); },
         "/api/oauth/v01/listMeetingGroupUser.do",
         "{\n    \"dataType\": \"1\",\n    \"name\": \"Ann\",\n    \"pageNo\": 2,\n    \"pageSize\": 5\n}\n",
         "Meeting group users requst successed."},
        {"relations", maker<KvGetRelationUsersNetwork>(),
         [](KvNetwork *n) { static_cast<KvGetRelationUsersNetwork *>(n)->send(KvNetwork::Post, 1, 1000, "1", {}); },
         "/api/oauth/v01/listRelation.do", "{\n    \"dataType\": \"1\",\n    \"pageNo\": 1,\n    \"pageSize\": 1000\n}\n",
         "Relation users requst successed."},
    };
    // The reference stays valid for the whole run, so callers may keep it, as the tests do with
    // const Endpoint &.
    return all;
}

// Undoes application/x-www-form-urlencoded. Pluses become spaces before percent escapes are
// decoded, so an encoded plus survives. For example, "a+b%2B" becomes "a b%2B" and then "a b+".
// Decoding first would turn that plus into a space.
QByteArray formDecode(QByteArray form)
{
    form.replace('+', ' ');
    return QByteArray::fromPercentEncoding(form);
}
} // namespace

// Runs every endpoint class against one backend fixture, created once for the whole run and reset
// before each test function. Each case checks the request that reached the server and the outcome
// reported through the network object's signals.
class TstEndpoints final : public QObject
{
    Q_OBJECT

    std::unique_ptr<KvBackendFixture> m_backend;

    // Hands kvAwait the network and a closure that calls send on it, and returns the KvOutcome.
    // The tests read its signalCount, success and text. The closure captures by reference, which
    // holds because kvAwait has returned by the time run does.
    KvOutcome run(KvNetwork *network, const Send &send)
    {
        return kvAwait(network, [&] { send(network); });
    }
    // Serves body as a JSON answer on path. Later tests call this twice on one path and expect the
    // second answer, so a new reply takes the place of the old one.
    void answer(const char *path, const QByteArray &body)
    {
        m_backend->server.setReply(QLatin1String(path), KvTestReply::json(body));
    }
    // Makes one data row per table entry, tagged with the entry's name and carrying only its
    // index. The test function reads the row back from endpoints().
    static void addEndpointRows()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < endpoints().size(); ++i)
            QTest::newRow(endpoints().at(i).name) << i;
    }

private slots:
    // The fixture holds the server and its certificates for the whole run. An invalid certificate
    // set stops the run here, before any request is made.
    void initTestCase()
    {
        m_backend = std::make_unique<KvBackendFixture>();
        QVERIFY(m_backend->certs.isValid());
    }
    // Runs before every test function and every data row, so no reply, request log or session
    // value carries over from one case to the next.
    void init() { m_backend->reset(); }
    // Clears the process-wide singletons after the last case, so state set here does not outlive
    // the test object.
    void cleanupTestCase() { KvProcessState::resetForTests(); }

    void pathBodyAndSuccess_data() { addEndpointRows(); }
    // Every endpoint receives the same success answer: a numeric resultCode 200 and a
    // meetingPassword of "mp-1". Rows with no successText expect "mp-1" as the text, showing that
    // those endpoints report a field of the answer. All rows must send exactly one signal, as a
    // POST to their own path.
    void pathBodyAndSuccess()
    {
        QFETCH(int, index);
        const Endpoint &e = endpoints().at(index);
        answer(e.path, R"({"resultCode":200,"meetingPassword":"mp-1"})");
        std::unique_ptr<KvNetwork> network(e.make());
        const KvOutcome outcome = run(network.get(), e.send);
        QCOMPARE(outcome.signalCount, 1);
        QVERIFY(outcome.success);
        QCOMPARE(outcome.text, e.successText ? QString::fromUtf8(e.successText) : QStringLiteral("mp-1"));
        const KvTestRequest seen = m_backend->server.lastRequest();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, QString::fromLatin1(e.path));
        QCOMPARE(seen.body, QByteArray(e.body));
    }

    // A refusal and a transport failure: the backend's message or the transport text, nothing else.
    void failures_data() { addEndpointRows(); }
    // One network object serves both attempts. First comes a refusal with resultCode as the text
    // "0", which must surface resultMessage. Then the connection is dropped. Logout relays the
    // reply's own error string, while all other endpoints format it, 2 being
    // QNetworkReply::RemoteHostClosedError.
    void failures()
    {
        QFETCH(int, index);
        const Endpoint &e = endpoints().at(index);
        std::unique_ptr<KvNetwork> network(e.make());
        answer(e.path, R"({"resultCode":"0","resultMessage":"refused"})");
        KvOutcome outcome = run(network.get(), e.send);
        QCOMPARE(outcome.signalCount, 1);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.text, QStringLiteral("refused"));

        KvTestReply drop;
        drop.dropConnection = true;
        m_backend->server.setReply(QLatin1String(e.path), drop);
        outcome = run(network.get(), e.send);
        QCOMPARE(outcome.signalCount, 1);
        QVERIFY(!outcome.success);
        if (QLatin1String(e.name) == QLatin1String("logout"))
            QCOMPARE(outcome.text, QStringLiteral("Connection closed")); // the reply's own error text
        else
            QCOMPARE(outcome.text, QStringLiteral("network error_code=0,reply_error=2\n"));
    }

    // Only three endpoints clear the session's token-valid flag, and they clear it on both a
    // refusal and a transport failure. Every other row expects the flag to stay set after both
    // kinds of failure.
    void tokenValidAfterFailures_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("clearedByRefusal");
        QTest::addColumn<bool>("clearedByTransport");
        for (int i = 0; i < endpoints().size(); ++i) {
            const QByteArray name = endpoints().at(i).name;
            const bool clears = name == "check token" || name == "save log" || name == "conference finish";
            QTest::newRow(name.constData()) << i << clears << clears;
        }
    }
    // The flag is set to valid again before the second attempt, so the transport check does not
    // depend on what the refusal did. The outcomes are ignored here; only the flag is compared.
    void tokenValidAfterFailures()
    {
        QFETCH(int, index);
        QFETCH(bool, clearedByRefusal);
        QFETCH(bool, clearedByTransport);
        const Endpoint &e = endpoints().at(index);
        std::unique_ptr<KvNetwork> network(e.make());
        KvSession::instance().markTokenValid(true);
        answer(e.path, R"({"resultCode":"0"})");
        run(network.get(), e.send);
        QCOMPARE(KvSession::instance().tokenValid(), !clearedByRefusal);
        KvSession::instance().markTokenValid(true);
        KvTestReply drop;
        drop.dropConnection = true;
        m_backend->server.setReply(QLatin1String(e.path), drop);
        run(network.get(), e.send);
        QCOMPARE(KvSession::instance().tokenValid(), !clearedByTransport);
    }

    // Covers a password, a 200-character password and a verification code. The long row is sent as
    // a 32-digit MD5 hex digest like any other, so the encrypted payload does not grow with the
    // password.
    void signInBodyDecrypts_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("password") << "secret" << QString() << QStringList{"account", "password"};
        QTest::newRow("long password") << QString(200, QLatin1Char('x')) << QString()
                                       << QStringList{"account", "password"};
        QTest::newRow("code") << QString() << "123456" << QStringList{"account", "verifyCode"};
    }
    // A fresh 2048-bit pair is made for each row, and only its public half reaches the session.
    // The body is then decoded in reverse: form decoding, then base64, then RSA decryption with
    // the private PEM. It must equal loginJson exactly, and its keys come back sorted, so the
    // account key precedes the secret.
    void signInBodyDecrypts()
    {
        QFETCH(QString, password);
        QFETCH(QString, code);
        QFETCH(QStringList, keys);
        const auto pair = KvTestCertificates::makeRsaKeyPair(2048);
        KvSession::instance().setRsaPublicKey(QString::fromLatin1(pair.publicBase64()));
        answer(KvLoginNetwork::kApiPath, R"({"resultCode":200})");
        KvLoginNetwork login;
        QVERIFY(run(&login, [&](KvNetwork *) { login.send(KvNetwork::Post, "ann", password, code); }).success);
        const KvTestRequest seen = m_backend->server.lastRequest();
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/x-www-form-urlencoded; charset=UTF-8"));
        QCOMPARE(seen.header("recovery"), QByteArray("2"));
        // Only unreserved characters and escapes: the form encoding left nothing raw.
        QVERIFY(QRegularExpression(QStringLiteral("^([A-Za-z0-9._~-]|%[0-9A-F]{2})+$")).match(QString::fromLatin1(seen.body)).hasMatch());
        // formDecode has to run before fromBase64, because base64's '+' and '/' arrive
        // percent-escaped. The regular expression above has already shown that nothing arrived
        // raw.
        const QByteArray plain =
            KvTestCertificates::rsaDecrypt(QByteArray::fromBase64(formDecode(seen.body)), pair.privatePem);
        QCOMPARE(plain, KvLoginNetwork::loginJson("ann", password, code));
        const QJsonObject json = QJsonDocument::fromJson(plain).object();
        QCOMPARE(json.keys(), keys);
        QCOMPARE(json.value("account").toString(), QStringLiteral("ann"));
        if (!password.isEmpty())
            QCOMPARE(json.value("password").toString().toLatin1(),
                     QCryptographicHash::hash(password.toLatin1(), QCryptographicHash::Md5).toHex());
        if (!code.isEmpty())
            QCOMPARE(json.value("verifyCode").toString(), code);
    }

    // One row stores no key at all; the other stores a base64 string that is not a usable public
    // key.
    void signInWithoutUsableKeySendsEmptyObject_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("no key") << QString();
        QTest::newRow("garbage key") << "bm90IGEga2V5";
    }
    // With neither key usable, the sign-in is still sent, with the literal body "{}". The
    // backend's resultMessage is passed through as the outcome text.
    void signInWithoutUsableKeySendsEmptyObject()
    {
        QFETCH(QString, key);
        KvSession::instance().setRsaPublicKey(key);
        answer(KvLoginNetwork::kApiPath, R"({"resultCode":"1","resultMessage":"bad form"})");
        KvLoginNetwork login;
        const KvOutcome outcome = run(&login, [&](KvNetwork *) { login.send(KvNetwork::Post, "ann", "pw", {}); });
        QCOMPARE(outcome.text, QStringLiteral("bad form"));
        QCOMPARE(m_backend->server.lastRequest().body, QByteArray("{}"));
    }

    // Runs the same pair of answers through sign-in and through the token check, which share the
    // way a successful answer replaces the current user.
    void signInAndTokenCheckReplaceTheUser_data()
    {
        QTest::addColumn<bool>("isLogin");
        QTest::newRow("sign-in") << true;
        QTest::newRow("token check") << false;
    }
    // The stored token is emptied first, so the final read shows only what this run wrote. A
    // refusal with code "3" leaves the old user in place. Success replaces the id, the meeting
    // account sip and the token, and marks the token valid. Only the token check marks the session
    // signed in, and only sign-in writes the token to user data.
    void signInAndTokenCheckReplaceTheUser()
    {
        QFETCH(bool, isLogin);
        QVERIFY(KvSysConfig::writeUserData(QStringLiteral("userToken"), QString()));
        KvSession &session = KvSession::instance();
        session.adoptUser(UserInfo());
        session.currentUser()->id = QStringLiteral("old");
        // The static_cast gives both branches of the conditional the common KvNetwork * type.
        std::unique_ptr<KvNetwork> network(isLogin ? static_cast<KvNetwork *>(new KvLoginNetwork)
                                                   : new KvCheckAccessTokenNetwork);
        const char *path = isLogin ? KvLoginNetwork::kApiPath : KvCheckAccessTokenNetwork::kApiPath;
        const Send send = [isLogin](KvNetwork *n) {
            if (isLogin)
                static_cast<KvLoginNetwork *>(n)->send(KvNetwork::Post, "ann", "pw", {});
            else
                static_cast<KvCheckAccessTokenNetwork *>(n)->send(KvNetwork::Post);
        };
        answer(path, R"({"resultCode":"3","resultMessage":"no"})");
        QVERIFY(!run(network.get(), send).success);
        QCOMPARE(session.currentUser()->id, QStringLiteral("old"));

        answer(path, R"({"resultCode":"200","accessToken":"tok-9","id":"u1","userName":"Ann",)"
                     R"("meetingAccountVo":{"sip":"8001"}})");
        QVERIFY(run(network.get(), send).success);
        QCOMPARE(session.currentUser()->id, QStringLiteral("u1"));
        QCOMPARE(session.currentUser()->meetingAccountVo.sip, QStringLiteral("8001"));
        QCOMPARE(session.userToken(), QStringLiteral("tok-9"));
        QVERIFY(session.tokenValid());
        QCOMPARE(session.signedIn(), !isLogin);
        QVariant stored;
        QCOMPARE(KvSysConfig::readUserData(QStringLiteral("userToken"), stored) && stored.toString() == "tok-9",
                 isLogin);
    }

    // The answer's keyword field is stored in the session unchanged, as the RSA public key that
    // sign-in later encrypts with.
    void publicKeyIsStored()
    {
        answer(KvGetPublicKeyNetwork::kApiPath, R"({"resultCode":200,"keyword":"MIIBIjAN"})");
        KvGetPublicKeyNetwork network;
        QVERIFY(run(&network, [&](KvNetwork *) { network.send(KvNetwork::Post); }).success);
        QCOMPARE(KvSession::instance().rsaPublicKey(), QStringLiteral("MIIBIjAN"));
    }

    // A 401 answer fails as a plain refusal whether the code is a number or text, and its
    // resultMessage is the outcome text.
    void logoutCompletion_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tokenValidAfter");
        QTest::newRow("401 is a plain refusal") << QByteArray(R"({"resultCode":401,"resultMessage":"gone"})")
                                                << "gone" << true;
        QTest::newRow("401 as text") << QByteArray(R"({"resultCode":"401","resultMessage":"gone"})") << "gone"
                                     << true;
        QTest::newRow("500") << QByteArray(R"({"resultCode":500,"resultMessage":"boom"})") << "boom" << false;
    }
    // The flag starts invalid and the web page is marked connected. After a 401 the flag reads
    // valid; after a 500 it stays invalid. Every row still reports exactly one failure signal.
    void logoutCompletion()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(bool, tokenValidAfter);
        KvSession::instance().markTokenValid(false);
        KvSession::instance().markWebPageConnected(true);
        m_backend->server.setReply(QLatin1String(KvLogoutNetwork::kApiPath), KvTestReply::json(answer));
        KvLogoutNetwork logout;
        const KvOutcome outcome = run(&logout, [&](KvNetwork *) { logout.send(KvNetwork::Post); });
        QCOMPARE(outcome.signalCount, 1);
        QVERIFY(!outcome.success);
        QCOMPARE(outcome.text, text);
        QCOMPARE(KvSession::instance().tokenValid(), tokenValidAfter);
    }

    // Booking succeeds on 200, as a number or as text, or on "0" only when data.useruuid is
    // present. A plain "0", "403", or a top-level userUUID with code 1 all fail.
    void bookingAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::newRow("200") << QByteArray(R"({"resultCode":200})") << true;
        QTest::newRow("\"200\"") << QByteArray(R"({"resultCode":"200"})") << true;
        QTest::newRow("\"0\" with useruuid") << QByteArray(R"({"resultCode":"0","data":{"useruuid":"x"}})") << true;
        QTest::newRow("\"0\"") << QByteArray(R"({"resultCode":"0","resultMessage":"m"})") << false;
        QTest::newRow("refusal code as text") << QByteArray(R"({"resultCode":"403","resultMessage":"m"})") << false;
        QTest::newRow("userUUID is not the mark") << QByteArray(R"({"resultCode":1,"userUUID":"x","resultMessage":"m"})")
                                                  << false;
    }
    // On success the text is the fixed message; on failure it is resultMessage, which is "m" in
    // every failing row.
    void bookingAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        this->answer(KvSubscribeConferencesNetwork::kApiPath, answer);
        KvSubscribeConferencesNetwork booking;
        const KvOutcome outcome =
            run(&booking, [&](KvNetwork *) { booking.send(KvNetwork::Post, "t", "s", "m", {}); });
        QCOMPARE(outcome.success, success);
        QCOMPARE(outcome.text, success ? QStringLiteral("Subscribe conferences successed.") : QStringLiteral("m"));
    }

    // Tests where a service plan ends up: the current user's own plan, the same without a current
    // user, and another user's plan.
    void servicePlanDestination_data()
    {
        QTest::addColumn<bool>("forOther");
        QTest::addColumn<bool>("hasUser");
        QTest::newRow("own plan") << false << true;
        QTest::newRow("own plan without user") << false << false;
        QTest::newRow("other's plan") << true << true;
    }
    // A userId parameter routes the plan to KvMeetingLists::otherServicePlan, and the current
    // user's plan stays empty. Without it the plan goes to the current user, and otherServicePlan
    // is not set. With no current user the request still succeeds, and the plan is simply not
    // stored on a user.
    void servicePlanDestination()
    {
        QFETCH(bool, forOther);
        QFETCH(bool, hasUser);
        if (hasUser)
            KvSession::instance().adoptUser(UserInfo());
        answer(KvGetUserServicePlanNetwork::kApiPath, R"({"resultCode":200,"id":"plan-1","callDuration":42})");
        KvGetUserServicePlanNetwork network;
        QMap<QString, QString> parameters;
        if (forOther)
            parameters.insert(QStringLiteral("userId"), QStringLiteral("u2"));
        QVERIFY(run(&network, [&](KvNetwork *) { network.send(KvNetwork::Post, parameters); }).success);
        QCOMPARE(network.forOther(), forOther);
        const auto &other = KvMeetingLists::instance().otherServicePlan;
        QCOMPARE(bool(other), forOther);
        if (forOther)
            QCOMPARE(other->callDuration, 42);
        if (hasUser) {
            const auto &own = KvSession::instance().currentUser()->userServicePlan;
            QCOMPARE(own.has_value(), !forOther);
            if (!forOther)
                QCOMPARE(own->id, QStringLiteral("plan-1"));
        }
    }

    // The entry whose userId equals the current user's id becomes the user's own meeting account.
    // The other entries go to meetingAccounts in answer order, so three entries give two in the
    // list plus one own account, with sips "2", "3" and "1".
    void meetingAccountsSplitOwnFromOthers()
    {
        KvSession::instance().adoptUser(UserInfo());
        KvSession::instance().currentUser()->id = QStringLiteral("me");
        answer(KvGetMeetingAccountNetwork::kApiPath,
               R"({"resultCode":200,"list":[{"userId":"me","sip":"1"},{"userId":"a","sip":"2"},{"userId":"b","sip":"3"}]})");
        KvGetMeetingAccountNetwork network;
        const Send send = [](KvNetwork *n) { static_cast<KvGetMeetingAccountNetwork *>(n)->send(KvNetwork::Post, "{}"); };
        QVERIFY(run(&network, send).success);
        const auto &accounts = KvMeetingLists::instance().meetingAccounts;
        QCOMPARE(int(accounts.size()), 2);
        QCOMPARE(accounts[0]->sip, QStringLiteral("2"));
        QCOMPARE(accounts[1]->sip, QStringLiteral("3"));
        QCOMPARE(KvSession::instance().currentUser()->meetingAccountVo.sip, QStringLiteral("1"));
        // An empty list leaves the previous accounts in place.
        answer(KvGetMeetingAccountNetwork::kApiPath, R"({"resultCode":200,"list":[]})");
        QVERIFY(run(&network, send).success);
        QCOMPARE(int(accounts.size()), 2);
    }

    // totalCount decides the list, not the length of data. With totalCount 0 the list is emptied
    // despite one entry, and a missing data object also empties it.
    void myMeetingsList_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("two") << QByteArray(R"({"resultCode":200,"data":{"totalCount":2,"data":[{"conferenceID":"a"},{"conferenceID":"b"}]}})")
                             << true << QStringList{"a", "b"};
        QTest::newRow("totalCount 0 wins") << QByteArray(R"({"resultCode":200,"data":{"totalCount":0,"data":[{"conferenceID":"a"}]}})")
                                           << true << QStringList{};
        QTest::newRow("no data") << QByteArray(R"({"resultCode":200})") << true << QStringList{};
        QTest::newRow("refusal keeps the list")
            << QByteArray(R"({"resultCode":"0","resultMessage":"m","data":{"totalCount":1,"data":[{"conferenceID":"a"}]}})")
            << false << QStringList{"old"};
    }
    // The list is preloaded with one meeting, "old", so the refusal row shows it is kept. The
    // success handler starts a second thread because the question is whether the emitting thread
    // holds myMeetingsLock. Joining inside the handler sets heldDuringSignal before run returns. A
    // refusal never emits the success signal, so the flag stays false.
    void myMeetingsList()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(QStringList, ids);
        KvMeetingLists &lists = KvMeetingLists::instance();
        lists.myMeetings.clear();
        lists.myMeetings.push_back(std::make_unique<ConferenceInfo>());
        lists.myMeetings.back()->conferenceID = QStringLiteral("old");
        this->answer(KvQueryMyMeetingListNetwork::kApiPath, answer);
        KvQueryMyMeetingListNetwork network;
        bool heldDuringSignal = false;
        connect(&network, &KvNetwork::requstSuccessSig, this, [&] {
            // Another thread must not get in while the list is being handed over.
            std::thread other([&] {
                heldDuringSignal = !lists.myMeetingsLock.try_lock();
                if (!heldDuringSignal)
                    lists.myMeetingsLock.unlock();
            });
            other.join();
        });
        QCOMPARE(run(&network, [](KvNetwork *n) { static_cast<KvQueryMyMeetingListNetwork *>(n)->send(KvNetwork::Post); }).success,
                 success);
        QCOMPARE(heldDuringSignal, success);
        QStringList seen;
        for (const auto &meeting : lists.myMeetings)
            seen << meeting->conferenceID;
        QCOMPARE(seen, ids);
    }

    // Success replaces the attendee list, and an answer without a list empties it. A refusal keeps
    // the single preloaded entry even though its answer carries two.
    void realTimeAttendeesReplaced_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("count");
        QTest::newRow("two") << QByteArray(R"({"resultCode":200,"list":[{"sip":"1"},{"sip":"2"}]})") << true << 2;
        QTest::newRow("no list empties") << QByteArray(R"({"resultCode":200})") << true << 0;
        QTest::newRow("refusal keeps the list") << QByteArray(R"({"resultCode":"0","list":[{"sip":"1"},{"sip":"2"}]})")
                                                << false << 1;
    }
    void realTimeAttendeesReplaced()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(int, count);
        KvMeetingLists::instance().realTimeAttendees.clear();
        KvMeetingLists::instance().realTimeAttendees.push_back(std::make_unique<MeetingAccountVo>());
        this->answer(KvRealTimeMeetingInfoNetwork::kApiPath, answer);
        KvRealTimeMeetingInfoNetwork network;
        QCOMPARE(run(&network, [](KvNetwork *n) { static_cast<KvRealTimeMeetingInfoNetwork *>(n)->send(KvNetwork::Post, "c"); }).success,
                 success);
        QCOMPARE(int(KvMeetingLists::instance().realTimeAttendees.size()), count);
    }

    // Departments keep only users with status 0: u2 is dropped, d2 stays with no users, and u1
    // appears under two departments as separate entries, each with its own departmentId. Group
    // users get a groupId and no departmentId. Relations drop status 2 but keep an entry without a
    // status, giving r1 and r3.
    void directoryLists()
    {
        KvDirectoryLists &lists = KvDirectoryLists::instance();
        answer(KvGetDepartmentUsersNetwork::kApiPath,
               R"({"resultCode":200,"list":[)"
               R"({"departmentName":"Sales","id":"d1","pageNo":1,"pageSize":10,"childList":[{"id":"u1","status":0},{"id":"u2","status":1}]},)"
               R"({"departmentName":"Idle","id":"d2","childList":[{"id":"u3","status":1}]},)"
               R"({"departmentName":"Ops","id":"d3","childList":[{"id":"u1","status":0}]}]})");
        KvGetDepartmentUsersNetwork departments;
        QVERIFY(run(&departments, [](KvNetwork *n) { static_cast<KvGetDepartmentUsersNetwork *>(n)->send(KvNetwork::Post, 1, 1000, "1", {}); }).success);
        QCOMPARE(int(lists.departments.size()), 3);
        QCOMPARE(lists.departments[0]->name, QStringLiteral("Sales"));
        QCOMPARE(int(lists.departments[0]->users.size()), 1);
        QCOMPARE(lists.departments[0]->users[0]->departmentId, QStringLiteral("d1"));
        QCOMPARE(int(lists.departments[1]->users.size()), 0); // kept although nobody is active
        QCOMPARE(lists.departments[2]->users[0]->id, QStringLiteral("u1"));
        QCOMPARE(lists.departments[2]->users[0]->departmentId, QStringLiteral("d3"));

        answer(KvGetMeetingGroupUserNetwork::kApiPath,
               R"({"resultCode":200,"list":[{"groupName":"Team","id":"g1","childList":[{"id":"u5","status":0}]}]})");
        KvGetMeetingGroupUserNetwork groups;
        QVERIFY(run(&groups, [](KvNetwork *n) { static_cast<KvGetMeetingGroupUserNetwork *>(n)->send(KvNetwork::Post, 1, 1000, "1", {}); }).success);
        QCOMPARE(lists.meetingGroups[0]->name, QStringLiteral("Team"));
        QCOMPARE(lists.meetingGroups[0]->users[0]->groupId, QStringLiteral("g1"));
        QVERIFY(lists.meetingGroups[0]->users[0]->departmentId.isEmpty());

        answer(KvGetRelationUsersNetwork::kApiPath,
               R"({"resultCode":200,"list":[{"id":"r1","status":0},{"id":"r2","status":2},{"id":"r3"}]})");
        KvGetRelationUsersNetwork relations;
        const Send sendRelations = [](KvNetwork *n) { static_cast<KvGetRelationUsersNetwork *>(n)->send(KvNetwork::Post, 1, 1000, "1", {}); };
        QVERIFY(run(&relations, sendRelations).success);
        QCOMPARE(int(lists.relationUsers.size()), 2);
        QCOMPARE(lists.relationUsers[1]->id, QStringLiteral("r3"));

        // A refusal keeps the lists; an empty success empties them.
        answer(KvGetRelationUsersNetwork::kApiPath, R"({"resultCode":1,"resultMessage":"x"})");
        QVERIFY(!run(&relations, sendRelations).success);
        QCOMPARE(int(lists.relationUsers.size()), 2);
        answer(KvGetDepartmentUsersNetwork::kApiPath, R"({"resultCode":200,"list":[]})");
        QVERIFY(run(&departments, [](KvNetwork *n) { static_cast<KvGetDepartmentUsersNetwork *>(n)->send(KvNetwork::Post, 1, 1000, "1", {}); }).success);
        QVERIFY(lists.departments.empty());
    }

    // rect is the answer's status, so 0 and 1 come through as they are, and -1 stands for no
    // usable status. The escaped slash in the first URL is undone by the JSON parser, and the
    // space and ampersand are kept as they arrive.
    void versionCheck_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("rect");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("failedSignals");
        QTest::newRow("optional") << 0 << QByteArray("{\"resultCode\":200,\"status\":0,\"url\":\"https:\\/\\/h/p a&b.zip\"}") << 0
                                  << "https://h/p a&b.zip" << 0;
        QTest::newRow("required") << 0 << QByteArray("{\"resultCode\":\"200\",\"status\":1,\"url\":\"https://h/u.zip\"}") << 1
                                  << "https://h/u.zip" << 0;
        QTest::newRow("no status") << 0 << QByteArray(R"({"resultCode":200})") << -1 << QString() << 0;
        QTest::newRow("refused") << 0 << QByteArray(R"({"resultCode":2,"resultMessage":"m"})") << -1 << QString() << 1;
        QTest::newRow("token expired") << 0 << QByteArray(R"({"resultCode":401})") << -1 << QString() << 1;
        QTest::newRow("server error") << 0 << QByteArray(R"({"resultCode":500})") << -1 << QString() << 1;
        QTest::newRow("transport") << 1 << QByteArray() << -1 << QString() << 0;
    }
    // requestResult must fire exactly once in every row, transport failure included.
    // requstFailedSig fires only for refusals, codes 2, 401 and 500, not for a dropped connection.
    // Each request must carry the appVersion header.
    void versionCheck()
    {
        QFETCH(int, fault);
        QFETCH(QByteArray, answer);
        QFETCH(int, rect);
        QFETCH(QString, url);
        QFETCH(int, failedSignals);
        KvTestReply reply = KvTestReply::json(answer);
        reply.dropConnection = fault == 1;
        m_backend->server.setReply(QLatin1String(KvUpgradeRequestNetwork::kApiPath), reply);
        KvUpgradeRequestNetwork network;
        QSignalSpy results(&network, &KvUpgradeRequestNetwork::requestResult);
        QSignalSpy failed(&network, &KvNetwork::requstFailedSig);
        QVERIFY(network.send() != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.first().at(0).toInt(), rect);
        QCOMPARE(results.first().at(1).toString(), url);
        QCOMPARE(failed.count(), failedSignals);
        QCOMPARE(m_backend->server.lastRequest().header("appVersion"), QByteArray("1.0.1"));
    }

    // instance() returns the same parentless object on every call. The meeting-list and real-time
    // classes return two distinct objects, compared as QObject pointers because the classes
    // differ.
    void sharedInstancesAreShared()
    {
        QVERIFY(KvCheckAccessTokenNetwork::instance() == KvCheckAccessTokenNetwork::instance());
        QVERIFY(KvCheckAccessTokenNetwork::instance()->parent() == nullptr);
        QVERIFY(static_cast<QObject *>(KvQueryMyMeetingListNetwork::instance())
                != static_cast<QObject *>(KvRealTimeMeetingInfoNetwork::instance()));
    }
};

// A QCoreApplication is enough, since the waits in kvAwait and the QTRY macros drive the event
// loop.
QTEST_GUILESS_MAIN(TstEndpoints)
#include "tst_endpoints.moc"
