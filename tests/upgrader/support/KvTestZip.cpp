#include "KvTestZip.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {
constexpr quint32 kRegularFile = 0100000;
constexpr quint32 kSymbolicLink = 0120000;
constexpr quint32 kDirectory = 0040000;
} // namespace

bool KvTestZip::write(const QString &zipPath, const QList<Entry> &entries)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry &e : entries) {
        QuaZipNewInfo info(e.name);
        quint32 mode = e.executable ? 0755 : 0644;
        if (e.symbolicLink)
            mode = kSymbolicLink | 0777;
        else if (e.name.endsWith(QLatin1Char('/')))
            mode = kDirectory | 0755;
        else
            mode |= kRegularFile;
        info.externalAttr = mode << 16;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info))
            return false;
        if (!e.data.isEmpty() && out.write(e.data) != e.data.size())
            return false;
        out.close();
        if (out.getZipError() != ZIP_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

bool KvTestZip::writeTree(const QString &zipPath, const QString &directory)
{
    QList<Entry> entries;
    const QDir root(directory);
    QDirIterator it(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        entries << file(root.relativeFilePath(path), f.readAll(), f.permissions() & QFile::ExeOwner);
    }
    return write(zipPath, entries);
}
