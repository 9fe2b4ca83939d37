/*
 * Builds the web bridge's settings from configuration values and checks page origins against them.
 * fromConfig picks the second port through webPortFrom. It then fills allowedOrigins with the
 * backend's origin followed by each listed one. Every entry passes through normaliseOrigin, so
 * allowsOrigin can compare plain texts exactly. Entries that normalise to nothing are left out,
 * and a duplicate is kept once.
 */
#include "web/KvWebBridgeOptions.h"

#include <QJsonArray>
#include <QUrl>

namespace {
constexpr int kHighestPort = 65535;

// Ports of the schemes the bridge knows. For any other scheme it gives -1, which makes
// normaliseOrigin refuse an origin that names no port.
int defaultPortOf(const QString &scheme)
{
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return 80;
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return 443;
    return -1;
}
} // namespace

KvWebBridgeOptions KvWebBridgeOptions::fromConfig(const QString &serverAddress, const QJsonValue &webOrigins,
                                                  const QJsonValue &webPort)
{
    KvWebBridgeOptions options;
    options.webPort = webPortFrom(webPort);
    // The backend's address may name a path below its origin.
    const QUrl backendUrl(serverAddress.trimmed());
    const QString backend = normaliseOrigin(
        backendUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString());
    if (!backend.isEmpty())
        options.allowedOrigins << backend;
    const QJsonArray listed = webOrigins.toArray();
    for (const QJsonValue &value : listed) {
        const QString origin = normaliseOrigin(value.toString());
        if (!origin.isEmpty() && !options.allowedOrigins.contains(origin))
            options.allowedOrigins << origin;
    }
    return options;
}

int KvWebBridgeOptions::webPortFrom(const QJsonValue &value)
{
    int port = -1;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only a whole number from 0 to 65535 counts. Values such as 10080.5 or -1 leave port at
        // -1, which gives the default.
        if (number >= 0 && number <= kHighestPort && number == static_cast<int>(number))
            port = static_cast<int>(number);
    } else if (value.isString()) {
        const QString text = value.toString();
        // At most five digits keeps toInt within range. "70000" passes this check but fails the
        // bound below, while "+80" or " 80" fail here.
        bool digitsOnly = !text.isEmpty() && text.size() <= 5;
        for (const QChar c : text)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digitsOnly && text.toInt() <= kHighestPort)
            port = text.toInt();
    }
    // 0 is kept and means no second port. The main port would clash with the first listener, so it
    // falls back to the default.
    if (port < 0 || port == kMainPort)
        return kDefaultWebPort;
    return port;
}

QString KvWebBridgeOptions::normaliseOrigin(const QString &origin)
{
    const QUrl url(origin.trimmed(), QUrl::StrictMode);
    // StrictMode refuses malformed text instead of repairing it. An origin carrying user info is
    // refused.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QString();
    const QString path = url.path();
    if ((!path.isEmpty() && path != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return QString();
    const QString scheme = url.scheme().toLower();
    const int port = url.port(defaultPortOf(scheme));
    if (port < 0)
        return QString();
    return QStringLiteral("%1://%2:%3").arg(scheme, url.host().toLower()).arg(port);
}

bool KvWebBridgeOptions::allowsOrigin(const QString &origin) const
{
    if (origin.isEmpty())
        return true;
    const QString normalised = normaliseOrigin(origin);
    // Origin text that does not normalise is refused, even when the raw text appears in the list.
    return !normalised.isEmpty() && allowedOrigins.contains(normalised);
}
