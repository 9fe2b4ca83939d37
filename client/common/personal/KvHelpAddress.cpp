/*
 * Builds the help page address by appending kHelpPagePath to a backend address.
 */
#include "personal/KvHelpAddress.h"

#include "state/KvSettings.h"

QString KvHelpAddress::url()
{
    return url(KvSettings::instance().serverAddress);
}

QString KvHelpAddress::url(const QString &serverAddress)
{
    return serverAddress + QLatin1String(kHelpPagePath);
}
