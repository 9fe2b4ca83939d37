/*
 * Drives one upgrade from download to relaunch. startDownload checks the URL and, when a key is
 * configured, builds the signature checker, then hands the URL to KvNetwork. Network signals
 * arrive queued and flow through slotHandleFinished. From there they take the signature fetch and
 * check when a key is present, and reach usePackage, which unpacks, copies and starts the client,
 * or starts a downloaded exe. m_ended becomes true on the first failure or success, and every slot
 * then ignores late signals. fail() and accept() close the dialog, which ends the runner's event
 * loop.
 */
#include "KvUpgradeVersionDialog.h"

#include "KvNetwork.h"
#include "KvPackageSignature.h"
#include "KvPackageUnpacker.h"
#include "KvTreeCopier.h"
#include "KvUpgradePlatform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 413;
constexpr int kHeight = 197;
constexpr int kLogoWidth = 214;
constexpr int kLogoHeight = 66;
constexpr char kZipSuffix[] = "zip";
constexpr char kExeSuffix[] = "exe";
// A package reaches us only over a verified connection.
constexpr char kPackageScheme[] = "https";

// A file name that stays inside the download directory on every platform.
bool isPlainFileName(const QString &name)
{
    // Rejects ".", "..", either separator and a colon, so "pkg.zip" passes and "..", "a/b" or
    // "C:x" do not.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}
} // namespace

KvUpgradeVersionDialog::KvUpgradeVersionDialog(const KvUpgradeOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_network(new KvNetwork)
{
    // The form is built first, then KvNetwork is set up from the options before any download
    // starts.
    buildForm();
    m_network->setInstallDirectory(installDirectory());
    m_network->setCaFile(m_options.caFile);
    m_network->setTransferTimeout(m_options.transferTimeoutMs);
    // Queued: a warning box runs its own event loop, which must not run inside the reply's signals.
    connect(m_network, &KvNetwork::downloadProgress, this, &KvUpgradeVersionDialog::slotDownLoadProgress,
            Qt::QueuedConnection);
    connect(m_network, &KvNetwork::requstFailedSig, this, &KvUpgradeVersionDialog::slotNetRequstFailed,
            Qt::QueuedConnection);
    connect(m_network, &KvNetwork::handleFinished, this, &KvUpgradeVersionDialog::slotHandleFinished,
            Qt::QueuedConnection);
    connect(m_network, &KvNetwork::signatureReceived, this, &KvUpgradeVersionDialog::signatureArrived,
            Qt::QueuedConnection);
    connect(m_network, &KvNetwork::signatureFailed, this, &KvUpgradeVersionDialog::refuseSignature,
            Qt::QueuedConnection);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

KvUpgradeVersionDialog::~KvUpgradeVersionDialog()
{
    // m_network is created without a parent, so the dialog deletes it here.
    delete m_network;
}

void KvUpgradeVersionDialog::buildForm()
{
    setWindowTitle(tr("KIRAVO升级程序"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 1);"));

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setFixedSize(kLogoWidth, kLogoHeight);
    logo->setStyleSheet(QStringLiteral("border-image: url(:/images/logo.svg);"));

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    m_pages->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 1);"));

    // The page indices follow the order of the addPage calls: download is 0, unpack is 1, finished
    // is 2.
    auto addPage = [this](const QString &name, const QString &text, QProgressBar *bar) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(name);
        auto *layout = new QVBoxLayout(page);
        auto *label = new QLabel(text, page);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        if (bar)
            layout->addWidget(bar);
        m_pages->addWidget(page);
    };

    m_downloadBar = new QProgressBar;
    m_downloadBar->setObjectName(QStringLiteral("downloadProgressBar"));
    m_downloadBar->setValue(0);
    addPage(QStringLiteral("downloadPage"), tr("下载中"), m_downloadBar);

    auto *busyBar = new QProgressBar;
    busyBar->setObjectName(QStringLiteral("unpackProgressBar"));
    // A 0..0 range shows a busy bar, since unpacking reports no progress.
    busyBar->setRange(0, 0);
    busyBar->setTextVisible(false);
    addPage(QStringLiteral("unpackPage"), tr("解压文件中。。。"), busyBar);

    addPage(QStringLiteral("finishedPage"), tr("更新完成，准备启动程序。"), nullptr);
    m_pages->setCurrentIndex(DownloadingPage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(m_pages, 1);
}

QString KvUpgradeVersionDialog::installDirectory() const
{
    return m_options.installDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.installDirectory;
}

int KvUpgradeVersionDialog::currentPage() const
{
    return m_pages->currentIndex();
}

bool KvUpgradeVersionDialog::startDownload(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString fileName = parsed.fileName(QUrl::FullyDecoded);
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String(kPackageScheme), Qt::CaseInsensitive) != 0
        || parsed.host().isEmpty() || !isPlainFileName(fileName)) {
        qWarning() << "unusable package URL:" << url;
        m_ended = true;
        QMessageBox::warning(nullptr, tr("警告"), tr("升级文件URL链接无效"), QMessageBox::Ok);
        return false;
    }
    // toString() of a non-string key gives "", which decodes to no bytes and so fails isValid()
    // below.
    if (!m_options.upgradeKey.isUndefined()) {
        // A key that is not a string cannot be valid either: refusing keeps a broken deployment from
        // silently installing unchecked packages.
        m_signature = std::make_unique<KvPackageSignature>(m_options.upgradeKey.toString().toUtf8());
        if (!m_signature->isValid()) {
            qWarning() << "every package is refused:" << m_signature->errorString();
            m_ended = true;
            QMessageBox::warning(nullptr, tr("警告"), signatureFailureText(), QMessageBox::Ok);
            return false;
        }
    }
    m_packageFileName = fileName;
    // The full URL is kept so that the signature URL keeps its query.
    m_packageUrl = url;
    m_network->download(url);
    return true;
}

void KvUpgradeVersionDialog::slotDownLoadProgress(qlonglong size, qlonglong totalSize)
{
    qDebug() << "down load progress" << size << totalSize;
    if (m_ended)
        return;
    // A negative total means the length is unknown.
    if (totalSize < 0) {
        // Length not announced: show that work goes on rather than a bar that never fills.
        m_downloadBar->setRange(0, 0);
        return;
    }
    // Percent keeps packages beyond 2 GiB within the bar's int range.
    m_downloadBar->setRange(0, 100);
    // For 512 of 2048 bytes this shows 25.
    m_downloadBar->setValue(totalSize > 0 ? int(size * 100 / totalSize) : 0);
    // A reply that finished with zero of zero bytes counts as a failed download; a completed
    // download switches to the unpack page.
    if (size == 0 && totalSize == 0)
        fail(tr("请求下载失败，请重试"));
    else if (size != 0 && size == totalSize)
        m_pages->setCurrentIndex(UnpackingPage);
}

void KvUpgradeVersionDialog::slotNetRequstSuccess(QString)
{
}

void KvUpgradeVersionDialog::slotNetRequstFailed(QString strResult)
{
    if (m_ended)
        return;
    // KvNetwork::kEmptyDownload picks the download-failed text; every other failure shows the
    // request-failed text.
    if (strResult == QLatin1String(KvNetwork::kEmptyDownload))
        fail(tr("请求下载失败，请重试"));
    else
        fail(tr("更新请求失败，请重试"));
}

void KvUpgradeVersionDialog::slotHandleFinished()
{
    if (m_ended)
        return;
    // Switched before the checks so the busy page shows while the signature is fetched and
    // verified.
    m_pages->setCurrentIndex(UnpackingPage);
    if (!QFileInfo(m_network->packagePath()).isFile()) {
        fail(tr("更新文件丢失，请重启KIRAVO软件更新"));
        return;
    }
    // With a key, usePackage runs only from signatureArrived after a match; a failed fetch goes to
    // refuseSignature instead.
    if (m_signature) {
        m_network->fetchSignature(KvPackageSignature::signatureUrl(m_packageUrl));
        return;
    }
    usePackage();
}

void KvUpgradeVersionDialog::signatureArrived(const QByteArray &text)
{
    if (m_ended)
        return;
    QString why;
    // m_signature is set whenever a signature fetch was started, since that fetch happens only
    // when it is non-null.
    if (!m_signature->verifyFile(m_network->packagePath(), text, &why)) {
        refuseSignature(why);
        return;
    }
    qDebug() << "package signature verified";
    usePackage();
}

void KvUpgradeVersionDialog::refuseSignature(const QString &why)
{
    if (m_ended)
        return;
    qWarning() << "package refused:" << why;
    // The refused package is deleted before the dialog closes, so it cannot be run later.
    QFile::remove(m_network->packagePath());
    fail(signatureFailureText());
}

void KvUpgradeVersionDialog::usePackage()
{
    // Everything is fetched; nothing of the network should outlive the install.
    m_network->endTransfers();
    const QString downloadDir = m_network->downloadDirectory();
    const QString package = m_network->packagePath();
    const QString suffix = QFileInfo(package).suffix();
    if (suffix == QLatin1String(kZipSuffix)) {
        // The package unpacks into the download directory that holds it, and that directory then
        // becomes the source of the tree copy.
        if (KvPackageUnpacker::unpack(package, downloadDir, m_options.unpackLimits).isEmpty()) {
            fail(tr("升级文件解压异常"));
            return;
        }
        // Removing the package here keeps it out of the tree copied into the installation.
        if (m_deletePackage)
            QFile::remove(package);
        KvTreeCopier copier(m_options.copyRetryLimitMs, m_options.copyRetryPauseMs, m_options.copyPause);
        // Files that could not be replaced are only logged; the upgrade still counts as done and
        // the client is started.
        if (!copier.copy(downloadDir, installDirectory()))
            qWarning() << "left as they were:" << copier.failedPaths();
        // The download directory is removed whether or not the copy fully succeeded.
        QDir(downloadDir).removeRecursively();
        m_pages->setCurrentIndex(FinishedPage);
        const QString client = installDirectory() + QLatin1Char('/') + KvUpgradePlatform::clientProgramName();
        // On a start failure, fail() has already shown the message and rejected the dialog.
        if (!startProgram(client))
            return;
        m_ended = true;
        accept();
    } else if (suffix == QLatin1String(kExeSuffix)) {
        // Its result is not checked; a start that fails is reported by startProgram.
        KvUpgradePlatform::makeRunnable(package);
        if (!startProgram(package))
            return;
        m_ended = true;
        accept();
    } else {
        fail(suffix + tr("升级文件不是ZIP或EXE文件"));
    }
}

bool KvUpgradeVersionDialog::startProgram(const QString &program)
{
    qDebug() << "starting" << program;
    // The option lets tests replace the real start; by default the program is started detached
    // with no arguments.
    const bool started = m_options.startProgram ? m_options.startProgram(program)
                                                : QProcess::startDetached(program, QStringList());
    if (!started)
        fail(tr("启动程序失败：%1").arg(QDir::toNativeSeparators(program)));
    return started;
}

QString KvUpgradeVersionDialog::signatureFailureText()
{
    return tr("升级文件签名校验失败");
}

void KvUpgradeVersionDialog::fail(const QString &text)
{
    qWarning() << "upgrade failed:" << text;
    // Set before the modal box, whose event loop may deliver queued signals that must now be
    // ignored.
    m_ended = true;
    QMessageBox::warning(this, tr("警告"), text, QMessageBox::Ok);
    // Closes the dialog with a rejected result, which emits finished and ends the runner's event
    // loop.
    reject();
}
