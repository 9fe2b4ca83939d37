/*
 * Emulates the meeting SDK agent: the nine API functions record their call as activity, answer
 * from queued test injections or from local state, and forward work to a separate engine process.
 * startEngine launches the engine with a private local link, and the engine's hello moves the
 * state from Starting to Running. request sends JSON lines with increasing ids, and engineEvent
 * routes replies back to their handlers. Every result goes through callback or notify, which emit
 * activity before calling the caller's interfaces. The control entry point lets tests queue
 * injected results, fire arbitrary callbacks and notifications, press buttons, kill the engine and
 * read a state snapshot.
 */
#include "AgentCore.h"

#include "AgentPaths.h"
#include "EngineLink.h"
#include "FixedText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace meetingsdkagent;

namespace meetingagent {

namespace {

// The names that inject accepts. The same strings key record's activity and the injection queues
// that takeInjection reads.
constexpr const char *kFunctionNames[] = {"Init",       "Config",       "Login",
                                          "Logout",     "CreateConf",   "CreateConfWithAttendee",
                                          "JoinConfById", "RenameSelf", "Exit"};

// Slot numbers index callback's switch, for example kSlotCreate 10 reaches OnCreateConfResult and
// kSlotLock 22 reaches OnLockConfResult.
constexpr int kSlotInit = 0;
constexpr int kSlotExit = 1;
constexpr int kSlotConfig = 2;
constexpr int kSlotLogout = 6;
constexpr int kSlotCreate = 10;
constexpr int kSlotCreateWithAttendee = 11;
constexpr int kSlotJoin = 12;
constexpr int kSlotLeave = 15;
constexpr int kSlotEnd = 16;
constexpr int kSlotRename = 19;
constexpr int kSlotHandsUp = 20;
constexpr int kSlotLock = 22;

// Slot numbers for notify's switch. Slot 9 has no case there: custom button clicks call
// OnCustomButtonClicked directly and emit their own activity.
constexpr int kNotifyDisconnected = 1;
constexpr int kNotifyConfInfo = 5;
constexpr int kNotifyConfState = 6;
constexpr int kNotifyCustomClick = 9;

// Fixed reason texts handed to loginResult, which passes them to OnLoginResult as the value.
const char kNotInitialised[] = "The meeting engine is not initialised.";
const char kEmptyCredentials[] = "Account or password is empty.";

// A linear scan over the nine names. The comparison is case-sensitive, so "init" is rejected.
bool isFunctionName(const QString &name)
{
    for (const char *known : kFunctionNames) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

// Adds "ok": true to whatever fields the reply already has, for example ok({{"queued", 3}}) gives
// {"queued": 3, "ok": true}.
QJsonObject ok(QJsonObject reply = {})
{
    reply.insert(QStringLiteral("ok"), true);
    return reply;
}

QJsonObject failure(const QString &error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

// Reads the environment override. A value that is not a number, zero or negative falls back to
// kDefaultTimeoutMs, so "abc" and "-5" both give the default.
int readTimeout()
{
    bool valid = false;
    const int value = qEnvironmentVariableIntValue("MEETING_SDK_TIMEOUT_MS", &valid);
    return valid && value > 0 ? value : AgentCore::kDefaultTimeoutMs;
}

} // namespace

// The timeout is read once here. Later changes come only from the control "timeout" command.
AgentCore::AgentCore()
    : m_timeoutMs(readTimeout())
{
}

AgentCore::~AgentCore()
{
    // The caller's callback objects may be gone by now: nothing is answered any more.
    m_callback = nullptr;
    m_notify = nullptr;
    // shutdown still runs every pending reply handler with CommonFailed. Because both interfaces
    // are now null, those handlers only emit activity.
    shutdown();
}

// Maps known result codes to fixed texts. Any other code is formatted, so 4242 becomes "Error
// 4242.".
QString AgentCore::resultText(std::uint32_t code)
{
    switch (code) {
    case kResultSuccess: return QStringLiteral("Success.");
    case kResultCommonFailed: return QStringLiteral("Common failed.");
    case kResultParamError: return QStringLiteral("The param is error.");
    case kResultAccountOrPasswordError: return QStringLiteral("Account or password error.");
    case kResultAccountLocked: return QStringLiteral("Account locked.");
    case kResultIpOrDeviceForbidden: return QStringLiteral("Ip or device forbiden.");
    case kResultAccountNotActivated: return QStringLiteral("Account or enterprise is not activated.");
    case kResultShouldChangePassword: return QStringLiteral("Should change password.");
    case kResultWrongConferenceIdOrPassword: return QStringLiteral("Join conference with wrong id or password.");
    case kResultConferenceLocked: return QStringLiteral("Conference is locked.");
    case kResultNotInConference: return QStringLiteral("Not in conference.");
    case kResultWaitCallbackTimeout: return QStringLiteral("Wait callback timeout.");
    case kResultInProcess: return QStringLiteral("In process.");
    case kResultNotLoggedIn: return QStringLiteral("Valid when not login.");
    default: return QStringLiteral("Error %1.").arg(code);
    }
}

// ---- the nine functions ----------------------------------------------------------------------

void AgentCore::init(MeetingAgentNotify *notifyInterface, MeetingAgentCallback *callbackInterface,
                     const QString &workDir, const QString &appName)
{
    // The interfaces are stored before anything else, so even an injected failure below reaches
    // the new callback object.
    m_notify = notifyInterface;
    m_callback = callbackInterface;
    m_workDir = workDir;
    m_appName = appName;
    record(QStringLiteral("Init"), {{QStringLiteral("workDir"), workDir}, {QStringLiteral("appName"), appName}});

    Injection injection;
    // Only a non-success injection short-circuits. An injected success is still consumed, and the
    // real path below runs as if none were queued. Each API function repeats this pattern.
    if (takeInjection(QStringLiteral("Init"), &injection) && injection.code != kResultSuccess) {
        callback(kSlotInit, injection.code);
        return;
    }
    // Init results are counted as waiters and answered together by finishInit. Two Inits during
    // one start therefore get two OnInitResult calls with the same code.
    switch (m_engineState) {
    case EngineState::Running:
        callback(kSlotInit, kResultSuccess);
        break;
    case EngineState::Starting:
        // A second Init while the engine starts shares the first one's outcome.
        ++m_initWaiters;
        break;
    case EngineState::Stopping:
        callback(kSlotInit, kResultInProcess);
        break;
    case EngineState::Stopped:
        ++m_initWaiters;
        startEngine();
        break;
    }
}

void AgentCore::config(const QByteArray &json)
{
    record(QStringLiteral("Config"), {{QStringLiteral("json"), QString::fromUtf8(json)}});
    // Unlike the other functions, Config checks the engine before looking at injections, so a
    // queued Config injection is not consumed while the engine is down.
    if (m_engineState != EngineState::Running) {
        callback(kSlotConfig, kResultCommonFailed);
        return;
    }
    Injection injection;
    if (takeInjection(QStringLiteral("Config"), &injection) && injection.code != kResultSuccess) {
        callback(kSlotConfig, injection.code);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Malformed JSON or a non-object document, such as an array, gives ParamError and leaves the
    // previous m_config in place.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        callback(kSlotConfig, kResultParamError);
        return;
    }
    // The config is stored before the engine answers, so the snapshot's "configured" is true even
    // if the engine's reply reports failure or times out.
    m_config = doc.object();
    // The handler reports whatever code the engine returns. request supplies WaitCallbackTimeout
    // on timeout and CommonFailed when there is no link.
    request(QLatin1String(enginelink::kOpConfig), {{QStringLiteral("config"), m_config}},
            [this](const QJsonObject &reply) { callback(kSlotConfig, reply.value(QStringLiteral("code")).toInt()); });
}

void AgentCore::login(const QString &account, const QString &password)
{
    // Only the account is recorded. The password never appears in activity.
    record(QStringLiteral("Login"), {{QStringLiteral("account"), account}});
    if (m_engineState != EngineState::Running) {
        loginResult(kResultCommonFailed, QLatin1String(kNotInitialised));
        return;
    }
    Injection injection;
    if (takeInjection(QStringLiteral("Login"), &injection) && injection.code != kResultSuccess) {
        loginResult(injection.code, injection.reason.isEmpty() ? resultText(injection.code) : injection.reason);
        return;
    }
    // The checks run in a fixed order: engine, injection, busy or in a conference, then empty
    // credentials. An empty password during a conference therefore reports InProcess.
    if (m_confCallInProcess != 0 || m_inConference) {
        loginResult(kResultInProcess, resultText(kResultInProcess));
        return;
    }
    if (account.isEmpty() || password.isEmpty()) {
        loginResult(kResultAccountOrPasswordError, QLatin1String(kEmptyCredentials));
        return;
    }
    // Signing in again (also with another account) replaces the current sign-in.
    m_signedIn = true;
    // The display name resets to the account only when the account changes. Logging in again with
    // the same account keeps a name set by RenameSelf.
    if (m_account != account)
        m_displayName = account;
    m_account = account;
    // The login request carries no handler, so success is reported at once without waiting for the
    // engine.
    request(QLatin1String(enginelink::kOpLogin),
            {{QStringLiteral("account"), account}, {QStringLiteral("displayName"), m_displayName}}, nullptr);
    loginResult(kResultSuccess, QString());
}

void AgentCore::logout()
{
    record(QStringLiteral("Logout"), {});
    Injection injection;
    if (takeInjection(QStringLiteral("Logout"), &injection) && injection.code != kResultSuccess) {
        callback(kSlotLogout, injection.code);
        return;
    }
    // Logging out while the engine is not running, or when not signed in, reports NotLoggedIn
    // rather than failing.
    if (m_engineState != EngineState::Running || !m_signedIn) {
        callback(kSlotLogout, kResultNotLoggedIn);
        return;
    }
    if (m_confCallInProcess != 0) {
        callback(kSlotLogout, kResultInProcess);
        return;
    }
    if (m_inConference) {
        // Signing out takes the user out of the meeting first, as leaving it would.
        request(QLatin1String(enginelink::kOpClose), {}, nullptr);
        // The caller receives OnLeaveConfResult with success before OnLogoutResult.
        leftConference(kSlotLeave);
    }
    m_signedIn = false;
    request(QLatin1String(enginelink::kOpLogout), {}, nullptr);
    callback(kSlotLogout, kResultSuccess);
}

void AgentCore::createConf(const QString &subject, int mediaType, const QVector<Attendee> &attendees,
                           bool withAttendees)
{
    // One method serves both create functions. The slot and the recorded function name follow
    // withAttendees, as do the injection queue used and the result callback.
    const int slot = withAttendees ? kSlotCreateWithAttendee : kSlotCreate;
    const QString function = withAttendees ? QStringLiteral("CreateConfWithAttendee") : QStringLiteral("CreateConf");
    QJsonArray list;
    for (const Attendee &attendee : attendees) {
        list.append(QJsonObject{{QStringLiteral("displayName"), attendee.displayName},
                                {QStringLiteral("sipNumber"), attendee.sipNumber}});
    }
    record(function, {{QStringLiteral("subject"), subject},
                      {QStringLiteral("mediaType"), mediaType},
                      {QStringLiteral("attendees"), list}});

    Injection injection;
    if (takeInjection(function, &injection) && injection.code != kResultSuccess) {
        callback(slot, injection.code);
        return;
    }
    if (m_engineState != EngineState::Running || !m_signedIn) {
        callback(slot, kResultNotLoggedIn);
        return;
    }
    if (m_confCallInProcess != 0 || m_inConference) {
        callback(slot, kResultInProcess);
        return;
    }
    // Only CreateConfWithAttendee requires attendees. Plain CreateConf accepts an empty list.
    if (withAttendees && attendees.isEmpty()) {
        callback(slot, kResultParamError);
        return;
    }
    // Holding the slot, which is non-zero, marks a conference call in flight. This blocks Login,
    // Logout and further creates or joins until the reply handler clears it.
    m_confCallInProcess = slot;
    const QJsonObject args{{QStringLiteral("subject"), subject},
                           {QStringLiteral("mediaType"), mediaType},
                           {QStringLiteral("attendees"), list},
                           {QStringLiteral("displayName"), m_displayName},
                           {QStringLiteral("account"), m_account}};
    // On success, enterConference sends the result callback followed by the conference
    // notifications. On any other code, including a timeout, only the result callback fires.
    request(QLatin1String(enginelink::kOpCreate), args, [this, slot](const QJsonObject &reply) {
        m_confCallInProcess = 0;
        const auto code = static_cast<std::uint32_t>(reply.value(QStringLiteral("code")).toInt());
        if (code != kResultSuccess)
            callback(slot, code);
        else
            enterConference(slot, reply.value(QStringLiteral("conference")).toObject());
    });
}

void AgentCore::joinConf(const QString &confId, const QString &password, const QString &displayName)
{
    record(QStringLiteral("JoinConfById"), {{QStringLiteral("confId"), confId},
                                            {QStringLiteral("password"), password},
                                            {QStringLiteral("displayName"), displayName}});
    Injection injection;
    if (takeInjection(QStringLiteral("JoinConfById"), &injection) && injection.code != kResultSuccess) {
        callback(kSlotJoin, injection.code);
        return;
    }
    if (m_engineState != EngineState::Running || !m_signedIn) {
        callback(kSlotJoin, kResultNotLoggedIn);
        return;
    }
    if (m_confCallInProcess != 0 || m_inConference) {
        callback(kSlotJoin, kResultInProcess);
        return;
    }
    m_confCallInProcess = kSlotJoin;
    const QJsonObject args{{QStringLiteral("confId"), confId},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("displayName"), displayName.isEmpty() ? m_displayName : displayName},
                           {QStringLiteral("account"), m_account}};
    request(QLatin1String(enginelink::kOpJoin), args, [this](const QJsonObject &reply) {
        m_confCallInProcess = 0;
        const auto code = static_cast<std::uint32_t>(reply.value(QStringLiteral("code")).toInt());
        if (code != kResultSuccess)
            callback(kSlotJoin, code);
        else
            enterConference(kSlotJoin, reply.value(QStringLiteral("conference")).toObject());
    });
}

void AgentCore::renameSelf(const QString &displayName)
{
    record(QStringLiteral("RenameSelf"), {{QStringLiteral("displayName"), displayName}});
    Injection injection;
    if (takeInjection(QStringLiteral("RenameSelf"), &injection) && injection.code != kResultSuccess) {
        callback(kSlotRename, injection.code);
        return;
    }
    if (m_engineState != EngineState::Running || !m_signedIn) {
        callback(kSlotRename, kResultNotLoggedIn);
        return;
    }
    // A name made only of whitespace is rejected. Any other name is stored and sent untrimmed.
    if (displayName.trimmed().isEmpty()) {
        callback(kSlotRename, kResultParamError);
        return;
    }
    m_displayName = displayName;
    // Fire-and-forget: success is reported before the engine confirms the rename.
    request(QLatin1String(enginelink::kOpRename), {{QStringLiteral("displayName"), displayName}}, nullptr);
    callback(kSlotRename, kResultSuccess);
}

void AgentCore::exitAgent()
{
    record(QStringLiteral("Exit"), {});
    Injection injection;
    if (takeInjection(QStringLiteral("Exit"), &injection) && injection.code != kResultSuccess) {
        callback(kSlotExit, injection.code);
        return;
    }
    // Exit is answered by engine state. Stopped reports success at once. Starting fails any
    // pending Inits first, then reports success. Running starts an orderly stop. Stopping only
    // adds a waiter for finishExit.
    switch (m_engineState) {
    case EngineState::Stopped:
        callback(kSlotExit, kResultSuccess);
        break;
    case EngineState::Starting:
        finishInit(kResultCommonFailed);
        callback(kSlotExit, kResultSuccess);
        break;
    case EngineState::Running: {
        m_engineState = EngineState::Stopping;
        ++m_exitWaiters;
        // Outstanding create or join replies are failed before the quit request, so their
        // callbacks fire before OnExitResult.
        failPending(kResultCommonFailed);
        request(QLatin1String(enginelink::kOpQuit), {}, nullptr);
        // The quit normally ends the process, which reaches engineFinished in the Stopping state
        // and then finishExit. The timer covers an engine that never exits.
        m_stopTimer = new QTimer(this);
        m_stopTimer->setSingleShot(true);
        connect(m_stopTimer, &QTimer::timeout, this, [this] {
            // An engine that does not end in time is ended by force.
            if (m_process)
                m_process->kill();
            else
                finishExit(kResultSuccess);
        });
        m_stopTimer->start(m_timeoutMs);
        break;
    }
    case EngineState::Stopping:
        ++m_exitWaiters;
        break;
    }
}

void AgentCore::rejectCall(const QString &function, int slot)
{
    // The activity marks the call as rejected for a missing parameter instead of listing its
    // arguments.
    record(function, {{QStringLiteral("missingParameter"), true}});
    // Slot 5 is the login result, which always goes through loginResult so that a reason text
    // pointer is passed as its value.
    if (slot == 5)
        loginResult(kResultParamError, resultText(kResultParamError));
    else
        callback(slot, kResultParamError);
}

void AgentCore::shutdown()
{
    // Handlers run first, while the link and process are still present.
    failPending(kResultCommonFailed);
    // Called from these objects' own signals too, so they are released later, never in place.
    if (m_link) {
        m_link->disconnect(this);
        m_link->abort();
        m_link->deleteLater();
        m_link = nullptr;
    }
    if (m_linkServer) {
        m_linkServer->close();
        m_linkServer->deleteLater();
        m_linkServer = nullptr;
    }
    if (m_process) {
        // Disconnecting first means the kill below never reaches engineFinished or the error
        // handler.
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            // Waits at most the timeout, so shutdown can block the agent thread for up to
            // m_timeoutMs.
            m_process->waitForFinished(m_timeoutMs);
        }
        m_process->deleteLater();
        m_process = nullptr;
    }
    delete m_reader;
    m_reader = nullptr;
    // Only the engine objects and the state are cleared here. Sign-in and conference state are
    // cleared by resetState, which every caller except the destructor runs next.
    m_engineState = EngineState::Stopped;
}

// ---- the engine process ---------------------------------------------------------------------

void AgentCore::startEngine()
{
    // Starting is set before anything can fail, so finishInit's failure path and the timers see a
    // start in progress.
    m_engineState = EngineState::Starting;
    m_linkServer = new QLocalServer(this);
    m_linkServer->setSocketOptions(QLocalServer::UserAccessOption);
    // The name joins the process id with a random 32-bit value written as eight hex digits. For
    // example, pid 4120 and 0x1a2b give "meeting_sdk_link_4120_00001a2b", so two agents do not
    // share a name.
    const QString linkName = QStringLiteral("meeting_sdk_link_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // A failed listen answers every Init waiter with CommonFailed, through shutdown and
    // resetState.
    if (!m_linkServer->listen(linkName)) {
        qWarning("meeting_sdk_agent: cannot open the engine link: %s", qPrintable(m_linkServer->errorString()));
        finishInit(kResultCommonFailed);
        return;
    }
    connect(m_linkServer, &QLocalServer::newConnection, this, &AgentCore::engineConnected);

    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    // If no hello arrives within the timeout, every waiting Init gets WaitCallbackTimeout and the
    // half-started engine is torn down.
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        qWarning("meeting_sdk_agent: the engine did not answer in time");
        finishInit(kResultWaitCallbackTimeout);
    });
    m_startTimer->start(m_timeoutMs);

    m_process = new QProcess(this);
    // The engine's output goes straight to the agent's own stdout and stderr.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start during Starting is handled here. Crashes and exits arrive
        // through finished instead.
        if (error == QProcess::FailedToStart && m_engineState == EngineState::Starting) {
            qWarning("meeting_sdk_agent: cannot start the engine: %s", qPrintable(m_process->errorString()));
            finishInit(kResultCommonFailed);
        }
    });
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &AgentCore::engineFinished);
    // The engine receives the full link name to connect back to, plus the app name and work
    // directory from Init.
    m_process->start(enginePath(), {QStringLiteral("--link"), m_linkServer->fullServerName(),
                                    QStringLiteral("--app-name"), m_appName, QStringLiteral("--work-dir"), m_workDir});
}

void AgentCore::finishInit(std::uint32_t result)
{
    // The start timer is released later because finishInit can run from that timer's own timeout.
    if (m_startTimer) {
        m_startTimer->deleteLater();
        m_startTimer = nullptr;
    }
    if (result == kResultSuccess) {
        m_engineState = EngineState::Running;
    } else {
        shutdown();
        resetState();
    }
    // The count is copied and zeroed before the callbacks. An Init made from inside one of these
    // callbacks is counted afresh and not answered by this loop.
    const int waiters = m_initWaiters;
    m_initWaiters = 0;
    for (int i = 0; i < waiters; ++i)
        callback(kSlotInit, result);
}

void AgentCore::engineConnected()
{
    QLocalSocket *socket = m_linkServer->nextPendingConnection();
    if (!socket)
        return;
    // Any connection after the first, or one made outside a start, is refused.
    if (m_link || m_engineState != EngineState::Starting) {
        // Only the engine we started talks to us, once.
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_link = socket;
    m_reader = new enginelink::LineReader;
    connect(m_link, &QLocalSocket::readyRead, this, &AgentCore::engineLineArrived);
    // A lost link matters only while Running. During a start or a stop, the process's finished
    // signal decides the outcome.
    connect(m_link, &QLocalSocket::disconnected, this, [this] {
        if (m_engineState == EngineState::Running)
            engineLost();
    });
    // After the one engine connection, the server stops accepting.
    m_linkServer->close();
}

void AgentCore::engineLineArrived()
{
    if (!m_link || !m_reader)
        return;
    QList<QJsonObject> events;
    // A false return from feed is treated as a line that never ends, and the link is cut.
    if (!m_reader->feed(m_link->readAll(), &events)) {
        qWarning("meeting_sdk_agent: the engine sent a line that never ends");
        m_link->abort();
        return;
    }
    for (const QJsonObject &event : qAsConst(events)) {
        engineEvent(event);
        // Handling an event can end the link, which sets m_link to null. The rest of this batch is
        // then dropped.
        if (!m_link)
            break;
    }
}

void AgentCore::engineEvent(const QJsonObject &event)
{
    const QString kind = event.value(QStringLiteral("ev")).toString();
    if (kind == QLatin1String(enginelink::kEvHello)) {
        // A hello outside a start is ignored, so a repeated hello cannot reset a running engine.
        if (m_engineState == EngineState::Starting)
            finishInit(kResultSuccess);
    } else if (kind == QLatin1String(enginelink::kEvReply)) {
        const int id = event.value(QStringLiteral("id")).toInt();
        // A reply whose id is unknown, for example one arriving after its timer already answered,
        // is dropped.
        if (!m_pending.contains(id))
            return;
        Pending pending = m_pending.take(id);
        // The reply arrives outside the timer's signal, so the timer can be deleted in place,
        // which also stops it from firing.
        delete pending.timer;
        if (pending.handler)
            pending.handler(event);
    } else if (kind == QLatin1String(enginelink::kEvLeave)) {
        if (m_inConference)
            leftConference(kSlotLeave);
    } else if (kind == QLatin1String(enginelink::kEvEnd)) {
        if (m_inConference)
            leftConference(kSlotEnd);
    } else if (kind == QLatin1String(enginelink::kEvCustom)) {
        // The engine's button index is passed as the value with 0 as the extra argument. Nothing
        // is emitted when Init has not supplied a notify interface.
        const auto value = static_cast<std::uint32_t>(event.value(QStringLiteral("index")).toInt());
        if (m_notify) {
            emit activity({{QStringLiteral("event"), QStringLiteral("notify")}, {QStringLiteral("slot"), kNotifyCustomClick},
                           {QStringLiteral("value"), static_cast<int>(value)}});
            m_notify->OnCustomButtonClicked(value, 0);
        }
    } else if (kind == QLatin1String(enginelink::kEvLock)) {
        // Lock and hands-up state changes are reported as successful results, with 1 for locked or
        // raised and 0 otherwise.
        callback(kSlotLock, kResultSuccess, event.value(QStringLiteral("locked")).toBool() ? 1 : 0);
    } else if (kind == QLatin1String(enginelink::kEvHandsUp)) {
        callback(kSlotHandsUp, kResultSuccess, event.value(QStringLiteral("raised")).toBool() ? 1 : 0);
    }
}

void AgentCore::engineFinished()
{
    // The same process exit means different things by state: a failed start, a lost engine, or the
    // end of a requested exit.
    switch (m_engineState) {
    case EngineState::Starting:
        qWarning("meeting_sdk_agent: the engine ended while starting");
        finishInit(kResultCommonFailed);
        break;
    case EngineState::Running:
        engineLost();
        break;
    case EngineState::Stopping:
        finishExit(kResultSuccess);
        break;
    case EngineState::Stopped:
        break;
    }
}

// Pending handlers get CommonFailed through shutdown before the caller hears OnEngineDisconnected,
// and the agent returns to Stopped, so a new Init starts a fresh engine.
void AgentCore::engineLost()
{
    qWarning("meeting_sdk_agent: the engine process is gone");
    shutdown();
    resetState();
    if (m_notify) {
        emit activity({{QStringLiteral("event"), QStringLiteral("notify")}, {QStringLiteral("slot"), kNotifyDisconnected}});
        m_notify->OnEngineDisconnected();
    }
}

void AgentCore::finishExit(std::uint32_t result)
{
    // Released later because finishExit can run from this timer's own timeout.
    if (m_stopTimer) {
        m_stopTimer->deleteLater();
        m_stopTimer = nullptr;
    }
    shutdown();
    resetState();
    // As in finishInit, the waiters are zeroed before the callbacks so that reentrant Exit calls
    // are counted anew.
    const int waiters = m_exitWaiters;
    m_exitWaiters = 0;
    for (int i = 0; i < waiters; ++i)
        callback(kSlotExit, result);
}

// The interfaces, injection queues and timeout survive. Only sign-in, config and conference state
// is cleared.
void AgentCore::resetState()
{
    m_config = {};
    m_signedIn = false;
    m_account.clear();
    m_displayName.clear();
    m_confCallInProcess = 0;
    m_inConference = false;
    m_conference = {};
}

void AgentCore::request(const QString &op, QJsonObject args, ReplyHandler handler)
{
    // Without a link, the handler is answered synchronously with CommonFailed, before request
    // returns to its caller.
    if (!m_link) {
        if (handler)
            handler({{QStringLiteral("code"), static_cast<int>(kResultCommonFailed)}});
        return;
    }
    // Ids only grow, so a late reply can never match a newer request.
    const int id = m_nextRequestId++;
    args.insert(QStringLiteral("op"), op);
    args.insert(QStringLiteral("id"), id);
    m_link->write(enginelink::encode(args));
    // Requests without a handler are fire-and-forget and leave nothing in m_pending.
    if (!handler)
        return;
    Pending pending;
    pending.handler = std::move(handler);
    pending.timer = new QTimer(this);
    pending.timer->setSingleShot(true);
    connect(pending.timer, &QTimer::timeout, this, [this, id] {
        // The reply may already have taken this entry, in which case the timeout does nothing.
        if (!m_pending.contains(id))
            return;
        Pending expired = m_pending.take(id);
        // deleteLater, because this code runs inside the timer's own timeout signal.
        expired.timer->deleteLater();
        expired.handler({{QStringLiteral("code"), static_cast<int>(kResultWaitCallbackTimeout)}});
    });
    pending.timer->start(m_timeoutMs);
    m_pending.insert(id, pending);
}

void AgentCore::failPending(std::uint32_t code)
{
    // The table is swapped out first, so handlers that issue new requests add them to a fresh
    // m_pending that this loop does not touch.
    const QHash<int, Pending> pending = std::exchange(m_pending, {});
    QList<int> ids = pending.keys();
    // Sorting the ids answers requests in the order they were sent, regardless of hash order.
    std::sort(ids.begin(), ids.end());
    for (int id : qAsConst(ids)) {
        const Pending &entry = pending[id];
        delete entry.timer;
        if (entry.handler)
            entry.handler({{QStringLiteral("code"), static_cast<int>(code)}});
    }
}

// ---- conferences ----------------------------------------------------------------------------

void AgentCore::enterConference(int resultSlot, const QJsonObject &conference)
{
    // The conference state is set before the result callback, so the caller already sees itself in
    // the conference. OnConfInfo and then OnConfState connected follow in that order.
    m_inConference = true;
    m_conference = conference;
    callback(resultSlot, kResultSuccess);

    MeetingAgentConfInfo info;
    // Zeroing first leaves every field not set below empty rather than undefined.
    std::memset(&info, 0, sizeof info);
    enginelink::setFieldText(info.subject, sizeof info.subject, conference.value(QStringLiteral("subject")).toString());
    enginelink::setFieldText(info.confId, sizeof info.confId, conference.value(QStringLiteral("confId")).toString());
    info.mediaType = conference.value(QStringLiteral("mediaType")).toInt();
    enginelink::setFieldText(info.chairPassword, sizeof info.chairPassword,
                             conference.value(QStringLiteral("chairPassword")).toString());
    enginelink::setFieldText(info.guestPassword, sizeof info.guestPassword,
                             conference.value(QStringLiteral("guestPassword")).toString());
    enginelink::setFieldText(info.joinLink, sizeof info.joinLink, conference.value(QStringLiteral("joinLink")).toString());
    notify(kNotifyConfInfo, &info);
    notifyConfState(kConfStateConnected, 0);
}

// Clears the conference locally and reports success on the given slot (Leave or End). No close
// request is sent from here.
void AgentCore::leftConference(int resultSlot)
{
    m_inConference = false;
    m_conference = {};
    callback(resultSlot, kResultSuccess);
}

// ---- calling back ---------------------------------------------------------------------------

void AgentCore::callback(int slot, std::uint32_t result, std::intptr_t value)
{
    // Activity is emitted even when no callback object is set, so watchers see results from before
    // Init and after teardown.
    emit activity({{QStringLiteral("event"), QStringLiteral("callback")},
                   {QStringLiteral("slot"), slot},
                   {QStringLiteral("result"), static_cast<qint64>(result)}});
    MeetingAgentCallback *c = m_callback;
    if (!c)
        return;
    // Slots 0 to 26 map one-to-one onto the callback methods, and any other slot is silently
    // ignored. Slot 21 passes 0 as its extra argument.
    switch (slot) {
    case 0: c->OnInitResult(result, value); break;
    case 1: c->OnExitResult(result, value); break;
    case 2: c->OnConfigResult(result, value); break;
    case 3: c->OnSetLanguageResult(result, value); break;
    case 4: c->OnSetProxyResult(result, value); break;
    case 5: c->OnLoginResult(result, value); break;
    case 6: c->OnLogoutResult(result, value); break;
    case 7: c->OnChangePasswordResult(result, value); break;
    case 8: c->OnQueryAccountResult(result, value); break;
    case 9: c->OnGetVersionResult(result, value); break;
    case 10: c->OnCreateConfResult(result, value); break;
    case 11: c->OnCreateConfWithAttendeeResult(result, value); break;
    case 12: c->OnJoinConfByIdResult(result, value); break;
    case 13: c->OnJoinConfByLinkResult(result, value); break;
    case 14: c->OnInviteResult(result, value); break;
    case 15: c->OnLeaveConfResult(result, value); break;
    case 16: c->OnEndConfResult(result, value); break;
    case 17: c->OnMuteSelfResult(result, value); break;
    case 18: c->OnCameraResult(result, value); break;
    case 19: c->OnRenameSelfResult(result, value); break;
    case 20: c->OnHandsUpResult(result, value); break;
    case 21: c->OnSendDtmfResult(result, value, 0); break;
    case 22: c->OnLockConfResult(result, value); break;
    case 23: c->OnChangeChairmanResult(result, value); break;
    case 24: c->OnCallOtherNumberResult(result, value); break;
    case 25: c->OnFeedbackResult(result, value); break;
    case 26: c->OnShareResult(result, value); break;
    default: break;
    }
}

void AgentCore::loginResult(std::uint32_t result, const QString &reason)
{
    // The reason text stays ours; it only has to live through the call.
    const QByteArray text = reason.toUtf8();
    // Slot 5's value is the address of the UTF-8 reason text, not a number.
    callback(5, result, reinterpret_cast<std::intptr_t>(text.constData()));
}

void AgentCore::notify(int slot, const void *record)
{
    // The activity carries only the slot. The record's contents reach the notify interface alone.
    emit activity({{QStringLiteral("event"), QStringLiteral("notify")}, {QStringLiteral("slot"), slot}});
    MeetingAgentNotify *n = m_notify;
    if (!n)
        return;
    // Each slot casts the record to its own type, so the caller must pass a pointer of the
    // matching type. Slots 1 and 2 ignore it.
    switch (slot) {
    case 0: n->OnEngineMessage(static_cast<const MeetingAgentEngineMessage *>(record)); break;
    case 1: n->OnEngineDisconnected(); break;
    case 2: n->OnSignedInElsewhere(); break;
    case 3: n->OnIncomingCall(static_cast<const MeetingAgentIncomingCall *>(record)); break;
    case 4: n->OnParticipantJoined(static_cast<const MeetingAgentParticipant *>(record)); break;
    case 5: n->OnConfInfo(static_cast<const MeetingAgentConfInfo *>(record)); break;
    case 6: n->OnConfState(static_cast<const MeetingAgentConfStateInfo *>(record)); break;
    case 7: n->OnParticipantLeft(static_cast<const MeetingAgentParticipant *>(record)); break;
    case 8: n->OnParticipantChanged(static_cast<const MeetingAgentParticipant *>(record)); break;
    case 10: n->OnChairmanChanged(static_cast<const MeetingAgentChairman *>(record)); break;
    case 11: n->OnChatMessage(static_cast<const MeetingAgentChatMessage *>(record)); break;
    case 12: n->OnCallInfo(static_cast<const MeetingAgentCallInfo *>(record)); break;
    default: break;
    }
}

void AgentCore::notifyConfState(std::int32_t state, std::int32_t reason)
{
    const MeetingAgentConfStateInfo info{state, reason};
    notify(kNotifyConfState, &info);
}

// ---- the control channel --------------------------------------------------------------------

bool AgentCore::takeInjection(const QString &function, Injection *injection)
{
    // Each function keeps a queue of runs. One call consumes one use of the first run, for example
    // [{code 5, count 2}] yields code 5 twice and then the queue is removed. The copy is made
    // before the decrement, so its count is not meaningful to callers.
    auto it = m_injections.find(function);
    if (it == m_injections.end() || it->isEmpty())
        return false;
    *injection = it->first();
    if (--it->first().count == 0)
        it->removeFirst();
    if (it->isEmpty())
        m_injections.erase(it);
    return true;
}

// Sums the counts of all runs queued for the function, and returns 0 for a function with none.
qint64 AgentCore::injectionsQueued(const QString &function) const
{
    qint64 queued = 0;
    for (const Injection &run : m_injections.value(function))
        queued += run.count;
    return queued;
}

void AgentCore::record(const QString &function, QJsonObject details)
{
    // These two keys are inserted last, so they replace any same-named keys in details.
    details.insert(QStringLiteral("event"), QStringLiteral("call"));
    details.insert(QStringLiteral("function"), function);
    emit activity(details);
}

QJsonObject AgentCore::control(const QJsonObject &command)
{
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("inject")) {
        const QString function = command.value(QStringLiteral("function")).toString();
        if (!isFunctionName(function))
            return failure(QStringLiteral("unknown function \"%1\"").arg(function));
        const QJsonValue code = command.value(QStringLiteral("code"));
        // The code must be a JSON number of 0 or more. A string "5" is rejected.
        if (!code.isDouble() || code.toDouble() < 0)
            return failure(QStringLiteral("\"code\" must be a non-negative number"));
        // Read as a double: toInt() would take a count beyond int, or a fraction, silently as 1.
        const QJsonValue countValue = command.value(QStringLiteral("count"));
        // A missing count means 1. A non-number count reads as 0 and is rejected, and 2.5 fails
        // the whole-number check.
        const double count = countValue.isUndefined() ? 1 : countValue.toDouble(0);
        if (!(count >= 1 && count <= kMaxInjectionCount) || count != std::floor(count))
            return failure(QStringLiteral("\"count\" must be a whole number from 1 to %1").arg(kMaxInjectionCount));
        Injection injection;
        injection.code = static_cast<std::uint32_t>(code.toDouble());
        injection.reason = command.value(QStringLiteral("reason")).toString();
        injection.count = static_cast<int>(count);
        QList<Injection> &queue = m_injections[function];
        // A run with the same code and reason as the last run, whose sum still fits in int, is
        // merged into it. For example, injecting code 7 twice with counts 2 and 3 leaves one run
        // of 5, and the reply reports queued 5.
        if (!queue.isEmpty() && queue.last().code == injection.code && queue.last().reason == injection.reason
            && queue.last().count <= std::numeric_limits<int>::max() - injection.count)
            queue.last().count += injection.count;
        else
            queue.append(injection);
        return ok({{QStringLiteral("queued"), injectionsQueued(function)}});
    }
    if (cmd == QLatin1String("clear")) {
        // Clears the queues of every function, not just one.
        m_injections.clear();
        return ok();
    }
    if (cmd == QLatin1String("notify"))
        return controlNotify(command);
    if (cmd == QLatin1String("callback"))
        return controlCallback(command);
    if (cmd == QLatin1String("press"))
        return controlPress(command);
    if (cmd == QLatin1String("kill")) {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return failure(QStringLiteral("the engine process is not running"));
        const qint64 pid = m_process->processId();
        // The exit then reaches engineFinished, which treats it like any other loss of a running
        // engine (or a failed start, or the end of an exit).
        m_process->kill();
        return ok({{QStringLiteral("pid"), pid}});
    }
    if (cmd == QLatin1String("state"))
        return ok(stateSnapshot());
    if (cmd == QLatin1String("timeout")) {
        // A non-number or non-positive value is rejected. The new timeout applies only to timers
        // started afterwards.
        const int ms = command.value(QStringLiteral("ms")).toInt();
        if (ms <= 0)
            return failure(QStringLiteral("\"ms\" must be a positive number"));
        m_timeoutMs = ms;
        return ok();
    }
    return failure(QStringLiteral("unknown command \"%1\"").arg(cmd));
}

QJsonObject AgentCore::stateSnapshot() const
{
    // Indexed by the state's integer value, so this table's order must match EngineState's order.
    static const char *const names[] = {"stopped", "starting", "running", "stopping"};
    QJsonObject injections;
    for (auto it = m_injections.cbegin(); it != m_injections.cend(); ++it)
        injections.insert(it.key(), injectionsQueued(it.key()));
    return {{QStringLiteral("engine"), QLatin1String(names[static_cast<int>(m_engineState)])},
            {QStringLiteral("enginePid"), m_process ? m_process->processId() : 0},
            {QStringLiteral("initialised"), m_engineState == EngineState::Running},
            {QStringLiteral("configured"), !m_config.isEmpty()},
            {QStringLiteral("signedIn"), m_signedIn},
            {QStringLiteral("account"), m_account},
            {QStringLiteral("displayName"), m_displayName},
            {QStringLiteral("callInProcess"), m_confCallInProcess},
            {QStringLiteral("inConference"), m_inConference},
            {QStringLiteral("conference"), m_conference},
            {QStringLiteral("injections"), injections}};
}

QJsonObject AgentCore::controlNotify(const QJsonObject &command)
{
    if (!m_notify)
        return failure(QStringLiteral("Init has not been called"));
    // A missing slot reads as -1, which falls to the default case and its error.
    const int slot = command.value(QStringLiteral("slot")).toInt(-1);
    // A missing key or a non-string value falls back, to an empty string unless a fallback is
    // given.
    auto text = [&command](const char *key, const QString &fallback = QString()) {
        return command.value(QLatin1String(key)).toString(fallback);
    };
    const QString currentId = m_conference.value(QStringLiteral("confId")).toString();
    switch (slot) {
    case 1:
    case 2:
        notify(slot, nullptr);
        break;
    case 0: {
        MeetingAgentEngineMessage r;
        enginelink::setFieldText(r.text, sizeof r.text, text("text"));
        notify(slot, &r);
        break;
    }
    case 3: {
        MeetingAgentIncomingCall r;
        enginelink::setFieldText(r.callerName, sizeof r.callerName, text("callerName"));
        enginelink::setFieldText(r.callerNumber, sizeof r.callerNumber, text("callerNumber"));
        enginelink::setFieldText(r.confId, sizeof r.confId, text("confId"));
        enginelink::setFieldText(r.subject, sizeof r.subject, text("subject"));
        notify(slot, &r);
        break;
    }
    case 4:
    case 7:
    case 8: {
        MeetingAgentParticipant r;
        enginelink::setFieldText(r.displayName, sizeof r.displayName, text("displayName"));
        enginelink::setFieldText(r.reserved, sizeof r.reserved, QString());
        enginelink::setFieldText(r.sipNumber, sizeof r.sipNumber, text("sipNumber"));
        r.role = command.value(QStringLiteral("role")).toInt();
        notify(slot, &r);
        break;
    }
    case 5: {
        MeetingAgentConfInfo r;
        std::memset(&r, 0, sizeof r);
        // Fields the command omits come from the current conference, so {"slot": 5, "subject":
        // "X"} sends X with the current conference's id, media type, passwords and link.
        auto field = [&](const char *key) { return text(key, m_conference.value(QLatin1String(key)).toString()); };
        enginelink::setFieldText(r.subject, sizeof r.subject, field("subject"));
        enginelink::setFieldText(r.confId, sizeof r.confId, field("confId"));
        r.mediaType = command.value(QStringLiteral("mediaType")).toInt(m_conference.value(QStringLiteral("mediaType")).toInt());
        enginelink::setFieldText(r.chairPassword, sizeof r.chairPassword, field("chairPassword"));
        enginelink::setFieldText(r.guestPassword, sizeof r.guestPassword, field("guestPassword"));
        enginelink::setFieldText(r.joinLink, sizeof r.joinLink, field("joinLink"));
        notify(slot, &r);
        break;
    }
    case 6: {
        const int state = command.value(QStringLiteral("state")).toInt();
        const int reason = command.value(QStringLiteral("reason")).toInt();
        // Any state other than connected ends the local conference without an OnLeaveConfResult.
        // Only the notification reports it.
        if (state != kConfStateConnected && m_inConference) {
            // The conference is over for this engine: close its window so the next one can start.
            request(QLatin1String(enginelink::kOpClose), {}, nullptr);
            m_inConference = false;
            m_conference = {};
        }
        notifyConfState(state, reason);
        break;
    }
    case 9: {
        const auto value = static_cast<std::uint32_t>(command.value(QStringLiteral("value")).toInt());
        const auto extra = static_cast<std::uint32_t>(command.value(QStringLiteral("extra")).toInt());
        // Custom clicks bypass notify, which has no case for slot 9, and emit their own activity
        // with the value.
        emit activity({{QStringLiteral("event"), QStringLiteral("notify")}, {QStringLiteral("slot"), slot},
                       {QStringLiteral("value"), static_cast<int>(value)}});
        m_notify->OnCustomButtonClicked(value, extra);
        break;
    }
    case 10: {
        MeetingAgentChairman r;
        enginelink::setFieldText(r.displayName, sizeof r.displayName, text("displayName"));
        notify(slot, &r);
        break;
    }
    case 11: {
        MeetingAgentChatMessage r;
        std::memset(&r, 0, sizeof r);
        enginelink::setFieldText(r.text, sizeof r.text, text("text"));
        r.kind = static_cast<std::uint8_t>(command.value(QStringLiteral("kind")).toInt());
        notify(slot, &r);
        break;
    }
    case 12: {
        MeetingAgentCallInfo r;
        std::memset(&r, 0, sizeof r);
        r.mediaType = command.value(QStringLiteral("mediaType")).toInt();
        // Defaults to the current conference's id, which is empty outside a conference.
        enginelink::setFieldText(r.confId, sizeof r.confId, text("confId", currentId));
        notify(slot, &r);
        break;
    }
    default:
        return failure(QStringLiteral("\"slot\" must be 0 to 12"));
    }
    return ok();
}

QJsonObject AgentCore::controlCallback(const QJsonObject &command)
{
    if (!m_callback)
        return failure(QStringLiteral("Init has not been called"));
    const int slot = command.value(QStringLiteral("slot")).toInt(-1);
    // An out-of-range slot is refused here rather than being ignored silently by callback.
    if (slot < 0 || slot >= kCallbackSlotCount)
        return failure(QStringLiteral("\"slot\" must be 0 to 26"));
    // Read as a double so that codes above the int range still survive the cast to uint32.
    const auto result = static_cast<std::uint32_t>(command.value(QStringLiteral("result")).toDouble());
    // For slot 5, the reason text replaces the value field, which is ignored.
    if (slot == 5)
        loginResult(result, command.value(QStringLiteral("reason")).toString());
    else
        callback(slot, result, static_cast<std::intptr_t>(command.value(QStringLiteral("value")).toDouble()));
    return ok();
}

QJsonObject AgentCore::controlPress(const QJsonObject &command)
{
    // Leave, End, Invite, or any other toolbar button by its configuration id ("lock_conf", ...).
    const QString button = command.value(QStringLiteral("button")).toString();
    if (button.isEmpty())
        return failure(QStringLiteral("\"button\" names the button to press (\"leave\", \"end\", \"invite\", ...)"));
    // Only leave and end get special handling. Any other id is forwarded to the engine unchanged.
    const bool leave = button == QLatin1String(enginelink::kButtonLeave);
    const bool end = button == QLatin1String(enginelink::kButtonEnd);
    if (m_engineState != EngineState::Running)
        return failure(QStringLiteral("the engine is not running"));
    // Outside a conference, leave and end are answered locally with NotInConference. Other buttons
    // are refused.
    if (!m_inConference) {
        if (!leave && !end)
            return failure(QStringLiteral("not in a conference"));
        // Leaving or ending outside a conference is answered like the engine's own buttons would be.
        callback(leave ? kSlotLeave : kSlotEnd, kResultNotInConference);
        return ok({{QStringLiteral("result"), static_cast<int>(kResultNotInConference)}});
    }
    // The chair flag comes from the conference object that the engine returned on create or join.
    if (end && !m_conference.value(QStringLiteral("chair")).toBool())
        return failure(QStringLiteral("only the chair can end the conference"));
    // No handler is attached. The outcome arrives later as the engine's leave, end or other
    // events.
    request(QLatin1String(enginelink::kOpPress), {{QStringLiteral("button"), button}}, nullptr);
    return ok();
}

} // namespace meetingagent
