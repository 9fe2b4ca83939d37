/*
 * Linux client name and execute-permission step for a downloaded program.
 */
#include "KvUpgradePlatform.h"

#include <QFile>

QString KvUpgradePlatform::clientProgramName()
{
    return QStringLiteral("KIRAVO");
}

bool KvUpgradePlatform::makeRunnable(const QString &path)
{
    QFile file(path);
    // Adds execute for the owner on top of the existing permissions, leaving the others as they
    // were.
    return file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
}
