#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>

class QLocalServer;
class QTranslator;

// Waits of the single-instance hand-over, in milliseconds.
struct KvHandOverTimeouts
{
    int connect = 500; // for a running instance to accept
    int write = 30000; // for the argument to be written to it
    int read = 1000;   // first instance: for data on an incoming connection
};

// The widget application of the client, and the rendezvous that keeps one client per user: the first
// instance listens on the local socket "KIRAVO"; a later start hands over its last command-line
// argument there and reports isRunning(), so that main ends it at once. The first instance logs what
// it receives and passes it on (argumentReceived), so that a meeting link opened while the client runs
// reaches the running client.
//
// It also loads the start-up resources (resource file, translation, style sheet); each failure is
// shown in a warning box and start-up goes on with what could be loaded. The resource file is
// registered only when its SHA-256 is the one the build recorded: Qt trusts its inner offsets, so a
// damaged file would crash the lookup instead of failing it.
class KvApplication final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvApplication)

public:
    static constexpr const char *kApplicationName = "KIRAVO";
    static constexpr const char *kResourceFileName = "/KIRAVO.rcc";
    static constexpr const char *kTranslationPath = ":/qrc/zh.qm";
    // Qt's own texts (message-box buttons and the like), packed beside the client's translation.
    static constexpr const char *kQtTranslationPath = ":/qrc/qtbase_zh_CN.qm";
    static constexpr const char *kStyleSheetPath = ":/qss/KIRAVO.qss";
    // Left beside the programs by an upgrade package, so an upgraded installation can be told apart.
    static constexpr const char *kUpgradeMarkerName = "/upgrade-marker.txt";

    // Most bytes a later start's argument is read to; longer ones arrive cut (and no link is that long).
    static constexpr int kHandOverReadLimit = 4096;

    // Largest resource file read for the check.
    static constexpr qint64 kResourceFileSizeLimit = 64 * 1024 * 1024;

    KvApplication(int &argc, char **argv, const KvHandOverTimeouts &timeouts = KvHandOverTimeouts());
    ~KvApplication() override;

    // True when another instance was found and has been handed this instance's argument.
    bool isRunning() const { return m_running; }

    // Registers the resource file (application directory + "/KIRAVO.rcc" by default) when its
    // SHA-256 equals expectedSha256 (hex); the bytes checked are the bytes registered. A missing,
    // unreadable or different file takes the warning road instead.
    bool registerResourceFile(const QByteArray &expectedSha256, const QString &path = QString());
    // True when data's SHA-256 is expectedSha256 (hex, either case); an empty expectation never matches.
    static bool hasDigest(const QByteArray &data, const QByteArray &expectedSha256);
    // Loads the Chinese translation into translator; the caller installs it either way.
    bool loadTranslation(QTranslator &translator);
    // Loads Qt's own Chinese texts into translator; without them Qt's buttons stay English (logged).
    bool loadQtTranslation(QTranslator &translator);
    // Applies the application style sheet.
    bool loadStyleSheet();
    // Logs the upgrade marker's text when an upgrade package installed this copy; returns it.
    QString logUpgradeMarker() const;

signals:
    // The first word a later start handed over ("" when it had no argument).
    void argumentReceived(const QString &argument);

public slots:
    // A later instance has connected: log the word it sends and pass it on.
    void newLocalConnection();

private:
    void warn(const QString &text);

    KvHandOverTimeouts m_timeouts;
    bool m_running = false;
    QLocalServer *m_localServer = nullptr;
    // The registered resource data; Qt reads it in place for the rest of the run.
    QByteArray m_resourceData;
};
