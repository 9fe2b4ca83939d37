#pragma once

#include "KvNetwork.h"
#include "KvPackageUnpacker.h"
#include "KvTreeCopier.h"

#include <QJsonValue>
#include <QString>

#include <functional>

// Everything about the upgrader's surroundings that a caller may choose: the real program takes the
// defaults, tests point it at a temporary installation and shorten its waits.
struct KvUpgradeOptions
{
    // Starts a program detached, without arguments; false when it could not be started.
    using Starter = std::function<bool(const QString &program)>;

    // The installation to upgrade; empty: the program's own directory.
    QString installDirectory;
    // PEM file of extra trusted authorities; empty: only the system's.
    QString caFile;
    // The public key packages must be signed with, as kiravo.cfg's "upgradeKey" holds it (base64 of
    // the raw Ed25519 key; anything else refuses every package). Undefined: taken from kiravo.cfg
    // where the client finds it (KvConfigLocation); undefined there too: packages are not checked.
    QJsonValue upgradeKey = QJsonValue(QJsonValue::Undefined);
    int transferTimeoutMs = KvNetwork::kDefaultTransferTimeoutMs;
    int copyRetryLimitMs = KvTreeCopier::kDefaultRetryLimitMs;
    int copyRetryPauseMs = KvTreeCopier::kDefaultRetryPauseMs;
    KvTreeCopier::Pause copyPause;
    KvPackageUnpacker::Limits unpackLimits;
    // Empty: QProcess::startDetached in the current working directory.
    Starter startProgram;
};
