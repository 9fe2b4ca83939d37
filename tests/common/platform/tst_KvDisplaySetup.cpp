// The OpenGL integration is skipped unless the user chose one: a user's choice, even an empty one,
// is kept.
#include "platform/KvDisplaySetup.h"

#include <QtTest>

class tst_KvDisplaySetup final : public QObject
{
    Q_OBJECT

private slots:
    // Rows cover the three starting states of the variable: unset, set to a value, and set but
    // empty.
    void userChoiceIsKept_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userValue");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("not set") << false << QByteArray() << QByteArray("none");
        QTest::newRow("set by the user") << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
        QTest::newRow("set empty by the user") << true << QByteArray() << QByteArray();
    }
    void userChoiceIsKept()
    {
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userValue);
        QFETCH(QByteArray, expected);
        // Setting an empty value here is the case that must survive as set-but-empty rather than
        // being replaced.
        if (userSet)
            qputenv(KvDisplaySetup::kGlIntegrationVariable, userValue);
        else
            qunsetenv(KvDisplaySetup::kGlIntegrationVariable);
        KvDisplaySetup::skipOpenGlIntegration();
        // Checked apart from the comparison below because qgetenv gives an empty array both for an
        // unset and for an empty variable, so the third row needs this to fail if the variable was
        // removed.
        QVERIFY(qEnvironmentVariableIsSet(KvDisplaySetup::kGlIntegrationVariable));
        QCOMPARE(qgetenv(KvDisplaySetup::kGlIntegrationVariable), expected);
        // Removed after each row so the variable does not stay behind for later tests in this
        // process.
        qunsetenv(KvDisplaySetup::kGlIntegrationVariable);
    }
};

QTEST_GUILESS_MAIN(tst_KvDisplaySetup)
#include "tst_KvDisplaySetup.moc"
