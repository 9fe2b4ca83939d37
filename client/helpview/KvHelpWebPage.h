#pragma once

#include "KvHelpViewFactory.h"

#include <QWebEnginePage>

// A web page that leaves every certificate the browser does not trust to the client's decision;
// without a decision it is refused.
class KvHelpWebPage final : public QWebEnginePage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvHelpWebPage)

public:
    KvHelpWebPage(KvHelpViewFactory::CertificateDecision decide, QObject *parent);

protected:
    bool certificateError(const QWebEngineCertificateError &error) override;

private:
    KvHelpViewFactory::CertificateDecision m_decide;
};
