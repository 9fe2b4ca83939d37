/*
 * Creates a help view owned by parent and hands it both callbacks.
 */
#include "KvHelpViewPlugin.h"

#include "KvHelpWebView.h"

KvHelpView *KvHelpViewPlugin::create(QWidget *parent, CertificateDecision decide, LoadFinished finished)
{
    return new KvHelpWebView(parent, std::move(decide), std::move(finished));
}
