#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Unpacks a ZIP package into a directory. Every entry is checked before anything is written: an
// entry that would land outside the directory (a ".." step, an absolute or drive path) or that is a
// symbolic link refuses the whole package, so a hostile package writes nothing at all.
//
// A package may also not unpack to more than a budget: the smaller of maxUnpackedBytes and the free
// space of the directory less freeSpaceMargin. The sizes the package declares are checked against it
// before anything is written, and the bytes actually written are counted against it while unpacking,
// since declared sizes can lie. A package refused part way has its written files removed again.
namespace KvPackageUnpacker {

constexpr qint64 kDefaultMaxUnpackedBytes = qint64(1) << 30;
constexpr qint64 kDefaultFreeSpaceMargin = qint64(100) << 20;

// Bytes free for an unprivileged writer on the file system that holds (or would hold) the directory.
using FreeSpace = std::function<qint64(const QString &directory)>;

struct Limits
{
    qint64 maxUnpackedBytes = kDefaultMaxUnpackedBytes;
    qint64 freeSpaceMargin = kDefaultFreeSpaceMargin;
    // Empty: what the file system reports (freeSpaceOf).
    FreeSpace freeSpace;
};

enum class Outcome {
    Unpacked,
    Unreadable,  // not a ZIP, or an entry that cannot be read back intact
    UnsafeEntry, // an entry that would land outside the directory, or a link
    TooLarge,    // more than the budget, as declared or as counted
    Empty,       // nothing to unpack
    WriteFailed, // the directory or a file could not be written
};

// Why an entry is refused; empty when it is safe to write below the unpack directory.
QString entryProblem(const QString &entryName, bool isSymbolicLink);

// Names of the package's entries that must not be unpacked (with their reason), or the reason the
// package cannot be read at all. Empty when every entry is safe.
QStringList problems(const QString &zipPath);

// The default FreeSpace.
qint64 freeSpaceOf(const QString &directory);

// The files and directories written; empty when the package is unreadable, refused or holds nothing,
// and then nothing of it is left in the directory. outcome (when given) tells which.
QStringList unpack(const QString &zipPath, const QString &directory, const Limits &limits = Limits(),
                   Outcome *outcome = nullptr);

} // namespace KvPackageUnpacker
