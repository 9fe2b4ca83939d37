/*
 * Unpacks a ZIP package in two passes. First problems() and entryProblem() scan the central
 * directory and refuse the whole package on any unsafe name or link. Then the declared sizes are
 * totalled against the budget, and only after that does writing start. Each entry is streamed by
 * writeEntry while a running total is checked against the same budget. WrittenSoFar records every
 * directory created and file begun, so any refusal through refuse() removes them before unpack
 * returns an empty list.
 */
#include "KvPackageUnpacker.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <limits>

namespace {
// Read size for streaming one entry; each chunk is checked against the budget before it is
// written.
constexpr qint64 kChunkSize = 64 * 1024;

using KvPackageUnpacker::Outcome;

// What one unpack has put on disk, so a refusal part way can take it back.
class WrittenSoFar final
{
    Q_DISABLE_COPY_MOVE(WrittenSoFar)

public:
    WrittenSoFar() = default;

    // Creates the directory and its missing parents, remembering each one created.
    bool makeDirectory(const QString &path)
    {
        // Walks upward from the cleaned path to the first ancestor that exists, prepending each
        // missing one so the list runs outermost first. For /a/b/c with only /a existing, the list
        // is /a/b, then /a/b/c.
        QStringList missing;
        for (QString p = QDir::cleanPath(path); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            missing.prepend(p);
            // Stops at the file system root, where QFileInfo::path() returns the path unchanged,
            // so a root that does not exist cannot loop forever.
            if (QFileInfo(p).path() == p)
                break;
        }
        for (const QString &p : qAsConst(missing)) {
            if (!QDir().mkdir(p))
                return false;
            m_directories << p;
        }
        // Also false when the path already exists as a file rather than a directory.
        return QFileInfo(path).isDir();
    }
    void addFile(const QString &path) { m_files << path; }
    void addEntry(const QString &path) { m_entries << path; }
    QStringList entries() const { return m_entries; }

    // Removes every file written and every directory created, newest first.
    void takeBack()
    {
        // Files go first so that the directories become empty; rmdir removes only empty
        // directories, so one that held something already is left alone.
        for (const QString &f : qAsConst(m_files))
            QFile::remove(f);
        for (auto it = m_directories.crbegin(); it != m_directories.crend(); ++it)
            QDir().rmdir(*it);
        m_files.clear();
        m_directories.clear();
        m_entries.clear();
    }

private:
    QStringList m_files;
    QStringList m_directories;
    QStringList m_entries;
};

// Logs, takes back what was written when given a recorder, sets *outcome, and returns the empty
// list that unpack reports for every refusal.
QStringList refuse(Outcome why, Outcome *outcome, const QString &text, WrittenSoFar *written = nullptr)
{
    qWarning() << "package refused:" << text;
    if (written)
        written->takeBack();
    if (outcome)
        *outcome = why;
    return {};
}

// Copies the current entry of the package into target, adding what it wrote to *total; refuses once
// *total passes the budget or the entry gives other bytes than it declared.
Outcome writeEntry(QuaZip *zip, const QuaZipFileInfo64 &info, const QString &target, qint64 budget, qint64 *total,
                   QString *why)
{
    // Reads the zip's current entry, so the caller must have moved zip to this entry before
    // calling.
    QuaZipFile in(zip);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("entry cannot be opened (%1): %2").arg(in.getZipError()).arg(info.name);
        return Outcome::Unreadable;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
        return Outcome::WriteFailed;
    }
    // One buffer is reused for every read of this entry.
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    qint64 entryBytes = 0;
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0) {
            *why = QStringLiteral("entry cannot be read (%1): %2").arg(in.getZipError()).arg(info.name);
            return Outcome::Unreadable;
        }
        if (got == 0)
            break;
        // entryBytes checks this entry against its own declared size, while *total spans all
        // entries of the package and is checked against the budget.
        entryBytes += got;
        *total += got;
        if (*total > budget) {
            *why = QStringLiteral("unpacks to more than %1 bytes, at %2").arg(budget).arg(info.name);
            return Outcome::TooLarge;
        }
        // Stops a lying entry as soon as it passes its declared size, before the extra bytes reach
        // the disk.
        if (quint64(entryBytes) > info.uncompressedSize) {
            *why = QStringLiteral("entry holds more than the %1 bytes it declares: %2")
                       .arg(info.uncompressedSize)
                       .arg(info.name);
            return Outcome::TooLarge;
        }
        if (out.write(chunk.constData(), got) != got) {
            *why = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
            return Outcome::WriteFailed;
        }
    }
    // Closing the entry is what makes the CRC error and a short entry show up in getZipError(), so
    // the check below must follow it.
    in.close();
    // The check sum is compared on close: damaged or cut-short data fails here.
    if (in.getZipError() != UNZ_OK || quint64(entryBytes) != info.uncompressedSize) {
        *why = QStringLiteral("entry is damaged (%1, %2 of %3 bytes): %4")
                   .arg(in.getZipError())
                   .arg(entryBytes)
                   .arg(info.uncompressedSize)
                   .arg(info.name);
        return Outcome::Unreadable;
    }
    if (!out.flush()) {
        *why = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
        return Outcome::WriteFailed;
    }
    return Outcome::Unpacked;
}
} // namespace

// Purely textual, with no file system access, so problems() can judge every entry before anything
// is created.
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
    // Splits on both slash and backslash; an empty step from a doubled or trailing separator
    // matches nothing below.
    const QStringList steps = entryName.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    // Windows drops trailing dots and spaces from a name, so ".. " or "..." would climb like "..";
    // a step made only of dots and spaces is never a real file of ours.
    static const QRegularExpression dotsAndSpaces(QStringLiteral("^[. ]{2,}$"));
    // Examples: "..", "..." and ". " are refused; ".", "a..b" and ".config" pass.
    for (const QString &step : steps) {
        if (dotsAndSpaces.match(step).hasMatch())
            return QStringLiteral("parent step");
    }
    return QString();
}

// Returns one string for an unopenable package, otherwise a directory-read error first (when there
// is one), followed by one line per unsafe entry.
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

qint64 KvPackageUnpacker::freeSpaceOf(const QString &directory)
{
    // The directory may not exist yet: its nearest existing ancestor is on the same file system.
    QString existing = QDir::cleanPath(QDir(directory).absolutePath());
    // Climbs until an existing directory or the root is reached; for /data/new/sub with only /data
    // existing it asks about /data.
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    // An unknown file system reports 0 free bytes, which makes the budget negative and refuses the
    // package as too large.
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

QStringList KvPackageUnpacker::unpack(const QString &zipPath, const QString &directory, const Limits &limits,
                                      Outcome *outcome)
{
    const QStringList unsafe = problems(zipPath);
    if (!unsafe.isEmpty()) {
        // problems() puts a directory or open failure first and prefixes it with "unreadable",
        // which is how the two refusals are told apart.
        const bool unreadable = unsafe.first().startsWith(QLatin1String("unreadable"));
        return refuse(unreadable ? Outcome::Unreadable : Outcome::UnsafeEntry, outcome,
                      zipPath + QStringLiteral(": ") + unsafe.join(QStringLiteral("; ")));
    }
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return refuse(Outcome::Unreadable, outcome, QStringLiteral("unreadable package (%1)").arg(zip.getZipError()));

    const qint64 free = limits.freeSpace ? limits.freeSpace(directory) : freeSpaceOf(directory);
    // With the defaults and 10 GiB free the budget is 1 GiB. With 50 MiB free it is 50 MiB minus
    // 100 MiB, which is negative, so even a package declaring 0 bytes is refused.
    const qint64 budget = std::min(limits.maxUnpackedBytes, free - limits.freeSpaceMargin);
    // Added up without overflow: a hostile directory may declare sizes near the 64-bit limit.
    qint64 declared = 0;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    // Each entry adds at most what is left below the qint64 maximum, so the sum saturates there
    // instead of wrapping to a negative number that would pass the budget.
    for (const QuaZipFileInfo64 &entry : entries)
        declared += qint64(std::min<quint64>(entry.uncompressedSize, quint64(std::numeric_limits<qint64>::max() - declared)));
    if (declared > budget) {
        return refuse(Outcome::TooLarge, outcome,
                      QStringLiteral("%1 declares %2 bytes; at most %3 may be unpacked (%4 bytes free)")
                          .arg(zipPath)
                          .arg(declared)
                          .arg(budget)
                          .arg(free));
    }

    const QDir target(directory);
    // The trailing slash keeps a sibling such as /tmp/dir2 from passing as inside /tmp/dir.
    const QString root = QDir::cleanPath(target.absolutePath()) + QLatin1Char('/');
    WrittenSoFar written;
    // The unpack directory itself is recorded too when it had to be created, so a refusal removes
    // it again.
    if (!written.makeDirectory(target.absolutePath()))
        return refuse(Outcome::WriteFailed, outcome, QStringLiteral("cannot create ") + directory, &written);
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return refuse(Outcome::Unreadable, outcome, QStringLiteral("unreadable entry in ") + zipPath, &written);
        // The directory entry "sub/" cleans to root plus "sub"; adding the slash back makes an
        // entry naming the root itself compare equal to root.
        const QString path = QDir::cleanPath(target.absoluteFilePath(info.name));
        // The checks above make this hold already; it stays as the last word on where a file goes.
        if (!(path + QLatin1Char('/')).startsWith(root) || !entryProblem(info.name, info.isSymbolicLink()).isEmpty())
            return refuse(Outcome::UnsafeEntry, outcome, QStringLiteral("entry outside its directory: ") + info.name,
                          &written);
        // An entry is taken as a directory only by its trailing separator, whichever one the
        // archive used.
        const bool isDirectory = info.name.endsWith(QLatin1Char('/')) || info.name.endsWith(QLatin1Char('\\'));
        if (!written.makeDirectory(isDirectory ? path : QFileInfo(path).path()))
            return refuse(Outcome::WriteFailed, outcome, QStringLiteral("cannot create directory for ") + path,
                          &written);
        if (!isDirectory) {
            // Recorded before writing so that a half-written file is removed too when writeEntry
            // refuses.
            written.addFile(path);
            QString why;
            const Outcome result = writeEntry(&zip, info, path, budget, &total, &why);
            if (result != Outcome::Unpacked)
                return refuse(result, outcome, zipPath + QStringLiteral(": ") + why, &written);
        }
        // As the archive was made: programs stay executable. An archive without permissions leaves
        // the default ones.
        const QFile::Permissions permissions = info.getPermissions();
        // Applied to directory entries as well as files; an all-zero permission set means the
        // archive stored none.
        if (permissions != QFile::Permissions())
            QFile::setPermissions(path, permissions);
        // Only entries fully handled reach the returned list, so a refusal part way never returns
        // it.
        written.addEntry(path);
    }
    // goToNextFile() returning false may mean an error rather than the end; the zip error tells
    // which.
    if (zip.getZipError() != UNZ_OK)
        return refuse(Outcome::Unreadable, outcome,
                      QStringLiteral("package cannot be read to its end (%1): ").arg(zip.getZipError()) + zipPath,
                      &written);
    // A package made only of refused or absent entries ends here, and any directories it created
    // are removed.
    if (written.entries().isEmpty())
        return refuse(Outcome::Empty, outcome, QStringLiteral("package holds nothing: ") + zipPath, &written);
    if (outcome)
        *outcome = Outcome::Unpacked;
    return written.entries();
}
