#pragma once

#include "records/UserInfo.h"

#include <QString>

#include <memory>

// The signed-in user's session: the backend token and the sign-in flags of the backend, the web
// bridge and the meeting engine. Lives for the whole run; GUI thread only.
//
// Everybody reads it; it changes only through the named transitions below. Their callers are the
// request core and the endpoints (the answer rules: token accepted or refused, the user an answer
// names) and KvSessionController, which offers the transitions that pages and the web bridge need.
class KvSession final
{
    Q_DISABLE_COPY_MOVE(KvSession)

public:
    static KvSession &instance();

    // Token sent with every authenticated request; remembered in kiravo.data.
    const QString &userToken() const { return m_userToken; }
    // The signed-in user; replaced by every successful token check and sign-in. Null before.
    const UserInfo *currentUser() const { return m_currentUser.get(); }
    // For filling in what later answers add to the user (meeting account, service plan).
    UserInfo *currentUser() { return m_currentUser.get(); }
    // Public key for the sign-in form: base64 SubjectPublicKeyInfo body as the backend sends it.
    const QString &rsaPublicKey() const { return m_rsaPublicKey; }
    // False once the backend answered 401; reported to web pages.
    bool tokenValid() const { return m_tokenValid; }
    // Backend sign-in done (token check, sign-in, or a web page's token).
    bool signedIn() const { return m_signedIn; }
    // A web page is connected over the local bridge: results go to it, not to the screen.
    bool webPageConnected() const { return m_webPageConnected; }
    // Meeting engine state, as its callbacks report it.
    bool sdkInitialised() const { return m_sdkInitialised; }
    bool sdkSignedIn() const { return m_sdkSignedIn; }

    // A token to send from now on (the remembered one, a web page's); empty forgets it.
    void adoptToken(const QString &token) { m_userToken = token; }
    // The user an answer names becomes the current user, and his token the one sent.
    void adoptUser(const UserInfo &user);
    void setRsaPublicKey(const QString &key) { m_rsaPublicKey = key; }
    // The backend accepted or refused the token.
    void markTokenValid(bool valid) { m_tokenValid = valid; }
    void markSignedIn(bool signedIn) { m_signedIn = signedIn; }
    void markWebPageConnected(bool connected) { m_webPageConnected = connected; }
    void markEngineInitialised(bool initialised) { m_sdkInitialised = initialised; }
    void markEngineSignedIn(bool signedIn) { m_sdkSignedIn = signedIn; }
    // The engine went away: neither initialised nor signed in.
    void markEngineLost();

    void reset();

private:
    KvSession() = default;

    QString m_userToken;
    std::unique_ptr<UserInfo> m_currentUser;
    QString m_rsaPublicKey;
    bool m_tokenValid = false;
    bool m_signedIn = false;
    bool m_webPageConnected = false;
    bool m_sdkInitialised = false;
    bool m_sdkSignedIn = false;
};
