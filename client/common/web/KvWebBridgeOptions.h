#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// Where the web bridge listens and which pages may drive it. The service's pages reach the client on
// kMainPort; the second port (kiravo.cfg "webPort", default kDefaultWebPort, 0 for none) speaks the
// same protocol for pages that browsers refuse to send to kMainPort. A page whose browser names an
// origin must come from the backend's own origin or from one listed in kiravo.cfg "webOrigins".
struct KvWebBridgeOptions final {
    static constexpr int kMainPort = 10080;
    static constexpr int kDefaultWebPort = 10081;

    // 0 lets the system pick (tests).
    int port = kMainPort;
    // 0: not listened on.
    int webPort = kDefaultWebPort;
    // Normalised origins ("scheme://host:port") besides an absent one.
    QStringList allowedOrigins;

    // From the backend address and kiravo.cfg's raw "webOrigins" (array of texts) and "webPort".
    static KvWebBridgeOptions fromConfig(const QString &serverAddress, const QJsonValue &webOrigins,
                                         const QJsonValue &webPort);
    // A JSON number or a text of digits; missing, kMainPort or anything invalid give kDefaultWebPort.
    static int webPortFrom(const QJsonValue &value);
    // "scheme://host:port" with the scheme and host in lower case and the scheme's default port filled
    // in; empty for a text that is no origin (a path, no host, an unknown scheme without a port).
    static QString normaliseOrigin(const QString &origin);

    // True for an absent Origin (empty) and for an allowed one.
    bool allowsOrigin(const QString &origin) const;
};
