/*
 * Asks the backend to send a verification code, choosing mail or text message by the address and
 * building that channel's body.
 */
#include "KvGetVerifyCodeNetwork.h"

#include "state/KvSettings.h"

#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvGetVerifyCodeNetwork";
} // namespace

KvGetVerifyCodeNetwork::KvGetVerifyCodeNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

void KvGetVerifyCodeNetwork::send(RequestType type, const QString &address)
{
    QJsonObject object;
    QString path;
    // Any "@" selects mail; for example "a@b" goes out as a one-element listSendee array.
    if (address.contains(QLatin1Char('@'))) {
        object.insert(QStringLiteral("listSendee"), QJsonArray{address});
        object.insert(QStringLiteral("title"), QLatin1String(kMailTitle));
        path = QString::fromLatin1(kMailApiPath);
    } else {
        object.insert(QStringLiteral("sendee"), address);
        object.insert(QStringLiteral("templateId"), QLatin1String(kSmsTemplateId));
        object.insert(QStringLiteral("verify"), QStringLiteral("true")); // text, as the backend expects
        path = QString::fromLatin1(kApiPath);
    }
    // Calls request() directly because the mail path differs from the one given to the base; the
    // answer still passes the base's resultCode 200 rule and gets the fixed success text.
    request(KvSettings::instance().serverAddress, path, type, indentedJson(object));
}
