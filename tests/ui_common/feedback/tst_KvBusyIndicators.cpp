/*
 * Qt Test suite for the KvProgressIndicator spinner and the KvProgressIndicatorHUD overlay. The
 * spinner tests render the widget into a transparent image and judge what was drawn by pixel
 * alpha. The geometry tests compare the values from geometryFor for each size. The HUD tests all
 * work on one shared instance, so their declared order matters: the position, tag and anchor left
 * by one test carry into the next. KvScreen::setOverride supplies a fixed screen rectangle, and
 * cleanup removes it after every test.
 */
#include "KvProgressIndicator.h"
#include "KvProgressIndicatorHUD.h"
#include "KvScreen.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QLayout>
#include <QtTest>

namespace {
QImage renderOf(QWidget &widget)
{
    // The image starts fully transparent, so any pixel whose alpha is above zero was painted by
    // the widget or its children.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int paintedPixels(const QImage &image)
{
    // Counts pixels with any coverage at all; zero means the widget drew nothing.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// Width, in whole pixels of coverage, of the upright capsule on one row near the widget's top.
int topCapsuleWidth(const QImage &image, int row)
{
    // Six columns around the middle: wide enough for the capsule, clear of its tilted neighbours.
    const int centre = image.width() / 2;
    int alphaSum = 0;
    for (int x = centre - 3; x <= centre + 2; ++x)
        alphaSum += qAlpha(image.pixel(x, row));
    // Each column adds up to 255, so the sum divided by 255 is the coverage in pixels. For
    // example, two opaque columns plus two columns at alpha 128 give 766 / 255, which rounds to 3.
    return qRound(alphaSum / 255.0);
}
} // namespace

class tst_KvBusyIndicators : public QObject
{
    Q_OBJECT

private slots:
    // A test that installs a fake screen would otherwise leak it into every later test.
    void cleanup() { KvScreen::clearOverride(); }

    void spinnerGeometry_data();
    void spinnerGeometry();
    void spinnerDefaultsAndProperties();
    void spinnerPaintsOnlyWhenRunningOrAsked();
    void spinnerCapsulesAreWiderUpTo32Pixels();
    void spinnerDrawnAroundTheCentre_data();
    void spinnerDrawnAroundTheCentre();
    void spinnerTiming();

    // The overlay is one object for the whole process; these run in order.
    void hudForm();
    void hudFirstShowIsCentred();
    void hudShowAndHide_data();
    void hudShowAndHide();
    void hudOffset_data();
    void hudOffset();
    void hudForgetsADestroyedAnchor();
};

void tst_KvBusyIndicators::spinnerGeometry_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("outer");
    QTest::addColumn<int>("capsuleHeight");
    QTest::addColumn<int>("capsuleWidth");
    QTest::addColumn<double>("corner");
    // In these rows the outer radius is half the smaller side minus 0.5 (32 gives 15.5, 33 gives
    // 16.0, 20x40 gives 9.5). The corner radius is half the capsule width (3 gives 1.5, 8 gives
    // 4.0). Capsule width drops from 3 to 2 between 32 and 33.
    QTest::newRow("32: wide capsules") << QSize(32, 32) << 15.5 << 10 << 3 << 1.5;
    QTest::newRow("33: narrow capsules") << QSize(33, 33) << 16.0 << 10 << 2 << 1.0;
    QTest::newRow("20x40 uses the smaller side") << QSize(20, 40) << 9.5 << 6 << 2 << 1.0;
    QTest::newRow("120: the overlay's spinner") << QSize(120, 120) << 59.5 << 37 << 8 << 4.0;
}

void tst_KvBusyIndicators::spinnerGeometry()
{
    QFETCH(QSize, size);
    QFETCH(double, outer);
    QFETCH(int, capsuleHeight);
    QFETCH(int, capsuleWidth);
    QFETCH(double, corner);
    const KvProgressIndicator::Geometry g = KvProgressIndicator::geometryFor(size.width(), size.height());
    QCOMPARE(g.outerRadius, outer);
    // QCOMPARE on doubles compares fuzzily, so 0.38 times the outer radius need not match to the
    // last bit.
    QCOMPARE(g.innerRadius, outer * 0.38);
    QCOMPARE(g.capsuleHeight, capsuleHeight);
    QCOMPARE(g.capsuleWidth, capsuleWidth);
    QCOMPARE(g.cornerRadius, corner);
}

void tst_KvBusyIndicators::spinnerDefaultsAndProperties()
{
    KvProgressIndicator spinner;
    QCOMPARE(spinner.sizeHint(), QSize(20, 20));
    // Height equals width for any width, which keeps the spinner square.
    QCOMPARE(spinner.heightForWidth(37), 37);
    QCOMPARE(spinner.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spinner.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(spinner.focusPolicy(), Qt::NoFocus);
    QVERIFY(!spinner.isAnimated());
    QCOMPARE(spinner.angle(), 0);

    // The values are read through the meta-object. setProperty returns true only for declared
    // properties, so the QVERIFYs also prove that delay, displayedWhenStopped and color are
    // declared properties rather than dynamic ones.
    QCOMPARE(spinner.property("delay").toInt(), 40);
    QCOMPARE(spinner.property("displayedWhenStopped").toBool(), false);
    QCOMPARE(spinner.property("color").value<QColor>(), QColor(Qt::black));
    QVERIFY(spinner.setProperty("delay", 15));
    QVERIFY(spinner.setProperty("displayedWhenStopped", true));
    QVERIFY(spinner.setProperty("color", QColor(1, 2, 3)));
    QCOMPARE(spinner.animationDelay(), 15);
    QVERIFY(spinner.isDisplayedWhenStopped());
    QCOMPARE(spinner.color(), QColor(1, 2, 3));
    // Setting a delay on a stopped spinner does not start it.
    QVERIFY(!spinner.isAnimated());
}

void tst_KvBusyIndicators::spinnerPaintsOnlyWhenRunningOrAsked()
{
    KvProgressIndicator spinner;
    spinner.resize(40, 40);
    // A stopped spinner that is not asked to display while stopped paints nothing at all.
    QCOMPARE(paintedPixels(renderOf(spinner)), 0);

    spinner.setDisplayedWhenStopped(true);
    const QImage shown = renderOf(spinner);
    QVERIFY(paintedPixels(shown) > 0);
    // The first capsule points straight up and is fully opaque; the centre stays empty.
    QCOMPARE(qAlpha(shown.pixel(19, 2)), 255);
    QCOMPARE(qAlpha(shown.pixel(19, 19)), 0);

    // displayedWhenStopped is switched off first, so the later empty render after stopAnimation
    // shows that the stop alone removed the painting.
    spinner.setDisplayedWhenStopped(false);
    spinner.startAnimation();
    QVERIFY(paintedPixels(renderOf(spinner)) > 0);
    spinner.stopAnimation();
    QCOMPARE(paintedPixels(renderOf(spinner)), 0);
}

void tst_KvBusyIndicators::spinnerCapsulesAreWiderUpTo32Pixels()
{
    KvProgressIndicator small;
    small.setDisplayedWhenStopped(true);
    small.resize(32, 32);
    KvProgressIndicator large;
    large.setDisplayedWhenStopped(true);
    large.resize(33, 33);
    // Row 5 crosses the upright capsule of both, away from its rounded ends.
    QCOMPARE(topCapsuleWidth(renderOf(small), 5), 3);
    // The 32 and 33 pixel spinners measure 3 and 2 pixels of coverage, which matches the
    // capsuleWidth values in the spinnerGeometry rows for those sizes.
    QCOMPARE(topCapsuleWidth(renderOf(large), 5), 2);
}

void tst_KvBusyIndicators::spinnerDrawnAroundTheCentre_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("HUD spinner") << 120;
    QTest::newRow("small") << 40;
    QTest::newRow("odd") << 33;
}

// The capsules pointing left, right, up and down reach equally far from the middle, so the painted
// area is centred in the widget and nothing is clipped at its top or left edge.
void tst_KvBusyIndicators::spinnerDrawnAroundTheCentre()
{
    QFETCH(int, side);
    KvProgressIndicator spinner;
    spinner.setDisplayedWhenStopped(true);
    spinner.resize(side, side);
    const QImage image = renderOf(spinner);
    // The bounds start past the opposite edges, so the first painted pixel sets all four of them.
    int left = side, right = -1, top = side, bottom = -1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    // Symmetric painting puts the extremes at equal distance from both edges. For side 40, a
    // leftmost column of 2 requires a rightmost column of 37, and 2 + 37 = 39.
    QCOMPARE(left + right, side - 1);
    QCOMPARE(top + bottom, side - 1);
}

void tst_KvBusyIndicators::spinnerTiming()
{
    KvProgressIndicator spinner;
    // A 1 ms delay makes ticks come quickly. QTRY_VERIFY runs the event loop and polls until the
    // angle has moved or its timeout ends.
    spinner.setAnimationDelay(1);
    spinner.startAnimation();
    QVERIFY(spinner.isAnimated());
    QTRY_VERIFY(spinner.angle() != 0);
    // The angle only moves in 30 degree steps, which gives twelve positions per turn.
    QCOMPARE(spinner.angle() % 30, 0);

    // Starting a running spinner only resets the angle.
    spinner.setAnimationDelay(3600 * 1000);
    QVERIFY(spinner.isAnimated());
    spinner.startAnimation();
    QCOMPARE(spinner.angle(), 0);
    QVERIFY(spinner.isAnimated());

    spinner.stopAnimation();
    QVERIFY(!spinner.isAnimated());
    // A second stop on a stopped spinner leaves it stopped and does nothing else observable.
    spinner.stopAnimation();
    QVERIFY(!spinner.isAnimated());

    // The angle wraps after a full turn.
    spinner.setAnimationDelay(1);
    spinner.startAnimation();
    // 330 is the last of the twelve steps. Waiting for 0 afterwards shows that the next step wraps
    // rather than reaching 360.
    QTRY_VERIFY(spinner.angle() == 330);
    QTRY_VERIFY(spinner.angle() == 0);
    spinner.stopAnimation();
}

void tst_KvBusyIndicators::hudForm()
{
    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance();
    // Repeated calls return the same object, and it has no parent.
    QCOMPARE(KvProgressIndicatorHUD::instance(), hud);
    QVERIFY(!hud->parent());
    QCOMPARE(hud->objectName(), QString("KvProgressIndicatorHUD"));
    // This size and the stylesheet below describe the form before its first show. Showing resizes
    // it and replaces the sheet, as the later HUD tests expect.
    QCOMPARE(hud->size(), QSize(263, 201));
    QCOMPARE(hud->styleSheet(),
             QString("QFrame#KvProgressIndicatorHUD{\nborder:1px solid transparet;\nborder-radius:30;\n}"));
    QCOMPARE(hud->frameShape(), QFrame::StyledPanel);
    QCOMPARE(hud->frameShadow(), QFrame::Raised);
    QCOMPARE(hud->windowTitle(), QString("Frame"));
    QVERIFY(hud->windowFlags() & Qt::Tool);
    QVERIFY(hud->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(hud->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!hud->isShown());
    QVERIFY(hud->tag().isEmpty());

    auto *grid = qobject_cast<QGridLayout *>(hud->layout());
    QVERIFY(grid);
    QCOMPARE(grid->objectName(), QString("gridLayout"));
    // The spinner sits in the middle cell of a 3x3 grid, and the label spans all three columns of
    // the bottom row.
    QCOMPARE(grid->itemAtPosition(1, 1)->widget(), static_cast<QWidget *>(hud->indicator()));
    QCOMPARE(hud->indicator()->objectName(), QString("ProgressIndicator"));
    QCOMPARE(hud->indicator()->minimumSize(), QSize(120, 120));
    QCOMPARE(hud->indicator()->maximumSize(), QSize(120, 120));
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(hud->label()), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({2, 0, 1, 3}));
    QCOMPARE(hud->label()->objectName(), QString("label"));
    // The 30/120/30 stretch factors give the middle row and column most of the spare space, which
    // keeps the spinner centred.
    QCOMPARE(QList<int>({grid->rowStretch(0), grid->rowStretch(1), grid->rowStretch(2)}), QList<int>({30, 120, 30}));
    QCOMPARE(QList<int>({grid->columnStretch(0), grid->columnStretch(1), grid->columnStretch(2)}),
             QList<int>({30, 120, 30}));
}

void tst_KvBusyIndicators::hudFirstShowIsCentred()
{
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance();
    // This is the first show of the shared instance. It is placed at the screen centre, and the
    // later tests only see that position carried over.
    hud->showHUD("Loading...");
    // The designed 180 wide; as tall as spinner and text need; in the middle of the screen.
    QCOMPARE(hud->width(), 180);
    QVERIFY(hud->height() >= 180);
    QCOMPARE(hud->geometry().center(), QRect(0, 0, 1920, 1080).center());
    // Window-modal from the very first show on, and no longer once hidden.
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(hud));
    hud->hideHUD();
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_KvBusyIndicators::hudShowAndHide_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("fontPixels");
    // The side and font size in these rows scale with screen width over 1920: 3840 doubles them to
    // 360 and 48. At 1366 the factor is about 0.711, which gives 128 for the side and 17.07 for
    // the font, expected as 17.
    QTest::newRow("scale 1") << 1920 << "Logging..." << "" << 180 << 24;
    QTest::newRow("scale 2, tagged") << 3840 << "Loading..." << "AddAttendee" << 360 << 48;
    QTest::newRow("1366 wide: font truncated") << 1366 << "Joining the meeting..." << "" << 128 << 17;
}

void tst_KvBusyIndicators::hudShowAndHide()
{
    QFETCH(int, screenWidth);
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(int, side);
    QFETCH(int, fontPixels);
    // The screen height is half its width; only the width drives the expected sizes.
    KvScreen::setOverride(QRect(0, 0, screenWidth, screenWidth / 2));

    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance();
    hud->showHUD(text, tag);
    QVERIFY(hud->isShown());
    QVERIFY(hud->isVisible());
    QCOMPARE(hud->tag(), tag);
    QCOMPARE(hud->label()->text(), text);
    QCOMPARE(hud->label()->font().family(), QString("Microsoft YaHei"));
    QCOMPARE(hud->label()->font().pixelSize(), fontPixels);
    QCOMPARE(hud->label()->styleSheet(), QString("color:rgba(255,255,255,1)"));
    QCOMPARE(hud->label()->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(hud->indicator()->color(), QColor(220, 220, 220, 255));
    QVERIFY(hud->indicator()->isAnimated());
    QCOMPARE(hud->styleSheet(), QString("QFrame#KvProgressIndicatorHUD{color: white;background-color: rgba(0, 0, 0, "
                                        "0.5);opacity:0.5;border-radius:10px;}"));
    // The opacity is compared within one 8-bit step rather than exactly, which allows for the
    // stored opacity being rounded.
    QVERIFY(qAbs(hud->windowOpacity() - 0.5) < 1 / 255.0);
    // At least the designed square, and the whole text inside the box below the spinner.
    QVERIFY(hud->width() >= side && hud->height() >= side);
    // Activating the layout applies the new size to the children before the label geometry is
    // measured.
    hud->layout()->activate();
    const QRect textBox = hud->label()->geometry();
    QVERIFY(hud->rect().contains(textBox));
    QVERIFY(textBox.height() >= hud->label()->sizeHint().height());
    QVERIFY(textBox.width() >= hud->label()->sizeHint().width());
    // The spinner's bottom edge lies strictly above the text box, so the two never overlap.
    QVERIFY(hud->indicator()->geometry().bottom() < textBox.top());
    QCOMPARE(hud->windowModality(), Qt::WindowModal);

    hud->hideHUD();
    QVERIFY(!hud->isShown());
    QVERIFY(!hud->indicator()->isAnimated());
    // The tag of the last show is kept after hiding.
    QCOMPARE(hud->tag(), tag);
}

void tst_KvBusyIndicators::hudOffset_data()
{
    QTest::addColumn<bool>("withAnchor");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QPoint>("expected");
    // The anchor window below sits at (200, 100) and is 900 high: its bottom edge is at y 1000.
    QTest::newRow("offset 0 never moves") << true << 0 << QPoint(11, 22);
    QTest::newRow("negative offset never moves") << true << -5 << QPoint(11, 22);
    QTest::newRow("no anchor never moves") << false << 300 << QPoint(11, 22);
    QTest::newRow("offset above the anchor's bottom") << true << 300 << QPoint(11, 700);
}

void tst_KvBusyIndicators::hudOffset()
{
    QFETCH(bool, withAnchor);
    QFETCH(int, offset);
    QFETCH(QPoint, expected);
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));

    QWidget anchor;
    anchor.setWindowFlags(Qt::FramelessWindowHint);
    anchor.setGeometry(200, 100, 1400, 900);
    // instance with an argument sets the anchor for the shared overlay, and passing nullptr clears
    // it, as the check below confirms.
    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance(withAnchor ? &anchor : nullptr);
    QCOMPARE(hud->anchor(), withAnchor ? &anchor : nullptr);
    // This gives a known starting position, so an unwanted move shows up as a change from (11,
    // 22).
    hud->move(11, 22);
    hud->showHUD("Canceling...", QString(), offset);
    QCOMPARE(hud->pos(), expected);
    hud->hideHUD();
    // Showing again keeps the place of the last show.
    hud->showHUD("Canceling...");
    QCOMPARE(hud->pos(), expected);
    hud->hideHUD();
}

void tst_KvBusyIndicators::hudForgetsADestroyedAnchor()
{
    auto *anchor = new QWidget;
    anchor->setGeometry(0, 0, 100, 100);
    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance(anchor);
    delete anchor;
    // Once the anchor is deleted, anchor() is null again. The later show with offset 50 then keeps
    // the position set by move, as it would with no anchor.
    QVERIFY(!hud->anchor());
    hud->move(5, 6);
    hud->showHUD("Loading...", QString(), 50);
    QCOMPARE(hud->pos(), QPoint(5, 6));
    hud->hideHUD();
}

QTEST_MAIN(tst_KvBusyIndicators)
#include "tst_KvBusyIndicators.moc"
