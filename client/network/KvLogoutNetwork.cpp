/*
 * Signs out, overriding reply handling so that a 401 answer counts as a plain refusal instead of
 * an expired token.
 */
#include "KvLogoutNetwork.h"

#include "KvLogHandler.h"
#include "KvLogRedaction.h"
#include "state/KvSession.h"

#include <QNetworkReply>

namespace {
constexpr const char *kLogSource = "network\\KvLogoutNetwork";
} // namespace

KvLogoutNetwork::KvLogoutNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

void KvLogoutNetwork::send(RequestType type)
{
    sendBody(type, QString());
}

void KvLogoutNetwork::finishedSlot(QNetworkReply *reply)
{
    // Scheduled for deletion first, as in the base, because a result slot may destroy this object
    // and its replies.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString errorText = reply->errorString();
        KV_TRACE(kLogSource, "KvLogoutNetwork::finishedSlot")
            << QString::asprintf("found error ....code: %d %d\n", status, int(reply->error()))
            << KvLogRedaction::redact(errorText);
        handleError(errorText);
        return;
    }
    const QString text = QString::fromUtf8(reply->readAll());
    if (resultCodeEquals(answerObject(text), 401)) {
        // Marked valid so that the 401 does not mark the token invalid; parseResponse then fails
        // with resultMessage, since 401 is not 200.
        KvSession::instance().markTokenValid(true);
        parseResponse(text);
        return;
    }
    // Every other answer follows the base's rules, including 500 marking the token invalid.
    applyAnswerRules(text);
}
