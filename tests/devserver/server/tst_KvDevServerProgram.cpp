/*
 * Runs the built kv-devserver binary as a child process and checks it only from outside: through
 * its stdout, the server.json it writes into its data directory, HTTPS requests and signals.
 * startServer launches it, waits for the "listening on" line and returns the parsed server.json,
 * leaving the captured stdout in m_output for the calling test. startAnnounceRestartStop runs two
 * rounds on one directory, keeping the first round's CA PEM and sign-in token so the second round
 * can compare them. stopsWithSlowClients holds sixteen deliberately slow connections open while
 * sending SIGTERM, and refusesBadOptions expects each invalid option to fail without writing
 * server.json.
 */
#include "KvDevClient.h"
#include "KvSlowClient.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QDeadlineTimer>
#include <QTimer>

#include <csignal>
#include <memory>
#include <vector>

// The program as scripts start it: first start creates its authority and data, announces itself in
// server.json, keeps both across a restart, and stops cleanly on a signal.
class tst_KvDevServerProgram : public QObject
{
    Q_OBJECT

private slots:
    void startAnnounceRestartStop();
    void stopsWithSlowClients();
    void refusesBadOptions_data();
    void refusesBadOptions();

private:
    // Returns an empty object when the process does not start or server.json cannot be opened, so
    // callers only need to check isEmpty.
    QJsonObject startServer(QProcess& process, const QString& dataDir, const QStringList& extra = {});

    // Holds the stdout read by the last startServer call, which may be partial if the "listening
    // on" line never came.
    QByteArray m_output;
};

namespace {
// The program path is the KV_BIN_DIR macro's string literal with the binary name pasted after it
// at compile time.
const QString kProgram = QStringLiteral(KV_BIN_DIR "/kv-devserver");
// Safety nets only: the first start generates three RSA keys, well under a second here.
const int kStartLimitMs = 30000;
// The promise: SIGTERM ends the server within two seconds, however many slow clients it has.
const int kStopBoundMs = 2000;
// Four clients for each of the four slow kinds gives sixteen connections.
const int kSlowClientsPerKind = 4;
const int kTickMs = 500;
// 120 ticks of 500 ms end the trickle after 60 seconds even if the test stalls.
const int kMaxTicks = 120;
const int kOpenWaitMs = 10000;
}

QJsonObject tst_KvDevServerProgram::startServer(QProcess& process, const QString& dataDir, const QStringList& extra)
{
    process.setProgram(kProgram);
    // Port 0 is passed, so the address actually used is read back from server.json rather than
    // assumed; extra options are appended after these.
    process.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dataDir,
                                     QStringLiteral("--quiet")} + extra);
    // Stderr passes straight through to the test's own stderr, while stdout stays captured for the
    // "listening on" check.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    if (!process.waitForStarted())
        return {};
    // The line comes after server.json is complete.
    QByteArray out;
    // Appends stdout until the line appears; waitForReadyRead returns false on a 30 s silence or
    // on process exit, which ends the loop without the line.
    while (!out.contains("listening on") && process.waitForReadyRead(kStartLimitMs))
        out += process.readAllStandardOutput();
    m_output = out;
    QFile f(dataDir + QStringLiteral("/server.json"));
    // The file is opened even if the line never arrived, so a missing file is what reports the
    // failed start.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Text that is not valid JSON gives a null document whose object() is empty, which the caller
    // treats as a failed start.
    return QJsonDocument::fromJson(f.readAll()).object();
}

void tst_KvDevServerProgram::startAnnounceRestartStop()
{
    QTemporaryDir dir;
    QByteArray firstCa;
    QString token;
    // Both rounds share the same temporary directory, so the second start finds the first start's
    // authority and data.
    for (int round = 0; round < 2; ++round) {
        QProcess process;
        const QJsonObject info = startServer(process, dir.path());
        QVERIFY2(!info.isEmpty(), "no server.json");
        const QString base = info.value(QStringLiteral("baseUrl")).toString();
        QVERIFY(base.startsWith(QStringLiteral("https://127.0.0.1:")));
        QCOMPARE(info.value(QStringLiteral("downloadUrl")).toString(), base + QStringLiteral("/storage"));
        // The pid written to server.json must be the process this test started, not some other
        // instance.
        QCOMPARE(info.value(QStringLiteral("pid")).toInt(), int(process.processId()));
        QVERIFY(m_output.contains("listening on " + base.toUtf8()));

        QFile ca(info.value(QStringLiteral("caFile")).toString());
        QVERIFY(ca.open(QIODevice::ReadOnly));
        const QByteArray caPem = ca.readAll();
        // The client is given the announced CA file to verify the server's certificate.
        KvDevClient client(base, ca.fileName());
        if (round == 0) {
            firstCa = caPem;
            // The token from the first round is kept and replayed after the restart.
            token = client.signIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
            QVERIFY(!token.isEmpty());
        } else {
            // Same authority and same data after a restart: the old token still works.
            QCOMPARE(caPem, firstCa);
            QCOMPARE(client.postJson(QStringLiteral("/api/oauth/v01/checkAccessToken.do"), {}, token).code(), 200);
        }
        QCOMPARE(client.get(QStringLiteral("/help-center-win.html")).httpStatus, 200);

        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(kStartLimitMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // A clean stop removes its announcement file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("server.json"))));
    }
}

void tst_KvDevServerProgram::stopsWithSlowClients()
{
    QTemporaryDir dir;
    QProcess process;
    const QJsonObject info = startServer(process, dir.path());
    QVERIFY2(!info.isEmpty(), "no server.json");
    // Slow clients connect to the raw port from server.json rather than the base URL.
    const auto port = quint16(info.value(QStringLiteral("port")).toInt());
    const QString ca = info.value(QStringLiteral("caFile")).toString();
    std::vector<std::unique_ptr<KvSlowClient>> slow;
    for (auto kind : {KvSlowClient::Kind::Silent, KvSlowClient::Kind::Handshake, KvSlowClient::Kind::RequestLine,
                      KvSlowClient::Kind::Body}) {
        for (int i = 0; i < kSlowClientsPerKind; ++i) {
            slow.push_back(std::make_unique<KvSlowClient>(kind, port, ca));
            QVERIFY(slow.back()->open(kOpenWaitMs));
        }
    }
    QTimer trickle;
    int ticks = 0;
    // The lambda captures the local timer and counter by reference; both live until the end of
    // this test, longer than the timer can fire.
    connect(&trickle, &QTimer::timeout, this, [&] {
        for (const auto& c : slow)
            c->tick();
        if (++ticks >= kMaxTicks)
            trickle.stop();
    });
    trickle.start(kTickMs);

    // They keep trickling while the server stops.
    ::kill(pid_t(process.processId()), SIGTERM);
    const QDeadlineTimer bound(kStopBoundMs);
    // qWait keeps the event loop running, so the trickle timer keeps firing while the server shuts
    // down.
    while (process.state() != QProcess::NotRunning && !bound.hasExpired())
        QTest::qWait(20);
    const bool ended = process.state() == QProcess::NotRunning;
    // A server still running after the bound is killed so it does not outlive the test, and the
    // QVERIFY below then fails.
    if (!ended) {
        process.kill();
        process.waitForFinished(kStartLimitMs);
    }
    QVERIFY2(ended, "still running with slow clients connected");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("server.json"))));
}

void tst_KvDevServerProgram::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 70000 is beyond the 16-bit port range.
    QTest::newRow("port") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")};
    QTest::newRow("code interval") << QStringList{QStringLiteral("--code-interval"), QStringLiteral("-1")};
    QTest::newRow("upgrade mode") << QStringList{QStringLiteral("--upgrade"), QStringLiteral("sometimes")};
    QTest::newRow("upgrade without package") << QStringList{QStringLiteral("--upgrade"), QStringLiteral("required")};
}

void tst_KvDevServerProgram::refusesBadOptions()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QProcess process;
    // The valid base options come first and the row's bad option last.
    process.start(kProgram, QStringList{QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--quiet"),
                                        QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    QVERIFY(process.waitForFinished(kStartLimitMs));
    QVERIFY(process.exitCode() != 0);
    // Stderr is read separately here because the default channel mode keeps it apart from stdout.
    QVERIFY(!process.readAllStandardError().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("server.json"))));
}

QTEST_GUILESS_MAIN(tst_KvDevServerProgram)
#include "tst_KvDevServerProgram.moc"
