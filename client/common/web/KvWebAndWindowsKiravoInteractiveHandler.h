#pragma once

#include "web/KvWebBridgeOptions.h"
#include "web/KvWebPageNotices.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class KvEngineCalls;
class KvSessionController;
class KvWebSocketServerManager;

// The protocol a web page of the service speaks with the client over the local WebSocket server.
// Every text message is a JSON object keyed by "cmd": the page asks for the client's and the engine's
// state (1, 2, 3, 6), hands over a token and a meeting account to create a meeting (4), join one (5)
// or only sign in (14), or releases the client (15). Requests that must wait for the meeting engine
// are kept in KvWebRequests and queued as conference tasks 3, 4 and 5; sign-in changes go through the
// session controller's transitions. Notices go back as indented JSON (keys in ascending order) to the
// page that connected last, and only while a page is connected.
//
// While a page is connected the main window hides (signal_need_hide_window); command 15 signs the
// client out of the backend (signal_need_logout_kiravo). User-interface thread only.
class KvWebAndWindowsKiravoInteractiveHandler final : public QObject, public KvWebPageNotices
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvWebAndWindowsKiravoInteractiveHandler)

public:
    static constexpr const char *kServerName = "KIRAVO";
    // Commands a page sends; the replies and the client's own notices use the numbers of the table in
    // the .cpp.
    enum Command {
        QuerySdkInit = 1,
        QueryLogin = 2,
        QuerySdkLogin = 3,
        CreateMeeting = 4,
        JoinMeeting = 5,
        QueryMeeting = 6,
        SignInOnly = 14,
        Release = 15,
    };
    // Command type of a reply to a page's command.
    static constexpr int kReplyType = 1;
    // Sign-in for another user refused while a conference runs.
    static constexpr int kSignInRefusedCode = 4003;
    static constexpr int kReleasedCode = 4017;

    // Starts listening on options.port and, unless 0, options.webPort (loopback only).
    KvWebAndWindowsKiravoInteractiveHandler(KvEngineCalls &engine, KvSessionController &session,
                                            const KvWebBridgeOptions &options, QObject *parent = nullptr);
    // Stops the servers; when installed as the web notices, the silent ones take over.
    ~KvWebAndWindowsKiravoInteractiveHandler() override;

    // The servers of the two ports (the second is null when turned off).
    KvWebSocketServerManager *serverManager() const { return m_server; }
    KvWebSocketServerManager *webServerManager() const { return m_webServer; }
    QString replyIp() const { return m_replyIp; }
    int replyPort() const { return m_replyPort; }

    // Notices with their command numbers, beside the KvWebPageNotices ones.
    // 1: whether the engine is initialised.
    void sendSdkInitStatus(int cmdType);
    // 3: whether the engine is signed in.
    void sendSdkLoginStatus(int cmdType, int errorCode);
    // 15: the client was released.
    void sendReleased(int cmdType, int errorCode);

    void sendLoginStatus(int cmdType) override;
    void sendMeetingStatus(int cmdType, int errorCode) override;
    void sendSdkInitialised(int cmdType) override;
    void sendTokenInvalid(int cmdType, int errorCode) override;
    void sendSdkSignedIn(int cmdType, int errorCode) override;
    void sendCreateError(int cmdType, int errorCode) override;
    void sendJoinError(int cmdType, int errorCode) override;
    void sendCallBusy(int cmdType, int errorCode, const QString &conferenceId, int mediaType) override;

    // The text a notice object is sent as.
    static QString serialise(const QJsonObject &notice);

signals:
    void signal_need_logout_kiravo();
    void signal_need_hide_window();

public slots:
    void slot_conncted(QString ip, int port);
    void slot_disconncted(QString ip, int port);
    void slot_sendTextMessageResult(QString ip, uint port, bool result);
    void slot_sendBinaryMessageResult(QString ip, uint port, bool result);
    void slot_error(QString ip, uint port, QString errorString);
    void slot_textFrameReceived(QString ip, uint port, QString frame, bool isLastFrame);
    void slot_textMessageReceived(QString ip, uint port, QString message);
    void slot_close();

private:
    // What a command asks for once its token is settled and the engine is ready.
    enum class Request { Create, Join, SignIn };

    KvWebSocketServerManager *startServer(int port, const KvWebBridgeOptions &options);
    void processCommand(const QString &text);
    void createMeeting(const QJsonObject &command);
    void joinMeeting(const QJsonObject &command);
    void signInOnly(const QJsonObject &command);
    // The token rule shared by commands 4, 5 and 14: adopt the page's token (signing the engine out
    // when another user's is in use), start or sign in the engine, or act at once when all is ready.
    void followToken(Request request, const QString &token, const QString &account, const QString &password);
    void queueTask(Request request);
    void actNow(Request request);
    // Sends the notice to the reply target while a page is connected.
    void send(int cmd, int cmdType, QJsonObject values);

    KvEngineCalls &m_engine;
    KvSessionController &m_session;
    KvWebSocketServerManager *m_server = nullptr;
    KvWebSocketServerManager *m_webServer = nullptr;
    QString m_replyIp;
    int m_replyPort = KvWebBridgeOptions::kMainPort;
};
