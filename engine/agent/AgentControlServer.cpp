/*
 * Serves the control channel that AgentControlServer.h describes. listen opens a local server that
 * only the current user can reach, and accept gives each new socket its own line reader. readFrom
 * turns the received lines into commands for AgentCore::control and writes one encoded reply per
 * command. drop forgets a socket when it disconnects. m_readers is the set of live connections
 * that readFrom and drop both key on, while m_watchers receives every activity signal from the
 * core, encoded once per event.
 */
#include "AgentControlServer.h"

#include "AgentCore.h"
#include "EngineLink.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace meetingagent {

namespace {
// How long to try the existing owner of the channel name before taking it over.
constexpr int kProbeMs = 300;
}

AgentControlServer::AgentControlServer(AgentCore *core, QObject *parent)
    : QObject(parent)
    , m_core(core)
{
    // Each activity the core emits (calls, callbacks, notifications) reaches broadcast, so
    // watchers see events as they happen.
    connect(m_core, &AgentCore::activity, this, &AgentControlServer::broadcast);
}

AgentControlServer::~AgentControlServer()
{
    qDeleteAll(m_readers);
}

bool AgentControlServer::listen(const QString &name)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // If the name is taken, a short probe tells a live server from one that is left over. Only a
    // name that nobody answers within kProbeMs is removed and listened on again.
    if (!m_server->listen(name)) {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(kProbeMs)) {
            qWarning("meeting_sdk_agent: the control channel \"%s\" is served by another process", qPrintable(name));
            return false;
        }
        QLocalServer::removeServer(name);
        if (!m_server->listen(name)) {
            qWarning("meeting_sdk_agent: cannot open the control channel \"%s\": %s", qPrintable(name),
                     qPrintable(m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &AgentControlServer::accept);
    return true;
}

void AgentControlServer::accept()
{
    // Drains every pending connection, because one newConnection signal can stand for several
    // queued sockets.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_readers.insert(socket, new enginelink::LineReader);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    }
}

void AgentControlServer::readFrom(QLocalSocket *socket)
{
    enginelink::LineReader *reader = m_readers.value(socket);
    if (!reader)
        return;
    QList<QJsonObject> commands;
    int bad = 0;
    if (!reader->feed(socket->readAll(), &commands, &bad)) {
        socket->abort();
        return;
    }
    // Lines that are not JSON objects each get their own error reply, written before the replies
    // to this read's valid commands.
    for (int i = 0; i < bad; ++i)
        socket->write(enginelink::encode({{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("not a JSON object")}}));
    for (const QJsonObject &command : qAsConst(commands)) {
        if (command.value(QStringLiteral("cmd")).toString() == QLatin1String("watch")) {
            m_watchers.insert(socket);
            socket->write(enginelink::encode({{QStringLiteral("ok"), true}}));
            continue;
        }
        QJsonObject reply = m_core->control(command);
        // Commands may end the connection's life (a watcher that kills the engine); check it is still ours.
        if (!m_readers.contains(socket))
            return;
        // Echoes the caller's tag and the command name, so a client sending several commands can
        // match each reply to its request.
        if (command.contains(QStringLiteral("tag")))
            reply.insert(QStringLiteral("tag"), command.value(QStringLiteral("tag")));
        reply.insert(QStringLiteral("reply"), command.value(QStringLiteral("cmd")));
        socket->write(enginelink::encode(reply));
    }
}

void AgentControlServer::drop(QLocalSocket *socket)
{
    delete m_readers.take(socket);
    m_watchers.remove(socket);
    // Runs from the socket's own disconnected signal, so the socket is released later rather than
    // in place.
    socket->deleteLater();
}

void AgentControlServer::broadcast(const QJsonObject &event)
{
    const QByteArray line = enginelink::encode(event);
    for (QLocalSocket *watcher : qAsConst(m_watchers))
        watcher->write(line);
}

} // namespace meetingagent
