// The help page's certificate decision: the backend's certificate is accepted exactly when it
// verifies for the host against the system authorities plus the configured caFile.

#include "KvTestCertificates.h"
#include "personal/KvCertificateDecision.h"
#include "state/KvSettings.h"

#include <QSslConfiguration>
#include <QtTest>

namespace {
// Loads every certificate in the server's file as the chain to check. FixedString keeps the path
// from being read as a wildcard pattern.
QList<QSslCertificate> serverChain(const KvTestCertificates &certificates)
{
    return QSslCertificate::fromPath(certificates.certFile(), QSsl::Pem,
                                     QSslCertificate::PatternSyntax::FixedString);
}
} // namespace

class tst_KvCertificateDecision final : public QObject
{
    Q_OBJECT

private slots:
    void decision_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<bool>("trustServersAuthority");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        const int valid = int(KvTestCertificates::Profile::Valid);
        QTest::newRow("backend's authority in caFile") << valid << true << "127.0.0.1" << true;
        QTest::newRow("backend's authority, host name") << valid << true << "localhost" << true;
        QTest::newRow("another authority in caFile") << valid << false << "127.0.0.1" << false;
        QTest::newRow("other host") << valid << true << "meet.example.com" << false;
        QTest::newRow("expired") << int(KvTestCertificates::Profile::Expired) << true << "127.0.0.1" << false;
        QTest::newRow("wrong host in certificate") << int(KvTestCertificates::Profile::WrongHost) << true
                                                   << "127.0.0.1" << false;
    }
    void decision()
    {
        QFETCH(int, profile);
        QFETCH(bool, trustServersAuthority);
        QFETCH(QString, host);
        const KvTestCertificates server{KvTestCertificates::Profile(profile)};
        // A separate default set whose authority did not sign the server's certificate.
        const KvTestCertificates other;
        QVERIFY2(server.isValid(), qPrintable(server.errorString()));
        QVERIFY2(other.isValid(), qPrintable(other.errorString()));
        const QString caFile = trustServersAuthority ? server.caFile() : other.caFile();
        QTEST(KvCertificateDecision::accepts(serverChain(server), host, caFile), "accepted");

        // The overload without a caFile argument reads it from KvSettings and must give the same
        // answer. The setting is reset afterwards.
        KvSettings::instance().caFile = caFile;
        QTEST(KvCertificateDecision::accepts(serverChain(server), host), "accepted");
        KvSettings::instance().reset();
    }

    void withoutCaFileAPrivateAuthorityIsRefused()
    {
        const KvTestCertificates server;
        QVERIFY(server.isValid());
        // An empty caFile path and a path to a file that does not exist both leave the private
        // authority untrusted.
        QVERIFY(!KvCertificateDecision::accepts(serverChain(server), QStringLiteral("127.0.0.1"), QString()));
        QVERIFY(!KvCertificateDecision::accepts(serverChain(server), QStringLiteral("127.0.0.1"),
                                                QStringLiteral("/nonexistent/ca.pem")));
    }

    void emptyChainIsRefused()
    {
        const KvTestCertificates server;
        QVERIFY(!KvCertificateDecision::accepts({}, QStringLiteral("127.0.0.1"), server.caFile()));
    }

    // The check must not leave the caFile's authority trusted by the rest of the process.
    void defaultConfigurationIsLeftAsItWas()
    {
        const KvTestCertificates server;
        const QList<QSslCertificate> before = QSslConfiguration::defaultConfiguration().caCertificates();
        QVERIFY(KvCertificateDecision::accepts(serverChain(server), QStringLiteral("127.0.0.1"), server.caFile()));
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), before);
        // A plain verify against the default configuration must still report errors. This shows
        // the caFile's authority was not added to the process-wide defaults.
        QVERIFY(!QSslCertificate::verify(serverChain(server), QStringLiteral("127.0.0.1")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_KvCertificateDecision)
#include "tst_KvCertificateDecision.moc"
