/*
 * Holds a connection to the server stalled at one of four points and feeds it one byte per tick(),
 * so tests can check that the server closes connections that stay too slow. open() must come
 * first: it creates the socket, connects (with TLS for the request kinds), fills m_trickle with
 * the whole byte sequence for the kind and sends its opening part. Each tick() then sends the byte
 * at m_sent. closedByServer() reads the socket state, which only changes while the event loop
 * runs.
 */
#include "KvSlowClient.h"

#include <QSslConfiguration>

namespace {
// A TLS handshake record announcing 512 bytes of body: the server waits for all of them.
const QByteArray kRecordHeader = QByteArray::fromHex("1603010200");
const int kRecordBody = 512;
// The X-Slow header line is never ended, so the server does not see the end of the headers while
// the 'a's arrive.
const QByteArray kRequestLine = "GET /help-center-win.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
const int kLongHeader = 4000;
// Content-Length promises 100000 bytes, and open() appends exactly that many spaces as the body.
const QByteArray kBodyHeaders = "POST /api/oauth/v01/getRSAPublicKey.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nContent-Length: 100000\r\n\r\n";
// Sent at once by open(), so the server is already waiting in the middle of the kind's step.
const int kOpeningBytes = 8;
}

KvSlowClient::KvSlowClient(Kind kind, quint16 port, const QString& caFile) : m_kind(kind), m_port(port), m_caFile(caFile) {}

KvSlowClient::~KvSlowClient()
{
    // abort() drops the connection at once, without flushing what is left to write.
    if (m_socket)
        m_socket->abort();
}

bool KvSlowClient::open(int waitMs)
{
    // Each open() replaces any earlier socket.
    m_socket = std::make_unique<QSslSocket>();
    switch (m_kind) {
    // A silent client leaves m_trickle empty and sends nothing, so tick() has nothing to send
    // either.
    case Kind::Silent:
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        return m_socket->waitForConnected(waitMs);
    case Kind::Handshake:
        // Plain TCP: the record bytes are written raw, so the server sees a handshake that never
        // completes, while this socket's own TLS is never started.
        m_trickle = kRecordHeader + QByteArray(kRecordBody, '\x01');
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (!m_socket->waitForConnected(waitMs))
            return false;
        break;
    case Kind::RequestLine:
    case Kind::Body: {
        m_trickle = m_kind == Kind::Body ? kBodyHeaders + QByteArray(100000, ' ') : kRequestLine + QByteArray(kLongHeader, 'a');
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_caFile);
        m_socket->setSslConfiguration(ssl);
        m_socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
        if (!m_socket->waitForEncrypted(waitMs))
            return false;
        break;
    }
    }
    // The body kind sends all its headers at once, so the stall falls inside the body; the other
    // kinds send only kOpeningBytes.
    const int opening = m_kind == Kind::Body ? kBodyHeaders.size() : kOpeningBytes;
    m_socket->write(m_trickle.left(opening));
    m_sent = opening;
    // waitForBytesWritten can return false when everything was already written before it was
    // called, so an empty write buffer also counts as success.
    return m_socket->waitForBytesWritten(waitMs) || m_socket->bytesToWrite() == 0;
}

void KvSlowClient::tick()
{
    // Does nothing before open(), after the connection has gone, or once every byte has been sent.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState || m_sent >= m_trickle.size())
        return;
    m_socket->write(m_trickle.mid(m_sent++, 1));
    // flush() writes the byte now instead of when control returns to the event loop.
    m_socket->flush();
}

bool KvSlowClient::closedByServer() const
{
    // False before open(), since there is no socket yet.
    return m_socket && m_socket->state() == QAbstractSocket::UnconnectedState;
}
