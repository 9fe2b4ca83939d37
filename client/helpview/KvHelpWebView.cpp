/*
 * A web view that installs a certificate-deciding page and reports each load result to the
 * client's callback.
 */
#include "KvHelpWebView.h"

#include "KvHelpWebPage.h"

KvHelpWebView::KvHelpWebView(QWidget *parent, KvHelpViewFactory::CertificateDecision decide,
                             KvHelpViewFactory::LoadFinished finished)
    : QWebEngineView(parent)
{
    setPage(new KvHelpWebPage(std::move(decide), this));
    // An empty callback is never connected, so loads then report nothing.
    if (finished)
        connect(this, &QWebEngineView::loadFinished, this, [finished](bool ok) { finished(ok); });
}

void KvHelpWebView::load(const QUrl &url)
{
    QWebEngineView::load(url);
}

void KvHelpWebView::reload()
{
    QWebEngineView::reload();
}
