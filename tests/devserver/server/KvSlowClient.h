#pragma once

#include <QByteArray>
#include <QSslSocket>
#include <QString>

#include <memory>

// A client that holds a connection to the backend the slow way, one byte per tick(): silent from the
// start, trickling the TLS handshake itself, trickling a request line once the handshake is done, or
// trickling the body of a request whose headers promised much more. Without ticks it stalls at that point.
class KvSlowClient final
{
    Q_DISABLE_COPY_MOVE(KvSlowClient)

public:
    enum class Kind { Silent, Handshake, RequestLine, Body };

    KvSlowClient(Kind kind, quint16 port, const QString& caFile);
    ~KvSlowClient();

    // Connects, completes the handshake where the kind needs one and sends the first bytes; false when that
    // did not happen within waitMs.
    bool open(int waitMs);
    void tick();
    // The server has closed the connection (seen once the event loop has run).
    bool closedByServer() const;

private:
    Kind m_kind;
    quint16 m_port;
    QString m_caFile;
    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_trickle;
    int m_sent = 0;
};
