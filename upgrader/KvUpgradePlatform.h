#pragma once

#include <QString>

// What differs between the platforms the upgrader runs on.
namespace KvUpgradePlatform {

// File name of the client program in the installation directory.
QString clientProgramName();

// Makes a downloaded package runnable before it is started (a fresh download carries no
// execute permission on Linux). False when that fails.
bool makeRunnable(const QString &path);

} // namespace KvUpgradePlatform
