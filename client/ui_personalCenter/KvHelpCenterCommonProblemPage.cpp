/*
 * Hosts the help centre's web view, obtained from a loaded factory, beside a message panel with a
 * retry button; only one of the two is visible at a time. When no factory is available the page
 * shows an unavailable message without retry, and every later fetch returns early. Each show calls
 * fetch(), which loads the help address the first time and reloads afterwards. The view's finish
 * callback reaches loadFinished(), which on failure swaps in the failure message with retry and
 * always emits helpPageLoaded().
 */
#include "KvHelpCenterCommonProblemPage.h"

#include "KvHelpViewFactory.h"
#include "KvHelpViewLoader.h"
#include "KvLogHandler.h"
#include "personal/KvCertificateDecision.h"
#include "personal/KvHelpAddress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr const char *kLogSource = "ui_personalCenter\\KvHelpCenterCommonProblemPage";
} // namespace

KvHelpCenterCommonProblemPage::KvHelpCenterCommonProblemPage(QWidget *parent)
    : KvStyledPage(parent)
{
    setObjectName(QStringLiteral("KvHelpCenterCommonProblemPage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_message = new QWidget(this);
    m_message->setObjectName(QStringLiteral("messageBox"));
    auto *messageLayout = new QVBoxLayout(m_message);
    messageLayout->addStretch(1);
    m_messageLabel = new QLabel(m_message);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setWordWrap(true);
    messageLayout->addWidget(m_messageLabel);
    m_retryButton = new QPushButton(tr(kRetryText), m_message);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_retryButton->setCursor(Qt::PointingHandCursor);
    messageLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    messageLayout->addStretch(1);
    layout->addWidget(m_message);
    m_message->hide();
    // Retry runs the same fetch as a show, so it reloads the current page rather than starting
    // over.
    connect(m_retryButton, &QPushButton::clicked, this, &KvHelpCenterCommonProblemPage::fetch);

    QString error;
    KvHelpViewFactory *factory = KvHelpViewLoader::factory(&error);
    if (!factory) {
        KV_TRACE(kLogSource, "KvHelpCenterCommonProblemPage::KvHelpCenterCommonProblemPage") << "**" << error << "**";
        // No retry button here, since without a view fetch() would do nothing.
        showMessage(KvHelpViewLoader::tr(KvHelpViewLoader::kUnavailableText), false);
        return;
    }
    // The finish callback may fire after this page is gone; the guarded pointer drops the call in
    // that case.
    QPointer<KvHelpCenterCommonProblemPage> self(this);
    // The view is created without a parent; adding its widget to this page's layout below
    // reparents it.
    m_view = factory->create(
        nullptr,
        [](const QList<QSslCertificate> &chain, const QString &host) {
            return KvCertificateDecision::accepts(chain, host);
        },
        [self](bool ok) {
            if (self)
                self->loadFinished(ok);
        });
    layout->addWidget(m_view->widget());
    m_view->widget()->showMaximized();
}

KvHelpCenterCommonProblemPage::~KvHelpCenterCommonProblemPage() = default;

QWidget *KvHelpCenterCommonProblemPage::webView() const
{
    // Null when the factory could not be loaded.
    return m_view ? m_view->widget() : nullptr;
}

void KvHelpCenterCommonProblemPage::showEvent(QShowEvent *event)
{
    KvStyledPage::showEvent(event);
    // The help text is fetched again on every visit.
    fetch();
}

void KvHelpCenterCommonProblemPage::fetch()
{
    if (!m_view)
        return;
    // The message is hidden before loading, so after a retry the view is visible again while the
    // new load runs.
    m_message->hide();
    m_view->widget()->show();
    // The first call loads the help address and every later one reloads: counts 0, 1, 2 give load,
    // reload, reload.
    if (m_loadCount++ == 0)
        m_view->load(QUrl(KvHelpAddress::url()));
    else
        m_view->reload();
}

void KvHelpCenterCommonProblemPage::loadFinished(bool ok)
{
    // A loaded page is logged too, so that a help centre that stays blank can be told from one that failed.
    if (ok)
        KV_TRACE(kLogSource, "KvHelpCenterCommonProblemPage::loadFinished") << "**loaded**";
    // A failed load replaces the view with the failure text and offers retry.
    if (!ok) {
        KV_TRACE(kLogSource, "KvHelpCenterCommonProblemPage::loadFinished") << "**" << KvHelpAddress::url() << "**";
        showMessage(tr(kLoadFailedText), true);
    }
    emit helpPageLoaded(ok);
}

void KvHelpCenterCommonProblemPage::showMessage(const QString &text, bool canRetry)
{
    // There is no view to hide when the factory could not be loaded.
    if (m_view)
        m_view->widget()->hide();
    m_messageLabel->setText(text);
    // The retry button appears only for failures that fetch() can act on.
    m_retryButton->setVisible(canRetry);
    m_message->show();
}
