#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What a whole-application test needs around the real programs: a scratch root, the reference
// backend on a free port, a kiravo.cfg that points a client at it, and an environment that tags
// every process the test starts (and everything those start), so that clean-up ends exactly
// those and nothing else on the machine. Destroying the fixture stops them all.
class KvRoadFixture final
{
    Q_DISABLE_COPY_MOVE(KvRoadFixture)

public:
    // tagVariable: the environment variable that carries this fixture's tag.
    explicit KvRoadFixture(const QByteArray &tagVariable);
    ~KvRoadFixture();

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    // XDG_CONFIG_HOME of the started programs: their logs and kiravo.data live below it.
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString backendDataDir() const { return root() + QStringLiteral("/backend"); }
    // The client's working folder: its kiravo.cfg goes there.
    QString workDir() const { return root() + QStringLiteral("/work"); }

    // Starts kv-devserver on a free port with backendDataDir() and waits for its server.json.
    bool startBackend(const QStringList &extraArguments = {}, int waitMs = 20000);
    // baseUrl, downloadUrl, caFile and adminToken of the running backend.
    QJsonObject serverInfo() const { return m_serverInfo; }
    // Writes dir/kiravo.cfg pointing at the running backend and trusting its authority.
    bool writeClientConfig(const QString &dir) const;
    // Requests the backend has received on this path, oldest first (its admin interface).
    QJsonArray backendRequests(const QString &path, int waitMs = 20000) const;

    // A backend answer to a request asked as the signed-in client asks: the headers of its sign-in
    // and the token it keeps in kiravo.data. Empty before the client signed in.
    QJsonObject askAsClient(const QString &path, const QByteArray &body) const;
    // The ID and guest password of the signed-in user's meeting with this subject, as the backend
    // lists them; empty texts when there is none.
    QPair<QString, QString> bookedMeeting(const QString &subject) const;

    // The system environment plus the tag and the private configuration home.
    QProcessEnvironment environment() const;
    // Starts KIRAVO in workDir() with environment(), its output on the test's; engineControlName, when
    // given, is the local socket its engine stand-in listens on. Null when it did not start.
    std::unique_ptr<QProcess> startClient(const QStringList &arguments = {},
                                          const QString &engineControlName = QString()) const;
    // The client's day log (prefix "" for KIRAVO's own, "upgrade_" for the upgrader's).
    QByteArray dayLog(const QString &prefix = QString()) const;
    // The rows the my-meetings page logged at its last rebuild, in list order, as the log has them.
    QStringList loggedRows() const;

    // Processes carrying this fixture's tag, the test process excluded.
    QList<qint64> taggedProcesses() const;
    // Ends the tagged processes (politely, then for good) and the backend.
    void stopAll();

    static QByteArray readFile(const QString &path);
    // Creates the folder when needed.
    static bool writeFile(const QString &path, const QByteArray &data);
    // Runs a tool (xdotool, import ...) to its end and returns its trimmed standard output.
    static QString runTool(const QString &program, const QStringList &arguments, int waitMs = 20000);

private:
    QByteArray m_tagVariable;
    QByteArray m_tag;
    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_server;
    QJsonObject m_serverInfo;
};
