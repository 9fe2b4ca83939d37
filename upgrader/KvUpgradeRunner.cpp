/*
 * Runs the upgrader from its command line to its end. It checks that a package URL was given,
 * fills a missing CA file and upgrade key from the client's kiravo.cfg, and starts the download in
 * KvUpgradeVersionDialog. It then waits in a local event loop until that dialog finishes.
 */
#include "KvUpgradeRunner.h"

#include "KvUpgradeConfig.h"
#include "KvUpgradeVersionDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QMessageBox>

int KvUpgradeRunner::run(const QStringList &arguments, KvUpgradeOptions options)
{
    for (int i = 0; i < arguments.size(); ++i)
        qDebug() << "KvUpgradeProcess param" << i << arguments.at(i);
    // Each path here returns 0, including this missing-URL warning; the exit code carries no
    // failure.
    if (arguments.size() < 2) {
        QMessageBox::warning(nullptr, QCoreApplication::translate("KvUpgradeVersionDialog", "错误"),
                             QCoreApplication::translate("KvUpgradeVersionDialog", "缺失下载路径"), QMessageBox::Ok);
        return 0;
    }
    // The client's kiravo.cfg, found where the client finds it.
    const QString config = KvConfigLocation::locate();
    // With no kiravo.cfg found, options stay as given, so an undefined key leaves packages
    // unchecked.
    const QString configDir = config.isEmpty() ? QString() : QFileInfo(config).absolutePath();
    if (options.caFile.isEmpty() && !configDir.isEmpty())
        options.caFile = KvUpgradeConfig::caFile(configDir);
    if (options.upgradeKey.isUndefined() && !configDir.isEmpty())
        options.upgradeKey = KvUpgradeConfig::upgradeKey(configDir);

    KvUpgradeVersionDialog dialog(options);
    if (!dialog.startDownload(arguments.at(1)))
        return 0;
    // startDownload() returned true, so a transfer has begun. finished comes from accept() or
    // reject(), and one of them ends every outcome.
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
    return 0;
}
