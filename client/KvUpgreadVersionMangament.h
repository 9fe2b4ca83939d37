#pragma once

#include <QObject>
#include <QString>

class KvUpgradeRequestNetwork;

// The version check before the main window exists: asks the backend whether a newer version is
// out and, when the user agrees (or must), hands the package URL to the upgrader program and
// tells start-up to end. No answer, a failed answer, an upgrade announced without an https package
// URL or a declined optional upgrade let start-up go on. So does any upgrade, even a required one, when
// the program folder cannot be written (an installation by the system's package manager): the upgrader
// could not replace the files, and a required upgrade would come back at every start. The announcement
// is logged; such installations are upgraded by their package. The manager lives only for one
// checkForUpgrade().
class KvUpgreadVersionMangament final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvUpgreadVersionMangament)

public:
    // The upgrader's file name beside the client.
#ifdef Q_OS_WIN
    static constexpr const char *kUpgraderProgramName = "KvUpgradeProcess.exe";
#else
    static constexpr const char *kUpgraderProgramName = "KvUpgradeProcess";
#endif
    // Values of the answer's "status".
    static constexpr int kNoAnswer = -1;
    static constexpr int kOptionalUpgrade = 0;
    static constexpr int kRequiredUpgrade = 1;

    explicit KvUpgreadVersionMangament(QObject *parent = nullptr);
    ~KvUpgreadVersionMangament() override;

    // Runs the whole check in a local event loop. True: the client must end now (the upgrader was
    // started, its start failed after the user chose to upgrade, or a required upgrade was refused).
    static bool checkForUpgrade();

    bool closeProgram() const { return m_closeProgram; }
    // Sends the version request; the answer arrives through slotRequestResult.
    void sendRequest();

    // The upgrader program to start; by default kUpgraderProgramName in the client's directory.
    // Tests point it elsewhere; an empty path restores the default.
    static void setUpgraderPath(const QString &path);
    static QString upgraderPath();
    // True when this user can replace the programs in folder (the upgrader's own).
    static bool canReplacePrograms(const QString &folder);

signals:
    void progress(qlonglong size, qlonglong totalSize);
    void exitLoop();

public slots:
    void slotRequestResult(int rect, QString downloadUrl);
    void slotDownLoadProgress(qlonglong size, qlonglong totalSize);

private:
    // Starts the upgrader with the URL as its only argument; warns when it cannot.
    void startUpgrader(const QString &downloadUrl);

    bool m_closeProgram = false;
    // Set once the question has been settled: a transport failure reports through two paths.
    bool m_settled = false;
    KvUpgradeRequestNetwork *m_request;
};
