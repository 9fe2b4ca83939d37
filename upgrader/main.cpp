#include "KvLogHandler.h"
#include "KvUpgradeRunner.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Same log directory as the client's; only the file name differs.
    QCoreApplication::setApplicationName(QStringLiteral("KIRAVO"));
    KvLogHandler::install(QString::fromLatin1(KvLogHandler::kUpgraderFilePattern));
    return KvUpgradeRunner::run(QCoreApplication::arguments());
}
