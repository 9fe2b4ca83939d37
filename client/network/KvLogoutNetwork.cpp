#include "KvLogoutNetwork.h"

#include "KvLogHandler.h"
#include "KvLogRedaction.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"

#include <QNetworkReply>

namespace {
constexpr const char *kLogSource = "network\\KvLogoutNetwork";
} // namespace

KvLogoutNetwork::KvLogoutNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

void KvLogoutNetwork::send(RequestType type)
{
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, QString());
}

void KvLogoutNetwork::finishedSlot(QNetworkReply *reply)
{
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
        KvSession::instance().tokenValid = true;
        parseResponse(text);
        return;
    }
    applyAnswerRules(text);
}

void KvLogoutNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvLogoutNetwork::parseResponse");
    if (!resultCodeEquals(answer, 200)) {
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    emit requstSuccessSig(QString::fromLatin1(kSuccessText));
}

void KvLogoutNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
