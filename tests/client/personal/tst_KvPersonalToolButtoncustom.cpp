// The title bar's personal button with names as the backend may send them: never wider than its
// label, never on more than one line, the whole name still at hand.
#include "KvPersonalToolButtoncustom.h"
#include "KvScreen.h"

#include <QApplication>
#include <QTest>

class tst_KvPersonalToolButtoncustom final : public QObject
{
    Q_OBJECT

private slots:
    void namesStayInTheirLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown"); // the whole name when it fits; empty: elided
        QTest::newRow("short name whole") << QStringLiteral("Ann") << QStringLiteral("Ann");
        QTest::newRow("empty") << QString() << QString(QLatin1String(""));
        QTest::newRow("ten thousand letters") << QString(10000, QLatin1Char('W')) << QString();
        QTest::newRow("long Chinese name") << QString(300, QChar(0x4F1A)) << QString();
        QTest::newRow("one word without breaks") << QStringLiteral("x").repeated(2000) << QString();
        QTest::newRow("line breaks") << QStringLiteral("Ann\nBob\r\nCarl") << QStringLiteral("Ann Bob  Carl");
        QTest::newRow("Unicode line separator") << QStringLiteral("Ann") + QChar(0x2028) + QStringLiteral("Bob")
                                                << QStringLiteral("Ann Bob");
        QTest::newRow("many lines") << QStringLiteral("line\n").repeated(500) << QString();
    }
    void namesStayInTheirLabel()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        KvPersonalToolButtoncustom button;
        button.setDisplayName(name);
        const int limit = std::max(1, scaled(KvPersonalToolButtoncustom::kMaxTextWidth));
        QVERIFY(!button.text().contains(QLatin1Char('\n')));
        QVERIFY(!button.text().contains(QLatin1Char('\r')));
        QVERIFY2(button.fontMetrics().horizontalAdvance(button.text()) <= limit, qPrintable(button.text().left(40)));
        if (!shown.isNull()) {
            QCOMPARE(button.text(), shown);
        } else {
            QVERIFY(button.text().endsWith(QChar(0x2026)));
            QVERIFY(button.text().size() < name.size());
        }
        QCOMPARE(button.displayName().size(), name.size());
        QCOMPARE(button.toolTip(), button.displayName());
        // The button asks the title bar for no more than picture, spacing and the label.
        QVERIFY(button.sizeHint().width() <= limit + button.iconSize().width() + 40);
    }
};

QTEST_MAIN(tst_KvPersonalToolButtoncustom)
#include "tst_KvPersonalToolButtoncustom.moc"
