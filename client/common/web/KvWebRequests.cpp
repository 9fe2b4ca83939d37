/*
 * Holds the one set of requests waiting for the meeting engine, created on first use as a
 * function-local static.
 */
#include "web/KvWebRequests.h"

KvWebRequests &KvWebRequests::instance()
{
    static KvWebRequests requests;
    return requests;
}

bool KvWebRequests::anyPending() const
{
    return create || join || signIn;
}

bool KvWebRequests::pendingAccount(QString *account, QString *password) const
{
    // Create wins over join, and join over sign-in. The outputs are written only when true is
    // returned.
    if (create) {
        *account = create->meetingAccount;
        *password = create->password;
    } else if (join) {
        *account = join->meetingAccount;
        *password = join->password;
    } else if (signIn) {
        *account = signIn->meetingAccount;
        *password = signIn->password;
    } else {
        return false;
    }
    return true;
}

void KvWebRequests::reset()
{
    create.reset();
    join.reset();
    signIn.reset();
}
