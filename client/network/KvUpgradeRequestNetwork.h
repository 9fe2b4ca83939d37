#pragma once

#include "KvNetwork.h"

// Asks the backend whether a newer client version exists (the version travels in the
// "appVersion" header). Every outcome ends in exactly one requestResult:
//   rect 0: optional upgrade, 1: required upgrade, with the package URL;
//   rect -1: no answer (transport failure, a refused or expired-token answer, "status" missing),
//            and an upgrade announced without a package: "status" 0 or 1 whose "url" is not a
//            non-empty https text (logged; the upgrader must never get an empty or clear-text address).
// A successful answer also emits requstSuccessSig(""), a refused one requstFailedSig(resultMessage).
class KvUpgradeRequestNetwork final : public KvNetwork
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvUpgradeRequestNetwork)

public:
    static constexpr const char *kApiPath = "/api/console/v01/isUpdateVersion.do";
    static constexpr int kNoAnswer = -1;

    explicit KvUpgradeRequestNetwork(QObject *parent = nullptr);
    QNetworkReply *send(RequestType type = Post);

    // True for an address the upgrader may fetch a package from: a non-empty https URL.
    static bool isPackageUrl(const QString &url);

signals:
    void requestResult(int rect, QString downloadUrl);

protected:
    void parseResponse(const QString &response) override;
    void handleError(const QString &message) override;
    void handleSettledFailure(const QString &message) override;
};
