#pragma once

#include <QString>

#include <functional>

class QObject;

// The picture caches the session uses: the directory pictures fetched after every sign-in, and the
// user's own picture for the personal button. Tests put a recorder in place of the standard one.
class KvSessionCaches
{
public:
    virtual ~KvSessionCaches() = default;

    // Fetch the pictures of the whole company directory in the background.
    virtual void startDirectoryCache() = 0;
    // After a sign-out: the next start loads everything again.
    virtual void rearmDirectoryCache() = 0;
    // The user's picture for iconUrl: its local file when cached; otherwise an empty text, and ready
    // is called with the file once it has been downloaded, unless context is gone by then.
    virtual QString userPicture(const QString &userId, const QString &iconUrl,
                                std::function<void(const QString &path)> ready, QObject *context) = 0;

    static KvSessionCaches &standard();
};
