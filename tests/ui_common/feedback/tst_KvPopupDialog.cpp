/*
 * Qt Test suite for KvPopupDialog, a frameless, translucent, window-modal popup that is placed
 * next to an anchor widget with an arrow pointing at it. The placement tests fake the screen with
 * KvScreen::setOverride, call showNextTo with a reference widget and an anchor inside it, then
 * check pos, arrowX and arrowBottom. Other tests cover the content widget's layout, closing when
 * the content is destroyed or the popup loses activation, and where the arrow is painted, read
 * from an offscreen render.
 */
#include "KvPopupDialog.h"
#include "KvScreen.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QtTest>

class tst_KvPopupDialog : public QObject
{
    Q_OBJECT

private slots:
    // Each placement test installs its own fake screen; clearing it keeps one test's screen from
    // leaking into the next.
    void cleanup() { KvScreen::clearOverride(); }

    void construction_data();
    void construction();
    void staysAWindowWithAParent();
    void placement_data();
    void placement();
    void placementThroughReference();
    void contentFillsThePopup();
    void destroyedContentClosesThePopup();
    void deactivationCloses();
    void paintsArrowAtTopOrBottom();
};

void tst_KvPopupDialog::construction_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("arrow");
    // The arrow size doubles together with the screen width: 10 pixels at 1920, 20 at 3840.
    QTest::newRow("scale 1") << 1920 << 10;
    QTest::newRow("scale 2") << 3840 << 20;
}

void tst_KvPopupDialog::construction()
{
    QFETCH(int, screenWidth);
    QFETCH(int, arrow);
    KvScreen::setOverride(QRect(0, 0, screenWidth, 1000));
    KvPopupDialog popup;
    QCOMPARE(KvPopupDialog::arrowSize(), arrow);
    // Top and bottom margins of one arrow size each leave room for the arrow at either edge.
    QCOMPARE(popup.contentsMargins(), QMargins(0, arrow, 0, arrow));
    QCOMPARE(popup.windowModality(), Qt::WindowModal);
    QVERIFY(popup.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(popup.testAttribute(Qt::WA_TranslucentBackground));
    // Before any showNextTo call the arrow position and the bottom flag are both 0.
    QCOMPARE(popup.arrowX(), 0);
    QCOMPARE(popup.arrowBottom(), 0);
}

void tst_KvPopupDialog::staysAWindowWithAParent()
{
    QWidget owner;
    KvPopupDialog popup(&owner);
    // A parent does not make the popup a child widget; it stays a top-level window.
    QVERIFY(popup.isWindow());
    QCOMPARE(popup.parentWidget(), &owner);
}

void tst_KvPopupDialog::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("arrowAtBottom");

    const QRect hd(0, 0, 1920, 1080);
    const QSize card(200, 100);
    // Below and to the right, the popup starts at the anchor's bottom-left corner (100, 120). At
    // the right edge 200 more pixels do not fit right of x 1850, so the popup ends at the anchor's
    // left edge: 1850 - 200 = 1650. Placed above, its y is the anchor's top minus its height: 1000
    // - 100 = 900.
    QTest::newRow("below right") << hd << QRect(100, 100, 40, 20) << card << QPoint(100, 120) << false;
    QTest::newRow("below left at the right edge") << hd << QRect(1850, 100, 40, 20) << card << QPoint(1650, 120) << false;
    QTest::newRow("above right at the bottom") << hd << QRect(100, 1000, 40, 20) << card << QPoint(100, 900) << true;
    QTest::newRow("above left in the corner") << hd << QRect(1850, 1000, 40, 20) << card << QPoint(1650, 900) << true;
    // Regions must be strictly larger than the popup: 80 free pixels below do not hold 80.
    QTest::newRow("exact fit is no fit") << QRect(0, 0, 800, 600) << QRect(700, 500, 40, 20) << QSize(150, 80)
                                         << QPoint(550, 420) << true;
    // The anchor's bottom is at 519, leaving 81 pixels below, which is more than 80. The 200
    // pixels on the right also hold 150.
    QTest::newRow("one pixel more fits below") << QRect(0, 0, 800, 600) << QRect(600, 499, 40, 20) << QSize(150, 80)
                                               << QPoint(600, 519) << false;
    // An available area 1040 high leaves only 1040 - 980 = 60 pixels below, so the popup goes
    // above at 960 - 100 = 860.
    QTest::newRow("a taskbar shrinks the room below") << QRect(0, 0, 1920, 1040) << QRect(100, 960, 40, 20) << card
                                                      << QPoint(100, 860) << true;
}

void tst_KvPopupDialog::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, anchor);
    QFETCH(QSize, popup);
    QFETCH(QPoint, expected);
    QFETCH(bool, arrowAtBottom);
    // The first rectangle keeps a full 1080 height, while the second, the row's screen, bounds
    // where the popup may go. The taskbar row differs only in that second rectangle.
    KvScreen::setOverride(QRect(screen.topLeft(), QSize(screen.width(), 1080)), screen);

    QWidget reference;
    reference.setWindowFlags(Qt::FramelessWindowHint);
    reference.setGeometry(0, 0, 1920, 1080);
    auto *button = new QWidget(&reference);
    button->setGeometry(anchor);

    KvPopupDialog dialog;
    dialog.setFixedSize(popup);
    dialog.move(7, 8);
    dialog.showNextTo(&reference, button);
    QCOMPARE(dialog.pos(), expected);
    // The arrow points at the anchor's horizontal middle, measured from its left edge: 40 / 2 =
    // 20.
    QCOMPARE(dialog.arrowX(), anchor.width() / 2);
    // arrowBottom holds the popup height when the arrow sits at the bottom edge, and 0 when it
    // sits at the top.
    QCOMPARE(dialog.arrowBottom(), arrowAtBottom ? popup.height() : 0);
}

void tst_KvPopupDialog::placementThroughReference()
{
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
    QWidget reference;
    reference.setWindowFlags(Qt::FramelessWindowHint);
    reference.setGeometry(300, 200, 800, 600);
    auto *row = new QWidget(&reference);
    row->setGeometry(10, 50, 700, 60);
    auto *details = new QWidget(row);
    details->setGeometry(600, 15, 60, 30);

    // The anchor's position is taken in the reference's coordinates: here the row is the reference.
    KvPopupDialog dialog;
    dialog.setFixedSize(300, 200);
    dialog.showNextTo(row, details);
    // The anchor's bottom-left corner on screen is the sum of the offsets, which gives (910, 295).
    // The arrow sits at half the anchor's 60 width.
    QCOMPARE(dialog.pos(), QPoint(300 + 10 + 600, 200 + 50 + 15 + 30));
    QCOMPARE(dialog.arrowX(), 30);

    // Nowhere to go: too big for every region, the popup keeps its place.
    dialog.setFixedSize(1900, 1060);
    dialog.move(12, 34);
    dialog.showNextTo(row, details);
    QCOMPARE(dialog.pos(), QPoint(12, 34));

    // The region above and to the left ends at the anchor's top-left corner, not its top-right one:
    // 1000 wide does not fit left of x 950 although it would left of the anchor's right edge.
    QWidget wide;
    wide.setWindowFlags(Qt::FramelessWindowHint);
    wide.setGeometry(0, 0, 1920, 1080);
    auto *anchor = new QWidget(&wide);
    anchor->setGeometry(950, 1000, 100, 20);
    dialog.setFixedSize(1000, 100);
    // Nothing fits. Left of x 950 there are only 950 pixels for 1000, right of it 1920 - 950 =
    // 970, and below only 1080 - 1020 = 60 for a height of 100. The popup therefore keeps the (12,
    // 34) set earlier.
    dialog.showNextTo(&wide, anchor);
    QCOMPARE(dialog.pos(), QPoint(12, 34));
}

void tst_KvPopupDialog::contentFillsThePopup()
{
    KvPopupDialog dialog;
    dialog.setContentWidget(nullptr);
    // A null content widget leaves the dialog without a layout.
    QVERIFY(!dialog.layout());

    auto *content = new QLabel("card");
    dialog.setContentWidget(content);
    QVERIFY(dialog.layout());
    // The layout has no margins of its own; the arrow room comes only from the dialog's contents
    // margins.
    QCOMPARE(dialog.layout()->contentsMargins(), QMargins());
    QCOMPARE(dialog.layout()->indexOf(content), 0);
    // The content is reparented into the dialog.
    QCOMPARE(content->parentWidget(), static_cast<QWidget *>(&dialog));

    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Inside the arrow margins at top and bottom.
    QCOMPARE(content->geometry(), QRect(0, KvPopupDialog::arrowSize(), 300, 200 - 2 * KvPopupDialog::arrowSize()));
}

void tst_KvPopupDialog::destroyedContentClosesThePopup()
{
    KvPopupDialog dialog;
    auto *content = new QLabel("card");
    dialog.setContentWidget(content);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    delete content;
    // Deleting the content hides the popup.
    QVERIFY(!dialog.isVisible());

    // And a popup destroyed with its content still inside goes quietly.
    auto *other = new KvPopupDialog;
    other->setContentWidget(new QLabel("card"));
    other->show();
    // Deleting the popup with its content still inside must not fail.
    delete other;
}

void tst_KvPopupDialog::deactivationCloses()
{
    QWidget elsewhere;
    elsewhere.show();
    KvPopupDialog dialog;
    dialog.setContentWidget(new QLabel("card"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    // Activation can reach the window system later, so QTRY waits until the dialog really is the
    // active window.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));
    QVERIFY(dialog.isVisible());

    QApplication::setActiveWindow(&elsewhere);
    // Once another window becomes active, the popup hides itself.
    QTRY_VERIFY(!dialog.isVisible());
}

void tst_KvPopupDialog::paintsArrowAtTopOrBottom()
{
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
    QWidget reference;
    reference.setGeometry(0, 0, 1920, 1080);
    auto *anchor = new QWidget(&reference);

    KvPopupDialog dialog;
    dialog.setFixedSize(200, 100);
    const auto render = [&dialog] {
        QImage image(dialog.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        dialog.render(&image);
        return image;
    };
    const QColor card(30, 29, 38);

    anchor->setGeometry(100, 100, 40, 20);
    dialog.showNextTo(&reference, anchor);
    QImage image = render();
    // The card's body at (100, 50) is painted in exactly this colour.
    QCOMPARE(image.pixelColor(100, 50), card);
    // The arrow points up at x 20 from the top margin; beside it the margin is almost clear.
    QCOMPARE(image.pixelColor(20, 8).rgb(), card.rgb());
    // Away from the arrow the margin is drawn with alpha exactly 1, not left at 0. The check
    // covers the top margin beside the arrow and the bottom margin below it.
    QCOMPARE(qAlpha(image.pixel(150, 3)), 1);
    QCOMPARE(qAlpha(image.pixel(20, 97)), 1);

    anchor->setGeometry(100, 1000, 40, 20);
    dialog.showNextTo(&reference, anchor);
    // An anchor near the screen bottom flips the popup above it, so the arrow moves to the bottom
    // edge at the full height of 100.
    QCOMPARE(dialog.arrowBottom(), 100);
    image = render();
    QCOMPARE(image.pixelColor(20, 92).rgb(), card.rgb());
    // With the arrow at the bottom, the top margin at the arrow's x is the one left almost clear.
    QCOMPARE(qAlpha(image.pixel(20, 2)), 1);
}

QTEST_MAIN(tst_KvPopupDialog)
#include "tst_KvPopupDialog.moc"
