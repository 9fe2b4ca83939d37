#include "KvDialogBase.h"
#include "KvProgressIndicator.h"
#include "KvProgressIndicatorHUD.h"
#include "KvScreen.h"
#include "KvTitleBar.h"
#include "KvToast.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Pixels in rect whose every channel is at least this bright.
int brightPixels(const QImage &image, const QRect &rect, int level)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() >= level && c.green() >= level && c.blue() >= level;
        }
    return count;
}
} // namespace

// A frameless dialog with its title bar, a toast and the busy overlay on a real X server at
// 1920x1080 (scale 1). The picture is kept as a test artefact for a person to look at.
class tst_KvWidgetsScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogToastAndOverlay();
};

void tst_KvWidgetsScreenshot::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(screenScale(), 1.0);
    const QString rcc = QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc");
    if (QFile::exists(rcc))
        QVERIFY(QResource::registerResource(rcc));
}

void tst_KvWidgetsScreenshot::dialogToastAndOverlay()
{
    KvToast::setTiming({50, 3600 * 1000, 50});

    KvDialogBase dialog;
    dialog.setObjectName("ScreenshotDialog");
    if (QFile::exists(":/images/bg.jpg"))
        dialog.setBackgroundImage(":/images/bg.jpg");
    else
        KvStyleSheet::setBackgroundStyleSheet("QDialog", &dialog, "ScreenshotDialog", "rgb(36, 39, 52)", "0", "0",
                                              "0", "0");
    dialog.setTitleBarButtonsVisible(true, true, true, true, true);
    dialog.setTitle("KIRAVO");
    dialog.setTitleFont(20, "#FFFFFF");
    if (QFile::exists(":/images/icon.png"))
        dialog.titleBar()->iconLabel()->setPixmap(QPixmap(":/images/icon.png"));
    auto *user = new QLabel("Zhang San");
    user->setStyleSheet("color: #FFFFFF;");
    dialog.addTitleBarWidget(user);
    dialog.addTitleBarSeparator();
    auto *contents = new QVBoxLayout(dialog.contentsWidget());
    auto *text = new QLabel("Contents widget");
    text->setStyleSheet("color: #FFFFFF; font-size: 28px;");
    text->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    contents->addWidget(text);
    dialog.setGeometry(260, 90, 1400, 900);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    KvToast::showTip("The meeting has been created.", &dialog);
    auto *toast = dialog.findChild<KvToast *>();
    QVERIFY(toast);
    QVERIFY(QTest::qWaitForWindowExposed(toast));
    QTRY_COMPARE(toast->windowOpacity(), 1.0);

    KvProgressIndicatorHUD *hud = KvProgressIndicatorHUD::instance(&dialog);
    hud->showHUD("Loading...");
    QVERIFY(QTest::qWaitForWindowExposed(hud));
    // The designed 180 wide, tall enough for spinner and text, in the middle of the screen.
    QCOMPARE(hud->width(), 180);
    QVERIFY(hud->height() >= 180);
    QCOMPARE(hud->geometry().center(), QRect(0, 0, 1920, 1080).center());
    QVERIFY(hud->rect().contains(hud->label()->geometry()));

    // Let the X server draw what the windows painted before taking the picture.
    QTest::qWait(300);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString path = QDir(QStringLiteral(KV_ARTIFACT_DIR)).filePath("widgets-toolkit.png");
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));

    // Xvfb has no compositor, so translucency and window opacity show as opaque black there. This
    // second picture puts the windows together the way a compositing desktop shows them.
    QImage composed(shot.size(), QImage::Format_RGB32);
    composed.fill(Qt::black);
    {
        QPainter painter(&composed);
        painter.drawPixmap(dialog.geometry().topLeft(), dialog.grab());
        for (QWidget *window : {static_cast<QWidget *>(hud), static_cast<QWidget *>(toast)}) {
            painter.setOpacity(window->windowOpacity());
            painter.drawPixmap(window->geometry().topLeft(), window->grab());
        }
    }
    QVERIFY(composed.save(QDir(QStringLiteral(KV_ARTIFACT_DIR)).filePath("widgets-toolkit-composited.png")));

    // Title bar at the dialog's top, 64 high, with its three 27-pixel buttons at the right.
    KvTitleBar *bar = dialog.titleBar();
    QCOMPARE(bar->geometry(), QRect(0, 0, 1400, 64));
    QCOMPARE(bar->closeButton()->size(), QSize(27, 27));
    QVERIFY(bar->closeButton()->mapTo(&dialog, QPoint(0, 0)).x() > 1300);
    // The toast: centred, at 7/10 of the height, white text on its dark bubble.
    const QRect toastRect = toast->geometry();
    QCOMPARE(toastRect.x(), (1920 - toastRect.width()) / 2);
    QCOMPARE(toastRect.y(), 756);
    QVERIFY(brightPixels(shot, toastRect, 200) > 20);
    QCOMPARE(shot.pixelColor(toastRect.left() + 20, toastRect.center().y()).lightness() < 60, true);
    // The overlay: its light spinner and text over the dialog's middle.
    QVERIFY(brightPixels(shot, hud->geometry(), 180) > 50);
    QVERIFY(hud->indicator()->isAnimated());

    hud->hideHUD();
}

QTEST_MAIN(tst_KvWidgetsScreenshot)
#include "tst_KvWidgetsScreenshot.moc"
