#pragma once

#include "KvHelpViewFactory.h"

#include <QObject>

// The help module's entry point: hands out help views.
class KvHelpViewPlugin final : public QObject, public KvHelpViewFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KvHelpViewFactory_iid)
    Q_INTERFACES(KvHelpViewFactory)
    Q_DISABLE_COPY_MOVE(KvHelpViewPlugin)

public:
    KvHelpViewPlugin() = default;

    KvHelpView *create(QWidget *parent, CertificateDecision decide, LoadFinished finished) override;
};
