#pragma once

#include <QString>
#include <QStringList>

// Where the deployment file kiravo.cfg is looked for, shared by the client and the upgrader: the
// working directory first (a client started from a folder of its own), then the per-user
// configuration folder (a client started from the desktop menu, whose working directory is anyone's
// guess), then beside the program (one file for every user of an installation). The first place where
// the name exists counts; paths written inside it are taken against its own folder.
namespace KvConfigLocation {

constexpr const char *kFileName = "kiravo.cfg";

// The places searched, in order; programDirectory "" is the running program's. Needs the application
// name set (the per-user folder is named after it).
QStringList candidates(const QString &programDirectory = QString());
// The kiravo.cfg in use, or "" when there is none.
QString locate(const QString &programDirectory = QString());

} // namespace KvConfigLocation
