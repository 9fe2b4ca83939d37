#pragma once

#include "config/KvConfigLocation.h"

#include <QJsonValue>
#include <QString>

// The deployment values the upgrader needs from the client's kiravo.cfg: "caFile", a PEM file of
// extra trusted certificate authorities, and "upgradeKey", the public key packages must be signed
// with. The directory is the one KvConfigLocation finds kiravo.cfg in, as the client does. Read
// the way the client reads it: line ends removed, anything after the last "}" ignored.
namespace KvUpgradeConfig {

constexpr const char *kConfigFileName = KvConfigLocation::kFileName;
constexpr const char *kCaFileKey = "caFile";
constexpr const char *kUpgradeKeyKey = "upgradeKey";

// "caFile" of kiravo.cfg in the given directory; a relative path is taken against that directory.
// A missing file, bad JSON or a value that is not a non-empty string give "".
QString caFile(const QString &directory);

// "upgradeKey" of kiravo.cfg in the given directory, as written (it may be malformed, which the
// caller must refuse); undefined when a missing file, bad JSON or the object does not hold it.
QJsonValue upgradeKey(const QString &directory);

} // namespace KvUpgradeConfig
