// Meeting links reaching the client in each sign-in state, with the real start-up token check against
// a local backend and a recorder for the screen: signed in, signed out then signing in, a remembered
// token still being checked (accepted or refused), junk, a connected web page, the latest link winning.
#include "KvCheckAccessTokenNetwork.h"
#include "KvNetwork.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "web/KvJoinLinkController.h"
#include "web/KvJoinLinkView.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kTokenCheck = QStringLiteral("/api/oauth/v01/checkAccessToken.do");
const QByteArray kUserAnswer = R"({"resultCode":200,"resultMessage":"ok","accessToken":"tok-1","id":"u1",
    "account":"alice","userName":"Alice Wang"})";
const QByteArray kExpiredAnswer = R"({"resultCode":401,"resultMessage":"Token has expired."})";
const QString kLink = QStringLiteral("kiravo://join?id=98765432&pwd=12%2B34");

// Every call, one line each: "raise", "sign-in", "join <id> <password>".
struct Recorder final : KvJoinLinkView {
    QStringList calls;
    void raiseWindow() override { calls << QStringLiteral("raise"); }
    void openSignInPage() override { calls << QStringLiteral("sign-in"); }
    void openJoinPage(const QString &id, const QString &password) override
    {
        calls << QStringLiteral("join %1 %2").arg(id, password);
    }
};
} // namespace

class tst_KvJoinLinkController final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signedInFillsAtOnce();
    void signedOutAsksForSignInThenFills();
    void rememberedTokenWaitsForItsCheck_data();
    void rememberedTokenWaitsForItsCheck();
    void notALinkIsIgnored_data();
    void notALinkIsIgnored();
    void webPageConnectedIgnoresLinks();
    void latestLinkWins();

private:
    // Sends the start-up token check and waits for its answer.
    void checkToken(const QByteArray &answer);

    KvTestCertificates m_certs;
    std::unique_ptr<KvTestHttpsServer> m_server;
    Recorder m_view;
};

void tst_KvJoinLinkController::initTestCase()
{
    QVERIFY2(m_certs.isValid(), qPrintable(m_certs.errorString()));
}

void tst_KvJoinLinkController::init()
{
    KvSession::instance().reset();
    KvSettings::instance().reset();
    m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    QVERIFY(m_server->isListening());
    KvSettings::instance().serverAddress = m_server->baseUrl();
    KvSettings::instance().caFile = m_certs.caFile();
    m_view.calls.clear();
}

void tst_KvJoinLinkController::cleanup()
{
    m_server.reset();
    KvSession::instance().reset();
}

void tst_KvJoinLinkController::checkToken(const QByteArray &answer)
{
    m_server->setReply(kTokenCheck, KvTestReply::json(answer));
    QSignalSpy success(KvCheckAccessTokenNetwork::instance(), &KvNetwork::requstSuccessSig);
    QSignalSpy failure(KvCheckAccessTokenNetwork::instance(), &KvNetwork::requstFailedSig);
    KvCheckAccessTokenNetwork::instance()->send(KvNetwork::Post);
    QTRY_COMPARE(success.count() + failure.count(), 1);
}

void tst_KvJoinLinkController::signedInFillsAtOnce()
{
    KvSession::instance().adoptToken(QStringLiteral("tok-1"));
    checkToken(kUserAnswer);
    QVERIFY(KvSession::instance().signedIn());

    KvJoinLinkController controller(m_view);
    controller.receive(kLink);
    QCOMPARE(m_view.calls, (QStringList{"raise", "join 98765432 12+34"}));
    QVERIFY(!controller.pending());
}

void tst_KvJoinLinkController::signedOutAsksForSignInThenFills()
{
    KvJoinLinkController controller(m_view);
    // No remembered token: the start-up check can only refuse, the sign-in is asked for at once.
    controller.receive(kLink);
    QCOMPARE(m_view.calls, (QStringList{"raise", "sign-in"}));
    QVERIFY(controller.pending());

    // The refusal arriving later asks again (the sign-in page stays), and joins nothing.
    checkToken(kExpiredAnswer);
    QCOMPARE(m_view.calls, (QStringList{"raise", "sign-in", "sign-in"}));

    // The user signs in: the join page opens filled, once.
    KvSession::instance().markSignedIn(true);
    controller.signedIn();
    controller.signedIn();
    QCOMPARE(m_view.calls, (QStringList{"raise", "sign-in", "sign-in", "join 98765432 12+34"}));
    QVERIFY(!controller.pending());
}

void tst_KvJoinLinkController::rememberedTokenWaitsForItsCheck_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("token accepted") << kUserAnswer << QStringList{"raise", "join 98765432 12+34"};
    QTest::newRow("token refused") << kExpiredAnswer << QStringList{"raise", "sign-in"};
}

void tst_KvJoinLinkController::rememberedTokenWaitsForItsCheck()
{
    QFETCH(QByteArray, answer);
    KvSession::instance().adoptToken(QStringLiteral("tok-1"));
    KvJoinLinkController controller(m_view);
    m_server->setReply(kTokenCheck, KvTestReply::json(answer));
    QSignalSpy success(KvCheckAccessTokenNetwork::instance(), &KvNetwork::requstSuccessSig);
    QSignalSpy failure(KvCheckAccessTokenNetwork::instance(), &KvNetwork::requstFailedSig);
    KvCheckAccessTokenNetwork::instance()->send(KvNetwork::Post);

    // The link comes before the answer: the window rises, nothing else until the check is settled.
    controller.receive(kLink);
    QCOMPARE(m_view.calls, QStringList{"raise"});
    QTRY_COMPARE(success.count() + failure.count(), 1);
    QTEST(m_view.calls, "calls");
}

void tst_KvJoinLinkController::notALinkIsIgnored_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("nothing") << QString();
    QTest::newRow("a file") << QStringLiteral("/tmp/notes.txt");
    QTest::newRow("web address") << QStringLiteral("https://join?id=1&pwd=2");
    QTest::newRow("malformed link") << QStringLiteral("kiravo://join?pwd=2&id=1");
}

void tst_KvJoinLinkController::notALinkIsIgnored()
{
    QFETCH(QString, argument);
    KvSession::instance().markSignedIn(true);
    KvJoinLinkController controller(m_view);
    controller.receive(argument);
    QVERIFY(m_view.calls.isEmpty());
    QVERIFY(!controller.pending());
}

void tst_KvJoinLinkController::webPageConnectedIgnoresLinks()
{
    KvSession::instance().markSignedIn(true);
    KvSession::instance().markWebPageConnected(true);
    KvJoinLinkController controller(m_view);
    controller.receive(kLink);
    QVERIFY(m_view.calls.isEmpty());
    QVERIFY(!controller.pending());
}

void tst_KvJoinLinkController::latestLinkWins()
{
    KvJoinLinkController controller(m_view);
    controller.receive(kLink);
    controller.receive(QStringLiteral("kiravo://join?id=555"));
    KvSession::instance().markSignedIn(true);
    controller.signedIn();
    QCOMPARE(m_view.calls, (QStringList{"raise", "sign-in", "raise", "sign-in", "join 555 "}));
}

QTEST_GUILESS_MAIN(tst_KvJoinLinkController)
#include "tst_KvJoinLinkController.moc"
