/*
 * Connects web pages on loopback WebSocket servers to the client. startServer routes the signals
 * of both servers into the same slots, and every received text goes to processCommand, which
 * switches on "cmd". Queries are answered at once. Create, join and sign-in store the page's
 * fields in KvWebRequests and pass through followToken, which queues a conference task and starts
 * engine init, login or sign-out, or acts at once through actNow. Every notice passes through
 * send, which stamps cmd and cmdType and writes to the address of the last connection; state is
 * read from the KvSession and KvConferenceState singletons.
 */
#include "web/KvWebAndWindowsKiravoInteractiveHandler.h"

#include "KvLogHandler.h"
#include "KvWebSocketServerManager.h"
#include "conference/KvConferenceController.h"
#include "conference/KvPendingTask.h"
#include "engine/KvEngineCalls.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvSession.h"
#include "web/KvWebRequests.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {
constexpr const char *kLogSource = "common\\KvWebAndWindowsKiravoInteractiveHandler";

// Notices the client sends; 1, 2, 3, 6 and 15 also answer the command of that number.
enum Notice {
    SdkInitNotice = 1,
    LoginNotice = 2,
    SdkLoginNotice = 3,
    MeetingNotice = 6,
    SdkInitialisedNotice = 7,
    TokenNotice = 8,
    SdkSignedInNotice = 9,
    CreateErrorNotice = 10,
    JoinErrorNotice = 11,
    ReleasedNotice = 15,
    CallBusyNotice = 16,
};

// Keys of commands and notices.
const QString kCmd = QStringLiteral("cmd");
const QString kCmdType = QStringLiteral("cmdType");
const QString kErrorCode = QStringLiteral("errorCode");
const QString kUserToken = QStringLiteral("userToken");
const QString kMeetingAccount = QStringLiteral("meetingAccount");
const QString kPassword = QStringLiteral("password");
const QString kUserList = QStringLiteral("userList");
const QString kUserName = QStringLiteral("userName");
const QString kSip = QStringLiteral("sip");
const QString kId = QStringLiteral("id");
const QString kMeetingSubject = QStringLiteral("meetingSubject");
const QString kMeetingType = QStringLiteral("meetingType");
const QString kNickName = QStringLiteral("nickName");
const QString kMeetingPassword = QStringLiteral("meetingPassword");
const QString kSdkInitStatus = QStringLiteral("sdkInitStatus");
const QString kSdkLoginStatus = QStringLiteral("sdkLoginStatus");
const QString kKiravoLoginStatus = QStringLiteral("kiravoLoginStatus");
const QString kAccountInfo = QStringLiteral("accountInfo");
const QString kAccessToken = QStringLiteral("accessToken");
const QString kAccount = QStringLiteral("account");
const QString kMeetingStatus = QStringLiteral("meetingStatus");
// Read from the join command, and written under the same key into the meeting-status, create-error
// and join-error notices.
const QString kMeetingId = QStringLiteral("meetingID");
const QString kUserTokenIsInvalid = QStringLiteral("userTokenIsInvalid");
const QString kCreateMeetingStatus = QStringLiteral("createMeetingStatus");
const QString kJoinMeetingStatus = QStringLiteral("joinMeetingStatus");
// Spelled differently from meetingID; only the call-busy notice uses it.
const QString kConferenceId = QStringLiteral("conferenceid");
const QString kMediaType = QStringLiteral("mediaType");

// The page's meeting types and the engine's meeting kinds they stand for.
constexpr int kPageVoiceType = 17;
constexpr int kPageVideoType = 19;
constexpr int kVoiceKind = 1;
constexpr int kPageVideoKind = 0;
constexpr int kOtherKind = 2;
// "createMeetingStatus" and "joinMeetingStatus" of a failure.
constexpr int kFailedStatus = -1;
// Engine state as pages read it: 0 ready, 1 not.
constexpr int kReady = 0;
constexpr int kNotReady = 1;

// Reads go to the KvSession singleton, while changes of the sign-in state go through m_session
// instead.
KvSession &session()
{
    return KvSession::instance();
}

// Only InConference counts as running; any other state lets create and join go ahead.
bool conferenceRunning()
{
    return KvConferenceState::instance().state == KvConferenceState::InConference;
}

// Trace: type 17 gives kind 1, type 19 gives 0, and any other value gives 2, including a missing
// type, which is read as 0.
int kindOf(int meetingType)
{
    if (meetingType == kPageVoiceType)
        return kVoiceKind;
    if (meetingType == kPageVideoType)
        return kPageVideoKind;
    return kOtherKind;
}
} // namespace

KvWebAndWindowsKiravoInteractiveHandler::KvWebAndWindowsKiravoInteractiveHandler(KvEngineCalls &engine,
                                                                                 KvSessionController &session,
                                                                                 const KvWebBridgeOptions &options,
                                                                                 QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_session(session)
{
    m_server = startServer(options.port, options);
    // A webPort of 0 leaves m_webServer null, which every loop over the two servers skips.
    if (options.webPort != 0)
        m_webServer = startServer(options.webPort, options);
}

KvWebAndWindowsKiravoInteractiveHandler::~KvWebAndWindowsKiravoInteractiveHandler()
{
    // Stops only the servers still running; the servers themselves are deleted as children of this
    // handler.
    for (KvWebSocketServerManager *server : {m_server, m_webServer}) {
        if (server && server->isRunning())
            server->slot_stop();
    }
    // Compares addresses, so a different object installed as the notices is left in place.
    if (&KvWebPageNotices::instance() == this)
        KvWebPageNotices::install(nullptr);
}

KvWebSocketServerManager *KvWebAndWindowsKiravoInteractiveHandler::startServer(int port,
                                                                              const KvWebBridgeOptions &options)
{
    // Parented to this handler, so each server is deleted with it.
    auto *server = new KvWebSocketServerManager(QString::fromLatin1(kServerName), QWebSocketServer::NonSecureMode, this);
    // The lambda holds its own copy of options, so the check outlives the reference the
    // constructor was given.
    server->setOriginCheck([options](const QString &origin) { return options.allowsOrigin(origin); });
    connect(server, &KvWebSocketServerManager::signal_conncted, this,
            &KvWebAndWindowsKiravoInteractiveHandler::slot_conncted);
    connect(server, &KvWebSocketServerManager::signal_disconncted, this,
            &KvWebAndWindowsKiravoInteractiveHandler::slot_disconncted);
    connect(server, &KvWebSocketServerManager::signal_error, this, &KvWebAndWindowsKiravoInteractiveHandler::slot_error);
    connect(server, &KvWebSocketServerManager::signal_textFrameReceived, this,
            &KvWebAndWindowsKiravoInteractiveHandler::slot_textFrameReceived);
    connect(server, &KvWebSocketServerManager::signal_textMessageReceived, this,
            &KvWebAndWindowsKiravoInteractiveHandler::slot_textMessageReceived);
    // Listens on loopback only; both ports feed the same slots, so a command from either port is
    // handled alike.
    server->slot_start(QHostAddress(QHostAddress::LocalHost), port);
    return server;
}

void KvWebAndWindowsKiravoInteractiveHandler::slot_conncted(QString ip, int port)
{
    // Each connection overwrites the reply target, so a page that connects later takes the replies
    // of an earlier one. The flag set here lets send deliver notices and makes the join-link
    // controller ignore links.
    m_session.setWebPageConnected(true);
    emit signal_need_hide_window();
    m_replyIp = ip;
    m_replyPort = port;
}

void KvWebAndWindowsKiravoInteractiveHandler::slot_disconncted(QString ip, int port)
{
    // Any disconnect clears the flag, whichever page left; send then drops notices until the next
    // connection.
    Q_UNUSED(ip)
    Q_UNUSED(port)
    m_session.setWebPageConnected(false);
}

void KvWebAndWindowsKiravoInteractiveHandler::slot_sendTextMessageResult(QString, uint, bool) {}

void KvWebAndWindowsKiravoInteractiveHandler::slot_sendBinaryMessageResult(QString, uint, bool) {}

void KvWebAndWindowsKiravoInteractiveHandler::slot_error(QString, uint, QString) {}

void KvWebAndWindowsKiravoInteractiveHandler::slot_textFrameReceived(QString ip, uint port, QString frame,
                                                                     bool isLastFrame)
{
    Q_UNUSED(ip)
    Q_UNUSED(port)
    Q_UNUSED(isLastFrame)
    KV_TRACE(kLogSource, "KvWebAndWindowsKiravoInteractiveHandler::slot_textFrameReceived") << frame;
    // Each frame is parsed on its own as a whole command; isLastFrame is not consulted.
    processCommand(frame);
}

void KvWebAndWindowsKiravoInteractiveHandler::slot_textMessageReceived(QString ip, uint port, QString message)
{
    // Replies go to the page that connected last, whoever sent the command.
    Q_UNUSED(ip)
    Q_UNUSED(port)
    KV_TRACE(kLogSource, "KvWebAndWindowsKiravoInteractiveHandler::slot_textMessageReceived") << message;
    processCommand(message);
}

void KvWebAndWindowsKiravoInteractiveHandler::slot_close()
{
    for (KvWebSocketServerManager *server : {m_server, m_webServer}) {
        if (server && server->isRunning())
            server->slot_stop();
    }
}

void KvWebAndWindowsKiravoInteractiveHandler::processCommand(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Malformed JSON or a value that is not an object is logged and dropped without a reply.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        KV_TRACE(kLogSource, "KvWebAndWindowsKiravoInteractiveHandler::processCommand") << "**not a command**";
        return;
    }
    const QJsonObject command = document.object();
    // A missing cmd, or one sent as a string such as "1", reads as 0 and falls to default, so it
    // is ignored.
    switch (command.value(kCmd).toInt(0)) {
    case QuerySdkInit:
        sendSdkInitStatus(kReplyType);
        break;
    case QueryLogin:
        sendLoginStatus(kReplyType);
        break;
    case QuerySdkLogin:
        sendSdkLoginStatus(kReplyType, kStatusCode);
        break;
    case CreateMeeting:
        createMeeting(command);
        break;
    case JoinMeeting:
        joinMeeting(command);
        break;
    case QueryMeeting:
        sendMeetingStatus(kReplyType, kStatusCode);
        break;
    case SignInOnly:
        signInOnly(command);
        break;
    case Release:
        // The reply goes out before the flag is cleared, since send drops every notice once no
        // page is marked connected.
        sendReleased(kReplyType, kReleasedCode);
        m_session.setWebPageConnected(false);
        emit signal_need_logout_kiravo();
        break;
    default:
        break;
    }
}

void KvWebAndWindowsKiravoInteractiveHandler::createMeeting(const QJsonObject &command)
{
    // Refused before the running meeting's request is touched: that meeting still needs it.
    if (conferenceRunning()) {
        // Replies with the running meeting's state and ID as an event instead of creating a second
        // meeting.
        sendMeetingStatus(kEventType, kStatusCode);
        return;
    }
    KvWebRequests::Create request;
    // Missing fields read as empty strings and are not checked here.
    request.userToken = command.value(kUserToken).toString();
    request.meetingAccount = command.value(kMeetingAccount).toString();
    request.password = command.value(kPassword).toString();
    const QJsonArray users = command.value(kUserList).toArray();
    for (const QJsonValue &value : users) {
        const QJsonObject user = value.toObject();
        // Each user adds a sip-to-name entry and an id; an entry that is not an object reads as an
        // empty one.
        request.members.insert(user.value(kSip).toString(), user.value(kUserName).toString());
        request.userIds << user.value(kId).toString();
    }
    request.subject = command.value(kMeetingSubject).toString();
    request.kind = kindOf(command.value(kMeetingType).toInt(0));
    // actNow reads the request back from KvWebRequests, so it must be stored before followToken
    // runs.
    KvWebRequests::instance().create = request;
    followToken(Request::Create, request.userToken, request.meetingAccount, request.password);
}

void KvWebAndWindowsKiravoInteractiveHandler::joinMeeting(const QJsonObject &command)
{
    // Refused the same way as create while a meeting runs.
    if (conferenceRunning()) {
        sendMeetingStatus(kEventType, kStatusCode);
        return;
    }
    KvWebRequests::Join request;
    request.userToken = command.value(kUserToken).toString();
    request.meetingAccount = command.value(kMeetingAccount).toString();
    request.password = command.value(kPassword).toString();
    request.nickName = command.value(kNickName).toString();
    request.meetingId = command.value(kMeetingId).toString();
    request.meetingPassword = command.value(kMeetingPassword).toString();
    KvWebRequests::instance().join = request;
    followToken(Request::Join, request.userToken, request.meetingAccount, request.password);
}

void KvWebAndWindowsKiravoInteractiveHandler::signInOnly(const QJsonObject &command)
{
    const QString token = command.value(kUserToken).toString();
    // The same token is let through even during a meeting; only a switch to another user is
    // refused.
    if (conferenceRunning() && token != session().userToken()) {
        sendMeetingStatus(kEventType, kSignInRefusedCode);
        return;
    }
    KvWebRequests::SignIn request;
    request.userToken = token;
    request.meetingAccount = command.value(kMeetingAccount).toString();
    request.password = command.value(kPassword).toString();
    request.nickName = command.value(kNickName).toString();
    KvWebRequests::instance().signIn = request;
    followToken(Request::SignIn, request.userToken, request.meetingAccount, request.password);
}

void KvWebAndWindowsKiravoInteractiveHandler::followToken(Request request, const QString &token,
                                                          const QString &account, const QString &password)
{
    // Trace with remembered token A and page token B: when the engine is initialised and signed
    // in, the task is queued, B is adopted, the engine is signed out and this returns. Otherwise A
    // is forgotten and the empty-token branch below adopts B.
    if (!session().userToken().isEmpty() && session().userToken() != token) {
        if (session().sdkInitialised() && session().sdkSignedIn()) {
            // Another user's engine sign-in ends first; its sign-out result signs the page's account in
            // and the queued task runs after that.
            queueTask(request);
            // Adopted before the engine is signed out, so the session already holds the page's
            // token when that sign-out is answered.
            m_session.adoptToken(token);
            m_session.dropEngineSignIn();
            return;
        }
        m_session.forgetToken();
    }
    // Also reached with no remembered token at all: the page's token is adopted as given, even
    // when empty, and the engine is initialised or signed in with the page's account.
    if (session().userToken().isEmpty()) {
        m_session.adoptToken(token);
        queueTask(request);
        if (session().sdkInitialised())
            m_engine.login(account, password);
        else
            m_engine.init();
        return;
    }
    // Same token as the remembered one: whichever engine step is still missing is started and the
    // task waits for it; only a fully ready engine acts at once.
    if (!session().sdkInitialised()) {
        queueTask(request);
        m_engine.init();
    } else if (!session().sdkSignedIn()) {
        queueTask(request);
        m_engine.login(account, password);
    } else {
        actNow(request);
    }
}

void KvWebAndWindowsKiravoInteractiveHandler::queueTask(Request request)
{
    switch (request) {
    case Request::Create:
        KvConferenceController::queueTask(KvPendingTask::WebCreate);
        break;
    case Request::Join:
        KvConferenceController::queueTask(KvPendingTask::WebJoin);
        break;
    case Request::SignIn:
        KvConferenceController::queueTask(KvPendingTask::WebSignIn);
        break;
    }
}

void KvWebAndWindowsKiravoInteractiveHandler::actNow(Request request)
{
    // Dereferences the stored request, so the command handler must have filled KvWebRequests
    // before followToken reaches here.
    const KvWebRequests &web = KvWebRequests::instance();
    switch (request) {
    case Request::Create:
        KvConferenceController::createWithOwnMember(m_engine, KvPendingTask::WebCreate, web.create->subject,
                                                     web.create->kind);
        return;
    case Request::Join:
        m_engine.joinConfById(web.join->meetingId, web.join->meetingPassword, web.join->nickName);
        return;
    case Request::SignIn:
        // With the same token already signed in on a ready engine, a sign-in-only request has
        // nothing left to do.
        return;
    }
}

QString KvWebAndWindowsKiravoInteractiveHandler::serialise(const QJsonObject &notice)
{
    return QString::fromUtf8(QJsonDocument(notice).toJson(QJsonDocument::Indented));
}

void KvWebAndWindowsKiravoInteractiveHandler::send(int cmd, int cmdType, QJsonObject values)
{
    // Without a connected page every notice is dropped, replies to queries included.
    if (!session().webPageConnected())
        return;
    // Inserted after the caller's values, so cmd and cmdType overwrite any key of the same name;
    // for example sendSdkInitStatus(kReplyType) sends cmd 1, cmdType kReplyType and sdkInitStatus
    // 0 or 1.
    values.insert(kCmd, cmd);
    values.insert(kCmdType, cmdType);
    const QString text = serialise(values);
    KV_TRACE(kLogSource, "KvWebAndWindowsKiravoInteractiveHandler::send") << text;
    // The reply target is on one of the two ports; the other has no page of that key.
    for (KvWebSocketServerManager *server : {m_server, m_webServer}) {
        if (server)
            server->slot_sendData(m_replyIp, m_replyPort, text);
    }
}

void KvWebAndWindowsKiravoInteractiveHandler::sendSdkInitStatus(int cmdType)
{
    // kReady is 0, so an initialised engine is reported as 0 and an uninitialised one as 1.
    send(SdkInitNotice, cmdType, {{kSdkInitStatus, session().sdkInitialised() ? kReady : kNotReady}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendSdkLoginStatus(int cmdType, int errorCode)
{
    send(SdkLoginNotice, cmdType,
         {{kSdkLoginStatus, session().sdkSignedIn() ? kReady : kNotReady}, {kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendReleased(int cmdType, int errorCode)
{
    send(ReleasedNotice, cmdType, {{kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendLoginStatus(int cmdType)
{
    QJsonObject account;
    const UserInfo *user = session().currentUser();
    // accountInfo stays an empty object unless a user is signed in and a current user exists.
    if (session().signedIn() && user) {
        account.insert(kId, user->id);
        account.insert(kAccessToken, user->accessToken);
        account.insert(kAccount, user->account);
        account.insert(kUserName, user->userName);
    }
    // The page reads true as "not signed in".
    send(LoginNotice, cmdType, {{kKiravoLoginStatus, !session().signedIn()}, {kAccountInfo, account}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendMeetingStatus(int cmdType, int errorCode)
{
    const KvConferenceState &conference = KvConferenceState::instance();
    // meetingStatus carries the conference state's value as an integer.
    send(MeetingNotice, cmdType,
         {{kMeetingStatus, conference.state}, {kMeetingId, conference.currentConferenceId}, {kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendSdkInitialised(int cmdType)
{
    // Same payload as sendSdkInitStatus, sent under notice 7.
    send(SdkInitialisedNotice, cmdType, {{kSdkInitStatus, session().sdkInitialised() ? kReady : kNotReady}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendTokenInvalid(int cmdType, int errorCode)
{
    send(TokenNotice, cmdType, {{kUserTokenIsInvalid, session().tokenValid()}, {kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendSdkSignedIn(int cmdType, int errorCode)
{
    send(SdkSignedInNotice, cmdType,
         {{kSdkLoginStatus, session().sdkSignedIn() ? kReady : kNotReady}, {kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendCreateError(int cmdType, int errorCode)
{
    // A failed create reports status -1 with whatever conference ID the state holds at that
    // moment.
    send(CreateErrorNotice, cmdType,
         {{kCreateMeetingStatus, kFailedStatus},
          {kMeetingId, KvConferenceState::instance().currentConferenceId},
          {kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendJoinError(int cmdType, int errorCode)
{
    send(JoinErrorNotice, cmdType,
         {{kJoinMeetingStatus, kFailedStatus},
          {kMeetingId, KvConferenceState::instance().currentConferenceId},
          {kErrorCode, errorCode}});
}

void KvWebAndWindowsKiravoInteractiveHandler::sendCallBusy(int cmdType, int errorCode, const QString &conferenceId,
                                                           int mediaType)
{
    // Passes on the caller's conference ID and media type unchanged.
    send(CallBusyNotice, cmdType, {{kErrorCode, errorCode}, {kConferenceId, conferenceId}, {kMediaType, mediaType}});
}
