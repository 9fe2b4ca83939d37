/*
 * Windows needs no permission step, so a package is always reported runnable.
 */
#include "KvUpgradePlatform.h"

QString KvUpgradePlatform::clientProgramName()
{
    return QStringLiteral("KIRAVO.exe");
}

bool KvUpgradePlatform::makeRunnable(const QString &)
{
    return true;
}
