#pragma once

#include "KvUpgradeOptions.h"

#include <QStringList>

// The upgrader from its command line to its end, without the application object: the program and
// tests run the same road. arguments[1] is the package URL; further arguments are ignored.
namespace KvUpgradeRunner {

// Runs until the upgrade has ended one way or the other; returns the program's exit code.
// An empty options.caFile and an undefined options.upgradeKey are taken from kiravo.cfg where the
// client finds it (KvConfigLocation).
int run(const QStringList &arguments, KvUpgradeOptions options = KvUpgradeOptions());

} // namespace KvUpgradeRunner
