#pragma once

#include <QAbstractSocket>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QWebSocketProtocol>
#include <QWebSocketServer>

#include <functional>

class QWebSocket;
class QWebSocketCorsAuthenticator;

// The local WebSocket server that web pages of the service connect to. Owns the listening server and
// the connected sockets, names every page by its client key "<peer address>-<peer port>" and turns
// socket events into signals carrying that address and port. Knows nothing of the messages' meaning.
//
// Listens on the loopback addresses only (127.0.0.1 and ::1, each where the machine has it): any other
// address given to a start is replaced by them, so no other machine can drive the client. A handshake
// whose Origin the origin check refuses is answered 403 before a socket exists; a page that sends a
// message larger than kMaxMessageBytes is disconnected and the others are served on.
// User-interface thread only.
class KvWebSocketServerManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvWebSocketServerManager)

public:
    static constexpr int kDefaultPort = 10080;
    // Largest message (and frame) a page may send.
    static constexpr qint64 kMaxMessageBytes = 64 * 1024;

    // True when a page with this Origin header value may connect; an absent header arrives empty.
    using OriginCheck = std::function<bool(const QString &origin)>;

    KvWebSocketServerManager(const QString &serverName, QWebSocketServer::SslMode secureMode,
                             QObject *parent = nullptr);
    ~KvWebSocketServerManager() override;

    // "127.0.0.1-52344" for a page at 127.0.0.1 port 52344.
    static QString clientKey(const QString &ip, int port);

    // Without a check every origin is accepted.
    void setOriginCheck(OriginCheck check) { m_originCheck = std::move(check); }

    bool isRunning() const { return m_running; }
    // The port listened on (the system's choice after a start with port 0); 0 when not running.
    quint16 serverPort() const;
    // The addresses listened on while running.
    QList<QHostAddress> listenAddresses() const;
    // The servers, one per loopback address; created at the first start and reused by later ones.
    QList<QWebSocketServer *> servers() const { return m_servers; }
    QList<QString> clientKeys() const { return m_clients.keys(); }
    // The socket of a connected page; null when none has this key.
    QWebSocket *client(const QString &key) const { return m_clients.value(key); }

signals:
    void signal_conncted(QString ip, int port);
    void signal_disconncted(QString ip, int port);
    // Declared for the handler's interface; never emitted.
    void signal_sendTextMessageResult(QString ip, uint port, bool result);
    void signal_sendBinaryMessageResult(QString ip, uint port, bool result);
    void signal_error(QString ip, uint port, QString errorString);
    void signal_textFrameReceived(QString ip, uint port, QString frame, bool isLastFrame);
    void signal_textMessageReceived(QString ip, uint port, QString message);
    void signal_close();

public slots:
    // Listens on the loopback addresses at port (0: a port the system picks). The shorter forms use
    // kDefaultPort. Refused while running; a failed listen is logged and leaves it not running, so a
    // later start can try again.
    void slot_start(const QHostAddress &hostAddress, int port);
    void slot_start(const QHostAddress &hostAddress);
    void slot_start();
    void slot_stop();
    // Sends message to the page with this client key; dropped when no such page is connected.
    void slot_sendData(const QString &ip, int port, const QString &message);

protected slots:
    void slot_newConnection();
    void slot_serverError(QWebSocketProtocol::CloseCode closeCode);
    void slot_closed();
    void slot_disconnected();
    void slot_error(QAbstractSocket::SocketError error);
    void slot_textFrameReceived(const QString &frame, bool isLastFrame);
    void slot_textMessageReceived(const QString &message);

private:
    void createServers();
    void authenticateOrigin(QWebSocketCorsAuthenticator *authenticator);
    static QString peerIp(const QWebSocket *socket);

    QString m_serverName;
    QWebSocketServer::SslMode m_secureMode;
    bool m_running = false;
    QList<QWebSocketServer *> m_servers;
    QHostAddress m_hostAddress;
    int m_port = kDefaultPort;
    QHash<QString, QWebSocket *> m_clients;
    // Servers closed by the last stop whose closed signal is still to come.
    int m_closingServers = 0;
    OriginCheck m_originCheck;
};
