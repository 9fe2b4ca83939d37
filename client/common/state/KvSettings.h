#pragma once

#include <QString>

// Deployment settings, read once at start (kiravo.cfg) and fixed for the rest of the run.
// Readable from any thread once start-up is over; written only by start-up and tests.
class KvSettings final
{
    Q_DISABLE_COPY_MOVE(KvSettings)

public:
    static KvSettings &instance();

    // Backend base URL: scheme and host, no trailing slash. Requests append their API path.
    QString serverAddress;
    // Object-storage base URL for pictures and upgrade packages.
    QString downloadAddress;
    // Value of the "ostype" header on every backend request.
    QString osType;
    // "1": meeting-time timer runs from start; "2": while in a conference; else never.
    QString recoveryMode;
    // The client's own version, sent to the version check.
    QString appVersion;
    // PEM file of extra trusted certificate authorities ("caFile" in kiravo.cfg); empty for none.
    QString caFile;

    static constexpr const char *kDefaultServerAddress = "https://127.0.0.1:8443";
    static constexpr const char *kDefaultDownloadAddress = "https://127.0.0.1:8443/storage";
    static constexpr const char *kDefaultOsType = "6";
    static constexpr const char *kDefaultRecoveryMode = "2";
    static constexpr const char *kAppVersion = "1.0.1";

    // Back to the built-in defaults (tests start every case from here).
    void reset();

private:
    KvSettings();
};
