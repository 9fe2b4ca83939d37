/*
 * Builds ZIP files with QuaZip, storing each entry's name exactly as given and putting its type
 * and permissions into the Unix mode bits of the external attributes; writeTree feeds a
 * directory's files through the same write. declareSize then patches a finished archive in place:
 * it walks the central directory and rewrites every declared uncompressed size without touching
 * the data.
 */
#include "KvTestZip.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <QtEndian>

namespace {
// Signatures of the end record, central header and local header in the ZIP format, read
// little-endian.
constexpr quint32 kEndOfCentralDirectory = 0x06054b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr int kEndRecordSize = 22;
constexpr int kCentralHeaderSize = 46;
// Offsets of the uncompressed-size field within a local header and within a central header.
constexpr int kLocalSizeField = 22;
constexpr int kCentralSizeField = 24;
// Unix file-type bits of st_mode, in octal.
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
        // Example: an executable file gets 0100755, a link 0120777, and a name ending in "/" gets
        // 040755 whatever executable says.
        quint32 mode = e.executable ? 0755 : 0644;
        if (e.symbolicLink)
            mode = kSymbolicLink | 0777;
        else if (e.name.endsWith(QLatin1Char('/')))
            mode = kDirectory | 0755;
        else
            mode |= kRegularFile;
        // The Unix mode sits in the upper 16 bits of the external attribute.
        info.externalAttr = mode << 16;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info))
            return false;
        // Empty data skips the write and leaves a zero-length entry, as for a directory.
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
    // Only files are listed, hidden ones included, so an empty directory is not packaged.
    QDirIterator it(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // Names are relative to the root, and only the owner's execute bit decides executable.
        entries << file(root.relativeFilePath(path), f.readAll(), f.permissions() & QFile::ExeOwner);
    }
    return write(zipPath, entries);
}

bool KvTestZip::declareSize(const QString &zipPath, quint32 uncompressedSize)
{
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray zip = f.readAll();
    auto u16 = [&zip](int at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&zip](int at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The archives written here carry no comment: the end record closes the file.
    const int end = zip.size() - kEndRecordSize;
    if (end < 0 || u32(end) != kEndOfCentralDirectory)
        return false;
    // The end record holds the entry count at offset 10 and the central directory's start at
    // offset 16.
    const int entries = u16(end + 10);
    int at = int(u32(end + 16));
    for (int i = 0; i < entries; ++i) {
        // Each central header must lie before the end record and begin with its signature; its
        // offset 42 gives the entry's local header, which is checked the same way.
        if (at + kCentralHeaderSize > end || u32(at) != kCentralHeader)
            return false;
        const int local = int(u32(at + 42));
        if (local + 30 > zip.size() || u32(local) != kLocalHeader)
            return false;
        qToLittleEndian(uncompressedSize, zip.data() + at + kCentralSizeField);
        qToLittleEndian(uncompressedSize, zip.data() + local + kLocalSizeField);
        // The next central header follows the fixed 46 bytes plus the name, extra-field and
        // comment lengths stored at offsets 28, 30 and 32.
        at += kCentralHeaderSize + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    // The patched bytes have the same length, so writing them back from offset 0 replaces the file
    // exactly.
    return f.seek(0) && f.write(zip) == zip.size();
}
