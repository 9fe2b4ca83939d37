#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QtPlugin>

#include <functional>

class QUrl;
class QWidget;

// The help page's web view, as the help module offers it to the client. The module links only Qt
// (QtWebEngine among it); whatever else it needs comes through create(), so the client's own
// process-wide objects are never copied into it.
class KvHelpView
{
public:
    virtual ~KvHelpView() = default;

    // The view itself; owned by the parent given to create().
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
};

class KvHelpViewFactory
{
public:
    // Decides a certificate the view does not trust by itself: the chain (server certificate first)
    // and the host it was presented for. True accepts it.
    using CertificateDecision = std::function<bool(const QList<QSslCertificate> &chain, const QString &host)>;
    // Each finished load, with whether it succeeded.
    using LoadFinished = std::function<void(bool ok)>;

    virtual ~KvHelpViewFactory() = default;

    virtual KvHelpView *create(QWidget *parent, CertificateDecision decide, LoadFinished finished) = 0;
};

#define KvHelpViewFactory_iid "org.kiravo.KvHelpViewFactory/1"
Q_DECLARE_INTERFACE(KvHelpViewFactory, KvHelpViewFactory_iid)
