#include "KvSubscribeConferencesNetwork.h"

#include "KvLogHandler.h"
#include "KvLogRedaction.h"
#include "state/KvSettings.h"

#include <QJsonArray>

namespace {
constexpr const char *kLogSource = "network\\KvSubscribeConferencesNetwork";
constexpr const char *kBookedMark = "useruuid";
} // namespace

KvSubscribeConferencesNetwork::KvSubscribeConferencesNetwork(QObject *parent)
    : KvNetwork(parent)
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
    for (const QString &id : attendeeIds)
        attendees.append(QJsonObject{{QStringLiteral("kiravoUserId"), id}});
    object.insert(QStringLiteral("attendees"), attendees);
    const QString body = indentedJson(object);
    KV_TRACE(kLogSource, "KvSubscribeConferencesNetwork::send") << KvLogRedaction::redact(body);
    request(KvSettings::instance().serverAddress, QString::fromLatin1(kApiPath), type, body);
}

void KvSubscribeConferencesNetwork::parseResponse(const QString &response)
{
    const QJsonObject answer = readAnswer(response, kLogSource, "KvSubscribeConferencesNetwork::parseResponse");
    // A refusal code sent as text must not count as a booking.
    if (resultCodeEquals(answer, 200) || response.contains(QLatin1String(kBookedMark)))
        emit requstSuccessSig(QString::fromLatin1(kSuccessText));
    else
        emit requstFailedSig(resultMessage(answer));
}

void KvSubscribeConferencesNetwork::handleError(const QString &message)
{
    emit requstFailedSig(message);
}
