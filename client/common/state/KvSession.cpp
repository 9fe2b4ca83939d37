/*
 * Returns the one session object and carries out its state changes; reset empties the token, user
 * and key and clears every flag.
 */
#include "state/KvSession.h"

KvSession &KvSession::instance()
{
    static KvSession session;
    return session;
}

void KvSession::adoptUser(const UserInfo &user)
{
    // Copies the user the answer names, so later changes to that answer do not reach the session.
    m_currentUser = std::make_unique<UserInfo>(user);
    m_userToken = m_currentUser->accessToken;
}

void KvSession::markEngineLost()
{
    m_sdkInitialised = false;
    m_sdkSignedIn = false;
}

void KvSession::reset()
{
    m_userToken.clear();
    m_currentUser.reset();
    m_rsaPublicKey.clear();
    m_tokenValid = false;
    m_signedIn = false;
    m_webPageConnected = false;
    m_sdkInitialised = false;
    m_sdkSignedIn = false;
}
