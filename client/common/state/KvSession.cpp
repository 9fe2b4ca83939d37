#include "state/KvSession.h"

KvSession &KvSession::instance()
{
    static KvSession session;
    return session;
}

void KvSession::reset()
{
    userToken.clear();
    currentUser.reset();
    rsaPublicKey.clear();
    tokenValid = false;
    signedIn = false;
    webPageConnected = false;
    sdkInitialised = false;
    sdkSignedIn = false;
}
