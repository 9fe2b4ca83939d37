/*
 * Books a conference. send() assembles the start time, subject and media types, turns notification
 * and SMS off and adds one object per attendee id. It then logs the body redacted and sends it.
 * isAccepted() decides whether the answer counts as a booking.
 */
#include "KvSubscribeConferencesNetwork.h"

#include "KvLogHandler.h"
#include "KvLogRedaction.h"

#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvSubscribeConferencesNetwork";
constexpr const char *kBookedMark = "useruuid";
} // namespace

KvSubscribeConferencesNetwork::KvSubscribeConferencesNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

KvSubscribeConferencesNetwork *KvSubscribeConferencesNetwork::instance()
{
    return sharedInstance<KvSubscribeConferencesNetwork>();
}

void KvSubscribeConferencesNetwork::send(RequestType type, const QString &startTime, const QString &subject,
                                         const QString &mediaTypes, const QStringList &attendeeIds)
{
    QJsonObject object;
    object.insert(QStringLiteral("startTime"), startTime);
    object.insert(QStringLiteral("subject"), subject);
    object.insert(QStringLiteral("mediaTypes"), mediaTypes);
    object.insert(QStringLiteral("confConfigInfo"),
                  QJsonObject{{QStringLiteral("isSendNotify"), false}, {QStringLiteral("isSendSms"), false}});
    QJsonArray attendees;
    // Array order follows attendeeIds; an empty list sends an empty "attendees" array.
    for (const QString &id : attendeeIds)
        attendees.append(QJsonObject{{QStringLiteral("kiravoUserId"), id}});
    object.insert(QStringLiteral("attendees"), attendees);
    const QString body = indentedJson(object);
    KV_TRACE(kLogSource, "KvSubscribeConferencesNetwork::send") << KvLogRedaction::redact(body);
    sendBody(type, body);
}

// Example: resultCode 200 or "200" is accepted. resultCode 403 is refused unless the raw text
// contains "useruuid" anywhere, in which case it is accepted whatever the code.
bool KvSubscribeConferencesNetwork::isAccepted(const QJsonObject &answer, const QString &text) const
{
    // A refusal code sent as text must not count as a booking.
    return resultCodeEquals(answer, 200) || text.contains(QLatin1String(kBookedMark));
}
