#pragma once

#include "config/KvConfigLocation.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

// The two small JSON files of the client:
// - "kiravo.cfg" (in the working directory, else the per-user configuration folder, else beside the
//   program: KvConfigLocation): optional deployment values ("serverAddr", "downloadAddr", "ostype",
//   "recovery", and "caFile", a PEM file of extra trusted authorities, relative to the file's folder),
//   read once at start into KvSettings; "webOrigins" and "webPort" are kept as they are for the web
//   bridge. Never written.
// - "kiravo.data" in the per-user configuration directory: string values the client remembers between
//   runs ("userToken", "loginAcount", "loginPassword"), read and rewritten on demand.
// Both are read leniently: carriage returns and line feeds are dropped, anything after the last "}" is
// ignored, and text that is not a JSON object counts as an empty object. GUI thread only.
// Either file is read only when it is a regular file (after following links) of at most
// fileSizeLimit() bytes; anything else (a FIFO, a device, a folder, a huge file) counts as missing
// and is logged, so start-up never blocks or fills memory. "serverAddr" and "downloadAddr" count only
// as https URLs: any other value is ignored like an empty one, with a warning in the log.
// The user's files are private: the configuration directory is kept at 0700 and kiravo.data is
// written 0600.
class KvSysConfig final
{
    Q_DISABLE_COPY_MOVE(KvSysConfig)

public:
    static constexpr const char *kConfigFileName = KvConfigLocation::kFileName;
    static constexpr const char *kUserDataFileName = "kiravo.data";
    // Largest kiravo.cfg or kiravo.data read.
    static constexpr qint64 kDefaultFileSizeLimit = 1024 * 1024;
    static constexpr const char *kWebOriginsKey = "webOrigins";
    static constexpr const char *kWebPortKey = "webPort";

    // Makes GB18030 the local 8-bit encoding (KvLocalEncoding), then applies kiravo.cfg to KvSettings. A missing,
    // empty or malformed file, and any value that is not a non-empty string, leave the defaults.
    static void loadSystemConfig();
    // kiravo.cfg's "webOrigins" and "webPort" as read by the last loadSystemConfig(); undefined when
    // absent (KvWebBridgeOptions interprets them).
    static QJsonValue webOrigins();
    static QJsonValue webPort();
    // Sets KvSession::userToken from kiravo.data when it holds a non-empty "userToken".
    static void loadUserToken();
    // False (value untouched) when kiravo.data is missing or empty; otherwise true with the entry for
    // key (an invalid variant when absent or when the file is not a JSON object).
    static bool readUserData(const QString &key, QVariant &value);
    // Sets key to value in kiravo.data, keeping every other key except dropKeys, which are removed in
    // the same write. Creates the directory when missing and replaces the file atomically, so a failed
    // write leaves the previous file as it was. False on failure.
    static bool writeUserData(const QString &key, const QString &value, const QStringList &dropKeys = {});

    // The per-user configuration directory (also the log directory) and the user data file in it.
    static QString userDataDirectory();
    static QString userDataPath();
    // Creates the configuration directory owner-only, or takes group and other access away from an
    // existing one. False when it cannot be created.
    static bool ensureUserDataDirectory();

    // True for an https URL with a host: the only kind of backend or storage address used.
    static bool isHttpsUrl(const QString &text);

    // Tests lower the file size limit; 0 or less restores the default.
    static void setFileSizeLimit(qint64 bytes);
    static qint64 fileSizeLimit();

private:
    KvSysConfig() = default;
};
