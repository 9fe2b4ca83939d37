/*
 * Asks the server for the client's upgrade status and reports every outcome through
 * requestResult(status, url) as well as the usual signals. Unlike the other endpoints it derives
 * from KvNetwork directly and parses its answer itself.
 */
#include "KvUpgradeRequestNetwork.h"

#include "KvLogHandler.h"
#include "config/KvSysConfig.h"
#include "state/KvSettings.h"

namespace {
constexpr const char *kLogSource = "network\\KvUpgradeRequestNetwork";
// The "status" values that announce an upgrade.
constexpr int kOptionalUpgrade = 0;
constexpr int kRequiredUpgrade = 1;
} // namespace

KvUpgradeRequestNetwork::KvUpgradeRequestNetwork(QObject *parent)
    : KvNetwork(parent)
{
}

QNetworkReply *KvUpgradeRequestNetwork::send(RequestType type)
{
    return request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, QString());
}

void KvUpgradeRequestNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvUpgradeRequestNetwork::parseResponse");
    // The common rules settle 401 and 500 first. Any other non-200 code reports kNoAnswer, then
    // fails with the answer's resultMessage.
    if (!resultCodeEquals(answer, 200)) {
        emit requestResult(kNoAnswer, QString());
        emit requstFailedSig(resultMessage(answer));
        return;
    }
    QString downloadUrl = answer.value(QLatin1String("url")).toString();
    int rect = answer.value(QLatin1String("status")).toInt(kNoAnswer);
    // A missing or non-integer status falls back to kNoAnswer. Example: status 1 with an address
    // KvSysConfig::isHttpsUrl rejects is reported as kNoAnswer with an empty url.
    if ((rect == kOptionalUpgrade || rect == kRequiredUpgrade) && !isPackageUrl(downloadUrl)) {
        KV_TRACE(kLogSource, "KvUpgradeRequestNetwork::parseResponse")
            << "**upgrade announced without a usable package address, ignored:" << rect << downloadUrl << "**";
        rect = kNoAnswer;
        downloadUrl.clear();
    }
    emit requestResult(rect, downloadUrl);
    emit requstSuccessSig(QString());
}

bool KvUpgradeRequestNetwork::isPackageUrl(const QString &url)
{
    return KvSysConfig::isHttpsUrl(url);
}

void KvUpgradeRequestNetwork::handleError(const QString &message)
{
    // Transport failures only end the wait with kNoAnswer. The base handleError() is not called,
    // so the message is not logged here.
    Q_UNUSED(message)
    emit requestResult(kNoAnswer, QString());
}

// Start-up waits for requestResult: an expired-token or server-error answer must end that wait too.
void KvUpgradeRequestNetwork::handleSettledFailure(const QString &message)
{
    emit requestResult(kNoAnswer, QString());
    KvNetwork::handleSettledFailure(message);
}
