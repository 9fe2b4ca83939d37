/*
 * Exercises the transient tip window through its static entry points. setTiming and timing hold
 * one process-wide schedule of fade-in, shown and fade-out milliseconds. showTip creates a
 * top-level window, which the tests find by scanning the application's top-level widgets. KvScreen
 * overrides fix the screen geometry that each case measures against. init sets a shown phase of an
 * hour so that toasts stay unless a case shortens it, and cleanup deletes survivors, drops the
 * override and restores the default schedule so that cases do not leak into one another.
 */
#include "KvScreen.h"
#include "KvToast.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QtTest>

namespace {
// Collects every live toast by filtering the application's top-level widgets with qobject_cast. A
// toast created with a parent still counts because it is a window, and the list is empty when no
// toast exists.
QList<KvToast *> toasts()
{
    QList<KvToast *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<KvToast *>(w))
            found.append(toast);
    }
    return found;
}

// Long enough never to run out during a test.
constexpr int kForever = 3600 * 1000;
} // namespace

class tst_KvToast : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void placement_data();
    void placement();
    void fadesInAndStays();
    void fadesOutAndDeletesItself();
    void twoToastsLiveIndependently();
    void diesWithItsParent();
};

void tst_KvToast::init()
{
    // Fades of 10 ms keep the QTRY waits short, while the hour-long shown phase keeps any toast
    // from leaving by itself.
    KvToast::setTiming({10, kForever, 10});
}

void tst_KvToast::cleanup()
{
    // Survivors must go here because they are top-level windows that later cases count with
    // toasts(). The empty timing value afterwards restores the defaults that form() checks.
    qDeleteAll(toasts());
    KvScreen::clearOverride();
    KvToast::setTiming({});
}

void tst_KvToast::form()
{
    // Confirms that init's schedule is in force before resetting it; an empty value then yields
    // 1000, 3000 and 1000 ms.
    QCOMPARE(KvToast::timing().shownMs, kForever);
    KvToast::setTiming({});
    QCOMPARE(KvToast::timing().fadeInMs, 1000);
    QCOMPARE(KvToast::timing().shownMs, 3000);
    QCOMPARE(KvToast::timing().fadeOutMs, 1000);

    // Even on a 3840-wide override, a toast built directly is expected to report the unscaled 170
    // by 52.
    KvScreen::setOverride(QRect(0, 0, 3840, 2160));
    KvToast toast;
    QCOMPARE(toast.objectName(), QString("KvToast"));
    QCOMPARE(toast.size(), QSize(170, 52));
    QCOMPARE(toast.minimumHeight(), 52);
    QCOMPARE(toast.maximumHeight(), 52);
    QCOMPARE(toast.maximumWidth(), QWIDGETSIZE_MAX);
    QVERIFY(toast.windowFlags() & Qt::Tool);
    QVERIFY(toast.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(toast.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(toast.layout()->objectName(), QString("gridLayout"));
    QCOMPARE(toast.layout()->spacing(), 0);
    QCOMPARE(toast.layout()->contentsMargins(), QMargins());
    QLabel *label = toast.findChild<QLabel *>("label");
    QCOMPARE(label, toast.label());
    // A 26 px radius is half of the 52 px height, so the label's ends are fully rounded.
    QCOMPARE(label->styleSheet(), QString("background-color: rgba(0,0,0,0.80);\nborder-radius: 26px;\ncolor: "
                                          "#FFFFFF;\npadding-left:25px;\npadding-right:25px;"));
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(label->indent(), -1);
    QCOMPARE(label->font().family(), QString("microsoft yahei"));
    QCOMPARE(label->font().pixelSize(), 32);

    // Only the bubble is drawn: the widget's own corners stay fully transparent.
    toast.label()->hide();
    QImage image(toast.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground skips the background fill, so an opaque corner
    // pixel could only come from the widget's own painting.
    toast.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void tst_KvToast::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
    QTest::newRow("3840x2160") << QRect(0, 0, 3840, 2160);
    QTest::newRow("1366x768, odd width") << QRect(0, 0, 1366, 768);
}

void tst_KvToast::placement()
{
    QFETCH(QRect, screen);
    // The available area is 40 px shorter than the screen, so the vertical check below can tell
    // which rectangle the toast is placed against.
    KvScreen::setOverride(screen, screen.adjusted(0, 0, 0, -40));
    // The scale is relative to a 1920-wide design: 1.0, 2.0 and about 0.711 for the three rows.
    const double scale = screen.width() / 1920.0;

    const QString text = "The network connection has been disconnected.";
    KvToast::showTip(text);
    QCOMPARE(toasts().size(), 1);
    KvToast *toast = toasts().first();
    QCOMPARE(toast->label()->text(), text);
    QVERIFY(toast->isVisible());
    QVERIFY(toast->windowFlags() & Qt::WindowStaysOnTopHint);

    // Fixed at a size that holds the whole text in the label's (scaled) font, at every screen width.
    QCOMPARE(toast->minimumSize(), toast->size());
    QCOMPARE(toast->maximumSize(), toast->size());
    // The sentence does not fit the scaled design width, so the toast must grow past it; on the
    // 1366 row that bound is about 121 px.
    QVERIFY(toast->width() > 170 * scale);
    QVERIFY(toast->label()->width() >= toast->label()->fontMetrics().horizontalAdvance(text));
    QVERIFY(toast->label()->height() >= toast->label()->fontMetrics().height());

    // Centred horizontally, at seven tenths of the full screen height (not of the available area).
    QCOMPARE(toast->pos(), QPoint((screen.width() - toast->width()) / 2, screen.height() * 7 / 10));
}

void tst_KvToast::fadesInAndStays()
{
    KvToast::showTip("Saved");
    QPointer<KvToast> toast = toasts().value(0);
    QVERIFY(toast);
    // QTRY_COMPARE spins the event loop until its timeout, so the 10 ms fade-in must finish at
    // exactly 1.0.
    QTRY_COMPARE(toast->windowOpacity(), 1.0);
    // Fully shown, and it stays while its shown time is not over.
    QCoreApplication::processEvents();
    QVERIFY(toast);
    QVERIFY(toast->isVisible());
}

void tst_KvToast::fadesOutAndDeletesItself()
{
    // A 20 ms shown phase puts the whole life at about 40 ms, well inside QTRY_VERIFY's wait.
    KvToast::setTiming({10, 20, 10});
    KvToast::showTip("Bye");
    QPointer<KvToast> toast = toasts().value(0);
    QVERIFY(toast);
    // QPointer turns null only when the object is destroyed, which proves the toast deleted itself
    // rather than merely hiding.
    QTRY_VERIFY(!toast);
    QVERIFY(toasts().isEmpty());
}

void tst_KvToast::twoToastsLiveIndependently()
{
    KvToast::setTiming({10, kForever, 10});
    KvToast::showTip("Copied");
    QPointer<KvToast> longLived = toasts().value(0);
    // The test relies on each toast taking the timing in force when showTip runs, so the second
    // toast gets the short schedule and the first keeps the hour.
    KvToast::setTiming({10, 20, 10});
    KvToast::showTip("Copied");
    QCOMPARE(toasts().size(), 2);
    // The order of top-level widgets is not assumed, so the new toast is whichever entry differs
    // from the first one.
    QPointer<KvToast> shortLived = toasts().at(0) == longLived ? toasts().at(1) : toasts().at(0);
    QVERIFY(longLived && shortLived && longLived != shortLived);
    // Same text on the same screen gives the same geometry; the two toasts overlap rather than
    // stack.
    QCOMPARE(shortLived->geometry(), longLived->geometry());

    // Each runs its own schedule: the short-lived one goes, the other stays fully shown.
    QTRY_VERIFY(!shortLived);
    QVERIFY(longLived);
    QVERIFY(longLived->isVisible());
    QTRY_COMPARE(longLived->windowOpacity(), 1.0);
}

void tst_KvToast::diesWithItsParent()
{
    auto *parent = new QWidget;
    // The toast stays a window but is a QObject child, so deleting the parent destroys it at once
    // and the QPointer is null on the next check.
    KvToast::showTip("owned", parent);
    QPointer<KvToast> toast = parent->findChild<KvToast *>();
    QVERIFY(toast);
    QVERIFY(toast->isWindow());
    delete parent;
    QVERIFY(!toast);
}

QTEST_MAIN(tst_KvToast)
#include "tst_KvToast.moc"
