/*
 * Passes certificate errors the engine lets be overridden to the client's decision callback.
 */
#include "KvHelpWebPage.h"

#include <QWebEngineCertificateError>

KvHelpWebPage::KvHelpWebPage(KvHelpViewFactory::CertificateDecision decide, QObject *parent)
    : QWebEnginePage(parent)
    , m_decide(std::move(decide))
{
}

bool KvHelpWebPage::certificateError(const QWebEngineCertificateError &error)
{
    // With no decision, or for an error that cannot be overridden, the certificate is refused
    // without asking.
    if (!m_decide || !error.isOverridable())
        return false;
    return m_decide(error.certificateChain(), error.url().host());
}
