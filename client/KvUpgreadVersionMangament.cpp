/*
 * Runs the startup upgrade check: checkForUpgrade sends one request from a local manager and
 * blocks in an event loop until the answer is handled. slotRequestResult asks the user only when
 * the answer announces an upgrade with a usable package address and the program folder is
 * writable. A yes starts the separate upgrader program with that address. Whether the program must
 * close afterwards is kept in m_closeProgram and returned by checkForUpgrade.
 */
#include "KvUpgreadVersionMangament.h"

#include "KvLogHandler.h"
#include "KvUpgradeRequestNetwork.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkReply>
#include <QProcess>

namespace {
constexpr const char *kLogSource = "KvUpgreadVersionMangament";

// Function-local static shared by every instance; while it is empty, the upgrader next to the
// application is used.
QString &upgraderPathOverride()
{
    static QString path;
    return path;
}
} // namespace

KvUpgreadVersionMangament::KvUpgreadVersionMangament(QObject *parent)
    : QObject(parent)
    , m_request(new KvUpgradeRequestNetwork(nullptr))
{
    connect(m_request, &KvUpgradeRequestNetwork::requestResult, this,
            &KvUpgreadVersionMangament::slotRequestResult);
}

KvUpgreadVersionMangament::~KvUpgreadVersionMangament()
{
    delete m_request;
}

bool KvUpgreadVersionMangament::checkForUpgrade()
{
    QEventLoop loop;
    KvUpgreadVersionMangament manager;
    // Queued, so an exitLoop emitted before exec starts still ends the loop once it runs.
    connect(&manager, &KvUpgreadVersionMangament::exitLoop, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    manager.sendRequest();
    loop.exec();
    return manager.closeProgram();
}

void KvUpgreadVersionMangament::sendRequest()
{
    QNetworkReply *reply = m_request->send();
    if (!reply)
        return;
    // Only transport errors are watched here; any real error reports kNoAnswer, which ends the
    // wait like any other answer that is not an upgrade.
    connect(reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError code) {
        if (code != QNetworkReply::NoError)
            slotRequestResult(kNoAnswer, QString());
    });
}

void KvUpgreadVersionMangament::setUpgraderPath(const QString &path)
{
    upgraderPathOverride() = path;
}

QString KvUpgreadVersionMangament::upgraderPath()
{
    const QString &custom = upgraderPathOverride();
    // By default this is kUpgraderProgramName in the application's folder, joined with a slash.
    return custom.isEmpty() ? QCoreApplication::applicationDirPath() + QLatin1Char('/')
            + QLatin1String(kUpgraderProgramName)
                            : custom;
}

bool KvUpgreadVersionMangament::canReplacePrograms(const QString &folder)
{
    const QFileInfo info(folder);
    // A missing folder is not a directory, so it also counts as not writable.
    return info.isDir() && info.isWritable();
}

void KvUpgreadVersionMangament::slotRequestResult(int rect, QString downloadUrl)
{
    KV_TRACE(kLogSource, "KvUpgreadVersionMangament::slotRequestResult") << " slotRequestResult" << rect
                                                                          << downloadUrl;
    // The queued exitLoop lets a second report of the same failure arrive; the question is asked once.
    if (m_settled)
        return;
    m_settled = true;
    // Anything but the two upgrade answers, kNoAnswer included, ends the check without a question.
    if (rect != kOptionalUpgrade && rect != kRequiredUpgrade) {
        emit exitLoop();
        return;
    }
    // An upgrade without a package to fetch is no upgrade: never offer a box that can only fail.
    if (!KvUpgradeRequestNetwork::isPackageUrl(downloadUrl)) {
        KV_TRACE(kLogSource, "KvUpgreadVersionMangament::slotRequestResult")
            << "**no usable package address, no upgrade**";
        emit exitLoop();
        return;
    }
    const QString programFolder = QFileInfo(upgraderPath()).absolutePath();
    if (!canReplacePrograms(programFolder)) {
        KV_TRACE(kLogSource, "KvUpgreadVersionMangament::slotRequestResult")
            << "**upgrade announced, but" << programFolder << "cannot be written: left to its package**" << rect
            << downloadUrl;
        emit exitLoop();
        return;
    }
    // Set before the box, so a required upgrade closes the program whether the user upgrades or
    // cancels.
    if (rect == kRequiredUpgrade)
        m_closeProgram = true;
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    rect == kRequiredUpgrade
                        ? tr("The program has a new version and must be upgraded. Cancel will close the program.")
                        : tr("There is a new version of the program, please upgrade."),
                    QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(tr("Upgrade"));
    box.button(QMessageBox::No)->setText(tr("Cancel"));
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() == QMessageBox::Yes) {
        // Accepting closes the program for either kind of upgrade.
        m_closeProgram = true;
        startUpgrader(downloadUrl);
    } else if (rect == kRequiredUpgrade) {
        QMessageBox::warning(nullptr, tr("Warning"),
                             tr("The upgrade operation has been canceled. The program will close."), QMessageBox::Ok);
    }
    // Reached only after the box and any warning are closed, since both run modally inside this
    // slot.
    emit exitLoop();
}

void KvUpgreadVersionMangament::slotDownLoadProgress(qlonglong size, qlonglong totalSize)
{
    emit progress(size, totalSize);
}

void KvUpgreadVersionMangament::startUpgrader(const QString &downloadUrl)
{
    const QString program = upgraderPath();
    // The URL goes unchanged: the local encoding that encodes the command line stays the system's
    // on Linux (KvLocalEncoding), and Windows passes it as UTF-16.
    if (!QProcess::startDetached(program, QStringList{downloadUrl})) {
        KV_TRACE(kLogSource, "KvUpgreadVersionMangament::startUpgrader") << "cannot start" << program;
        QMessageBox::warning(nullptr, tr("Warning"), tr("Failed to start the upgrade program."), QMessageBox::Ok);
    }
}
