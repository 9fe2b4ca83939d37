// MeetingSdk: the engine process of the meeting agent. Started by the agent's Init with the name of
// the agent's link; shows the in-meeting window and ends with Exit or when the agent goes away.

#include "ConferenceRegistry.h"
#include "EngineSession.h"
#include "MeetingWindow.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MeetingSdk"));
    // The window is hidden between conferences; the engine lives until the agent ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    const QCommandLineOption link(QStringLiteral("link"), QStringLiteral("Local socket of the agent."),
                                  QStringLiteral("name"));
    const QCommandLineOption appName(QStringLiteral("app-name"), QStringLiteral("Name of the calling application."),
                                     QStringLiteral("name"));
    const QCommandLineOption workDir(QStringLiteral("work-dir"), QStringLiteral("Working folder of the caller."),
                                     QStringLiteral("path"));
    parser.addOptions({link, appName, workDir});
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(link)) {
        qWarning("MeetingSdk: started without --link; it is started by the meeting agent");
        return 2;
    }

    bool valid = false;
    const int timeout = qEnvironmentVariableIntValue("MEETING_SDK_TIMEOUT_MS", &valid);
    ConferenceRegistry registry;
    MeetingWindow window;
    EngineSession session(&window, &registry);
    if (!session.connectToAgent(parser.value(link), valid && timeout > 0 ? timeout : 15000)) {
        qWarning("MeetingSdk: the agent is not there");
        return 1;
    }
    return app.exec();
}
