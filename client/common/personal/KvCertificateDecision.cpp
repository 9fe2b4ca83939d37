#include "personal/KvCertificateDecision.h"

#include "state/KvSettings.h"

#include <QSslConfiguration>
#include <QSslError>

bool KvCertificateDecision::accepts(const QList<QSslCertificate> &chain, const QString &hostName)
{
    return accepts(chain, hostName, KvSettings::instance().caFile);
}

bool KvCertificateDecision::accepts(const QList<QSslCertificate> &chain, const QString &hostName,
                                    const QString &caFile)
{
    if (chain.isEmpty() || chain.first().isNull())
        return false;
    // QSslCertificate::verify trusts the authorities of the default configuration; they are widened
    // by caFile for this one check and put back, so the process's own requests are not affected.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration widened = saved;
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    if (!caFile.isEmpty())
        authorities += QSslCertificate::fromPath(caFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    widened.setCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(widened);
    const QList<QSslError> errors = QSslCertificate::verify(chain, hostName);
    QSslConfiguration::setDefaultConfiguration(saved);
    return errors.isEmpty();
}
