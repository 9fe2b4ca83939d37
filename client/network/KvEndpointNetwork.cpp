/*
 * Turns one backend endpoint's exchange into a success or failure signal. sendBody and sendJson
 * send to the configured server address plus the fixed path. When the base passes an answer on to
 * parseResponse, isAccepted decides its fate, storeAnswer files the payload and yields the success
 * text, and fail emits the failure.
 */
#include "KvEndpointNetwork.h"

#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QRecursiveMutex>

KvEndpointNetwork::KvEndpointNetwork(const char *apiPath, const char *successText, const char *logSource,
                                     QObject *parent, FailureRule failureRule)
    : KvNetwork(parent)
    , m_apiPath(apiPath)
    , m_successText(successText)
    , m_logSource(logSource)
    , m_failureRule(failureRule)
{
}

void KvEndpointNetwork::sendBody(RequestType type, const QString &body)
{
    // The server address is read from the settings on every call, so a changed address applies to
    // the next request.
    request(KvSettings::instance().serverAddress, QString::fromLatin1(m_apiPath), type, body);
}

void KvEndpointNetwork::sendJson(RequestType type, const QJsonObject &body)
{
    sendBody(type, indentedJson(body));
}

bool KvEndpointNetwork::isAccepted(const QJsonObject &answer, const QString &text) const
{
    Q_UNUSED(text)
    return resultCodeEquals(answer, 200);
}

QString KvEndpointNetwork::storeAnswer(const QJsonObject &answer)
{
    Q_UNUSED(answer)
    return QString::fromLatin1(m_successText);
}

void KvEndpointNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, m_logSource, "KvEndpointNetwork::parseResponse");
    // In the base flow, answers with resultCode 401 or 500 were already settled before reaching
    // here.
    if (!isAccepted(answer, response)) {
        fail(resultMessage(answer));
        return;
    }
    // Recursive, so a slot reached through the signal may take the same lock again.
    QRecursiveMutex *lock = answerLock();
    if (lock)
        lock->lock();
    emit requstSuccessSig(storeAnswer(answer));
    if (lock)
        lock->unlock();
}

void KvEndpointNetwork::handleError(const QString &message)
{
    fail(message);
}

void KvEndpointNetwork::fail(const QString &text)
{
    // Transport failures also come here through handleError, so under ClearsToken they mark the
    // token invalid too.
    if (m_failureRule == FailureRule::ClearsToken)
        KvSession::instance().markTokenValid(false);
    emit requstFailedSig(text);
}
