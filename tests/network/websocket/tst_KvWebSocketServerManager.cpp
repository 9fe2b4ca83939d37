// The local WebSocket server with real QWebSocket pages on loopback: client keys, the start and stop
// rules, sends to gone pages, oversized messages, refused origins and the loopback-only listening.
#include "KvWebSocketServerManager.h"

#include <QNetworkInterface>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebSocket>
#include <QtTest>

#include <memory>

// Registers QHostAddress as a metatype so the data rows of listensOnLoopbackOnly can carry it as a
// column and QFETCH can read it back.
Q_DECLARE_METATYPE(QHostAddress)

namespace {
// Upper bound in milliseconds for every wait in this file; the QTRY macros and qWaitFor return as
// soon as their condition holds, so the full time is only spent when something fails.
constexpr int kWaitMs = 10000;

QString urlOf(const QHostAddress &address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                             : address.toString();
    return QStringLiteral("ws://%1:%2").arg(host).arg(port);
}

// A page: a client socket that records what it receives.
struct Page {
    std::unique_ptr<QWebSocket> socket;
    QStringList received;

    // The origin string goes to the QWebSocket constructor, which sends it with the handshake; the
    // default empty string gives the "no origin" case.
    explicit Page(const QString &origin = QString())
        : socket(std::make_unique<QWebSocket>(origin))
    {
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [this](const QString &message) { received << message; });
    }
    bool open(const QString &url)
    {
        // All three spies exist before open() is called, so no outcome signal can be emitted
        // before it is being watched.
        QSignalSpy connected(socket.get(), &QWebSocket::connected);
        QSignalSpy disconnected(socket.get(), &QWebSocket::disconnected);
        QSignalSpy failed(socket.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
        socket->open(QUrl(url));
        // Waits for whichever outcome comes first; a refused handshake may show up as a disconnect
        // or an error instead, so waiting on connected alone would spend the whole kWaitMs.
        QTest::qWaitFor([&] { return !connected.isEmpty() || !disconnected.isEmpty() || !failed.isEmpty(); },
                        kWaitMs);
        // Success means connected was emitted, even if a disconnect followed within the wait.
        return !connected.isEmpty();
    }
    QString key() const
    {
        // The page's local address and port are what the server sees as its peer on loopback, so
        // this key is expected to match the one the manager stores.
        return KvWebSocketServerManager::clientKey(socket->localAddress().toString(), socket->localPort());
    }
};
} // namespace

// init() gives each test function a fresh manager and cleanup() destroys it, so no server or
// client carries over from one test to the next.
class tst_KvWebSocketServerManager final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoPagesHaveTheirOwnKeys();
    void secondStartKeepsTheFirstAddress();
    void stopAndStartReuseTheServer();
    void sendToAGoneKeyIsDropped();
    void oversizedMessageClosesOnlyThatPage();
    void originCheck_data();
    void originCheck();
    void listensOnLoopbackOnly_data();
    void listensOnLoopbackOnly();
    void busyPortLeavesItStoppedAndALaterStartWorks();

private:
    // Valid only after slot_start; with port 0 the system picked the port, and serverPort() reads
    // it back.
    QString url() const { return urlOf(QHostAddress(QHostAddress::LocalHost), m_manager->serverPort()); }

    std::unique_ptr<KvWebSocketServerManager> m_manager;
};

void tst_KvWebSocketServerManager::init()
{
    m_manager = std::make_unique<KvWebSocketServerManager>("KIRAVO", QWebSocketServer::NonSecureMode);
}

void tst_KvWebSocketServerManager::cleanup()
{
    m_manager.reset();
}

void tst_KvWebSocketServerManager::twoPagesHaveTheirOwnKeys()
{
    QSignalSpy connected(m_manager.get(), &KvWebSocketServerManager::signal_conncted);
    QSignalSpy messages(m_manager.get(), &KvWebSocketServerManager::signal_textMessageReceived);
    // Port 0 lets the system choose a free port.
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    QVERIFY(m_manager->isRunning());

    Page first;
    Page second;
    QVERIFY(first.open(url()));
    QVERIFY(second.open(url()));
    // The QTRY wait for both entries comes before any indexing into the spy; each entry holds the
    // address, then the port.
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, kWaitMs);
    QCOMPARE(connected.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(connected.at(0).at(1).toInt(), int(first.socket->localPort()));
    QCOMPARE(connected.at(1).at(1).toInt(), int(second.socket->localPort()));
    QVERIFY(first.key() != second.key());
    // Compared as sets because the order of clientKeys() is not relied on.
    const QList<QString> keys = m_manager->clientKeys();
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()), (QSet<QString>{first.key(), second.key()}));

    // Each key reaches its own page only.
    m_manager->slot_sendData("127.0.0.1", second.socket->localPort(), "to second");
    // Sent in the opposite order to the pages' opening, so correct delivery shows routing by port
    // rather than by arrival order.
    m_manager->slot_sendData("127.0.0.1", first.socket->localPort(), "to first");
    QTRY_COMPARE_WITH_TIMEOUT(first.received, QStringList{"to first"}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(second.received, QStringList{"to second"}, kWaitMs);

    // Messages carry the sender's address and port.
    second.socket->sendTextMessage("hello");
    // Each entry holds address, port and text, in that order.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, kWaitMs);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(messages.at(0).at(1).toUInt(), uint(second.socket->localPort()));
    QCOMPARE(messages.at(0).at(2).toString(), QStringLiteral("hello"));
}

void tst_KvWebSocketServerManager::secondStartKeepsTheFirstAddress()
{
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    const quint16 port = m_manager->serverPort();
    const QList<QWebSocketServer *> servers = m_manager->servers();
    // Must come before the call that logs; QtTest fails the test if the expected message is never
    // logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("it's already running"));
    // Asks for a different fixed port (40001 if the first start happened to get 40000), so an
    // unchanged serverPort() shows the request was ignored, not that the ports merely coincided.
    m_manager->slot_start(QHostAddress::LocalHost, port == 40000 ? 40001 : 40000);
    QCOMPARE(m_manager->serverPort(), port);
    // The same server objects show that the second start created nothing.
    QCOMPARE(m_manager->servers(), servers);
    Page page;
    QVERIFY(page.open(url()));
}

void tst_KvWebSocketServerManager::stopAndStartReuseTheServer()
{
    QSignalSpy closed(m_manager.get(), &KvWebSocketServerManager::signal_close);
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    // Kept so that the start after the stop can be shown to reuse these same QWebSocketServer
    // objects.
    const QList<QWebSocketServer *> servers = m_manager->servers();
    Page page;
    QVERIFY(page.open(url()));
    // clientKeys() is filled after the client side reports connected, hence the retrying compare.
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->clientKeys().size(), 1, kWaitMs);

    m_manager->slot_stop();
    QVERIFY(!m_manager->isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, kWaitMs);
    QVERIFY(m_manager->clientKeys().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(page.socket->state(), QAbstractSocket::UnconnectedState, kWaitMs);
    // The page must see a normal close from the server, not an abnormal drop.
    QCOMPARE(page.socket->closeCode(), QWebSocketProtocol::CloseCodeNormal);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("it's not running"));
    // A second stop only logs; it must not emit signal_close again or fail.
    m_manager->slot_stop();

    m_manager->slot_start(QHostAddress::LocalHost, 0);
    QVERIFY(m_manager->isRunning());
    QCOMPARE(m_manager->servers(), servers);
    Page again;
    QVERIFY(again.open(url()));
}

void tst_KvWebSocketServerManager::sendToAGoneKeyIsDropped()
{
    QSignalSpy disconnected(m_manager.get(), &KvWebSocketServerManager::signal_disconncted);
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    Page gone;
    Page staying;
    QVERIFY(gone.open(url()));
    QVERIFY(staying.open(url()));
    QTRY_COMPARE_WITH_TIMEOUT(m_manager->clientKeys().size(), 2, kWaitMs);
    const quint16 gonePort = gone.socket->localPort();
    QPointer<QWebSocket> serverSide = m_manager->client(gone.key());
    QVERIFY(serverSide);
    // The server-side socket is expected to be a child of one of the manager's servers.
    QVERIFY(m_manager->servers().contains(qobject_cast<QWebSocketServer *>(serverSide->parent())));

    gone.socket->close();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, kWaitMs);
    // The second argument of signal_disconncted is the port of the page that left.
    QCOMPARE(disconnected.at(0).at(1).toInt(), int(gonePort));
    QCOMPARE(m_manager->clientKeys(), QList<QString>{staying.key()});
    // The socket itself goes, not only its entry.
    QTRY_VERIFY_WITH_TIMEOUT(serverSide.isNull(), kWaitMs);

    // The removed key must be a no-op; the send to the staying page right after shows the manager
    // still delivers.
    m_manager->slot_sendData("127.0.0.1", gonePort, "nobody");
    m_manager->slot_sendData("127.0.0.1", staying.socket->localPort(), "still here");
    QTRY_COMPARE_WITH_TIMEOUT(staying.received, QStringList{"still here"}, kWaitMs);
    QVERIFY(gone.received.isEmpty());
}

void tst_KvWebSocketServerManager::oversizedMessageClosesOnlyThatPage()
{
    QSignalSpy messages(m_manager.get(), &KvWebSocketServerManager::signal_textMessageReceived);
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    Page big;
    Page other;
    QVERIFY(big.open(url()));
    QVERIFY(other.open(url()));

    // 1024 * 1024 characters is far over the 65536 named in the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a message larger than 65536"));
    big.socket->sendTextMessage(QString(1024 * 1024, QLatin1Char('x')));
    // The oversized sender is disconnected, and the empty spy shows its text never reached
    // signal_textMessageReceived.
    QTRY_COMPARE_WITH_TIMEOUT(big.socket->state(), QAbstractSocket::UnconnectedState, kWaitMs);
    QVERIFY(messages.isEmpty());

    // The limit is inclusive; the bridge serves on, old pages and new ones.
    other.socket->sendTextMessage(QString(KvWebSocketServerManager::kMaxMessageBytes, QLatin1Char('y')));
    // The 'y' message is ASCII, so its character count equals its UTF-8 byte count, exactly
    // kMaxMessageBytes, and it must still be delivered.
    Page next;
    QVERIFY(next.open(url()));
    next.socket->sendTextMessage("next");
    // Both the maximum-size message and "next" arrive, showing that the other page and a newly
    // opened one are still served.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, kWaitMs);
    QCOMPARE(messages.at(0).at(2).toString().size(), int(KvWebSocketServerManager::kMaxMessageBytes));
    QCOMPARE(messages.at(1).at(2).toString(), QStringLiteral("next"));
}

void tst_KvWebSocketServerManager::originCheck_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("accepted");

    // The check installed in originCheck accepts an empty origin and exactly one origin string,
    // rejecting anything else.
    QTest::newRow("allowed origin") << "https://pages.example" << true;
    QTest::newRow("foreign origin") << "https://evil.example" << false;
    QTest::newRow("no origin") << QString() << true;
}

void tst_KvWebSocketServerManager::originCheck()
{
    QFETCH(QString, origin);
    QFETCH(bool, accepted);
    QStringList asked;
    m_manager->setOriginCheck([&asked](const QString &o) {
        asked << o;
        return o.isEmpty() || o == QLatin1String("https://pages.example");
    });
    QSignalSpy connected(m_manager.get(), &KvWebSocketServerManager::signal_conncted);
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    // Only the refused row expects the warning; an accepted row must log none.
    if (!accepted)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a page from origin"));

    Page page(origin);
    // A refused page must fail to open, and then neither the connected signal nor a client key may
    // appear.
    QCOMPARE(page.open(url()), accepted);
    QCOMPARE(asked, QStringList{origin});
    QCOMPARE(connected.size(), accepted ? 1 : 0);
    QCOMPARE(m_manager->clientKeys().size(), accepted ? 1 : 0);
}

void tst_KvWebSocketServerManager::listensOnLoopbackOnly_data()
{
    QTest::addColumn<QHostAddress>("given");

    // Wildcard addresses are given to show that the manager narrows them to loopback.
    QTest::newRow("any address") << QHostAddress(QHostAddress::Any);
    QTest::newRow("any IPv4") << QHostAddress(QHostAddress::AnyIPv4);
    QTest::newRow("loopback") << QHostAddress(QHostAddress::LocalHost);
}

void tst_KvWebSocketServerManager::listensOnLoopbackOnly()
{
    QFETCH(QHostAddress, given);
    if (!given.isLoopback())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("listening on the loopback addresses instead"));
    m_manager->slot_start(given, 0);
    QVERIFY(m_manager->isRunning());
    QVERIFY(!m_manager->listenAddresses().isEmpty());
    for (const QHostAddress &address : m_manager->listenAddresses())
        QVERIFY2(address.isLoopback(), qPrintable(address.toString()));
    // Each reported address must accept a page, including ::1 when listed, which urlOf brackets.
    for (const QHostAddress &address : m_manager->listenAddresses()) {
        Page page;
        QVERIFY2(page.open(urlOf(address, m_manager->serverPort())), qPrintable(address.toString()));
    }

    // Another machine would reach this host by one of its other addresses: nothing answers there.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Only non-loopback IPv4 addresses are probed; IPv6 addresses of other interfaces are
        // skipped.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QTcpSocket probe;
        probe.connectToHost(address, m_manager->serverPort());
        // A refused port fails at once; a filtered one uses up the full kWaitMs before the check
        // passes.
        QVERIFY2(!probe.waitForConnected(kWaitMs), qPrintable(address.toString()));
    }
}

void tst_KvWebSocketServerManager::busyPortLeavesItStoppedAndALaterStartWorks()
{
    QTcpServer holder;
    // Port 0 makes the holder take a free port on IPv4 loopback, so the manager's start on that
    // same port must fail on 127.0.0.1.
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot listen on 127.0.0.1"));
    // Where ::1 exists, the port may be free there; only IPv4 is held.
    m_manager->setOriginCheck({});
    m_manager->slot_start(QHostAddress::LocalHost, holder.serverPort());
    // If ::1 exists and the port was free there, the manager runs on IPv6 alone; that must then be
    // its only address, and it is stopped so that both branches end stopped.
    const bool ipv6Took = m_manager->isRunning();
    if (ipv6Took) {
        QCOMPARE(m_manager->listenAddresses(), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHostIPv6)});
        m_manager->slot_stop();
    }
    QVERIFY(!m_manager->isRunning());

    holder.close();
    // After the port is released, a start with port 0 must work, so a failed start may leave
    // nothing that blocks a later one.
    m_manager->slot_start(QHostAddress::LocalHost, 0);
    QVERIFY(m_manager->isRunning());
    Page page;
    QVERIFY(page.open(url()));
}

QTEST_GUILESS_MAIN(tst_KvWebSocketServerManager)
#include "tst_KvWebSocketServerManager.moc"
