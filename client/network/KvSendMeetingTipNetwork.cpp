/*
 * Passes the caller's body text to sendBody() untouched. There is no instance(), so callers make
 * their own object.
 */
#include "KvSendMeetingTipNetwork.h"


namespace {
constexpr const char *kLogSource = "network\\KvSendMeetingTipNetwork";
} // namespace

KvSendMeetingTipNetwork::KvSendMeetingTipNetwork(QObject *parent)
    : KvEndpointNetwork(kApiPath, kSuccessText, kLogSource, parent)
{
}

void KvSendMeetingTipNetwork::send(RequestType type, const QString &body)
{
    sendBody(type, body);
}
