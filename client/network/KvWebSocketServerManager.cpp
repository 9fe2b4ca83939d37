/*
 * Runs the loopback WebSocket servers and keeps track of the pages connected to them. The first
 * start creates one QWebSocketServer per loopback address, and every start listens each of them on
 * a shared port. New connections are drained into m_clients under their client key, and each
 * socket's disconnect, error and text-message signals are passed on as signals carrying the peer's
 * address and port. A stop closes the listening servers and counts them in m_closingServers; when
 * the last closed signal arrives, the pages are closed and signal_close is emitted.
 */
#include "KvWebSocketServerManager.h"

#include "KvLogHandler.h"

#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>

namespace {
constexpr const char *kLogSource = "network\\KvWebSocketServerManager";

// Web pages drive the client from this machine only.
const QList<QHostAddress> &loopbackAddresses()
{
    static const QList<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost),
                                               QHostAddress(QHostAddress::LocalHostIPv6)};
    return addresses;
}
} // namespace

KvWebSocketServerManager::KvWebSocketServerManager(const QString &serverName, QWebSocketServer::SslMode secureMode,
                                                   QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_secureMode(secureMode)
{
}

KvWebSocketServerManager::~KvWebSocketServerManager()
{
    // The ports are free at once; the servers and their sockets (their children) go later, since this
    // may run inside one of their signals. Nobody is told any more.
    for (QWebSocketServer *server : qAsConst(m_servers)) {
        // Disconnecting first keeps any closed signal that close() emits from reaching slot_closed
        // while this object is being destroyed.
        server->disconnect(this);
        server->close();
        server->deleteLater();
    }
}

QString KvWebSocketServerManager::clientKey(const QString &ip, int port)
{
    // An IPv6 page gets a key such as "::1-52344"; the port is always the text after the last '-'.
    return QStringLiteral("%1-%2").arg(ip).arg(port);
}

quint16 KvWebSocketServerManager::serverPort() const
{
    // Once started, the servers share one port, so the first listening one answers. It is 0 after
    // a stop, or after a start where every listen failed.
    for (const QWebSocketServer *server : m_servers) {
        if (server->isListening())
            return server->serverPort();
    }
    return 0;
}

QList<QHostAddress> KvWebSocketServerManager::listenAddresses() const
{
    QList<QHostAddress> addresses;
    for (const QWebSocketServer *server : m_servers) {
        if (server->isListening())
            addresses << server->serverAddress();
    }
    return addresses;
}

void KvWebSocketServerManager::createServers()
{
    // There is one server per loopback address, in the same order. The servers have no parent, so
    // the destructor deletes them.
    for (int i = 0; i < loopbackAddresses().size(); ++i) {
        auto *server = new QWebSocketServer(m_serverName, m_secureMode);
        connect(server, &QWebSocketServer::newConnection, this, &KvWebSocketServerManager::slot_newConnection);
        connect(server, &QWebSocketServer::closed, this, &KvWebSocketServerManager::slot_closed);
        connect(server, &QWebSocketServer::serverError, this, &KvWebSocketServerManager::slot_serverError);
        connect(server, &QWebSocketServer::originAuthenticationRequired, this,
                &KvWebSocketServerManager::authenticateOrigin);
        m_servers << server;
    }
}

void KvWebSocketServerManager::slot_start(const QHostAddress &hostAddress, int port)
{
    if (m_running) {
        KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_start")
            << "Failed to" << "KvWebSocketServerManager::slot_start" << "it's already running...";
        return;
    }
    // Created once; a start after a stop reuses the same servers and their connections.
    if (m_servers.isEmpty())
        createServers();
    m_hostAddress = hostAddress;
    m_port = port;
    // The given address only decides this warning; the addresses actually listened on always come
    // from loopbackAddresses().
    if (!hostAddress.isLoopback()) {
        qWarning().noquote() << kLogSource << "**listening on the loopback addresses instead of"
                             << hostAddress.toString() << "**";
    }

    // One port for both addresses: the first that listens fixes it when the system picks.
    quint16 listenPort = static_cast<quint16>(port);
    for (int i = 0; i < m_servers.size(); ++i) {
        QWebSocketServer *server = m_servers.at(i);
        const QHostAddress &address = loopbackAddresses().at(i);
        if (server->listen(address, listenPort)) {
            listenPort = server->serverPort();
            m_running = true;
        } else {
            // A machine without IPv6 has no ::1; a port another program holds is worth a warning.
            qWarning().noquote() << kLogSource << "**cannot listen on" << address.toString() << "port" << listenPort
                                 << ":" << server->errorString() << "**";
        }
    }
    // serverPort() reports the first listening server's port; it is 0 when both listens failed.
    KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_start")
        << "**running" << m_running << "port" << serverPort() << "**";
}

void KvWebSocketServerManager::slot_start(const QHostAddress &hostAddress)
{
    slot_start(hostAddress, kDefaultPort);
}

void KvWebSocketServerManager::slot_start()
{
    slot_start(QHostAddress(QHostAddress::LocalHost), kDefaultPort);
}

void KvWebSocketServerManager::slot_stop()
{
    if (!m_running) {
        KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_stop")
            << "Failed to" << "KvWebSocketServerManager::slot_stop" << ", it's not running...";
        return;
    }
    m_running = false;
    // Only the listening servers are closed and counted, so the count matches the closed signals
    // that slot_closed counts down.
    for (QWebSocketServer *server : qAsConst(m_servers)) {
        if (server->isListening()) {
            ++m_closingServers;
            server->close();
        }
    }
}

void KvWebSocketServerManager::slot_sendData(const QString &ip, int port, const QString &message)
{
    // value() gives null for an unknown key, so a message for a page that has gone is dropped
    // without a trace.
    QWebSocket *socket = m_clients.value(clientKey(ip, port));
    if (socket)
        socket->sendTextMessage(message);
}

QString KvWebSocketServerManager::peerIp(const QWebSocket *socket)
{
    return socket->peerAddress().toString();
}

void KvWebSocketServerManager::authenticateOrigin(QWebSocketCorsAuthenticator *authenticator)
{
    // With no check installed, or when the check accepts, the authenticator is left as it came.
    // Only a refusal marks it not allowed, and the server then refuses the handshake.
    if (!m_originCheck || m_originCheck(authenticator->origin()))
        return;
    authenticator->setAllowed(false);
    qWarning().noquote() << kLogSource << "**refused a page from origin" << authenticator->origin() << "**";
}

void KvWebSocketServerManager::slot_newConnection()
{
    auto *server = qobject_cast<QWebSocketServer *>(sender());
    if (!server)
        return;
    // nextPendingConnection() returns null once the queue is empty, so one newConnection signal
    // takes in every page waiting at that moment.
    while (QWebSocket *socket = server->nextPendingConnection()) {
        // The server's child, so it goes with the server whatever happens to the page.
        if (!socket->parent())
            socket->setParent(server);
        // A page that goes over either limit is closed by its socket with CloseCodeTooMuchData,
        // which slot_disconnected logs.
        socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxMessageBytes));
        socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(kMaxMessageBytes));
        connect(socket, &QWebSocket::disconnected, this, &KvWebSocketServerManager::slot_disconnected);
        connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                &KvWebSocketServerManager::slot_error);
        connect(socket, &QWebSocket::textMessageReceived, this, &KvWebSocketServerManager::slot_textMessageReceived);
        const QString ip = peerIp(socket);
        const int port = socket->peerPort();
        // A later socket with the same key replaces the earlier one in the map; slot_disconnected
        // checks identity before removing an entry.
        m_clients.insert(clientKey(ip, port), socket);
        KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_newConnection") << "**" << ip << port << "**";
        emit signal_conncted(ip, port);
    }
}

void KvWebSocketServerManager::slot_disconnected()
{
    KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_disconnected");
    auto *socket = qobject_cast<QWebSocket *>(sender());
    if (!socket)
        return;
    const QString ip = peerIp(socket);
    const int port = socket->peerPort();
    // The size limits set in slot_newConnection end a connection with this close code; other
    // disconnects are not logged here.
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        qWarning().noquote() << kLogSource << "**refused a message larger than" << kMaxMessageBytes << "bytes from"
                             << clientKey(ip, port) << ":" << socket->closeReason() << "**";
    }
    emit signal_disconncted(ip, port);
    const QString key = clientKey(ip, port);
    // The entry is removed only while the map still holds this very socket. After slot_closed has
    // cleared the map, or after a newer socket has taken the key, the map is left alone.
    if (m_clients.value(key) == socket)
        m_clients.remove(key);
    // deleteLater, because this slot runs inside the socket's own disconnected signal.
    socket->deleteLater();
}

void KvWebSocketServerManager::slot_error(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error)
    auto *socket = qobject_cast<QWebSocket *>(sender());
    if (!socket)
        return;
    // The peer port goes out as uint, as the signal declares it.
    emit signal_error(peerIp(socket), static_cast<uint>(socket->peerPort()), socket->errorString());
}

void KvWebSocketServerManager::slot_serverError(QWebSocketProtocol::CloseCode closeCode)
{
    // Reported by the server, not by a page: there is no client key to report it under.
    KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_serverError") << "**" << closeCode << "**";
}

void KvWebSocketServerManager::slot_textFrameReceived(const QString &frame, bool isLastFrame)
{
    auto *socket = qobject_cast<QWebSocket *>(sender());
    if (!socket)
        return;
    KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_textFrameReceived") << frame;
    emit signal_textFrameReceived(peerIp(socket), static_cast<uint>(socket->peerPort()), frame, isLastFrame);
}

void KvWebSocketServerManager::slot_textMessageReceived(const QString &message)
{
    auto *socket = qobject_cast<QWebSocket *>(sender());
    if (!socket)
        return;
    KV_TRACE(kLogSource, "KvWebSocketServerManager::slot_textMessageReceived") << message;
    emit signal_textMessageReceived(peerIp(socket), static_cast<uint>(socket->peerPort()), message);
}

void KvWebSocketServerManager::slot_closed()
{
    // Each address has its own server: the pages go when the last of them has closed.
    if (m_closingServers > 0 && --m_closingServers > 0)
        return;
    // The map is cleared before the sockets are closed. When each socket's disconnected signal
    // later reaches slot_disconnected, there is no entry left to remove, but that slot still emits
    // signal_disconncted and deletes the socket.
    const QList<QWebSocket *> sockets = m_clients.values();
    m_clients.clear();
    for (QWebSocket *socket : sockets)
        socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    emit signal_close();
}
