#pragma once

#include "KvUpgradeOptions.h"

#include <QDialog>
#include <QString>

class KvNetwork;
class QProgressBar;
class QStackedWidget;

// The upgrader's window: downloads the package, then unpacks a ZIP over the installation and starts
// the client, or starts an EXE package. Every failure shows one warning and rejects the dialog
// without starting anything; success accepts it. Either ends the program.
class KvUpgradeVersionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvUpgradeVersionDialog)

public:
    enum Page { DownloadingPage = 0, UnpackingPage = 1, FinishedPage = 2 };

    explicit KvUpgradeVersionDialog(const KvUpgradeOptions &options = KvUpgradeOptions(), QWidget *parent = nullptr);
    ~KvUpgradeVersionDialog() override;

    // Starts the download. False when the URL is unusable: the warning has been shown and the
    // dialog is not to be shown.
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

    KvUpgradeOptions m_options;
    QString m_packageFileName;
    const bool m_deletePackage = true;
    // Set once the outcome is decided: the network may still report after a failure.
    bool m_ended = false;
    KvNetwork *m_network;
    QStackedWidget *m_pages = nullptr;
    QProgressBar *m_downloadBar = nullptr;
};
