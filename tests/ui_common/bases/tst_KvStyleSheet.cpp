/*
 * Checks the exact texts that the KvStyleSheet rule builders and KvTitleBar put on widgets, and
 * how those rules behave once Qt applies them. builders is table-driven: each row of builders_data
 * names a builder, its arguments in call order and the full expected sheet, and the test applies
 * it first with no target and then to a button. Other tests read the title bar's button and
 * separator rules, a repeated window sheet and word-button rules. cleanup removes the KvScreen
 * override after every test function, so a screen width set by one row does not carry into the
 * next test.
 */
#include "KvScreen.h"
#include "KvStyleSheet.h"
#include "KvTitleBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QtTest>

// The builders' rules are matched by other code and by the style sheet of the application, so
// their texts must come out exactly; without a target they change nothing at all.
class tst_KvStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    // separatorMarginFollowsScale sets a screen override; clearing it here puts later tests back
    // on the real screen geometry.
    void cleanup() { KvScreen::clearOverride(); }

    void builders_data();
    void builders();
    void titleBarButtonRules();
    void separatorMarginFollowsScale_data();
    void separatorMarginFollowsScale();
    void sameSheetAgainKeepsFixedSizes();
    void wordButtons_data();
    void wordButtons();
};

void tst_KvStyleSheet::builders_data()
{
    QTest::addColumn<QString>("builder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("push button, three images")
        << "button" << QStringList{"okButton", ":/n.svg", ":/h.svg", ":/p.svg", "1", "2", "3", "4"}
        << "QPushButton#okButton{border-image: url(:/n.svg) 1 2 3 4; border-width: 1px 2px 3px 4px;}"
           "QPushButton#okButton:hover{border-image: url(:/h.svg) 1 2 3 4; border-width: 1px 2px 3px 4px;}"
           "QPushButton#okButton:pressed{border-image: url(:/p.svg) 1 2 3 4; border-width: 1px 2px 3px 4px;}";
    // Values go in verbatim: "a b" is not quoted, an empty image gives "url()", and an empty slice
    // gives a double space in border-image and a bare "px" in border-width.
    QTest::newRow("push button, values inserted unchanged")
        << "button" << QStringList{"b", "a b", "", "x", "0.5", "", "7", "-1"}
        << "QPushButton#b{border-image: url(a b) 0.5  7 -1; border-width: 0.5px px 7px -1px;}"
           "QPushButton#b:hover{border-image: url() 0.5  7 -1; border-width: 0.5px px 7px -1px;}"
           "QPushButton#b:pressed{border-image: url(x) 0.5  7 -1; border-width: 0.5px px 7px -1px;}";
    // Arguments: widget type, object name, colour, then four margins that become the CSS margin
    // order "1px 2px 3px 4px".
    QTest::newRow("background")
        << "background" << QStringList{"QFrame", "page", "rgb(1, 2, 3)", "1", "2", "3", "4"}
        << "QFrame#page{background: rgb(1, 2, 3); margin:1px 2px 3px 4px;}";
    QTest::newRow("background, transparent, zero margins")
        << "background" << QStringList{"QWidget", "w", "transparent", "0", "0", "0", "0"}
        << "QWidget#w{background: transparent; margin:0px 0px 0px 0px;}";
    QTest::newRow("border image")
        << "borderImage" << QStringList{"QDialog", "KvMainWindow", ":/images/bg.jpg", "0", "0", "0", "0"}
        << "QDialog#KvMainWindow{border-image: url(:/images/bg.jpg) 0 0 0 0; border-width: 0px 0px 0px 0px;}";
    QTest::newRow("border image, four slices")
        << "borderImage" << QStringList{"QLabel", "head", "/tmp/p.png", "9", "8", "7", "6"}
        << "QLabel#head{border-image: url(/tmp/p.png) 9 8 7 6; border-width: 9px 8px 7px 6px;}";
}

// Every builder takes the type or the name first and then the target widget, so one lambda can
// route each row with the same argument list.
void tst_KvStyleSheet::builders()
{
    QFETCH(QString, builder);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);

    const QStringList &a = args;
    const auto build = [&](QPushButton *target) {
        if (builder == "button")
            KvStyleSheet::setPushButtonStyleSheet(a[0], target, a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        else if (builder == "background")
            KvStyleSheet::setBackgroundStyleSheet(a[0], target, a[1], a[2], a[3], a[4], a[5], a[6]);
        else
            KvStyleSheet::setBorderImageStyleSheet(a[0], target, a[1], a[2], a[3], a[4], a[5], a[6]);
    };
    // The push-button builder takes the object name first, while the other two take the widget
    // type first and the name second; the test expects the builder to set this name on the target.
    const QString name = builder == "button" ? a[0] : a[1];

    // The button starts with its own name and sheet, so a null call that wrongly landed on it
    // would show up in the checks below.
    QPushButton button;
    button.setObjectName("before");
    button.setStyleSheet("QPushButton{color: red;}");
    // A second widget shows that a rule meant for one button never spreads to another.
    QPushButton bystander;
    bystander.setStyleSheet("QPushButton{color: blue;}");

    // Without a target the rule goes nowhere: not onto another widget, not onto the application.
    build(nullptr);
    QCOMPARE(button.styleSheet(), QString("QPushButton{color: red;}"));
    QCOMPARE(button.objectName(), QString("before"));
    QCOMPARE(bystander.styleSheet(), QString("QPushButton{color: blue;}"));
    // An empty application sheet shows that a call without a target does not fall back to qApp.
    QCOMPARE(qApp->styleSheet(), QString());

    build(&button);
    // The old "color: red" rule is gone: the builder replaces the target's sheet rather than
    // appending to it.
    QCOMPARE(button.styleSheet(), expected);
    QCOMPARE(button.objectName(), name);
    QCOMPARE(bystander.styleSheet(), QString("QPushButton{color: blue;}"));
}

void tst_KvStyleSheet::titleBarButtonRules()
{
    KvTitleBar bar;
    // The minimize button uses one image for the normal, hover and pressed states, each with
    // slices of 5.
    QCOMPARE(bar.minimizeButton()->styleSheet(),
             QString("QPushButton#minimizeButton{border-image: url(:/images/minimize.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"
                     "QPushButton#minimizeButton:hover{border-image: url(:/images/minimize.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"
                     "QPushButton#minimizeButton:pressed{border-image: url(:/images/minimize.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"));
    // For the close and maximize buttons only the start of the sheet is pinned; their hover and
    // pressed images are not checked here.
    QVERIFY(bar.closeButton()->styleSheet().startsWith(
        "QPushButton#closeButton{border-image: url(:/images/close.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"));
    QVERIFY(bar.maximizeButton()->styleSheet().startsWith("QPushButton#maximizeButton{"));

    // New close images replace all three state rules at once and keep the slices of 5.
    bar.setCloseButtonImages(":/c.svg", ":/ch.svg", ":/cp.svg");
    QCOMPARE(bar.closeButton()->styleSheet(),
             QString("QPushButton#closeButton{border-image: url(:/c.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"
                     "QPushButton#closeButton:hover{border-image: url(:/ch.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"
                     "QPushButton#closeButton:pressed{border-image: url(:/cp.svg) 5 5 5 5; border-width: 5px 5px 5px 5px;}"));
}

// The margin is 10 times the scale, which is width / 1920: 1366 gives 10 × 0.711458… = 7.1145833…,
// expected as the text "7.11458".
void tst_KvStyleSheet::separatorMarginFollowsScale_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QString>("margin");
    QTest::newRow("scale 1") << 1920 << "10";
    QTest::newRow("scale 2") << 3840 << "20";
    QTest::newRow("1366 wide") << 1366 << "7.11458";
}

void tst_KvStyleSheet::separatorMarginFollowsScale()
{
    QFETCH(int, screenWidth);
    QFETCH(QString, margin);
    // Only the width matters for the scale; the height stays at 1080.
    KvScreen::setOverride(QRect(0, 0, screenWidth, 1080));

    KvTitleBar bar;
    bar.addTitleBarSeparator();
    QCOMPARE(bar.extraWidgetsLayout()->count(), 1);
    auto *separator = qobject_cast<QFrame *>(bar.extraWidgetsLayout()->itemAt(0)->widget());
    QVERIFY(separator);
    QCOMPARE(separator->frameShape(), QFrame::VLine);
    QCOMPARE(separator->frameShadow(), QFrame::Plain);
    QCOMPARE(separator->lineWidth(), 1);
    // %1 appears twice, so the vertical and horizontal margins both take the scaled value.
    QCOMPARE(separator->styleSheet(),
             QString("border:1px solid rgba(229, 229, 229, 0.1); background:rgba(229, 229, 229, 0.1); margin:%1px %1px;")
                 .arg(margin));
}

// The main window sets its background again whenever the user leaves the home page; that must not
// polish its pages anew, which lays the application's minimum button height over fixed button sizes.
void tst_KvStyleSheet::sameSheetAgainKeepsFixedSizes()
{
    // The application sheet is saved here and restored at the end, so the min-height rule below
    // does not reach later tests.
    const QString application = qApp->styleSheet();
    // min-height:20px would replace the 100×100 fixed size if the button were polished again, so
    // the size checks below show whether a re-polish happened.
    qApp->setStyleSheet(QStringLiteral("QPushButton{padding:6px 16px;min-height:20px;}"));
    QFrame window;
    auto *button = new QPushButton(&window);
    KvStyleSheet::setBorderImageStyleSheet(QStringLiteral("QFrame"), &window, QStringLiteral("window"),
                                           QStringLiteral(":/images/bg.jpg"), "0", "0", "0", "0");
    window.show();
    // The fixed size is set only after the first sheet and after show, so only the second,
    // identical call could undo it.
    button->setFixedSize(100, 100);
    KvStyleSheet::setBorderImageStyleSheet(QStringLiteral("QFrame"), &window, QStringLiteral("window"),
                                           QStringLiteral(":/images/bg.jpg"), "0", "0", "0", "0");
    QCOMPARE(button->minimumSize(), QSize(100, 100));
    QCOMPARE(button->maximumSize(), QSize(100, 100));
    qApp->setStyleSheet(application);
}

// In these rows lightOnHover always equals bold, so the two flags are never tested apart.
void tst_KvStyleSheet::wordButtons_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("lightOnHover");
    QTest::newRow("chosen, plain") << true << false << false;
    QTest::newRow("dimmed, plain") << false << false << false;
    QTest::newRow("chosen, bold, lit on hover") << true << true << true;
    QTest::newRow("dimmed, bold, lit on hover") << false << true << true;
}

// The word buttons of the meeting pages: the given size whatever the padding, the word's size and
// weight, white or dimmed, and the hover light only where asked for.
void tst_KvStyleSheet::wordButtons()
{
    QFETCH(bool, chosen);
    QFETCH(bool, bold);
    QFETCH(bool, lightOnHover);
    KvStyleSheet::WordButtonLook look;
    // A left padding of 30 must not change the button's size hint, which has to match the given
    // size exactly.
    look.leftPadding = 30;
    look.fontPixelSize = 17;
    look.bold = bold;
    look.lightOnHover = lightOnHover;
    const QSize size(160, 40);
    const QString rule = KvStyleSheet::wordButtonRule(QStringLiteral("word"), chosen, size, look);
    // The ":hover" section appears in the rule only when lightOnHover is set.
    QCOMPARE(rule.contains(QLatin1String(":hover")), lightOnHover);

    QPushButton button(QStringLiteral("Word"));
    button.setObjectName(QStringLiteral("word"));
    button.setStyleSheet(QStringLiteral("QPushButton{border:none;}") + rule); // the pages' own rules replace the native frame
    // Polishing applies the sheet now, so the font and palette read below already come from the
    // rule.
    button.ensurePolished();
    QCOMPARE(button.sizeHint(), size);
    QCOMPARE(button.font().pixelSize(), 17);
    QCOMPARE(button.font().bold(), bold);
    // A chosen word is fully opaque (alpha 255); a dimmed one has alpha 140.
    QCOMPARE(button.palette().color(QPalette::ButtonText).alpha(), chosen ? 255 : 140);
}

QTEST_MAIN(tst_KvStyleSheet)
#include "tst_KvStyleSheet.moc"
