#include "config/KvConfigLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace KvConfigLocation {

QStringList candidates(const QString &programDirectory)
{
    const QString name = QLatin1String(kFileName);
    QStringList places{QDir::current().filePath(name)};
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (!userFolder.isEmpty())
        places << QDir(userFolder).filePath(name);
    places << QDir(programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory).filePath(name);
    return places;
}

QString locate(const QString &programDirectory)
{
    for (const QString &path : candidates(programDirectory)) {
        // Follows links. Whatever is there is the one meant, even when its reader then refuses it (a
        // folder, a FIFO, a huge file): that is logged, instead of another place quietly taking over.
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

} // namespace KvConfigLocation
