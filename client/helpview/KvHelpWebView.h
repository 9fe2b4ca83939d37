/*
 * The help view is both a Qt web view and the module's KvHelpView. So widget() returns the object
 * itself, and load and reload forward to the view.
 */
#pragma once

#include "KvHelpViewFactory.h"

#include <QWebEngineView>

// The help page's web view.
class KvHelpWebView final : public QWebEngineView, public KvHelpView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHelpWebView)

public:
    KvHelpWebView(QWidget *parent, KvHelpViewFactory::CertificateDecision decide,
                  KvHelpViewFactory::LoadFinished finished);

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override;
    void reload() override;
};
