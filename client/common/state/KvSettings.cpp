/*
 * Holds the one settings object, filled from the built-in defaults when made and again on each
 * reset.
 */
#include "state/KvSettings.h"

KvSettings &KvSettings::instance()
{
    static KvSettings settings;
    return settings;
}

KvSettings::KvSettings()
{
    // The constructor reuses reset, so the defaults are set in one place.
    reset();
}

void KvSettings::reset()
{
    serverAddress = QString::fromLatin1(kDefaultServerAddress);
    downloadAddress = QString::fromLatin1(kDefaultDownloadAddress);
    osType = QString::fromLatin1(kDefaultOsType);
    recoveryMode = QString::fromLatin1(kDefaultRecoveryMode);
    appVersion = QString::fromLatin1(kAppVersion);
    // No default CA file: no extra authorities until one is configured.
    caFile.clear();
}
