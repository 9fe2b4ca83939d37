#pragma once

#include <QString>

// The one deployment value the upgrader needs from the client's kiravo.cfg: "caFile", a PEM file of
// extra trusted certificate authorities. The upgrader inherits the client's working directory, which
// is where kiravo.cfg lives. Read the way the client reads it: line ends removed, anything after the
// last "}" ignored, a missing file, bad JSON or a value that is not a non-empty string give "".
namespace KvUpgradeConfig {

constexpr const char *kConfigFileName = "kiravo.cfg";
constexpr const char *kCaFileKey = "caFile";

// "caFile" of kiravo.cfg in the given directory; a relative path is taken against that directory.
QString caFile(const QString &directory);

} // namespace KvUpgradeConfig
