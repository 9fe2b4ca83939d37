#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// Whether a server certificate the web view met is trusted the way the client's requests trust the
// backend: the chain (server certificate first) verifies for the host against the system
// authorities plus those of the caFile of kiravo.cfg. Any other certificate is refused.
class KvCertificateDecision final
{
public:
    // With the configured caFile (KvSettings::caFile).
    static bool accepts(const QList<QSslCertificate> &chain, const QString &hostName);
    // caFile: a PEM file of extra authorities; empty or unreadable adds none.
    static bool accepts(const QList<QSslCertificate> &chain, const QString &hostName, const QString &caFile);
};
