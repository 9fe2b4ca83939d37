#pragma once

#include <QString>

// Where the help centre's page lives: the backend base URL followed directly by the page's path.
// Nothing is added or removed between the two, so a base ending in "/" gives "//".
class KvHelpAddress final
{
public:
    static constexpr const char *kHelpPagePath = "/help-center-win.html";

    // From the configured backend address (KvSettings::serverAddress).
    static QString url();
    static QString url(const QString &serverAddress);
};
