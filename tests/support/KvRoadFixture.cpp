/*
 * Sets up whole-application test runs around the real programs. A backend process publishes its
 * base URL, CA file and admin token in server.json, and a client configuration is built from those
 * values. Clients start with an environment that carries a random tag and a private
 * XDG_CONFIG_HOME. Clean-up finds processes by scanning /proc for that tag, so their children are
 * found too, and then stops the backend separately. Queries read back what happened from the
 * backend's admin request log, the client's day log and its stored token, or by replaying a
 * request through curl. startBackend must succeed before writeClientConfig, backendRequests or
 * askAsClient can return anything useful, because all three read m_serverInfo.
 */
#include "KvRoadFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTest>
#include <QTextCodec>
#include <QUuid>

#include <csignal>

namespace {
// How long stopAll gives tagged processes to exit after each signal round before it moves on.
constexpr int kGraceMs = 5000;
// How long stopAll waits for the backend after terminate() before it kills it.
constexpr int kServerStopMs = 10000;
} // namespace

// The tag is a fresh UUID without braces, so processes started by another fixture do not match
// this fixture's tag in taggedProcesses.
KvRoadFixture::KvRoadFixture(const QByteArray &tagVariable)
    : m_tagVariable(tagVariable)
    , m_tag(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
}

KvRoadFixture::~KvRoadFixture()
{
    // Runs even when a test fails midway, so the tagged processes and the backend are ended with
    // the fixture.
    stopAll();
}

bool KvRoadFixture::startBackend(const QStringList &extraArguments, int waitMs)
{
    // The backend gets the test's own environment, not environment(), so it carries no tag and
    // stopAll ends it separately below.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedChannels);
    m_server->start(QStringLiteral(KV_BIN_DIR "/kv-devserver"),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                                backendDataDir(), QStringLiteral("--quiet")}
                        + extraArguments);
    // This only checks that the process launched; readiness is judged by server.json below.
    if (!m_server->waitForStarted())
        return false;
    const QString info = backendDataDir() + QStringLiteral("/server.json");
    const QDeadlineTimer deadline(waitMs);
    // Polls every 20 ms until server.json is non-empty, the deadline passes or the backend exits;
    // a missing file has size 0 and counts as not yet written.
    while (QFileInfo(info).size() == 0 && !deadline.hasExpired() && m_server->state() == QProcess::Running)
        QTest::qWait(20);
    // An unreadable or unparsable file gives an empty object, so the check below reports failure.
    m_serverInfo = QJsonDocument::fromJson(readFile(info)).object();
    // Success means only that a non-empty baseUrl was published; the other keys are not checked.
    return !m_serverInfo.value(QStringLiteral("baseUrl")).toString().isEmpty();
}

bool KvRoadFixture::writeClientConfig(const QString &dir) const
{
    const QJsonObject config{{QStringLiteral("serverAddr"), m_serverInfo.value(QStringLiteral("baseUrl"))},
                             {QStringLiteral("downloadAddr"), m_serverInfo.value(QStringLiteral("downloadUrl"))},
                             {QStringLiteral("caFile"), m_serverInfo.value(QStringLiteral("caFile"))}};
    // writeFile creates the folder when needed; false when the file cannot be opened or is written
    // short.
    return writeFile(dir + QStringLiteral("/kiravo.cfg"), QJsonDocument(config).toJson());
}

QJsonArray KvRoadFixture::backendRequests(const QString &path, int waitMs) const
{
    // A local manager and a nested event loop make the call synchronous: the body is read only
    // after finished.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_serverInfo.value(QStringLiteral("baseUrl")).toString()
                                 + QStringLiteral("/admin/requests?path=") + path));
    // Starts from the default trust store and adds the backend's own CA, so the handshake with its
    // test certificate can succeed.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(m_serverInfo.value(QStringLiteral("caFile")).toString());
    request.setSslConfiguration(ssl);
    // Bounds the wait: when no data moves for waitMs the reply finishes with an error and the
    // result is an empty array.
    request.setTransferTimeout(waitMs);
    // The admin interface answers only with the secret the backend wrote to its server.json.
    request.setRawHeader("X-Admin-Token", m_serverInfo.value(QStringLiteral("adminToken")).toString().toLatin1());
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    // Any failure, such as a network error, non-JSON text or a missing "requests" key, ends in an
    // empty array, so callers polling with qWaitFor see size 0 and try again.
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("requests")).toArray();
}

QProcessEnvironment KvRoadFixture::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tag is inherited by whatever the client starts, which is what lets taggedProcesses find
    // those processes too.
    env.insert(QString::fromLatin1(m_tagVariable), QString::fromLatin1(m_tag));
    // Points the client's configuration, logs and kiravo.data into the scratch root.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    return env;
}

std::unique_ptr<QProcess> KvRoadFixture::startClient(const QStringList &arguments,
                                                     const QString &engineControlName) const
{
    auto client = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    if (!engineControlName.isEmpty())
        env.insert(QStringLiteral("MEETING_SDK_CONTROL"), engineControlName);
    client->setProcessEnvironment(env);
    client->setWorkingDirectory(workDir());
    client->setProcessChannelMode(QProcess::ForwardedChannels);
    client->start(QStringLiteral(KV_BIN_DIR "/KIRAVO"), arguments);
    // Null when the program cannot launch; the unique_ptr then destroys the QProcess.
    if (!client->waitForStarted())
        return nullptr;
    return client;
}

QByteArray KvRoadFixture::dayLog(const QString &prefix) const
{
    // The file is <configHome>/KIRAVO/<prefix><today as yyyyMMdd>.txt, taken from the local date;
    // a missing file gives empty bytes.
    return readFile(configHome() + QStringLiteral("/KIRAVO/") + prefix
                    + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
}

QStringList KvRoadFixture::loggedRows() const
{
    // The day log is in GB18030, like every local text of the client.
    const QString log = QTextCodec::codecForName("GB18030")->toUnicode(dayLog());
    // Only the last marker counts, so the latest rebuild wins.
    const int at = log.lastIndexOf(QStringLiteral("**rows**"));
    if (at < 0)
        return {};
    // When the marker sits on the final line with no newline, indexOf returns -1, the length turns
    // negative and mid() takes the rest of the log.
    const QString line = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
    QStringList rows;
    // Each double-quoted piece on that line is one row: **rows** "A" "B" gives ["A", "B"].
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\"([^\"]*)\"")).globalMatch(line);
    while (it.hasNext())
        rows << it.next().captured(1);
    return rows;
}

QList<qint64> KvRoadFixture::taggedProcesses() const
{
    QList<qint64> found;
    // /proc/<pid>/environ holds NUL-separated NAME=value entries, so the whole assignment is
    // compared as one entry.
    const QByteArray wanted = m_tagVariable + '=' + m_tag;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        // Non-numeric entries in /proc fail the conversion and are skipped.
        const qint64 pid = entry.toLongLong(&isPid);
        // Skipping the test process means stopAll can never signal the test itself.
        if (!isPid || pid == QCoreApplication::applicationPid())
            continue;
        // An environ that cannot be read gives empty bytes, so such a process never matches.
        if (readFile(QStringLiteral("/proc/") + entry + QStringLiteral("/environ")).split('\0').contains(wanted))
            found << pid;
    }
    return found;
}

void KvRoadFixture::stopAll()
{
    // Round 0 sends SIGTERM and round 1 sends SIGKILL to whatever is left; each round scans again,
    // so processes started in the meantime are included.
    for (int round = 0; round < 2; ++round) {
        const QList<qint64> left = taggedProcesses();
        for (qint64 pid : left)
            ::kill(pid_t(pid), round == 0 ? SIGTERM : SIGKILL);
        if (left.isEmpty())
            break;
        const QDeadlineTimer deadline(kGraceMs);
        // Waits up to kGraceMs for every tagged process to disappear, checking every 50 ms.
        while (!taggedProcesses().isEmpty() && !deadline.hasExpired())
            QTest::qWait(50);
    }
    if (m_server) {
        m_server->terminate();
        // After terminate() the backend gets kServerStopMs, then it is killed.
        if (!m_server->waitForFinished(kServerStopMs))
            m_server->kill();
        // The reset makes a second stopAll, for example the one in the destructor, skip the
        // backend.
        m_server.reset();
    }
}

QByteArray KvRoadFixture::readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool KvRoadFixture::writeFile(const QString &path, const QByteArray &data)
{
    // The mkpath result is ignored; a failure shows up as open() failing below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QString KvRoadFixture::runTool(const QString &program, const QStringList &arguments, int waitMs)
{
    QProcess p;
    p.start(program, arguments);
    // Standard output is read once the tool finishes or the wait runs out; a tool that never
    // started gives an empty string.
    p.waitForFinished(waitMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QJsonObject KvRoadFixture::askAsClient(const QString &path, const QByteArray &body) const
{
    // Replays the headers of the first sign-in the backend logged; with no sign-in yet the result
    // is an empty object.
    const QJsonArray signIns = backendRequests(QStringLiteral("/api/oauth/v01/login.do"));
    if (signIns.isEmpty())
        return {};
    // -s keeps curl's progress output off stdout, so stdout holds only the response body.
    QStringList args = {"-s", "--cacert", m_serverInfo.value("caFile").toString(), "-X", "POST"};
    const QJsonObject headers = signIns.first().toObject().value("headers").toObject();
    // Headers of the transport and the token are the curl's own or set below.
    const QStringList transport = {"host", "content-length", "connection", "accept-encoding", "accept-language",
                                   "usertoken"};
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        // Names are compared exactly against the lowercase list.
        if (!transport.contains(it.key()))
            args << "-H" << it.key() + ": " + it.value().toString();
    }
    // A missing or unparsable kiravo.data gives an empty userToken value in the header.
    const QJsonObject stored =
        QJsonDocument::fromJson(readFile(configHome() + QStringLiteral("/KIRAVO/kiravo.data"))).object();
    args << "-H" << "userToken: " + stored.value("userToken").toString();
    args << "-d" << QString::fromUtf8(body);
    args << m_serverInfo.value("baseUrl").toString() + path;
    // Output that is not JSON, such as nothing at all after a curl error, parses to an empty
    // object.
    return QJsonDocument::fromJson(runTool(QStringLiteral("curl"), args).toUtf8()).object();
}

QPair<QString, QString> KvRoadFixture::bookedMeeting(const QString &subject) const
{
    const QJsonObject answer =
        askAsClient(QStringLiteral("/api/oauth/v01/engineMeeting/list.do"), R"({"pageIndex":1,"pageSize":1000})");
    // The backend nests the meeting list as data.data.
    for (const QJsonValue &meeting : answer.value("data").toObject().value("data").toArray()) {
        if (meeting.toObject().value("subject").toString() != subject)
            continue;
        for (const QJsonValue &entry : meeting.toObject().value("passwordEntry").toArray()) {
            // Only the entry whose role is "general" gives the password, and the first meeting
            // with the subject and such an entry wins.
            if (entry.toObject().value("conferenceRole").toString() == QLatin1String("general"))
                return {meeting.toObject().value("conferenceID").toString(),
                        entry.toObject().value("password").toString()};
        }
    }
    qWarning() << "no booked meeting" << subject << "in" << answer;
    return {};
}
