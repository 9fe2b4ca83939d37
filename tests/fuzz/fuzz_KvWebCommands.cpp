// The web command handler: text messages in as a page sends them, notices out to a real page on
// loopback, with the real session controller, the engine and the screen as recorders, and a local
// backend that accepts every token. The input's first byte sets the client's state before the
// messages (bits below); the rest is up to kMaxMessages messages separated by NUL bytes.
#include "KvFuzzSupport.h"

#include "KvSessionFakes.h"
#include "KvTestCertificates.h"
#include "KvTestHttpsServer.h"
#include "KvWebSocketServerManager.h"
#include "KvCheckAccessTokenNetwork.h"
#include "KvGetUserServicePlanNetwork.h"
#include "KvSaveLogNetwork.h"
#include "KvSdkLoginNotifyKiravoNetwork.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"
#include "state/KvSettings.h"
#include "web/KvWebAndWindowsKiravoInteractiveHandler.h"
#include "web/KvWebBridgeOptions.h"
#include "web/KvWebPageNotices.h"
#include "web/KvWebRequests.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QThread>
#include <QWebSocket>

#include <memory>

namespace {

constexpr int kMaxMessages = 8;
// How long one input may keep the backend busy before the next input runs anyway.
constexpr int kSettleMs = 5000;

enum StateBit : uint8_t {
    Token = 1 << 0,          // the client holds "tok-a"
    EngineInit = 1 << 1,
    EngineSignedIn = 1 << 2,
    BackendSignedIn = 1 << 3,
    User = 1 << 4,           // a current user with a meeting account
    InConference = 1 << 5,
    PendingCreate = 1 << 6,  // the running meeting's create request is kept
    TokenValid = 1 << 7,
};

void arrange(uint8_t bits)
{
    KvSession &session = KvSession::instance();
    if (bits & Token)
        session.adoptToken(QStringLiteral("tok-a"));
    session.markEngineInitialised(bits & EngineInit);
    session.markEngineSignedIn(bits & EngineSignedIn);
    session.markSignedIn(bits & BackendSignedIn);
    if (bits & User)
        session.adoptUser(kvFakeSignedInUser());
    session.markTokenValid(bits & TokenValid);
    if (bits & InConference) {
        KvConferenceState::instance().state = KvConferenceState::InConference;
        KvConferenceState::instance().currentConferenceId = QStringLiteral("c42");
    }
    if (bits & PendingCreate)
        KvWebRequests::instance().create = KvWebRequests::Create{"tok-a", "kv8001", "pw8001", {}, {}, "running", 0};
    session.markWebPageConnected(true);
}

// The client and its surroundings, made once for the whole run.
struct World {
    KvTestCertificates certs;
    KvTestHttpsServer backend{certs};
    KvFakeView view;
    KvFakeEngine engine;
    KvFakeCaches caches;
    std::unique_ptr<KvSessionController> session;
    std::unique_ptr<KvWebAndWindowsKiravoInteractiveHandler> handler;
    std::unique_ptr<QWebSocket> page;
    int noticesReceived = 0;

    World()
    {
        backend.setDefaultReply(KvTestReply::json(R"({"resultCode":200,"resultMessage":"ok"})"));
        backend.setHandler(QStringLiteral("/api/oauth/v01/checkAccessToken.do"), [](const KvTestRequest &request) {
            return KvTestReply::json(R"({"resultCode":"200","resultMessage":"ok","id":"u9","account":"page","accessToken":")"
                                     + request.header("userToken") + R"("})");
        });
        configureSettings();
        session = std::make_unique<KvSessionController>(view, engine, caches);
        KvWebBridgeOptions options;
        options.port = 0;
        options.webPort = 0;
        handler = std::make_unique<KvWebAndWindowsKiravoInteractiveHandler>(engine, *session, options);
        KvWebPageNotices::install(handler.get());

        // A page that stays connected: the handler's notices go to it.
        page = std::make_unique<QWebSocket>();
        QObject::connect(page.get(), &QWebSocket::textMessageReceived, [this](const QString &notice) {
            ++noticesReceived;
            KvFuzz::require(QJsonDocument::fromJson(notice.toUtf8()).isObject(), "a notice is a JSON object", notice);
        });
        page->open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(handler->serverManager()->serverPort())));
        const QDeadlineTimer deadline(kSettleMs);
        while (handler->replyPort() == 0 && !deadline.hasExpired())
            pump();
        KvFuzz::require(handler->replyPort() != 0, "the page connects", QString());
    }

    void configureSettings()
    {
        KvSettings::instance().caFile = certs.caFile();
        KvSettings::instance().serverAddress = backend.baseUrl();
    }

    static void pump()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }

    // Whether a request of the endpoints the session controller uses is still under way.
    static bool requestsUnderWay()
    {
        const QList<QObject *> endpoints{KvCheckAccessTokenNetwork::instance(), KvSdkLoginNotifyKiravoNetwork::instance(),
                                         KvGetUserServicePlanNetwork::instance(), KvSaveLogNetwork::instance()};
        for (QObject *endpoint : endpoints) {
            for (const QNetworkReply *reply : endpoint->findChildren<QNetworkReply *>()) {
                if (!reply->isFinished())
                    return true;
            }
        }
        return false;
    }

    // Runs the event loop until the messages' requests have their answers, so every input leaves the
    // next one the same start.
    static void settle()
    {
        const QDeadlineTimer deadline(kSettleMs);
        int quietRounds = 0;
        while (quietRounds < 3 && !deadline.hasExpired()) {
            pump();
            quietRounds = requestsUnderWay() ? 0 : quietRounds + 1;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    KvFuzz::ensureApplication();
    static World *const world = new World;
    if (size == 0)
        return 0;

    KvProcessState::resetForTests();
    world->backend.clearRequests();
    world->configureSettings();
    KvWebPageNotices::install(world->handler.get());
    world->view.calls.clear();
    world->view.toasts.clear();
    world->engine.calls.clear();
    world->caches.calls.clear();
    arrange(data[0]);

    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, int(size) - 1);
    const QList<QByteArray> messages = rest.split('\0');
    for (int i = 0; i < messages.size() && i < kMaxMessages; ++i) {
        world->handler->slot_textMessageReceived(QStringLiteral("127.0.0.1"), 0, QString::fromUtf8(messages.at(i)));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    World::settle();
    return 0;
}
