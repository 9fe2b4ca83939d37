#include "KvApplication.h"
#include "KvJoinLinkScreen.h"
#include "KvLogHandler.h"
#include "KvMainWindow.h"
#include "state/KvNavigationState.h"
#include "platform/KvDisplaySetup.h"
#include "platform/KvProcessUtil.h"
#include "config/KvSysConfig.h"
#include "KvUpgreadVersionMangament.h"
#include "web/KvJoinLinkController.h"
#include "KvResourceDigest.h" // generated when KIRAVO.rcc is packed

#include <QFileInfo>
#include <QTranslator>

namespace {
// A meeting engine left over from an earlier run would keep the camera and the sign-in.
constexpr char kEngineProcessName[] = "MeetingSdk.exe";
} // namespace

int main(int argc, char *argv[])
{
    // No Qt::AA_ShareOpenGLContexts and no OpenGL integration: nothing in the client draws with
    // OpenGL, and loading it (Mesa and LLVM here) came before the window. The help centre's web view,
    // loaded only when opened, composes its page in software.
    KvDisplaySetup::skipOpenGlIntegration();
    KvApplication app(argc, argv);
    if (app.isRunning())
        return 0;

    // Only an engine no client looks after: one whose client is running (another session) is spared.
    terminateProcessByName(QString::fromLatin1(kEngineProcessName), QFileInfo(app.applicationFilePath()).fileName());

    // On a new machine the directory does not exist yet, and the log would be lost without it.
    // Owner only (and tightened when found wider): it holds the token and the logs.
    KvSysConfig::ensureUserDataDirectory();
    KvLogHandler::install();

    KvSysConfig::loadSystemConfig();
    KvSysConfig::loadUserToken();
    app.logUpgradeMarker();

    app.registerResourceFile(QByteArray(kKiravoRccSha256));
    QTranslator translator;
    app.loadTranslation(translator);
    app.installTranslator(&translator);
    QTranslator qtTranslator;
    app.loadQtTranslation(qtTranslator);
    app.installTranslator(&qtTranslator);
    app.loadStyleSheet();

    // A link a later start hands over before the window exists (the version check's box may wait for
    // the user) is kept for the window; the latest one counts.
    QString earlyArgument;
    const QMetaObject::Connection early =
        QObject::connect(&app, &KvApplication::argumentReceived, [&earlyArgument](const QString &argument) {
            if (!argument.isEmpty())
                earlyArgument = argument;
        });

    // The upgrader has been started, or a required upgrade was refused.
    if (KvUpgreadVersionMangament::checkForUpgrade())
        return 0;

    KvMainWindow window;
    // Meeting links: the one this start was given, and those later starts hand over.
    KvJoinLinkScreen links(app, window);
    if (KvNavigationState::instance().startMaximized)
        window.showMaximized();
    else
        window.show();
    QObject::disconnect(early);
    const QStringList arguments = app.arguments();
    links.controller()->receive(arguments.size() >= 2 ? arguments.last() : QString());
    links.controller()->receive(earlyArgument);

    return app.exec();
}
