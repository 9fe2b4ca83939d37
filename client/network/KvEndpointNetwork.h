#pragma once

#include "KvNetwork.h"

#include <QJsonObject>

class QRecursiveMutex;

// One backend path whose answer counts when "resultCode" is 200. The base sends the body to the
// path and applies the rule every such endpoint shares: a refused answer fails with its
// "resultMessage", a transport failure with its text, and an accepted answer succeeds with the
// endpoint's success text after the endpoint has stored what it carries. An endpoint is left with
// its path, its body and storeAnswer().
class KvEndpointNetwork : public KvNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvEndpointNetwork)

protected:
    // Whether a failed request also marks the token as no longer valid (the token check, the
    // conference finish and the log upload do).
    enum class FailureRule { KeepToken, ClearsToken };

    KvEndpointNetwork(const char *apiPath, const char *successText, const char *logSource, QObject *parent,
                      FailureRule failureRule = FailureRule::KeepToken);

    // Sends this text (an empty one goes out as "{}") or this object (indented, keys sorted).
    void sendBody(RequestType type, const QString &body);
    void sendJson(RequestType type, const QJsonObject &body);

    // Whether an answer that passed the common rules is a success. Default: resultCode 200.
    virtual bool isAccepted(const QJsonObject &answer, const QString &text) const;
    // Files what an accepted answer carries and gives the success text. Default: the fixed text.
    virtual QString storeAnswer(const QJsonObject &answer);
    // A lock held from storing an answer until its success signal has been handled, for a list
    // that other code reads under that lock. Default: none.
    virtual QRecursiveMutex *answerLock() { return nullptr; }

    const char *logSource() const { return m_logSource; }

    void parseResponse(const QString &response) final;
    void handleError(const QString &message) final;

private:
    void fail(const QString &text);

    const char *m_apiPath;
    const char *m_successText;
    const char *m_logSource;
    FailureRule m_failureRule;
};
