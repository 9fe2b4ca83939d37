// The version check before start-up against a local backend: each answer, each choice in the box,
// and the upgrader hand-off (a stand-in program that records its arguments, or none at all).
#include "KvModalAnswerer.h"
#include "KvNetwork.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "platform/KvLocalEncoding.h"
#include "KvLogHandler.h"
#include "KvUpgreadVersionMangament.h"

#include <QTemporaryDir>

#include <unistd.h>
#include <QTextCodec>
#include <QtTest>

namespace {
// Upper bound on waiting for the upgrader's record to appear. The script runs as its own process,
// so the file may show up only after checkForUpgrade has returned.
constexpr int kStarterWaitMs = 30000;
// Whole-answer deadline for the trickling row. Its answer of about 83 bytes at one byte per 100 ms
// would take some 8 s, so only this deadline ends the wait, after 1.5 s.
constexpr int kTrickleDeadlineMs = 1500;
// Path the version check posts to; replies are registered on the server only for this path.
const QString kApiPath = QStringLiteral("/api/console/v01/isUpdateVersion.do");
// Box texts as the answerer records them, compared in order with the boxes column.
const QString kOptionalText = QStringLiteral("There is a new version of the program, please upgrade.");
const QString kRequiredText =
    QStringLiteral("The program has a new version and must be upgraded. Cancel will close the program.");
const QString kCanceledText = QStringLiteral("The upgrade operation has been canceled. The program will close.");
const QString kStartFailedText = QStringLiteral("Failed to start the upgrade program.");

// Returns an empty array when the file can't be opened, so a missing record fails the comparison
// instead of this helper.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

// Lets KvTestReply serve as a test data column and a QFETCH target.
Q_DECLARE_METATYPE(KvTestReply)

class tst_KvUpgreadVersionMangament final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void requestCarriesVersion();
    void readOnlyFolderCannotBeReplaced();

private:
    // Certificates are built once for the run, and every server created in init uses them.
    KvTestCertificates m_certs;
    std::unique_ptr<KvTestHttpsServer> m_server;
    // Holds the upgrader script, its record and the not-a-folder file for the whole run.
    QTemporaryDir m_dir;
    QString m_upgrader;
    // File the script leaves behind; its presence shows that the upgrader was started.
    QString m_record;
};

void tst_KvUpgreadVersionMangament::initTestCase()
{
    // Without valid certificates no HTTPS answer can be checked, so the run stops here and prints
    // the reason.
    QVERIFY2(m_certs.isValid(), qPrintable(m_certs.errorString()));
    // Stand-in upgrader: writes its argument count and each argument on a line of its own.
    m_upgrader = m_dir.path() + "/KvUpgradeProcess";
    m_record = m_dir.path() + "/upgrader-args.txt";
    QFile script(m_upgrader);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The record is written to a .tmp file and then moved into place, so it appears only when
    // complete. The wait in answers polls for the file's existence and would otherwise read a
    // half-written file.
    script.write("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + m_record.toUtf8()
                 + ".tmp' && mv '" + m_record.toUtf8() + ".tmp' '" + m_record.toUtf8() + "'\n");
    script.close();
    // The owner execute bit lets the file be started directly, with the shebang choosing the
    // shell.
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
}

// Each row gets fresh settings, a fresh session and a new server, and the client is pointed at
// that server and its CA. Removing the record makes its presence reflect only this row.
void tst_KvUpgreadVersionMangament::init()
{
    KvSettings::instance().reset();
    KvSession::instance().reset();
    m_server = std::make_unique<KvTestHttpsServer>(m_certs);
    QVERIFY(m_server->isListening());
    KvSettings::instance().serverAddress = m_server->baseUrl();
    KvSettings::instance().caFile = m_certs.caFile();
    KvNetwork::setTransferTimeout(2000);
    QFile::remove(m_record);
}

// Undoes what init, answers and KvLocalEncoding::apply changed (upgrader path, transfer timeout,
// answer deadline, locale and log codecs), so the next row starts without them.
void tst_KvUpgreadVersionMangament::cleanup()
{
    m_server.reset();
    KvUpgreadVersionMangament::setUpgraderPath(QString());
    KvNetwork::setTransferTimeout(0);
    KvNetwork::setAnswerDeadline(0);
    QTextCodec::setCodecForLocale(nullptr);
    KvLogHandler::setFileCodec(nullptr);
}

void tst_KvUpgreadVersionMangament::answers_data()
{
    QTest::addColumn<KvTestReply>("reply");
    QTest::addColumn<QList<int>>("choices");      // buttons pressed, in order
    QTest::addColumn<QString>("upgrader");        // "present", "missing", or "folder not writable"
    QTest::addColumn<QStringList>("boxes");       // texts of the boxes shown
    QTest::addColumn<bool>("closeProgram");
    QTest::addColumn<QString>("upgraderUrl");     // the upgrader's single argument; "" when not started

    // The URL holds a space and "&x=1", and it must reach the upgrader as one unchanged argument.
    const QString url = QStringLiteral("https://127.0.0.1:1/pkg/KIRAVO 1.0.2 &x=1.zip");
    // In these rows status 0 marks an optional upgrade and status 1 a required one. Status 2, a
    // missing status, a failing resultCode, an HTTP 500 or a dropped connection all let start-up
    // go on with no box.
    const QByteArray optional = R"({"resultCode":200,"status":0,"url":"https://127.0.0.1:1/pkg/KIRAVO 1.0.2 &x=1.zip"})";
    const QByteArray required = R"({"resultCode":200,"status":1,"url":"https://127.0.0.1:1/pkg/KIRAVO 1.0.2 &x=1.zip"})";
    KvTestReply dropped;
    dropped.dropConnection = true;
    const QList<int> none;
    const QList<int> upgrade{QMessageBox::Yes};
    const QList<int> cancel{QMessageBox::No};
    // A cancelled required upgrade brings a second box announcing the close, which is answered
    // with Ok.
    const QList<int> cancelThenOk{QMessageBox::No, QMessageBox::Ok};
    const QList<int> upgradeThenOk{QMessageBox::Yes, QMessageBox::Ok};
    const QString present = QStringLiteral("present");

    QTest::newRow("no newer version") << KvTestReply::json(R"({"resultCode":200,"status":2})") << none << present
                                      << QStringList() << false << "";
    QTest::newRow("status missing") << KvTestReply::json(R"({"resultCode":200,"url":"x"})") << none << present
                                    << QStringList() << false << "";
    QTest::newRow("failed answer") << KvTestReply::json(R"({"resultCode":300,"resultMessage":"no"})") << none
                                   << present << QStringList() << false << "";
    QTest::newRow("server error") << KvTestReply::json("", 500) << none << present << QStringList() << false << "";
    QTest::newRow("connection dropped") << dropped << none << present << QStringList() << false << "";
    QTest::newRow("optional, cancel") << KvTestReply::json(optional) << cancel << present
                                      << QStringList{kOptionalText} << false << "";
    QTest::newRow("optional, upgrade") << KvTestReply::json(optional) << upgrade << present
                                       << QStringList{kOptionalText} << true << url;
    QTest::newRow("required, cancel") << KvTestReply::json(required) << cancelThenOk << present
                                      << QStringList{kRequiredText, kCanceledText} << true << "";
    QTest::newRow("required, upgrade") << KvTestReply::json(required) << upgrade << present
                                       << QStringList{kRequiredText} << true << url;
    // With the client's encodings in place (GB18030 text), the upgrader still gets the URL as sent.
    const QString wideUrl = QStringLiteral("https://127.0.0.1:1/pkg/会议客户端 1.0.2.zip");
    // The JSON is built from UTF-8 bytes and the record is decoded as UTF-8, so the comparison
    // shows the non-ASCII URL reached the upgrader unchanged after the client's encodings were
    // applied.
    QTest::newRow("required, upgrade, non-ASCII URL")
        << KvTestReply::json(R"({"resultCode":200,"status":1,"url":")" + wideUrl.toUtf8() + R"("})") << upgrade
        << present << QStringList{kRequiredText} << true << wideUrl;
    // Yes starts nothing because the file is absent. A failure box follows and is answered with
    // Ok, and the program still closes.
    QTest::newRow("upgrader missing") << KvTestReply::json(optional) << upgradeThenOk << "missing"
                                      << QStringList{kOptionalText, kStartFailedText} << true << "";
    // A package-managed installation: announced upgrades are logged, none is offered, start-up goes on.
    QTest::newRow("optional, folder not writable") << KvTestReply::json(optional) << none << "folder not writable"
                                                   << QStringList() << false << "";
    QTest::newRow("required, folder not writable") << KvTestReply::json(required) << none << "folder not writable"
                                                   << QStringList() << false << "";
    // An upgrade announced without a package to fetch is no upgrade: no box, start-up goes on.
    const struct {
        const char *row;
        const char *answer;
    } withoutPackage[] = {
        {"optional, no url", R"({"resultCode":200,"status":0})"},
        {"required, no url", R"({"resultCode":200,"status":1})"},
        {"optional, empty url", R"({"resultCode":200,"status":0,"url":""})"},
        {"required, url not text", R"({"resultCode":200,"status":1,"url":7})"},
        {"required, clear-text url", R"({"resultCode":200,"status":1,"url":"http://127.0.0.1:1/pkg.zip"})"},
        {"optional, relative url", R"({"resultCode":200,"status":0,"url":"pkg/KIRAVO.zip"})"},
        {"required, url without host", R"({"resultCode":200,"status":1,"url":"https:///pkg.zip"})"},
        {"optional, other scheme", R"({"resultCode":200,"status":0,"url":"file:///tmp/pkg.zip"})"},
    };
    // Every row listed above shares the same expectations: no choices, the present upgrader, no
    // box and no close.
    for (const auto &row : withoutPackage)
        QTest::newRow(row.row) << KvTestReply::json(row.answer) << none << present << QStringList() << false << "";
    // Headers, then a byte now and then: start-up goes on once the whole-answer deadline passes.
    KvTestReply trickle = KvTestReply::json(optional);
    trickle.trickleBytes = 1;
    trickle.trickleIntervalMs = 100;
    QTest::newRow("trickling answer") << trickle << none << present << QStringList() << false << "";
}

// Queues the row's choices, points the client at the chosen upgrader path, applies the client's
// encodings and runs the check, whose result says whether the program should close.
void tst_KvUpgreadVersionMangament::answers()
{
    QFETCH(KvTestReply, reply);
    QFETCH(QList<int>, choices);
    QFETCH(QString, upgrader);
    QFETCH(QStringList, boxes);
    QFETCH(bool, closeProgram);
    QFETCH(QString, upgraderUrl);
    m_server->setReply(kApiPath, reply);
    // Only trickling rows get a whole-answer deadline; the others rely on the 2 s transfer timeout
    // set in init.
    if (reply.trickleBytes > 0)
        KvNetwork::setAnswerDeadline(kTrickleDeadlineMs);
    // A folder that even root cannot write to: a plain file stands where the folder should be.
    const QString notAFolder = m_dir.path() + "/not-a-folder";
    // Created on the first row and kept in the shared folder for the later rows.
    QVERIFY(QFile::exists(notAFolder) || writeFile(notAFolder, "x"));
    const QMap<QString, QString> upgraders{
        {"present", m_upgrader},
        {"missing", m_dir.path() + "/absent-KvUpgradeProcess"},
        {"folder not writable", notAFolder + "/KvUpgradeProcess"},
    };
    // Guards against a misspelt upgrader column, which would otherwise yield an empty path.
    QVERIFY(upgraders.contains(upgrader));
    KvUpgreadVersionMangament::setUpgraderPath(upgraders.value(upgrader));
    KvLocalEncoding::apply(); // as after start-up's configuration

    KvModalAnswerer answerer;
    // Answers go, in this order, to the boxes as they open.
    for (int choice : choices)
        answerer.answer(QMessageBox::StandardButton(choice));
    // An unexpected extra box is answered too, so it shows in the texts instead of hanging.
    answerer.answer(QMessageBox::Ok);

    // The check returns only after its boxes are answered, yielding true when the program must
    // close.
    QCOMPARE(KvUpgreadVersionMangament::checkForUpgrade(), closeProgram);
    QCOMPARE(answerer.seenTexts(), boxes);
    // Qt itself sends again after a dropped connection; it still asks only this one question.
    QVERIFY(m_server->requestCount() >= 1);
    if (upgraderUrl.isEmpty()) {
        QVERIFY(!QFileInfo::exists(m_record));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_record), kStarterWaitMs);
        QCOMPARE(QString::fromUtf8(readFile(m_record)), "1\n" + upgraderUrl + "\n");
    }
}

// A status of -1 is neither upgrade kind, so no box opens and the result is false. The captured
// request must be a POST to the API path, with an appVersion header of "1.0.1" and an empty JSON
// object as its body.
void tst_KvUpgreadVersionMangament::requestCarriesVersion()
{
    m_server->setReply(kApiPath, KvTestReply::json(R"({"resultCode":200,"status":-1})"));
    QVERIFY(!KvUpgreadVersionMangament::checkForUpgrade());
    const KvTestRequest request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, kApiPath);
    QCOMPARE(request.header("appVersion"), QByteArray("1.0.1"));
    QCOMPARE(request.body.trimmed(), QByteArray("{}"));
}

// canReplacePrograms is true for an existing writable folder and false for a missing one. The
// permission case is skipped for root, whose writes the mode bits do not stop. Write permission is
// given back at the end so QTemporaryDir can remove the folder.
void tst_KvUpgreadVersionMangament::readOnlyFolderCannotBeReplaced()
{
    QTemporaryDir dir;
    QVERIFY(KvUpgreadVersionMangament::canReplacePrograms(dir.path()));
    QVERIFY(!KvUpgreadVersionMangament::canReplacePrograms(dir.path() + "/absent"));
    if (::geteuid() == 0)
        QSKIP("root writes to read-only folders");
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(!KvUpgreadVersionMangament::canReplacePrograms(dir.path()));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QTEST_MAIN(tst_KvUpgreadVersionMangament)
#include "tst_KvUpgreadVersionMangament.moc"
