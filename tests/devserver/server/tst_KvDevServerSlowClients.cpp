#include "KvDevClient.h"
#include "KvDevServer.h"
#include "KvSlowClient.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(KvSlowClient::Kind)

namespace {
// More than the eight workers a small machine got by default: the count that used to shut everyone out.
const int kSlowClients = 12;
// Well inside the read time-out, so a trickling client keeps its worker for as long as it trickles.
const int kTickMs = 500;
// The trickle ends by itself after this many ticks, whatever happens to the test.
const int kMaxTicks = 120;
const int kOpenWaitMs = 10000;
// The read time-out for the stalled clients, and the test's own bound for seeing them cut off.
const int kShortReadTimeoutSeconds = 1;
const int kCutOffWaitMs = 15000;
}

// Clients that are slow on purpose must not keep others out, nor hold their worker for ever.
class tst_KvDevServerSlowClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void othersStillServed_data();
    void othersStillServed();
    void stalledClientCutOff_data();
    void stalledClientCutOff();

private:
    bool startServer(int readTimeoutSeconds);
    static void addKinds();

    QTemporaryDir m_dir;
    std::unique_ptr<KvDevServer> m_server;
};

void tst_KvDevServerSlowClients::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_KvDevServerSlowClients::cleanup()
{
    m_server.reset();
}

bool tst_KvDevServerSlowClients::startServer(int readTimeoutSeconds)
{
    KvDevServerOptions options;
    options.dataDir = m_dir.path();
    options.port = 0;
    options.quiet = true;
    options.readTimeoutSeconds = readTimeoutSeconds;
    m_server = std::make_unique<KvDevServer>(options);
    QString error;
    if (!m_server->start(&error))
        qWarning("%s", qPrintable(error));
    return error.isEmpty();
}

void tst_KvDevServerSlowClients::addKinds()
{
    QTest::addColumn<KvSlowClient::Kind>("kind");
    QTest::newRow("silent") << KvSlowClient::Kind::Silent;
    QTest::newRow("handshake") << KvSlowClient::Kind::Handshake;
    QTest::newRow("request line") << KvSlowClient::Kind::RequestLine;
    QTest::newRow("request body") << KvSlowClient::Kind::Body;
}

void tst_KvDevServerSlowClients::othersStillServed_data()
{
    addKinds();
}

void tst_KvDevServerSlowClients::othersStillServed()
{
    QFETCH(KvSlowClient::Kind, kind);
    QVERIFY(startServer(KvDevServerOptions::kDefaultIoTimeoutSeconds));
    std::vector<std::unique_ptr<KvSlowClient>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<KvSlowClient>(kind, quint16(m_server->port()), m_server->caFile()));
        QVERIFY(slow.back()->open(kOpenWaitMs));
    }
    QTimer trickle;
    int ticks = 0;
    connect(&trickle, &QTimer::timeout, this, [&] {
        for (const auto& c : slow)
            c->tick();
        if (++ticks >= kMaxTicks)
            trickle.stop();
    });
    trickle.start(kTickMs);

    // While they trickle, a normal client signs in and reads a page.
    KvDevClient client(m_server->baseUrl(), m_server->caFile());
    QVERIFY(!client.signIn(QStringLiteral("demo"), QStringLiteral("demo1234")).isEmpty());
    QCOMPARE(client.get(QStringLiteral("/help-center-win.html")).httpStatus, 200);
    QVERIFY2(ticks < kMaxTicks, "answered only once the slow clients had stopped");
}

void tst_KvDevServerSlowClients::stalledClientCutOff_data()
{
    addKinds();
}

void tst_KvDevServerSlowClients::stalledClientCutOff()
{
    // A client that stops sending at any step, the TLS handshake included, loses its connection after the
    // read time-out.
    QFETCH(KvSlowClient::Kind, kind);
    QVERIFY(startServer(kShortReadTimeoutSeconds));
    KvSlowClient stalled(kind, quint16(m_server->port()), m_server->caFile());
    QVERIFY(stalled.open(kOpenWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(stalled.closedByServer(), kCutOffWaitMs);
}

QTEST_GUILESS_MAIN(tst_KvDevServerSlowClients)
#include "tst_KvDevServerSlowClients.moc"
