#pragma once

#include <QString>
#include <QStringList>

// Unpacks a ZIP package into a directory. Every entry is checked before anything is written: an
// entry that would land outside the directory (a ".." step, an absolute or drive path) or that is a
// symbolic link refuses the whole package, so a hostile package writes nothing at all.
namespace KvPackageUnpacker {

// Why an entry is refused; empty when it is safe to write below the unpack directory.
QString entryProblem(const QString &entryName, bool isSymbolicLink);

// Names of the package's entries that must not be unpacked (with their reason), or the reason the
// package cannot be read at all. Empty when every entry is safe.
QStringList problems(const QString &zipPath);

// The files written; empty when the package is unreadable, refused or holds nothing.
QStringList unpack(const QString &zipPath, const QString &directory);

} // namespace KvPackageUnpacker
