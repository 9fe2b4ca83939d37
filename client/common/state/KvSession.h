#pragma once

#include "records/UserInfo.h"

#include <QString>

#include <memory>

// The signed-in user's session: the backend token and the sign-in flags of the backend,
// the web bridge and the meeting engine. Lives for the whole run; GUI thread only.
class KvSession final
{
    Q_DISABLE_COPY_MOVE(KvSession)

public:
    static KvSession &instance();

    // Token sent with every authenticated request; remembered in kiravo.data.
    QString userToken;
    // The signed-in user; replaced by every successful token check and sign-in. Absent before.
    std::unique_ptr<UserInfo> currentUser;
    // Public key for the sign-in form: base64 SubjectPublicKeyInfo body as the backend sends it.
    QString rsaPublicKey;
    // False once the backend answered 401; reported to web pages.
    bool tokenValid = false;
    // Backend sign-in done (token check, sign-in, or a web page's token).
    bool signedIn = false;
    // A web page is connected over the local bridge: results go to it, not to the screen.
    bool webPageConnected = false;
    // Meeting engine state, as its callbacks report it.
    bool sdkInitialised = false;
    bool sdkSignedIn = false;

    void reset();

private:
    KvSession() = default;
};
