#pragma once

#include "KvNetwork.h"
#include "KvTreeCopier.h"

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
    int transferTimeoutMs = KvNetwork::kDefaultTransferTimeoutMs;
    int copyRetryLimitMs = KvTreeCopier::kDefaultRetryLimitMs;
    int copyRetryPauseMs = KvTreeCopier::kDefaultRetryPauseMs;
    KvTreeCopier::Pause copyPause;
    // Empty: QProcess::startDetached in the current working directory.
    Starter startProgram;
};
