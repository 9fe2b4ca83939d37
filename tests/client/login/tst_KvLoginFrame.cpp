// The sign-in page against a local backend that decrypts the sign-in form: both modes, the checks
// before sending, the answers, the remembered account and the verification-code countdown.
#include "../KvOnScreenFeedback.h"
#include "state/KvConferenceState.h"
#include "KvLineEdit.h"
#include "KvLoginFrame.h"
#include "KvNetwork.h"
#include "state/KvProcessState.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSVGLabel.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "config/KvSysConfig.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvToast.h"
#include "web/KvWebPageNotices.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kPublicKey = QStringLiteral("/api/oauth/v01/getRSAPublicKey.do");
const QString kLogin = QStringLiteral("/api/oauth/v01/login.do");
const QString kSms = QStringLiteral("/api/third/v01/sendMessage.do");
const QString kSaveLog = QStringLiteral("/api/oauth/v01/saveLog.do");
// Expected toast in place of any server message that carries error_code=504; failedSignIn and
// codeRequestRefused both compare against it.
const QString kTimeout = QStringLiteral("The network request timed out. Please check the network connection.");
// Button text of the code field when no countdown runs; tests compare against it to tell that the
// button can be used again.
const QString kGetCode = QStringLiteral("Get Verification Code.");

// Records each sign-in status notice sent to a web page, together with the number of save-log
// requests the server had seen at that moment, so a test can check which came first.
struct KvNoticeRecorder final : KvWebPageNotices {
    QStringList sent;
    // Must be set before the recorder is installed, since sendLoginStatus calls it without a
    // check.
    std::function<int()> saveLogsSoFar;
    void sendLoginStatus(int cmdType) override
    {
        // Example: cmdType 0 sent before any save-log request gives "2/0 after 0 save-log".
        sent << QStringLiteral("2/%1 after %2 save-log").arg(cmdType).arg(saveLogsSoFar());
    }
    // The other notices are ignored; only the sign-in status is checked here.
    void sendMeetingStatus(int, int) override {}
    void sendSdkInitialised(int) override {}
    void sendTokenInvalid(int, int) override {}
    void sendSdkSignedIn(int, int) override {}
    void sendCreateError(int, int) override {}
    void sendJoinError(int, int) override {}
    void sendCallBusy(int, int, const QString &, int) override {}
};
} // namespace

// Each test slot runs between init and cleanup, which give it a new frame, settings aimed at the
// local HTTPS server and the default replies.
class tst_KvLoginFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void switchingModes();
    void checksBeforeSending_data();
    void checksBeforeSending();
    void signIn_data();
    void signIn();
    void signInWhileAWebPageDrives();
    void failedSignIn_data();
    void failedSignIn();
    void rememberedAccountOnShow_data();
    void rememberedAccountOnShow();
    void codeCountdown();
    void codeRequestRefused_data();
    void codeRequestRefused();

private:
    // Finds a line edit inside the frame by object name; findChild returns null when no child has
    // that name.
    QLineEdit *edit(const char *name) const { return m_frame->findChild<QLineEdit *>(QLatin1String(name)); }
    // The code field is a KvLineEdit with its own button, which requests a code and shows the
    // countdown.
    KvLineEdit *codeField() const { return m_frame->findChild<KvLineEdit *>(QStringLiteral("inputVerifyCodeEdit")); }
    QJsonObject decryptedForm(const KvTestRequest &request) const;
    int requestsTo(const QString &path) const;

    // Supplies the CA file the frame is told to trust and the certificate the local server
    // presents.
    KvTestCertificates m_certs;
    // The server hands out the public half; decryptedForm reads the sign-in form with the private
    // half.
    KvTestCertificates::RsaKeyPair m_keys;
    std::unique_ptr<KvTestHttpsServer> m_server;
    // Rebuilt by every init and destroyed by every cleanup, while the server lives for the whole
    // run.
    std::unique_ptr<KvLoginFrame> m_frame;
};

void tst_KvLoginFrame::initTestCase()
{
    // Made once, so every test decrypts with the private half of the same key the server
    // publishes.
    m_keys = KvTestCertificates::makeRsaKeyPair();
    m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    QVERIFY(m_server->isListening());
}

void tst_KvLoginFrame::init()
{
    KvProcessState::resetForTests();
    // Removing the user-data file starts each test with no remembered account;
    // rememberedAccountOnShow writes its own file when a row needs one.
    QFile::remove(KvSysConfig::userDataPath());
    // The frame's requests go to the local server and are checked against the test CA.
    KvSettings::instance().caFile = m_certs.caFile();
    KvSettings::instance().serverAddress = m_server->baseUrl();
    m_server->clearRequests();
    // Any path without its own reply answers resultCode 200, which covers saveLog and sendMessage.
    m_server->setDefaultReply(KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})"));
    // The base64 public key goes in "keyword"; the frame encrypts the form with it and
    // decryptedForm reverses that.
    m_server->setReply(kPublicKey, KvTestReply::json(R"({"resultCode":200,"keyword":")" + m_keys.publicBase64() + R"("})"));
    // Its token "tok-9" is what signIn expects the session to hold afterwards.
    m_server->setReply(kLogin, KvTestReply::json(R"({"resultCode":200,"accessToken":"tok-9","id":"u9","userName":"Bo"})"));
    m_frame = std::make_unique<KvLoginFrame>();
    // The frame is shown so that visibility checks work and the account reading on show has
    // already run.
    m_frame->show();
    // Drops toasts raised while building and showing the frame, so each test compares only its
    // own.
    takeToasts();
}

void tst_KvLoginFrame::cleanup()
{
    // The frame goes first, so toasts it raises while closing are taken too and none reach the
    // next test.
    m_frame.reset();
    takeToasts();
}

QJsonObject tst_KvLoginFrame::decryptedForm(const KvTestRequest &request) const
{
    // The body is percent-encoded base64 of RSA ciphertext, so it is percent-decoded first, then
    // base64-decoded, then decrypted and parsed; anything that does not parse as a JSON object
    // gives an empty object.
    const QByteArray cipher = QByteArray::fromBase64(QByteArray::fromPercentEncoding(request.body));
    return QJsonDocument::fromJson(KvTestCertificates::rsaDecrypt(cipher, m_keys.privatePem)).object();
}

int tst_KvLoginFrame::requestsTo(const QString &path) const
{
    // Counts exact path matches over every request recorded since the last clearRequests.
    int count = 0;
    for (const KvTestRequest &request : m_server->requests())
        count += request.path == path ? 1 : 0;
    return count;
}

void tst_KvLoginFrame::switchingModes()
{
    // The label switches modes; the frame starts in password mode with the code field hidden.
    auto *label = m_frame->findChild<KvSVGLabel *>(QStringLiteral("switchLoginTypeLabel"));
    QCOMPARE(label->text(), QStringLiteral("Verification code login."));
    QVERIFY(edit("inputPasswordEdit")->isVisible());
    QVERIFY(!codeField()->isVisible());
    // Text typed before switching must still be there after switching back.
    edit("inputPasswordEdit")->setText(QStringLiteral("kept"));

    // The first click enters code mode: the password field hides, the code field shows and the
    // label offers account login.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(!m_frame->isPasswordMode());
    QCOMPARE(label->text(), QStringLiteral("Account login"));
    QVERIFY(!edit("inputPasswordEdit")->isVisible());
    QVERIFY(codeField()->isVisible());

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Verification code login"));
    QVERIFY(edit("inputPasswordEdit")->isVisible());
    QCOMPARE(edit("inputPasswordEdit")->text(), QStringLiteral("kept"));
}

void tst_KvLoginFrame::checksBeforeSending_data()
{
    QTest::addColumn<bool>("codeMode");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("toast"); // empty: the request goes out

    QTest::newRow("no account") << false << QString() << "pw" << "The account cannot be empty.";
    QTest::newRow("no password") << false << "bo" << QString() << "The password cannot be empty.";
    QTest::newRow("no code") << true << "bo" << QString() << "The verification code cannot be empty.";
    // Two spaces are not trimmed: they count as a password, so the request goes out and no toast
    // appears.
    QTest::newRow("spaces are a password") << false << "bo" << "  " << QString();
}

void tst_KvLoginFrame::checksBeforeSending()
{
    QFETCH(bool, codeMode);
    QFETCH(QString, account);
    QFETCH(QString, secret);
    QFETCH(QString, toast);
    // A task is queued so the test can see that pressing sign-in clears it, even when a check
    // stops the request.
    KvConferenceState::instance().pendingTasks.push_back(KvPendingTask{});
    if (codeMode)
        m_frame->slotSwitchLoginTypeClicked();
    edit("inputAccountEdit")->setText(account);
    if (codeMode)
        codeField()->setText(secret);
    else
        edit("inputPasswordEdit")->setText(secret);

    QTest::mouseClick(m_frame->findChild<QPushButton *>(QStringLiteral("loginPushButton")), Qt::LeftButton);

    // Every attempt forgets the conference actions of an earlier user.
    QVERIFY(KvConferenceState::instance().pendingTasks.empty());
    if (toast.isEmpty()) {
        // A passing row shows the progress text at once, before any reply arrives.
        QCOMPARE(KvProgressIndicatorHUD::instance()->label()->text(), QStringLiteral("Logging..."));
        QTRY_COMPARE(requestsTo(kLogin), 1);
        QTRY_COMPARE(requestsTo(kSaveLog), 1);
        return;
    }
    QCOMPARE(takeToasts(), QStringList{toast});
    // Runs pending events, so a request queued by the click would reach the server before the
    // count of zero is taken.
    QTest::qWait(0);
    QCOMPARE(m_server->requestCount(), 0);
}

void tst_KvLoginFrame::signIn_data()
{
    QTest::addColumn<bool>("codeMode");
    QTest::addColumn<QStringList>("formKeys");

    QTest::newRow("password") << false << QStringList{"account", "password"};
    QTest::newRow("verification code") << true << QStringList{"account", "verifyCode"};
}

void tst_KvLoginFrame::signIn()
{
    QFETCH(bool, codeMode);
    // An older version left the password in clear text beside the account.
    QVERIFY(KvSysConfig::writeUserData(QStringLiteral("loginPassword"), QStringLiteral("old secret")));
    if (codeMode)
        m_frame->slotSwitchLoginTypeClicked();
    // Both secret fields are filled in each row; formKeys shows that only the field of the current
    // mode is sent.
    edit("inputAccountEdit")->setText(QStringLiteral("13800000001"));
    edit("inputPasswordEdit")->setText(QStringLiteral("demo1234"));
    codeField()->setText(QStringLiteral("123456"));
    QSignalSpy signedIn(m_frame.get(), &KvLoginFrame::loginSuccessed);

    // Called directly rather than clicked; the progress indicator is already shown when it
    // returns.
    m_frame->loginPushButtonClicked();
    QVERIFY(KvProgressIndicatorHUD::instance()->isShown());
    QTRY_COMPARE(signedIn.count(), 1);

    // The key first, then the form (a log record of an earlier case may still arrive in between).
    QList<KvTestRequest> signInRequests;
    // Save-log requests are left out because they may arrive at any point.
    for (const KvTestRequest &request : m_server->requests()) {
        if (request.path != kSaveLog)
            signInRequests << request;
    }
    QCOMPARE(signInRequests.size(), 2);
    QCOMPARE(signInRequests.at(0).path, kPublicKey);
    const KvTestRequest login = signInRequests.at(1);
    QCOMPARE(login.path, kLogin);
    const QJsonObject form = decryptedForm(login);
    // QJsonObject::keys returns the keys sorted, so each row lists its keys in alphabetical order.
    QTEST(form.keys(), "formKeys");
    QCOMPARE(form.value("account").toString(), QStringLiteral("13800000001"));
    if (codeMode)
        QCOMPARE(form.value("verifyCode").toString(), QStringLiteral("123456"));
    else
        QCOMPARE(form.value("password").toString(),
                 QString::fromLatin1(QCryptographicHash::hash("demo1234", QCryptographicHash::Md5).toHex()));
    QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
    // After success both secret fields are emptied, whatever the mode.
    QVERIFY(codeField()->text().isEmpty());
    QVERIFY(edit("inputPasswordEdit")->text().isEmpty());
    QTRY_COMPARE(requestsTo(kSaveLog), 1);

    QVariant stored;
    // The account is stored under "loginAcount" as written here.
    QVERIFY(KvSysConfig::readUserData(QStringLiteral("loginAcount"), stored));
    QCOMPARE(stored.toString(), QStringLiteral("13800000001"));
    QVERIFY(KvSysConfig::readUserData(QStringLiteral("loginPassword"), stored));
    // The entry can still be read, but it holds no valid value any more.
    QVERIFY(!stored.isValid());
    QCOMPARE(KvSession::instance().userToken(), QStringLiteral("tok-9"));
}

void tst_KvLoginFrame::signInWhileAWebPageDrives()
{
    KvNoticeRecorder notices;
    // Read when the notice is sent, so the notice records how many log records came before it.
    notices.saveLogsSoFar = [this] { return requestsTo(kSaveLog); };
    // Installed for the whole process; it is removed at the end because notices is a local that
    // dies with the scope.
    KvWebPageNotices::install(&notices);
    // With a web page connected the frame shows no progress indicator, as the next check confirms.
    KvSession::instance().markWebPageConnected(true);
    edit("inputAccountEdit")->setText(QStringLiteral("bo"));
    edit("inputPasswordEdit")->setText(QStringLiteral("pw"));
    QSignalSpy signedIn(m_frame.get(), &KvLoginFrame::loginSuccessed);

    m_frame->loginPushButtonClicked();
    QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
    QTRY_COMPARE(signedIn.count(), 1);
    // The page hears first; the log record follows.
    QCOMPARE(notices.sent, QStringList{"2/0 after 0 save-log"});
    QTRY_COMPARE(requestsTo(kSaveLog), 1);
    KvWebPageNotices::install(nullptr);
}

void tst_KvLoginFrame::failedSignIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("toast");

    // Rows name the failing step and its reply: the server's message is shown as it is, except
    // that error_code=504 becomes kTimeout.
    QTest::newRow("public key refused") << kPublicKey << QByteArray(R"({"resultCode":300,"resultMessage":"no key"})")
                                        << "no key";
    QTest::newRow("wrong password") << kLogin << QByteArray(R"({"resultCode":1001,"resultMessage":"Wrong account or password"})")
                                    << "Wrong account or password";
    QTest::newRow("time-out text") << kLogin << QByteArray(R"({"resultCode":300,"resultMessage":"error_code=504"})")
                                   << kTimeout;
}

void tst_KvLoginFrame::failedSignIn()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, answer);
    // Only the named path gets the failing reply; the other keeps the one init set.
    m_server->setReply(path, KvTestReply::json(answer));
    m_frame->slotSwitchLoginTypeClicked();
    edit("inputAccountEdit")->setText(QStringLiteral("bo"));
    codeField()->setText(QStringLiteral("111111"));
    // A running countdown and a mid-count button text are set up so the test can check that a
    // failed sign-in resets both.
    m_frame->countdownTimer()->start(60000);
    codeField()->setButtonText(QStringLiteral("42second retransmission"));

    m_frame->loginPushButtonClicked();
    // The reply arrives asynchronously, so the test waits until the indicator is hidden.
    QTRY_VERIFY(!KvProgressIndicatorHUD::instance()->isShown());

    QFETCH(QString, toast);
    QCOMPARE(takeToasts(), QStringList{toast});
    QVERIFY(!m_frame->countdownTimer()->isActive());
    QCOMPARE(m_frame->countdownCounter(), 0);
    QVERIFY(codeField()->text().isEmpty());
    QCOMPARE(codeField()->buttonText(), kGetCode);
    // A failed sign-in leaves the frame in code mode.
    QVERIFY(!m_frame->isPasswordMode());
}

void tst_KvLoginFrame::rememberedAccountOnShow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");

    // Rows: with no file the typed text stays; a file without loginAcount empties the field.
    QTest::newRow("no file keeps the field") << QByteArray() << "typed";
    QTest::newRow("stored account") << QByteArray(R"({"loginAcount":"demo"})") << "demo";
    QTest::newRow("other keys only empty it") << QByteArray(R"({"userToken":"t"})") << QString();
}

void tst_KvLoginFrame::rememberedAccountOnShow()
{
    QFETCH(QByteArray, file);
    // Hiding and showing again makes the frame read the prepared file when it is shown.
    m_frame->hide();
    edit("inputAccountEdit")->setText(QStringLiteral("typed"));
    if (!file.isEmpty()) {
        // init removes only the file, so the folder may be missing.
        QDir().mkpath(KvSysConfig::userDataDirectory());
        QFile data(KvSysConfig::userDataPath());
        QVERIFY(data.open(QIODevice::WriteOnly));
        // The file closes when it leaves this block, so its contents are written before show reads
        // them.
        data.write(file);
    }
    m_frame->show();
    QTEST(edit("inputAccountEdit")->text(), "shown");
}

// The code button counts 60 down to 0 over 61 ticks, is usable again at the 62nd, and ignores clicks
// meanwhile. Ticks are driven by hand; the timer only has to run.
void tst_KvLoginFrame::codeCountdown()
{
    // An hour-long interval keeps the real timer from firing, so only the manual slot calls move
    // the count.
    m_frame->setCountdownInterval(3600000);
    m_frame->slotSwitchLoginTypeClicked();
    // With no account the button only raises a toast and starts no countdown.
    codeField()->button()->click();
    QCOMPARE(takeToasts(), QStringList{"The account cannot be empty."});
    QVERIFY(!m_frame->countdownTimer()->isActive());

    edit("inputAccountEdit")->setText(QStringLiteral("13800000001"));
    codeField()->button()->click();
    QVERIFY(m_frame->countdownTimer()->isActive());
    QTRY_COMPARE(requestsTo(kSms), 1);
    // Unlike the login form, the SMS body is plain JSON, with the phone number in "sendee".
    QCOMPARE(QJsonDocument::fromJson(m_server->lastRequest().body).object().value("sendee").toString(),
             QStringLiteral("13800000001"));

    // The first tick shows 60.
    m_frame->slotGetVerifyCodeTimer();
    QCOMPARE(codeField()->buttonText(), QStringLiteral("60second retransmission"));
    // A click during the countdown is ignored; the final count of SMS requests stays 1.
    codeField()->button()->click();
    // Ticks 2 to 61 take the count from 60 down to 0, and the timer is still running.
    for (int tick = 2; tick <= 61; ++tick)
        m_frame->slotGetVerifyCodeTimer();
    QCOMPARE(codeField()->buttonText(), QStringLiteral("0second retransmission"));
    QVERIFY(m_frame->countdownTimer()->isActive());
    // The 62nd tick restores the button, resets the counter and stops the timer.
    m_frame->slotGetVerifyCodeTimer();
    QCOMPARE(codeField()->buttonText(), kGetCode);
    QCOMPARE(m_frame->countdownCounter(), 0);
    QVERIFY(!m_frame->countdownTimer()->isActive());
    // Lets a request from the ignored click reach the server before counting.
    QTest::qWait(0);
    QCOMPARE(requestsTo(kSms), 1);
}

void tst_KvLoginFrame::codeRequestRefused_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("toasts");

    // A refusal shows the server's message; an error_code=504 refusal shows both that message and
    // kTimeout.
    QTest::newRow("refused") << QByteArray(R"({"resultCode":400,"resultMessage":"no such phone"})")
                             << QStringList{"no such phone"};
    QTest::newRow("time-out") << QByteArray(R"({"resultCode":400,"resultMessage":"error_code=504"})")
                              << QStringList{"error_code=504", kTimeout};
}

void tst_KvLoginFrame::codeRequestRefused()
{
    QFETCH(QByteArray, answer);
    m_server->setReply(kSms, KvTestReply::json(answer));
    m_frame->setCountdownInterval(3600000);
    m_frame->slotSwitchLoginTypeClicked();
    edit("inputAccountEdit")->setText(QStringLiteral("13800000001"));
    codeField()->button()->click();
    // One tick confirms the countdown had started; the refusal must then stop it.
    m_frame->slotGetVerifyCodeTimer();
    QTRY_VERIFY(!m_frame->countdownTimer()->isActive());

    QFETCH(QStringList, toasts);
    QStringList shown = takeToasts();
    // Both lists are sorted because the test does not fix the order in which the two toasts
    // appear.
    shown.sort();
    toasts.sort();
    QCOMPARE(shown, toasts);
    // The user may ask again at once.
    QCOMPARE(codeField()->buttonText(), kGetCode);
    // A second click right away sends a second SMS request.
    codeField()->button()->click();
    QTRY_COMPARE(requestsTo(kSms), 2);
}

QTEST_MAIN(tst_KvLoginFrame)
#include "tst_KvLoginFrame.moc"
