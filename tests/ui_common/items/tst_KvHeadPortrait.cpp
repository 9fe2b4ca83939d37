/*
 * Tests the member chip, which shows a round avatar, a shortened name, a check box, a chairman
 * icon and a delete button, together with the one retry timer that all chips share while a picture
 * file is missing. setAvatar either shows an existing file at once or enrols the chip with
 * KvAvatarRetryTimer::shared(). Each tick retries every waiting chip and emits sinnalPictureWanted
 * where the file is still absent. A chip drops out once its picture loads, after kMaxPictureTries
 * rounds, or after setPictureUnavailable. Cases drive tick() by hand, and cleanup demands an
 * empty, stopped timer, so every case must leave nothing waiting.
 */
#include "KvSVGLabel.h"
#include "KvSVGPushButton.h"
#include "KvScreen.h"
#include "items/KvAvatarRetryTimer.h"
#include "items/KvHeadPortrait.h"

#include <QApplication>
#include <QDir>
#include <QListWidgetItem>
#include <QPainter>
#include <QPointer>
#include <QResource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>
#include <vector>

// QSignalSpy keeps arguments as QVariant, so the item pointer types need these declarations and
// the registration in initTestCase before any spy is built.
Q_DECLARE_METATYPE(QListWidgetItem *)
Q_DECLARE_METATYPE(QTreeWidgetItem *)

namespace {
// The fallback picture, passed as setAvatar's first argument, resolves from the resource
// registered in initTestCase.
const QString kDefault = QStringLiteral(":/images/touxiang2.png");

// A square picture of one colour.
void writePicture(const QString &path, const QColor &color)
{
    // 64x64 is larger than the 55 px picture area, so a loaded file is scaled down and its middle
    // keeps the fill colour.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    // QVERIFY inside a void helper returns only from the helper; the failure is still recorded,
    // but the caller carries on.
    QVERIFY(image.save(path, "PNG"));
}

QColor pixelOf(QWidget *widget, QWidget *part, QPoint inPart)
{
    // Grabs the whole widget and maps a point given in the child's coordinates into it, so the
    // sample includes whatever ancestors paint around the child.
    return widget->grab().toImage().pixelColor(part->mapTo(widget, inPart));
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    // Compares each colour channel within a tolerance, 12 by default, and ignores alpha, allowing
    // for small shifts from scaling and anti-aliasing.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}
} // namespace

class tst_KvHeadPortrait : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shortName_data();
    void shortName();
    void geometry_data();
    void geometry();
    void states_data();
    void states();
    void hover();
    void press_data();
    void press();
    void deleteButton();

    void existingPictureShowsAtOnce();
    void oneSharedTimerForManyChips();
    void stopsAfterFiveTries();
    void pictureUnavailableStopsAsking();
    void laterPictureStillShows_data();
    void laterPictureStillShows();
    void pictureAppearingIsShownAtTheNextTry();
    void realTimerTries();
    void ownerMayDeleteChipsWhenAsked();

private:
    // Holds the picture files written during the run; the directory goes away with the test
    // object.
    QTemporaryDir m_dir;
};

void tst_KvHeadPortrait::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<QListWidgetItem *>();
    qRegisterMetaType<QTreeWidgetItem *>();
    // KV_BIN_DIR names the directory of the compiled resource file; without this registration the
    // default picture path would not resolve.
    QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
}

void tst_KvHeadPortrait::init()
{
    // A 1920-wide screen is the scale-1 baseline, so pixel values in the cases are design pixels
    // unless a row sets another width.
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
}

void tst_KvHeadPortrait::cleanup()
{
    KvScreen::clearOverride();
    // No chip outlives its test, so none may still wait.
    QCOMPARE(KvAvatarRetryTimer::shared()->waitingCount(), 0);
    // The timer is expected to stop when its last chip leaves, not to keep firing for nobody.
    QVERIFY(!KvAvatarRetryTimer::shared()->isActive());
    // Restores the 3000 ms interval that realTimerTries shortens to 1 ms.
    KvAvatarRetryTimer::shared()->setInterval(KvAvatarRetryTimer::kDefaultIntervalMs);
}

void tst_KvHeadPortrait::shortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Names of up to six characters are shown whole. Longer names keep two characters at each end
    // around three dots. Names of eight or more characters that are all digits keep the first
    // three and the last four instead, so 1234567 gives 12...67 but 12345678 gives 123...5678.
    QTest::newRow("seven digits: longer than six") << "1234567" << "12...67";
    QTest::newRow("eight digits: a phone-like number") << "12345678" << "123...5678";
    QTest::newRow("eleven digits") << "13800138000" << "138...8000";
    QTest::newRow("six letters whole") << "Zhangs" << "Zhangs";
    QTest::newRow("seven letters") << "Zhangsa" << "Zh...sa";
    QTest::newRow("digits and a letter") << "1234567a" << "12...7a";
    QTest::newRow("Chinese, three characters") << "张三丰" << "张三丰";
    QTest::newRow("Chinese, seven characters") << "欧阳张三李四五" << "欧阳...四五";
    QTest::newRow("empty") << "" << "";
}

void tst_KvHeadPortrait::shortName()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    KvHeadPortrait chip;
    chip.setName(name);
    // The label shows the short form, while the tooltip and name() keep the full text.
    QCOMPARE(chip.nameLabel()->text(), shown);
    QCOMPARE(chip.toolTip(), name);
    QCOMPARE(chip.name(), name);
}

void tst_KvHeadPortrait::geometry_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QSize>("chipSize");
    QTest::addColumn<QRect>("checkBox");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QRect>("deleteButton");
    QTest::addColumn<QRect>("chairman");
    QTest::addColumn<QRect>("name");

    // The parts are centred as a group. The 55 px picture sits at (80-55)/2 = 12 and (113-55)/2 =
    // 29. The 22 px delete button shares the picture's right edge (12+55-22 = 45, 29+55-22 = 62).
    // The 80 px name strip starts at (113-80)/2 = 16 in the wider cell.
    QTest::newRow("chip strip 80x80") << 1920 << QSize(80, 80) << QRect(8, 9, 22, 22) << QRect(12, 2, 55, 55)
                                      << QRect(45, 2, 22, 22) << QRect(24, 50, 30, 15) << QRect(0, 52, 80, 20);
    QTest::newRow("directory cell 113x120") << 1920 << QSize(113, 120) << QRect(8, 9, 22, 22)
                                            << QRect(29, 22, 55, 55) << QRect(62, 22, 22, 22)
                                            << QRect(41, 70, 30, 15) << QRect(16, 92, 80, 20);
    // At scale 2 every size doubles and the centring repeats, (160-110)/2 = 25 and 25+110-44 = 91,
    // while the check box keeps its scaled left position.
    QTest::newRow("scale 2, 160x160") << 3840 << QSize(160, 160) << QRect(16, 18, 44, 44) << QRect(25, 5, 110, 110)
                                      << QRect(91, 5, 44, 44) << QRect(50, 100, 60, 30) << QRect(0, 104, 160, 40);
}

void tst_KvHeadPortrait::geometry()
{
    QFETCH(int, screenWidth);
    QFETCH(QSize, chipSize);
    QFETCH(QRect, checkBox);
    QFETCH(QRect, picture);
    QFETCH(QRect, deleteButton);
    QFETCH(QRect, chairman);
    QFETCH(QRect, name);
    KvScreen::setOverride(QRect(0, 0, screenWidth, 1080));

    KvHeadPortrait chip;
    // The minimum is the design 80x80 scaled by screen width, so it becomes 160x160 on the 3840
    // row.
    QCOMPARE(chip.minimumSize(), scaledSize(80, 80));
    chip.resize(chipSize);
    chip.show();
    // Layout positions settle only once the chip is shown and exposed, so the geometry is read
    // after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&chip));
    QCOMPARE(chip.checkBox()->geometry(), checkBox);
    QCOMPARE(chip.headPortrait()->geometry(), picture);
    QCOMPARE(chip.deleteButton()->geometry(), deleteButton);
    QCOMPARE(chip.chairmanIcon()->geometry(), chairman);
    QCOMPARE(chip.nameLabel()->geometry(), name);
    QCOMPARE(chip.objectName(), QStringLiteral("KvHeadPortrait"));
    // QVERIFY2 reports the name of the part that was not found.
    for (const char *part : {"checkBox", "headPortrait", "nameLabel", "chairmanIcon", "deleteBtn"})
        QVERIFY2(chip.findChild<QWidget *>(QString::fromLatin1(part)), part);
}

void tst_KvHeadPortrait::states_data()
{
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("background"); // inside the frame, away from its parts
    QTest::addColumn<QColor>("checkMark");  // middle of the check box

    // Without highlighting the chip shows its parent's colour through the frame, so plain rows
    // expect the parent background.
    const QColor parent(10, 20, 30);
    const QColor blue(0x2F, 0x80, 0xED);  // the checked picture
    const QColor panel(0x1C, 0x22, 0x35); // the unchecked picture
    QTest::newRow("plain, unchecked") << false << false << parent << panel;
    QTest::newRow("plain, checked") << false << true << parent << blue;
    // With highlighting on, the second setFrameColors colour is expected when checked and the
    // third when unchecked; the fourth is not sampled here.
    QTest::newRow("highlighted, unchecked") << true << false << QColor(40, 50, 60) << panel;
    QTest::newRow("highlighted, checked") << true << true << QColor(200, 100, 0) << blue;
}

void tst_KvHeadPortrait::states()
{
    QFETCH(bool, highlight);
    QFETCH(bool, checked);
    QFETCH(QColor, background);
    QFETCH(QColor, checkMark);

    QWidget parent;
    parent.setStyleSheet(QStringLiteral("background-color: rgb(10, 20, 30);"));
    auto *chip = new KvHeadPortrait(&parent);
    // In the 113x120 cell the picture ends at x = 84, so the sample at (100, 40) falls in bare
    // frame to its right.
    chip->setGeometry(0, 0, 113, 120);
    parent.resize(113, 120);
    chip->setFrameColors(highlight, QStringLiteral("rgb(200, 100, 0)"), QStringLiteral("rgb(40, 50, 60)"),
                         QStringLiteral("rgb(255, 255, 255)"));
    chip->setChecked(checked);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QCOMPARE(chip->isChecked(), checked);
    QCOMPARE(chip->isHighlightEnabled(), highlight);
    QVERIFY(near(pixelOf(&parent, chip, QPoint(100, 40)), background));
    QVERIFY(near(pixelOf(&parent, chip->checkBox(), QPoint(5, 17)), checkMark, 30));
    // Checking again after the colours keeps the right background (the frame style is re-applied).
    chip->setChecked(!checked);
    // Toggling twice ends in the original checked state, so only a re-applied style could change
    // the sampled background.
    chip->setChecked(checked);
    QVERIFY(near(pixelOf(&parent, chip, QPoint(100, 40)), background));
}

void tst_KvHeadPortrait::hover()
{
    KvHeadPortrait chip;
    chip.resize(80, 80);
    chip.setName(QStringLiteral("Alexander Smith"));
    chip.setDeleteButtonHidden(false);
    chip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chip));
    // The middle of the 22 px delete button; the samples are taken five pixels below it.
    const QPoint middle(11, 11);
    const QColor grey(0x5A, 0x63, 0x80);
    const QColor red(0xE5, 0x48, 0x4D);
    QVERIFY(near(pixelOf(&chip, chip.deleteButton(), middle + QPoint(0, 5)), grey, 30));

    // Enter and Leave are sent directly, so no real cursor movement is involved.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&chip, &enter);
    QVERIFY(chip.isHovered());
    QCOMPARE(chip.toolTip(), QStringLiteral("Alexander Smith"));
    // Hovering is expected to turn the delete button's picture from grey to red, while the tooltip
    // keeps the full name.
    QVERIFY(near(pixelOf(&chip, chip.deleteButton(), middle + QPoint(0, 5)), red, 30));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&chip, &leave);
    QVERIFY(!chip.isHovered());
    QVERIFY(near(pixelOf(&chip, chip.deleteButton(), middle + QPoint(0, 5)), grey, 30));
}

void tst_KvHeadPortrait::press_data()
{
    QTest::addColumn<bool>("listItem");
    QTest::addColumn<bool>("treeItem");
    QTest::addColumn<int>("listSignals");
    QTest::addColumn<int>("treeSignals");
    // A list item takes precedence: with both items set only the QListWidgetItem overload fires,
    // and with neither set a press emits nothing.
    QTest::newRow("in a list") << true << false << 1 << 0;
    QTest::newRow("in a tree") << false << true << 0 << 1;
    QTest::newRow("both: the list item wins") << true << true << 1 << 0;
    QTest::newRow("neither") << false << false << 0 << 0;
}

void tst_KvHeadPortrait::press()
{
    QFETCH(bool, listItem);
    QFETCH(bool, treeItem);
    QFETCH(int, listSignals);
    QFETCH(int, treeSignals);
    QListWidgetItem listEntry;
    QTreeWidgetItem treeEntry;
    KvHeadPortrait chip;
    chip.resize(113, 120);
    if (listItem)
        chip.setListItem(&listEntry);
    if (treeItem)
        chip.setTreeItem(&treeEntry, 3);
    QSignalSpy inList(&chip, qOverload<QListWidgetItem *>(&KvHeadPortrait::sinnalSelfPressed));
    QSignalSpy inTree(&chip, qOverload<QTreeWidgetItem *, int>(&KvHeadPortrait::sinnalSelfPressed));
    // (100, 50) is inside the 113x120 chip and right of the picture, so the press reaches the chip
    // itself rather than a child button.
    QTest::mousePress(&chip, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QCOMPARE(inList.count(), listSignals);
    QCOMPARE(inTree.count(), treeSignals);
    if (listSignals)
        QCOMPARE(inList.at(0).at(0).value<QListWidgetItem *>(), &listEntry);
    if (treeSignals) {
        QCOMPARE(inTree.at(0).at(0).value<QTreeWidgetItem *>(), &treeEntry);
        QCOMPARE(inTree.at(0).at(1).toInt(), 3);
    }
}

void tst_KvHeadPortrait::deleteButton()
{
    KvHeadPortrait chip;
    // The delete signal is expected to carry this user id.
    chip.setUserId(QStringLiteral("u-42"));
    chip.setDeleteButtonHidden(false);
    chip.resize(80, 80);
    chip.show();
    QSignalSpy deleted(&chip, &KvHeadPortrait::sinnalDeleteClicked);
    QSignalSpy pressed(&chip, qOverload<QListWidgetItem *>(&KvHeadPortrait::sinnalSelfPressed));
    QTest::mouseClick(chip.deleteButton(), Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toString(), QStringLiteral("u-42"));
}

void tst_KvHeadPortrait::existingPictureShowsAtOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("present.png"));
    writePicture(path, QColor(0, 200, 0));
    KvHeadPortrait chip;
    chip.resize(80, 80);
    // A file that already exists is loaded inside setAvatar, so the chip never joins the retry
    // timer.
    chip.setAvatar(kDefault, path);
    QVERIFY(chip.isShowingPicture());
    QVERIFY(!KvAvatarRetryTimer::shared()->contains(&chip));
    // Round: the middle is the picture, the corners stay clear.
    const QImage shown = chip.headPortrait()->pixmap(Qt::ReturnByValue).toImage();
    // The picture is cut to the 55 px area; (27, 27) is its centre and (1, 1) a corner outside the
    // circle.
    QCOMPARE(shown.size(), QSize(55, 55));
    QCOMPARE(shown.pixelColor(27, 27), QColor(0, 200, 0));
    QCOMPARE(shown.pixelColor(1, 1).alpha(), 0);
}

void tst_KvHeadPortrait::oneSharedTimerForManyChips()
{
    // A thousand chips share one timer: no chip owns a QTimer child, and the shared one runs at
    // its 3000 ms default while any chip waits.
    std::vector<std::unique_ptr<KvHeadPortrait>> chips;
    for (int i = 0; i < 1000; ++i) {
        chips.push_back(std::make_unique<KvHeadPortrait>());
        chips.back()->setAvatar(kDefault, m_dir.filePath(QStringLiteral("missing-%1.png").arg(i)));
    }
    KvAvatarRetryTimer *shared = KvAvatarRetryTimer::shared();
    QCOMPARE(shared->waitingCount(), 1000);
    QVERIFY(shared->isActive());
    QCOMPARE(shared->interval(), 3000);
    for (const auto &chip : chips) {
        QVERIFY(chip->findChildren<QTimer *>().isEmpty());
        QVERIFY(!chip->isShowingPicture());
    }
    // Half of them get their picture; one round of tries shows exactly those.
    for (int i = 0; i < 1000; i += 2)
        writePicture(m_dir.filePath(QStringLiteral("missing-%1.png").arg(i)), Qt::blue);
    // tick() runs one retry round at once instead of waiting for the interval, and each
    // even-numbered chip finds its file and leaves the waiting set.
    shared->tick();
    QCOMPARE(shared->waitingCount(), 500);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(chips[size_t(i)]->isShowingPicture(), i % 2 == 0);
    // Destroying the chips removes them from the timer, which stops when the last one leaves.
    chips.clear();
    QCOMPARE(shared->waitingCount(), 0);
    QVERIFY(!shared->isActive());
}

void tst_KvHeadPortrait::stopsAfterFiveTries()
{
    KvHeadPortrait chip;
    chip.setUserId(QStringLiteral("u-7"));
    const QString path = m_dir.filePath(QStringLiteral("never.png"));
    chip.setAvatar(kDefault, path);
    QSignalSpy wanted(&chip, &KvHeadPortrait::sinnalPictureWanted);
    KvAvatarRetryTimer *shared = KvAvatarRetryTimer::shared();
    // Each of the first four rounds asks once more and keeps the chip waiting.
    for (int round = 1; round <= 4; ++round) {
        shared->tick();
        QCOMPARE(wanted.count(), round);
        QVERIFY(shared->contains(&chip));
    }
    // The fifth round is the kMaxPictureTries-th request. It still emits, with the user id and the
    // path, and then the chip leaves and the timer stops.
    shared->tick();
    QCOMPARE(wanted.count(), 5);
    QCOMPARE(wanted.at(4).at(0).toString(), QStringLiteral("u-7"));
    QCOMPARE(wanted.at(4).at(1).toString(), path);
    QCOMPARE(chip.pictureTries(), KvHeadPortrait::kMaxPictureTries);
    QVERIFY(!shared->contains(&chip));
    QVERIFY(!shared->isActive());
    // A further tick has no one to ask for, so the count stays at five.
    shared->tick();
    QCOMPARE(wanted.count(), 5);
    // A new picture for the chip starts a new round of tries.
    chip.setAvatar(kDefault, m_dir.filePath(QStringLiteral("other-never.png")));
    QVERIFY(shared->contains(&chip));
    QCOMPARE(chip.pictureTries(), 0);
    // An empty path keeps the chip out of the timer altogether.
    chip.setAvatar(kDefault, QString());
    QVERIFY(!shared->contains(&chip));
}

void tst_KvHeadPortrait::pictureUnavailableStopsAsking()
{
    KvHeadPortrait failed;
    KvHeadPortrait waiting;
    failed.setAvatar(kDefault, m_dir.filePath(QStringLiteral("failed.png")));
    waiting.setAvatar(kDefault, m_dir.filePath(QStringLiteral("waiting.png")));
    QSignalSpy failedWanted(&failed, &KvHeadPortrait::sinnalPictureWanted);
    QSignalSpy waitingWanted(&waiting, &KvHeadPortrait::sinnalPictureWanted);
    KvAvatarRetryTimer *shared = KvAvatarRetryTimer::shared();
    // After one round both chips have asked once. Marking one unavailable removes it, so only the
    // other asks in the next two rounds, giving 1 against 3.
    shared->tick();
    failed.setPictureUnavailable();
    QVERIFY(!shared->contains(&failed));
    shared->tick();
    shared->tick();
    QCOMPARE(failedWanted.count(), 1);
    QCOMPARE(waitingWanted.count(), 3);
    // The owner answering inside the request stops it at once too.
    connect(&waiting, &KvHeadPortrait::sinnalPictureWanted, &waiting, &KvHeadPortrait::setPictureUnavailable);
    // The fourth request is answered inside the signal, so the chip leaves during that round; the
    // next tick emits nothing, and the timer stops with no one waiting.
    shared->tick();
    shared->tick();
    QCOMPARE(waitingWanted.count(), 4);
    QVERIFY(!shared->isActive());
}

void tst_KvHeadPortrait::laterPictureStillShows_data()
{
    QTest::addColumn<QString>("stopped"); // how the chip stopped asking
    QTest::addColumn<bool>("samePath");
    QTest::addColumn<bool>("shown");
    // A picture delivered through slotImageCachefinish is shown however the chip stopped asking,
    // as long as the path is the chip's own; another path leaves the default in place.
    QTest::newRow("after five tries") << "tries" << true << true;
    QTest::newRow("after setPictureUnavailable") << "unavailable" << true << true;
    QTest::newRow("while still asking") << "asking" << true << true;
    QTest::newRow("another user's picture") << "unavailable" << false << false;
}

void tst_KvHeadPortrait::laterPictureStillShows()
{
    QFETCH(QString, stopped);
    QFETCH(bool, samePath);
    QFETCH(bool, shown);
    // The row's values go into the file name, so each row writes a file that did not exist when
    // setAvatar ran.
    const QString path = m_dir.filePath(QStringLiteral("late-%1-%2.png").arg(stopped).arg(samePath));
    const QString other = m_dir.filePath(QStringLiteral("late-other.png"));
    KvHeadPortrait chip;
    chip.resize(80, 80);
    chip.setAvatar(kDefault, path);
    // Running kMaxPictureTries rounds spends every try; the asking row skips both branches and
    // stays waiting.
    if (stopped == QLatin1String("tries")) {
        for (int i = 0; i < KvHeadPortrait::kMaxPictureTries; ++i)
            KvAvatarRetryTimer::shared()->tick();
    } else if (stopped == QLatin1String("unavailable")) {
        chip.setPictureUnavailable();
    }
    writePicture(path, QColor(250, 150, 0));
    writePicture(other, QColor(0, 0, 250));
    // The finish slot is called directly, with either the chip's own path or an unrelated one.
    chip.slotImageCachefinish(samePath ? path : other);
    QCOMPARE(chip.isShowingPicture(), shown);
    if (shown) {
        QCOMPARE(chip.headPortrait()->pixmap(Qt::ReturnByValue).toImage().pixelColor(27, 27), QColor(250, 150, 0));
        QVERIFY(!KvAvatarRetryTimer::shared()->contains(&chip));
    }
    // Ends any wait left over, as in the row where nothing was shown, so cleanup finds the timer
    // empty.
    chip.setPictureUnavailable();
}

void tst_KvHeadPortrait::pictureAppearingIsShownAtTheNextTry()
{
    const QString path = m_dir.filePath(QStringLiteral("appears.png"));
    KvHeadPortrait chip;
    chip.resize(80, 80);
    chip.setAvatar(kDefault, path);
    QSignalSpy wanted(&chip, &KvHeadPortrait::sinnalPictureWanted);
    // The first round finds no file and asks once. The second finds it and shows it without asking
    // again, leaving the timer idle.
    KvAvatarRetryTimer::shared()->tick();
    QVERIFY(!chip.isShowingPicture());
    writePicture(path, Qt::red);
    KvAvatarRetryTimer::shared()->tick();
    QVERIFY(chip.isShowingPicture());
    QCOMPARE(wanted.count(), 1);
    QVERIFY(!KvAvatarRetryTimer::shared()->isActive());
}

void tst_KvHeadPortrait::realTimerTries()
{
    // The timer itself drives the tries (interval shortened: no test waits three seconds).
    KvAvatarRetryTimer::shared()->setInterval(1);
    KvHeadPortrait chip;
    chip.setAvatar(kDefault, m_dir.filePath(QStringLiteral("timer.png")));
    QSignalSpy wanted(&chip, &KvHeadPortrait::sinnalPictureWanted);
    // With a 1 ms interval, the timer itself must deliver all kMaxPictureTries requests and then
    // stop.
    QTRY_COMPARE(wanted.count(), KvHeadPortrait::kMaxPictureTries);
    QTRY_VERIFY(!KvAvatarRetryTimer::shared()->isActive());
}

void tst_KvHeadPortrait::ownerMayDeleteChipsWhenAsked()
{
    // An owner that drops chips while they ask (its list was rebuilt) must not upset the round.
    QPointer<KvHeadPortrait> first(new KvHeadPortrait);
    QPointer<KvHeadPortrait> second(new KvHeadPortrait);
    first->setAvatar(kDefault, m_dir.filePath(QStringLiteral("drop1.png")));
    second->setAvatar(kDefault, m_dir.filePath(QStringLiteral("drop2.png")));
    QObject owner;
    int asked = 0;
    // The first request deletes both chips, so the round must skip the second chip instead of
    // asking on behalf of a destroyed one; asked stays at 1.
    auto dropBoth = [&] {
        ++asked;
        delete first.data();
        delete second.data();
    };
    connect(first.data(), &KvHeadPortrait::sinnalPictureWanted, &owner, dropBoth);
    connect(second.data(), &KvHeadPortrait::sinnalPictureWanted, &owner, dropBoth);
    KvAvatarRetryTimer::shared()->tick();
    QCOMPARE(asked, 1);
    QVERIFY(!first && !second);
    // Both chips leave the waiting set even though they were deleted in the middle of a round.
    QCOMPARE(KvAvatarRetryTimer::shared()->waitingCount(), 0);
}

QTEST_MAIN(tst_KvHeadPortrait)
#include "tst_KvHeadPortrait.moc"
