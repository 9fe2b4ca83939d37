/*
 * Holds at most one parsed meeting link and hands it to the view when the session allows. receive
 * parses and stores the link, and receive, signedIn and tokenCheckSettled all end in deliver.
 * deliver opens the join page when a user is signed in, and otherwise the sign-in page, unless the
 * start-up token check is still awaited.
 */
#include "web/KvJoinLinkController.h"

#include "KvCheckAccessTokenNetwork.h"
#include "KvLogHandler.h"
#include "state/KvSession.h"
#include "web/KvJoinLinkView.h"

namespace {
constexpr const char *kLogSource = "common\\KvJoinLinkController";
// Enough of a refused argument to recognise it in the log.
constexpr int kLoggedLength = 120;
} // namespace

KvJoinLinkController::KvJoinLinkController(KvJoinLinkView &view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    const KvSession &session = KvSession::instance();
    // Without a remembered token the check can only fail: no reason to keep a link waiting for it.
    m_awaitingTokenCheck = !session.signedIn() && !session.userToken().isEmpty();
    KvCheckAccessTokenNetwork *check = KvCheckAccessTokenNetwork::instance();
    // Both answers of the token check end the wait; the connections stay for later answers, which
    // only call deliver again.
    connect(check, &KvNetwork::requstSuccessSig, this, &KvJoinLinkController::tokenCheckSettled);
    connect(check, &KvNetwork::requstFailedSig, this, &KvJoinLinkController::tokenCheckSettled);
}

KvJoinLinkController::~KvJoinLinkController() = default;

void KvJoinLinkController::receive(const QString &argument)
{
    if (argument.isEmpty())
        return;
    std::optional<KvJoinLink> link = KvJoinLink::parse(argument);
    if (!link) {
        KV_TRACE(kLogSource, "KvJoinLinkController::receive")
            << "**not a meeting link, ignored:" << argument.left(kLoggedLength) << "**";
        return;
    }
    if (KvSession::instance().webPageConnected()) {
        KV_TRACE(kLogSource, "KvJoinLinkController::receive") << "**a web page drives the client, link ignored**";
        return;
    }
    KV_TRACE(kLogSource, "KvJoinLinkController::receive") << "**meeting link for" << link->conferenceId << "**";
    // Replaces any earlier pending link.
    m_pending = std::move(link);
    m_view.raiseWindow();
    deliver();
}

void KvJoinLinkController::signedIn()
{
    deliver();
}

void KvJoinLinkController::tokenCheckSettled()
{
    m_awaitingTokenCheck = false;
    deliver();
}

void KvJoinLinkController::deliver()
{
    if (!m_pending)
        return;
    if (KvSession::instance().signedIn()) {
        const KvJoinLink link = *m_pending;
        // Cleared before the view is called, so pending() is already empty while the join page
        // opens.
        m_pending.reset();
        m_view.openJoinPage(link.conferenceId, link.password);
        return;
    }
    // The link stays pending until signedIn() delivers it.
    if (!m_awaitingTokenCheck)
        m_view.openSignInPage();
}
