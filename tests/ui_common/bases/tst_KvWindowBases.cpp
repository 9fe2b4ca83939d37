/*
 * Tests the window building blocks: the screen scale that KvScreen derives from the screen width,
 * the layout of KvDialogBase with its title bar and contents, title bar sizes and structure,
 * button actions, double-click and drag moves, KvFrameBase, KvAnimationStackedWidget and the SVG
 * label and button. Drags are built from synthetic mouse events sent straight to the bar by
 * sendMouse and drag, so each move carries the held buttons and is handled before the next check.
 * Tests that check geometry or window state show the window and wait until it is exposed. cleanup
 * removes any screen override after every test function.
 */
#include "KvAnimationStackedWidget.h"
#include "KvDialogBase.h"
#include "KvFrameBase.h"
#include "KvSVGLabel.h"
#include "KvSVGPushButton.h"
#include "KvScreen.h"
#include "KvTitleBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QScreen>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Moves carry the held buttons, as the window system sends them during a drag.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButton button = Qt::LeftButton)
{
    // A move reports NoButton as its own button() and the held button in buttons(); a release
    // reports no held buttons; a press reports the button in both.
    const bool move = type == QEvent::MouseMove;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, target->mapFromGlobal(global), global, move ? Qt::NoButton : button, buttons,
                      Qt::NoModifier);
    // sendEvent delivers the event at once, so a position read right after it already reflects the
    // move.
    QApplication::sendEvent(target, &event);
}

// One press, one move and one release, so the whole displacement is to - from.
void drag(QWidget *bar, const QPoint &from, const QPoint &to)
{
    sendMouse(bar, QEvent::MouseButtonPress, from);
    sendMouse(bar, QEvent::MouseMove, to);
    sendMouse(bar, QEvent::MouseButtonRelease, to);
}
} // namespace

class tst_KvWindowBases : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { KvScreen::clearOverride(); }

    void screenScaleFollowsPrimaryScreen_data();
    void screenScaleFollowsPrimaryScreen();
    void dialogStructure();
    void titleBarSizes_data();
    void titleBarSizes();
    void titleBarStructure();
    void forwardedOperations();
    void buttonsActOnTopLevelWindow_data();
    void buttonsActOnTopLevelWindow();
    void embeddedWindowIgnoresButtons();
    void doubleClickTogglesMaximized_data();
    void doubleClickTogglesMaximized();
    void dragMovesParentOrTarget();
    void releaseEndsDrag();
    void addTitleBarWidgetIgnoresNull();
    void frameBaseKeepsItsLayoutUninstalled();
    void svgLabel();
    void svgPushButton();
};

void tst_KvWindowBases::screenScaleFollowsPrimaryScreen_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("scaled1400");
    QTest::newRow("1920") << 1920 << 1.0 << 1400;
    QTest::newRow("3840") << 3840 << 2.0 << 2800;
    // scaled() rounds to the nearest integer: 1400 × 1366/1920 = 996.04 gives 996, and 1400 ×
    // 2560/1920 = 1866.67 gives 1867.
    QTest::newRow("1366") << 1366 << 1366 / 1920.0 << 996;
    QTest::newRow("2560") << 2560 << 2560 / 1920.0 << 1867;
}

void tst_KvWindowBases::screenScaleFollowsPrimaryScreen()
{
    QFETCH(int, width);
    QFETCH(double, scale);
    QFETCH(int, scaled1400);
    // The offscreen screen is 800 wide until overridden.
    QCOMPARE(screenScale(), QGuiApplication::primaryScreen()->geometry().width() / 1920.0);
    KvScreen::setOverride(QRect(0, 0, width, 1000));
    // QCOMPARE on doubles uses a fuzzy compare, so the quotient written in the data matches
    // without exact bit equality.
    QCOMPARE(screenScale(), scale);
    QCOMPARE(scaled(1400), scaled1400);
    // With an override set, the available virtual geometry is exactly the override rectangle.
    QCOMPARE(KvScreen::availableVirtualGeometry(), QRect(0, 0, width, 1000));
}

void tst_KvWindowBases::dialogStructure()
{
    KvDialogBase dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::Dialog);
    QVERIFY(dialog.titleBar());
    QCOMPARE(dialog.titleBar()->parentWidget(), &dialog);
    QCOMPARE(dialog.contentsWidget()->objectName(), QString("Contents"));
    QCOMPARE(dialog.contentsWidget()->parentWidget(), &dialog);

    auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(dialog.titleBar()));
    QCOMPARE(layout->itemAt(1)->widget(), dialog.contentsWidget());
    // The title bar and the contents share the height in the ratio 40 : 980.
    QCOMPARE(layout->stretch(0), 40);
    QCOMPARE(layout->stretch(1), 980);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins());

    dialog.setObjectName("KvMainWindow");
    // The background image becomes a border-image rule built from the dialog's current object name
    // and the QDialog type, with zero slices, and the name stays as it was.
    dialog.setBackgroundImage(":/images/bg.jpg");
    QCOMPARE(dialog.styleSheet(),
             QString("QDialog#KvMainWindow{border-image: url(:/images/bg.jpg) 0 0 0 0; border-width: 0px 0px 0px 0px;}"));
    QCOMPARE(dialog.objectName(), QString("KvMainWindow"));
}

void tst_KvWindowBases::titleBarSizes_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("spacing");
    QTest::newRow("scale 1") << 1920 << 64 << 27 << 32 << 18;
    QTest::newRow("scale 2") << 3840 << 128 << 54 << 64 << 36;
    // Each size is the scale-1 value times 1366/1920, rounded to the nearest integer: 64 gives
    // 45.53 and so 46, 27 gives 19.21 and so 19, 32 gives 22.77 and so 23, 18 gives 12.81 and so
    // 13.
    QTest::newRow("1366 wide, rounded") << 1366 << 46 << 19 << 23 << 13;
}

void tst_KvWindowBases::titleBarSizes()
{
    QFETCH(int, screenWidth);
    QFETCH(int, height);
    QFETCH(int, button);
    QFETCH(int, icon);
    QFETCH(int, spacing);
    // Only the width sets the scale; the height is just half of it.
    KvScreen::setOverride(QRect(0, 0, screenWidth, screenWidth / 2));

    KvDialogBase dialog;
    KvTitleBar *bar = dialog.titleBar();
    // An equal minimum and maximum make the bar's height fixed; the buttons and the icon are fixed
    // in both directions.
    QCOMPARE(bar->minimumHeight(), height);
    QCOMPARE(bar->maximumHeight(), height);
    for (QPushButton *b : {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()}) {
        QCOMPARE(b->minimumSize(), QSize(button, button));
        QCOMPARE(b->maximumSize(), QSize(button, button));
    }
    QCOMPARE(bar->iconLabel()->minimumSize(), QSize(icon, icon));
    QCOMPARE(bar->iconLabel()->maximumSize(), QSize(icon, icon));
    QCOMPARE(bar->layout()->spacing(), spacing);

    // Once the window is shown and larger than needed, the layout still cannot stretch the bar or
    // its buttons past their fixed sizes.
    dialog.resize(1000, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(bar->height(), height);
    QCOMPARE(bar->closeButton()->size(), QSize(button, button));
}

void tst_KvWindowBases::titleBarStructure()
{
    KvTitleBar bar;
    QCOMPARE(bar.objectName(), QString("titleBar"));
    QCOMPARE(bar.property("titleBar"), QVariant(true));
    QCOMPARE(bar.minimizeButton()->objectName(), QString("minimizeButton"));
    QCOMPARE(bar.maximizeButton()->objectName(), QString("maximizeButton"));
    QCOMPARE(bar.closeButton()->objectName(), QString("closeButton"));
    QVERIFY(bar.iconLabel()->hasScaledContents());
    QCOMPARE(bar.titleLabel()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(bar.titleLabel()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(bar.menuBar()->actions().isEmpty());
    QVERIFY(!bar.isDoubleClickDisabled());
    QVERIFY(!bar.moveTarget());

    // icon, stretch, title, stretch, host widgets, stretch, menu bar, stretch, the three buttons.
    auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    QVERIFY(layout);
    // Items 1, 3, 5 and 7 are stretches; only the weights of the first two are pinned.
    QCOMPARE(layout->count(), 11);
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(bar.iconLabel()));
    QVERIFY(layout->itemAt(1)->spacerItem());
    QCOMPARE(layout->stretch(1), 32);
    QCOMPARE(layout->itemAt(2)->widget(), static_cast<QWidget *>(bar.titleLabel()));
    QCOMPARE(layout->stretch(3), 600);
    // Item 4 is the nested layout that holds widgets added later with addTitleBarWidget.
    QCOMPARE(layout->itemAt(4)->layout(), static_cast<QLayout *>(bar.extraWidgetsLayout()));
    QCOMPARE(layout->itemAt(6)->widget(), static_cast<QWidget *>(bar.menuBar()));
    QCOMPARE(layout->itemAt(8)->widget(), static_cast<QWidget *>(bar.minimizeButton()));
    QCOMPARE(layout->itemAt(9)->widget(), static_cast<QWidget *>(bar.maximizeButton()));
    QCOMPARE(layout->itemAt(10)->widget(), static_cast<QWidget *>(bar.closeButton()));
}

void tst_KvWindowBases::forwardedOperations()
{
    KvDialogBase dialog;
    KvTitleBar *bar = dialog.titleBar();
    // The dialog is shown first, because isVisible() on the bar's children is true only inside a
    // visible window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    dialog.setTitle("Invite", Qt::AlignCenter);
    QCOMPARE(bar->titleLabel()->text(), QString("Invite"));
    QCOMPARE(bar->titleLabel()->alignment(), Qt::Alignment(Qt::AlignCenter));

    dialog.setTitleFont(18, "#FFFFFF");
    // The family is fixed whatever the arguments; the size sets the pixel size and the colour
    // becomes the label's only sheet rule.
    QCOMPARE(bar->titleLabel()->font().family(), QString("Microsoft YaHei"));
    QCOMPARE(bar->titleLabel()->font().pixelSize(), 18);
    QCOMPARE(bar->titleLabel()->styleSheet(), QString("color: #FFFFFF;"));

    // As the checks show, the flags go in the order close, minimize, maximize, icon, title.
    dialog.setTitleBarButtonsVisible(true, true, false, false, false);
    QVERIFY(bar->closeButton()->isVisible());
    QVERIFY(bar->minimizeButton()->isVisible());
    QVERIFY(!bar->maximizeButton()->isVisible());
    QVERIFY(!bar->iconLabel()->isVisible());
    QVERIFY(!bar->titleLabel()->isVisible());
    // The inverse call shows that each flag acts on its own element.
    dialog.setTitleBarButtonsVisible(false, false, true, true, true);
    QVERIFY(!bar->closeButton()->isVisible());
    QVERIFY(!bar->minimizeButton()->isVisible());
    QVERIFY(bar->maximizeButton()->isVisible());
    QVERIFY(bar->iconLabel()->isVisible());
    QVERIFY(bar->titleLabel()->isVisible());

    dialog.setDoubleClickDisabled(true);
    QVERIFY(bar->isDoubleClickDisabled());

    // The label has no parent until addTitleBarWidget makes the bar its parent.
    auto *extra = new QLabel("User");
    dialog.addTitleBarWidget(extra);
    dialog.addTitleBarSeparator();
    // Items stay in the order they were added: the widget first, then the separator.
    QCOMPARE(bar->extraWidgetsLayout()->count(), 2);
    QCOMPARE(bar->extraWidgetsLayout()->itemAt(0)->widget(), static_cast<QWidget *>(extra));
    QCOMPARE(extra->parentWidget(), static_cast<QWidget *>(bar));
}

void tst_KvWindowBases::buttonsActOnTopLevelWindow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("startMaximized");
    QTest::addColumn<bool>("visibleAfter");
    QTest::addColumn<Qt::WindowState>("stateAfter");
    QTest::newRow("minimize") << "minimizeButton" << false << true << Qt::WindowMinimized;
    QTest::newRow("maximize a normal window") << "maximizeButton" << false << true << Qt::WindowMaximized;
    // The maximize button toggles, so a maximized window goes back to no state.
    QTest::newRow("maximize a maximized window") << "maximizeButton" << true << true << Qt::WindowNoState;
    QTest::newRow("close") << "closeButton" << false << false << Qt::WindowNoState;
}

void tst_KvWindowBases::buttonsActOnTopLevelWindow()
{
    QFETCH(QString, button);
    QFETCH(bool, startMaximized);
    QFETCH(bool, visibleAfter);
    QFETCH(Qt::WindowState, stateAfter);

    KvDialogBase dialog;
    dialog.resize(600, 400);
    startMaximized ? dialog.showMaximized() : dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The button is found by the object name in the data row.
    auto *b = dialog.titleBar()->findChild<QPushButton *>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(dialog.isVisible(), visibleAfter);
    // A closed window is hidden, so its state is checked only when it stays visible.
    if (visibleAfter)
        QCOMPARE(dialog.windowState(), Qt::WindowStates(stateAfter));
}

void tst_KvWindowBases::embeddedWindowIgnoresButtons()
{
    QWidget host;
    host.resize(800, 600);
    auto *embedded = new KvDialogBase(&host);
    // Qt::Widget makes the dialog an ordinary child of the host rather than a window of its own.
    embedded->setWindowFlags(Qt::Widget);
    QVERIFY(!embedded->isWindow());
    host.show();
    embedded->show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    KvTitleBar *bar = embedded->titleBar();
    // With no move target, neither the buttons nor the double-click below act on the embedded
    // dialog or on its host.
    for (QPushButton *b : {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()})
        b->click();
    QTest::mouseDClick(bar, Qt::LeftButton);

    QVERIFY(embedded->isVisible());
    QCOMPARE(embedded->windowState(), Qt::WindowStates(Qt::WindowNoState));
    QVERIFY(host.isVisible());
    QCOMPARE(host.windowState(), Qt::WindowStates(Qt::WindowNoState));

    // A move target that is a top-level window is what the buttons act on, wherever the bar sits.
    bar->setMoveTarget(&host);
    bar->maximizeButton()->click();
    QCOMPARE(host.windowState(), Qt::WindowStates(Qt::WindowMaximized));
    QVERIFY(embedded->isVisible());
}

void tst_KvWindowBases::doubleClickTogglesMaximized_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::newRow("enabled") << false;
    QTest::newRow("disabled") << true;
}

// When enabled, the first double-click maximizes and the second restores; when disabled, neither
// changes the state, so the final check holds in both rows.
void tst_KvWindowBases::doubleClickTogglesMaximized()
{
    QFETCH(bool, disabled);
    KvDialogBase dialog;
    dialog.resize(600, 400);
    dialog.setDoubleClickDisabled(disabled);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::mouseDClick(dialog.titleBar(), Qt::LeftButton);
    QCOMPARE(dialog.isMaximized(), !disabled);
    QTest::mouseDClick(dialog.titleBar(), Qt::LeftButton);
    QVERIFY(!dialog.isMaximized());
}

void tst_KvWindowBases::dragMovesParentOrTarget()
{
    KvDialogBase dialog;
    dialog.setGeometry(100, 100, 600, 400);
    QWidget other;
    other.setGeometry(50, 60, 200, 100);
    dialog.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    KvTitleBar *bar = dialog.titleBar();

    drag(bar, QPoint(200, 110), QPoint(230, 150));
    // The dialog is frameless, so its position moves by exactly the drag: (100, 100) + (30, 40) =
    // (130, 140).
    QCOMPARE(dialog.pos(), QPoint(130, 140));

    // A framed window: its position includes the frame, the move keeps it.
    const QPoint otherStart = other.pos();
    bar->setMoveTarget(&other);
    QCOMPARE(bar->moveTarget(), &other);
    // The drag (10, 10) to (5, 30) moves the target by (-5, 20) and leaves the dialog that holds
    // the bar where it was.
    drag(bar, QPoint(10, 10), QPoint(5, 30));
    QCOMPARE(other.pos(), otherStart + QPoint(-5, 20));
    QCOMPARE(other.size(), QSize(200, 100));
    QCOMPARE(dialog.pos(), QPoint(130, 140));

    // Without a target the bar moves its own window again: (130, 140) + (-30, -40) = (100, 100).
    bar->setMoveTarget(nullptr);
    QVERIFY(!bar->moveTarget());
    drag(bar, QPoint(0, 0), QPoint(-30, -40));
    QCOMPARE(dialog.pos(), QPoint(100, 100));
    QCOMPARE(other.pos(), otherStart + QPoint(-5, 20));
}

void tst_KvWindowBases::releaseEndsDrag()
{
    KvDialogBase dialog;
    dialog.setGeometry(100, 100, 600, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    KvTitleBar *bar = dialog.titleBar();

    // A drag with another button does not move the window.
    bar->setMouseTracking(true);
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(200, 110), Qt::RightButton);
    sendMouse(bar, QEvent::MouseMove, QPoint(260, 170), Qt::RightButton);
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(260, 170), Qt::RightButton);
    QCOMPARE(dialog.pos(), QPoint(100, 100));

    // Several moves accumulate; after the release further moves do nothing, even with tracking on.
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(200, 110));
    sendMouse(bar, QEvent::MouseMove, QPoint(210, 110));
    // The press at (200, 110) and the last move at (220, 125) give a total offset of (20, 15), so
    // the window ends at (120, 115).
    sendMouse(bar, QEvent::MouseMove, QPoint(220, 125));
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(220, 125));
    // This move holds no buttons, so it is sent after the drag has ended and must not move the
    // window.
    sendMouse(bar, QEvent::MouseMove, QPoint(400, 400), Qt::NoButton);
    QCOMPARE(dialog.pos(), QPoint(120, 115));
}

void tst_KvWindowBases::addTitleBarWidgetIgnoresNull()
{
    KvTitleBar bar;
    bar.addTitleBarWidget(nullptr);
    QCOMPARE(bar.extraWidgetsLayout()->count(), 0);
    bar.addTitleBarWidget(new QPushButton("Me"));
    QCOMPARE(bar.extraWidgetsLayout()->count(), 1);
    // A null widget is skipped both before and after a real one, so the count stays at 1.
    bar.addTitleBarWidget(nullptr);
    QCOMPARE(bar.extraWidgetsLayout()->count(), 1);
}

void tst_KvWindowBases::frameBaseKeepsItsLayoutUninstalled()
{
    KvFrameBase frame;
    // The frame installs no layout on itself; its contents layout exists separately and holds only
    // the contents widget.
    QVERIFY(!frame.layout());
    QCOMPARE(frame.contentsWidget()->objectName(), QString("Contents"));
    QCOMPARE(frame.contentsWidget()->parentWidget(), static_cast<QWidget *>(&frame));
    QCOMPARE(frame.contentsLayout()->count(), 1);
    QCOMPARE(frame.contentsLayout()->itemAt(0)->widget(), frame.contentsWidget());
    QCOMPARE(frame.contentsLayout()->spacing(), 0);
    QCOMPARE(frame.contentsLayout()->contentsMargins(), QMargins());

    // The object-name rule of a page shows through the shared style-sheet painting.
    KvStyleSheet::setBackgroundStyleSheet("QFrame", &frame, "page", "rgb(10, 200, 30)", "0", "0", "0", "0");
    frame.resize(40, 40);
    const QImage image = frame.grab().toImage();
    QCOMPARE(image.pixelColor(20, 20), QColor(10, 200, 30));

    KvAnimationStackedWidget stack;
    stack.addWidget(new QWidget);
    stack.addWidget(new QWidget);
    stack.setCurrentIndex(1);
    QCOMPARE(stack.currentIndex(), 1);
}

void tst_KvWindowBases::svgLabel()
{
    // TMPDIR wins over Qt's temp path when it is set; the file is a 10×10 red square.
    const QString svg = QDir(qEnvironmentVariable("TMPDIR", QDir::tempPath())).filePath("dot.svg");
    QFile file(svg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
               "<rect width='10' height='10' fill='#ff0000'/></svg>");
    file.close();

    KvSVGLabel label;
    // The label creates its inner SVG widget only on the first setSvg, while KvSVGPushButton has
    // one from construction.
    QVERIFY(!label.svgWidget());
    label.setSvg(svg);
    QSvgWidget *inner = label.svgWidget();
    QVERIFY(inner);
    QVERIFY(inner->renderer()->isValid());
    QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    // Loading again reuses the same inner widget rather than adding a second child.
    label.setSvg(svg);
    QCOMPARE(label.svgWidget(), inner);
    QCOMPARE(label.findChildren<QSvgWidget *>().size(), 1);

    label.resize(50, 30);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // After showing, the inner widget fills the label's full 50×30 area.
    QCOMPARE(inner->geometry(), QRect(0, 0, 50, 30));

    QSignalSpy clicked(&label, &KvSVGLabel::sinnalLabelClicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    // One click emits the label's click signal exactly once.
    QCOMPARE(clicked.count(), 1);

    KvSVGPushButton button;
    QVERIFY(button.svgWidget());
    button.setSvg(svg);
    QVERIFY(button.svgWidget()->renderer()->isValid());
}

void tst_KvWindowBases::svgPushButton()
{
    KvSVGPushButton button;
    QCOMPARE(button.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    button.resize(120, 80);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The icon size follows the button's own size of 120×80.
    QCOMPARE(button.iconSize(), QSize(120, 80));

    // A press on the image is a press on the button.
    QSignalSpy clicked(&button, &QPushButton::clicked);
    // The click lands in the middle of the button, over the image, and still counts as exactly one
    // click of the button.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(tst_KvWindowBases)
#include "tst_KvWindowBases.moc"
