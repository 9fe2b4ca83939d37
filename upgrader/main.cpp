#include "KvLogHandler.h"
#include "KvUpgradeRunner.h"
#include "platform/KvDisplaySetup.h"

#include <QApplication>
#include <QTextCodec>

int main(int argc, char *argv[])
{
    // Its window is drawn by the raster engine alone, like the client's.
    KvDisplaySetup::skipOpenGlIntegration();
    QApplication app(argc, argv);
    // Same log directory as the client's; only the file name differs.
    QCoreApplication::setApplicationName(QStringLiteral("KIRAVO"));
    // The client switches its log to this encoding while loading its configuration, which the
    // upgrader never does: without this its log would be in the local encoding (UTF-8 on Linux).
    KvLogHandler::setFileCodec(QTextCodec::codecForName(KvLogHandler::kDayLogCodecName));
    KvLogHandler::install(QString::fromLatin1(KvLogHandler::kUpgraderFilePattern));
    return KvUpgradeRunner::run(QCoreApplication::arguments());
}
