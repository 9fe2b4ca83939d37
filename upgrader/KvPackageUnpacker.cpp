#include "KvPackageUnpacker.h"

#include <JlCompress.h>
#include <quazip.h>
#include <quazipfileinfo.h>

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

QString KvPackageUnpacker::entryProblem(const QString &entryName, bool isSymbolicLink)
{
    if (isSymbolicLink)
        return QStringLiteral("symbolic link");
    if (entryName.isEmpty())
        return QStringLiteral("empty name");
    // Both separators count: a backslash is one on Windows, and a package must unpack the same
    // way everywhere.
    if (entryName.startsWith(QLatin1Char('/')) || entryName.startsWith(QLatin1Char('\\')))
        return QStringLiteral("absolute path");
    if (entryName.contains(QLatin1Char(':')))
        return QStringLiteral("drive or stream name");
    const QStringList steps = entryName.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (steps.contains(QStringLiteral("..")))
        return QStringLiteral("parent step");
    return QString();
}

QStringList KvPackageUnpacker::problems(const QString &zipPath)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return {QStringLiteral("unreadable package (%1)").arg(zip.getZipError())};
    QStringList found;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK)
        found << QStringLiteral("unreadable directory (%1)").arg(zip.getZipError());
    for (const QuaZipFileInfo64 &entry : entries) {
        const QString problem = entryProblem(entry.name, entry.isSymbolicLink());
        if (!problem.isEmpty())
            found << entry.name + QStringLiteral(": ") + problem;
    }
    zip.close();
    return found;
}

QStringList KvPackageUnpacker::unpack(const QString &zipPath, const QString &directory)
{
    const QStringList refused = problems(zipPath);
    if (!refused.isEmpty()) {
        qWarning() << "package refused:" << zipPath << refused;
        return {};
    }
    const QStringList written = JlCompress::extractDir(zipPath, directory);
    // The checks above make this hold already; it stays as the last word on what was written.
    const QString root = QDir::cleanPath(QDir(directory).absolutePath()) + QLatin1Char('/');
    for (const QString &path : written) {
        if (!QDir::cleanPath(QDir(directory).absoluteFilePath(path)).startsWith(root)) {
            qWarning() << "package wrote outside its directory:" << path;
            return {};
        }
    }
    return written;
}
