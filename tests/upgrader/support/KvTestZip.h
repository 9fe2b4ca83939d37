#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes ZIP packages entry by entry, names taken literally, so tests can build the hostile ones
// ("../x", "/abs", symbolic links) that no archiver would make from a real tree.
class KvTestZip final
{
public:
    struct Entry {
        QString name;      // stored as is; a trailing "/" makes a directory entry
        QByteArray data;   // file content, or the link target of a symbolic link
        bool symbolicLink = false;
        bool executable = false;
    };

    static Entry file(const QString &name, const QByteArray &data, bool executable = false)
    {
        return {name, data, false, executable};
    }
    static Entry link(const QString &name, const QString &target) { return {name, target.toUtf8(), true, false}; }

    // Writes the package; false on any failure.
    static bool write(const QString &zipPath, const QList<Entry> &entries);
    // Zips a directory tree (entries relative to it), keeping the execute permissions.
    static bool writeTree(const QString &zipPath, const QString &directory);
    // Rewrites the uncompressed size every entry declares, in its local and its central header,
    // leaving the data as it is: a package that lies about what it unpacks to.
    static bool declareSize(const QString &zipPath, quint32 uncompressedSize);
};
