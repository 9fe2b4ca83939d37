#pragma once

#include "KvStyledPage.h"

class KvHelpView;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The service's help page in a web view, fetched again on every show. The web view comes from the
// help module, loaded when this page is made (the help centre's first show). A page that cannot be
// loaded gives way to a short message with a retry button; without the module the message says so.
class KvHelpCenterCommonProblemPage final : public KvStyledPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHelpCenterCommonProblemPage)

public:
    static constexpr const char *kLoadFailedText =
        QT_TR_NOOP("The help page could not be loaded. Please check the network connection.");
    static constexpr const char *kRetryText = QT_TR_NOOP("Retry");

    explicit KvHelpCenterCommonProblemPage(QWidget *parent = nullptr);
    ~KvHelpCenterCommonProblemPage() override;

    // Null when the help module could not be loaded.
    QWidget *webView() const;
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *retryButton() const { return m_retryButton; }
    // Loads started so far (the first load and every reload).
    int loadCount() const { return m_loadCount; }

signals:
    // Each finished load of the help page.
    void helpPageLoaded(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fetch();
    void loadFinished(bool ok);
    void showMessage(const QString &text, bool canRetry);

    KvHelpView *m_view = nullptr;
    QWidget *m_message = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_retryButton = nullptr;
    int m_loadCount = 0;
};
