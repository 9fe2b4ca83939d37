#pragma once

#include "KvUpgradeOptions.h"

#include <QDialog>
#include <QString>

#include <memory>

class KvNetwork;
class KvPackageSignature;
class QProgressBar;
class QStackedWidget;

// The upgrader's window: downloads the package, then unpacks a ZIP over the installation and starts
// the client, or starts an EXE package. With an upgrade key in the options, the package's signature
// is fetched and checked before the package is used at all. Every failure shows one warning and
// rejects the dialog without starting anything; success accepts it. Either ends the program.
class KvUpgradeVersionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvUpgradeVersionDialog)

public:
    enum Page { DownloadingPage = 0, UnpackingPage = 1, FinishedPage = 2 };

    explicit KvUpgradeVersionDialog(const KvUpgradeOptions &options = KvUpgradeOptions(), QWidget *parent = nullptr);
    ~KvUpgradeVersionDialog() override;

    // Starts the download. False when the URL or the upgrade key is unusable: the warning has been
    // shown and the dialog is not to be shown.
    bool startDownload(const QString &url);

    int currentPage() const;
    QString packageFileName() const { return m_packageFileName; }
    QString installDirectory() const;

public slots:
    void slotDownLoadProgress(qlonglong size, qlonglong totalSize);
    void slotNetRequstSuccess(QString strResult);
    void slotNetRequstFailed(QString strResult);
    void slotHandleFinished();

private:
    void buildForm();
    // Shows the warning and ends the dialog unsuccessfully; later events are ignored.
    void fail(const QString &text);
    bool startProgram(const QString &program);
    void signatureArrived(const QByteArray &text);
    // A package whose signature is missing or wrong is removed and never used.
    void refuseSignature(const QString &why);
    // Unpacks and installs a ZIP package, or starts an EXE package.
    void usePackage();
    static QString signatureFailureText();

    KvUpgradeOptions m_options;
    QString m_packageFileName;
    const bool m_deletePackage = true;
    // Set once the outcome is decided: the network may still report after a failure.
    bool m_ended = false;
    KvNetwork *m_network;
    // Null when packages are not checked.
    std::unique_ptr<KvPackageSignature> m_signature;
    QString m_packageUrl;
    QStackedWidget *m_pages = nullptr;
    QProgressBar *m_downloadBar = nullptr;
};
