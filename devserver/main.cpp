/*
 * Parses the options into KvDevServerOptions, refuses bad numbers, can delete the database file so
 * the server starts from fresh seed data, then starts the server. The main thread then sleeps in
 * sigwait until SIGINT, SIGTERM or SIGHUP arrives, and only then stops the server, waits for it
 * and removes its info file. The process exits with 2 for bad options, 1 when the server fails to
 * start, and 0 after a signal.
 */
#include "KvDevServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char* argv[])
{
    // Signals are taken by sigwait below; blocked before any thread starts, so every thread inherits it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kv-devserver"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The KIRAVO reference backend on 127.0.0.1 (see devserver/README.md)."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("8443"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Directory of keys, data and storage."),
                                     QStringLiteral("dir"), QStringLiteral("devserver-data"));
    const QCommandLineOption lifetime(QStringLiteral("token-lifetime"), QStringLiteral("Token lifetime in seconds."),
                                      QStringLiteral("seconds"), QString::number(KvDevStore::kDefaultTokenLifetime));
    const QCommandLineOption codeInterval(QStringLiteral("code-interval"),
                                          QStringLiteral("Seconds before an address is sent another verification code."),
                                          QStringLiteral("seconds"), QString::number(KvDevStore::kDefaultCodeInterval));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("Announce the newest package once: none, optional or required."),
                                     QStringLiteral("mode"), QStringLiteral("none"));
    const QCommandLineOption reset(QStringLiteral("reset"), QStringLiteral("Start from fresh seed data."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Do not print every request."));
    parser.addOptions({port, dataDir, lifetime, codeInterval, upgrade, reset, quiet});
    parser.process(app);

    bool okPort = false, okLifetime = false, okInterval = false;
    KvDevServerOptions options;
    options.port = parser.value(port).toInt(&okPort);
    options.tokenLifetime = parser.value(lifetime).toLongLong(&okLifetime);
    options.codeInterval = parser.value(codeInterval).toLongLong(&okInterval);
    options.dataDir = parser.value(dataDir);
    options.upgrade = parser.value(upgrade);
    options.quiet = parser.isSet(quiet);
    // Each conversion flag must be checked, because toInt and toLongLong return 0 for text that is
    // not a number. Without the check, "--port abc" would pass as port 0 and quietly pick a free
    // port instead of failing with exit code 2.
    if (!okPort || options.port < 0 || options.port > 65535 || !okLifetime || options.tokenLifetime < 0 || !okInterval
        || options.codeInterval < 0) {
        std::fprintf(stderr, "kv-devserver: --port takes 0..65535, --token-lifetime and --code-interval a number of "
                             "seconds\n");
        return 2;
    }
    // Only the database file is removed, so opening the store creates and seeds a new one; every
    // other file in the data directory stays.
    if (parser.isSet(reset))
        QFile::remove(QDir(options.dataDir).absoluteFilePath(QStringLiteral("devserver.db")));

    KvDevServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "kv-devserver: %s\n", error.toUtf8().constData());
        return 1;
    }
    int received = 0;
    // No Qt event loop runs on this thread, because exec is never called. Since every thread has
    // these signals blocked, a signal waits here instead of ending the process.
    sigwait(&stopSignals, &received);
    std::printf("kv-devserver: stopping\n");
    std::fflush(stdout);
    server.stop();
    server.wait();
    // The info file is removed only after wait returns, so it is present for as long as the server
    // may still answer.
    QFile::remove(QDir(options.dataDir).absoluteFilePath(QLatin1String(KvDevServer::kInfoFile)));
    return 0;
}
