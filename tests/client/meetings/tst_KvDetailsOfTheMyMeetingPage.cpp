// The meeting's details card: its QR code read back by a real decoder gives exactly the meeting's
// link, drawn scannable (white quiet zone, square modules); the copy button's clipboard text in
// English and Chinese; the calendar button's file; the card keeps its own copy of the meeting.
#include "KvDetailsOfTheMyMeetingPage.h"
#include "KvQrCode.h"
#include "KvScreen.h"
#include "KvToast.h"
#include "records/ConferenceInfo.h"
#include "screens/KvCalendarFile.h"
#include "state/KvSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

namespace {
// Both times are in UTC, so the calendar file's times end in Z; the meeting starts the day after
// the pinned clock, from 09:00 to 10:00 or 10:30 depending on the test.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 30, 0), Qt::UTC);
const QDateTime kStart(QDate(2026, 3, 6), QTime(9, 0), Qt::UTC);

// Reads the saved picture back with a real QR decoder (zbarimg, or the program named by
// KV_ZBARIMG), so the test checks what a scanner sees rather than what the widget thinks it drew.
QString decode(const QString &path)
{
    QProcess zbar;
    zbar.start(qEnvironmentVariable("KV_ZBARIMG", QStringLiteral("zbarimg")),
               {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // After 30 seconds it returns a marker that can never equal a link, so a stuck decoder fails
    // the comparison instead of stalling the suite.
    if (!zbar.waitForFinished(30000))
        return QStringLiteral("<zbarimg hung>");
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    // Only the single trailing newline of the output is dropped; a second decoded symbol would
    // stay on its own line and fail the exact comparison.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Hides each toast right away and deletes it later, so no earlier toast is still visible when the
// next test counts toasts.
void closeToasts()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<KvToast *>(widget)) {
            toast->hide();
            toast->deleteLater();
        }
    }
}
} // namespace

class tst_KvDetailsOfTheMyMeetingPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void qrRoundTrip_data();
    void qrRoundTrip();
    void scannableDrawing_data();
    void scannableDrawing();
    void clipboard_data();
    void clipboard();
    void calendarFile();
    void cardKeepsItsCopy();

private:
    // Loaded once in initTestCase; only rows that ask for Chinese install it, and cleanup removes
    // it after every row.
    QTranslator m_zh;
    // Holds the calendar file written by calendarFile; the directory is removed together with the
    // test object.
    QTemporaryDir m_dir;
};

void tst_KvDetailsOfTheMyMeetingPage::initTestCase()
{
    // The compiled resource file must be registered before the translation at its :/qrc path can
    // load.
    QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
    QVERIFY(m_zh.load(QStringLiteral(":/qrc/zh.qm")));
    KvToast::setTiming({0, 60000, 0});
    // Designed sizes at scale 1: the card of a 1920-wide screen.
    KvScreen::setOverride(QRect(0, 0, 1920, 1080));
    // Every expected link in these tests begins with this address.
    KvSettings::instance().serverAddress = QStringLiteral("https://meet.example.test:8443");
}

void tst_KvDetailsOfTheMyMeetingPage::cleanup()
{
    // Runs after English rows too, where nothing was installed; Qt then just returns false.
    QCoreApplication::removeTranslator(&m_zh);
    closeToasts();
}

void tst_KvDetailsOfTheMyMeetingPage::qrRoundTrip_data()
{
    QTest::addColumn<QString>("conferenceId");
    QTest::addColumn<QString>("guestPassword");
    QTest::addColumn<QString>("link");
    // With no guest password the link keeps an empty segment between the two slashes instead of
    // dropping it.
    QTest::newRow("usual") << "1234567890" << "654321"
                           << "https://meet.example.test:8443/h5/?1772703000=#/guild/1234567890/654321/am";
    QTest::newRow("no guest password") << "1234567890" << ""
                                       << "https://meet.example.test:8443/h5/?1772703000=#/guild/1234567890//am";
    // The literal %1 and %2 must reach the link unchanged; they must not be replaced as
    // QString::arg placeholders.
    QTest::newRow("placeholder-like values stay") << "%2" << "%1"
                                                  << "https://meet.example.test:8443/h5/?1772703000=#/guild/%2/%1/am";
}

void tst_KvDetailsOfTheMyMeetingPage::qrRoundTrip()
{
    QFETCH(QString, conferenceId);
    QFETCH(QString, guestPassword);
    QFETCH(QString, link);
    KvDetailsOfTheMyMeetingPage page;
    // The card's clock is pinned so every run builds the same expected link.
    page.setClock([] { return kNow; });
    page.setMeeting(QStringLiteral("Weekly"), conferenceId, guestPassword, kStart, kStart.addSecs(3600));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // 300 by 340 is the designed card size at scale 1, which the screen override in initTestCase
    // sets up.
    QCOMPARE(page.size(), QSize(300, 340));
    // The link is checked before drawing, so a failure here points at link building rather than at
    // drawing or decoding.
    QCOMPARE(page.meetingLink(), link);
    // What the user sees: the whole card as drawn, with the picture inside its label.
    const QString path = QStringLiteral(KV_ARTIFACT_DIR "/details-card-%1.png").arg(QTest::currentDataTag()).replace(
        QLatin1Char(' '), QLatin1Char('-'));
    // The card's text is white on the popup's dark backdrop: drawn onto one like it.
    QImage shot(page.size(), QImage::Format_RGB32);
    shot.fill(QColor(0x56, 0x5E, 0x7F));
    // Rendering with DrawChildren alone leaves out the window background, so the dark fill stays
    // behind the white text, as on the popup.
    page.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(shot.save(path));
    QCOMPARE(decode(path), link);
}

void tst_KvDetailsOfTheMyMeetingPage::scannableDrawing_data()
{
    QTest::addColumn<QSize>("bounds");
    QTest::newRow("card at scale 1") << QSize(148, 148);
    QTest::newRow("wide room") << QSize(400, 150);
    QTest::newRow("smaller than the symbol") << QSize(10, 10);
}

void tst_KvDetailsOfTheMyMeetingPage::scannableDrawing()
{
    QFETCH(QSize, bounds);
    const QString text = QStringLiteral("https://meet.example.test:8443/h5/?1772703000=#/guild/1234567890/654321/am");
    // The symbol image is the bare grid, one pixel per module; the picture must be a whole-number
    // scale of it.
    const QImage modules = KvQrCode::symbol(text);
    const QImage picture = KvQrCode::picture(text, bounds);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), picture.height());
    // A whole number of pixels per module, at least one.
    QCOMPARE(picture.width() % modules.width(), 0);
    const int perModule = picture.width() / modules.width();
    QVERIFY(perModule >= 1);
    // The picture must fit the smaller side of the bounds unless that is below one pixel per
    // module; then it may be as wide as the grid. For 400×150 it is at most 150 wide; for 10×10 it
    // falls back to the grid width with one pixel per module.
    QVERIFY(picture.width() <= std::max(modules.width(), std::min(bounds.width(), bounds.height())));
    // Four white modules all round, then the finder pattern's dark corner.
    const int quiet = KvQrCode::kQuietZoneModules * perModule;
    // Checks the four quiet-zone bands at once (top, left, bottom, right), each one quiet pixels
    // deep along the whole edge.
    for (int i = 0; i < picture.width(); ++i) {
        for (int edge = 0; edge < quiet; ++edge) {
            QCOMPARE(picture.pixelColor(i, edge), QColor(Qt::white));
            QCOMPARE(picture.pixelColor(edge, i), QColor(Qt::white));
            QCOMPARE(picture.pixelColor(i, picture.height() - 1 - edge), QColor(Qt::white));
            QCOMPARE(picture.pixelColor(picture.width() - 1 - edge, i), QColor(Qt::white));
        }
    }
    // The first pixel inside the quiet zone is the dark top-left corner of the finder pattern, so
    // the code starts right where the margin ends.
    QCOMPARE(picture.pixelColor(quiet, quiet), QColor(Qt::black));
    // Empty text gives a null symbol and no grid.
    QVERIFY(KvQrCode::symbol(QString()).isNull());
}

void tst_KvDetailsOfTheMyMeetingPage::clipboard_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toast");
    // The subject is followed directly by the invitation with no separator, and "Copy Successed"
    // is the toast text exactly as the page shows it.
    QTest::newRow("English") << false << "654321"
                             << "Weekly %1Invite you to the meeting:\nID:1234567890\npassword:654321\nCopy this "
                                "description and go to the [join meeting] page to open it"
                             << "Copy Successed";
    // Without a password the password line is still written, with nothing after the colon.
    QTest::newRow("English, no password")
        << false << ""
        << "Weekly %1Invite you to the meeting:\nID:1234567890\npassword:\nCopy this description and go to the "
           "[join meeting] page to open it"
        << "Copy Successed";
    QTest::newRow("Chinese") << true << "654321"
                             << QString::fromUtf8("Weekly %1邀请您参加会议:\nID:1234567890\n密码:654321\n"
                                                  "复制此信息，打开[加入会议]页面即可入会")
                             << QString::fromUtf8("复制成功");
}

void tst_KvDetailsOfTheMyMeetingPage::clipboard()
{
    QFETCH(bool, chinese);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, toast);
    if (chinese)
        QCoreApplication::installTranslator(&m_zh);
    KvDetailsOfTheMyMeetingPage page;
    // A subject holding a placeholder stays as typed.
    page.setMeeting(QStringLiteral("Weekly %1"), QStringLiteral("1234567890"), password, kStart, QDateTime());
    page.show();
    // Clearing first stops a previous row's clipboard text from passing this row's check.
    QApplication::clipboard()->clear();
    QTest::mouseClick(page.copyButton(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), text);
    QStringList toasts;
    // Exactly one visible toast is expected; this depends on cleanup having hidden toasts from
    // earlier rows.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *shown = qobject_cast<KvToast *>(widget); shown && shown->isVisible())
            toasts << shown->label()->text();
    }
    QCOMPARE(toasts, QStringList{toast});
}

void tst_KvDetailsOfTheMyMeetingPage::calendarFile()
{
    KvDetailsOfTheMyMeetingPage page;
    page.setClock([] { return kNow; });
    page.setMeeting(QStringLiteral("Plan; review, Q1"), QStringLiteral("1234567890"), QStringLiteral("654321"), kStart,
                    kStart.addSecs(5400));
    QString suggested;
    QString answer;
    // Stands in for the save dialog: it records the suggested path and returns answer, where an
    // empty answer means the user cancelled.
    page.setSaveFileChooser([&](QWidget *, const QString &path) {
        suggested = path;
        return answer;
    });
    // Cancelled: nothing written.
    QTest::mouseClick(page.calendarButton(), Qt::LeftButton);
    // The suggested name is the subject as typed, with ; and , kept, plus .ics.
    QVERIFY(suggested.endsWith(QStringLiteral("/Plan; review, Q1.ics")));
    // The second press gets a real path, so this time the file is written.
    answer = m_dir.filePath(QStringLiteral("out.ics"));
    QTest::mouseClick(page.calendarButton(), Qt::LeftButton);
    QFile file(answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The expected file is built by the same builder with the same clock, so the whole
    // byte-for-byte comparison cannot differ only by a timestamp.
    KvCalendarFile::Meeting meeting{QStringLiteral("1234567890"), QStringLiteral("Plan; review, Q1"), kStart,
                                    kStart.addSecs(5400), page.invitation(), page.meetingLink()};
    QCOMPARE(bytes, KvCalendarFile::build(meeting, kNow));
    // Semicolons and commas in iCalendar text are escaped with a backslash, and each line ends in
    // CRLF.
    QVERIFY(bytes.contains("SUMMARY:Plan\\; review\\, Q1\r\n"));
    QVERIFY(bytes.contains("DTSTART:20260306T090000Z\r\n"));
    // 09:00 plus 5400 seconds, which is 1 h 30 min, gives the end at 10:30.
    QVERIFY(bytes.contains("DTEND:20260306T103000Z\r\n"));
    // The description is the copy button's invitation.
    QVERIFY(bytes.contains("DESCRIPTION:Plan\\; review\\, Q1Invite you to the meeting:\\nID:1234567890"));
}

void tst_KvDetailsOfTheMyMeetingPage::cardKeepsItsCopy()
{
    KvDetailsOfTheMyMeetingPage page;
    page.setClock([] { return kNow; });
    {
        // The record is destroyed at the end of this block, so the checks after it can pass only
        // if the page copied its fields during setRecord.
        auto record = std::make_unique<ConferenceInfo>();
        record->subject = QStringLiteral("Gone soon");
        record->conferenceID = QStringLiteral("42");
        record->guestPassword = QStringLiteral("pw");
        page.setRecord(record.get());
        // Passing null afterwards does not clear what the page already shows.
        page.setRecord(nullptr);
    }
    page.show();
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Gone soon"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("idLabel"))->text(), QStringLiteral("42"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("passwordLabel"))->text(), QStringLiteral("pw"));
    QVERIFY(page.meetingLink().endsWith(QStringLiteral("/guild/42/pw/am")));
    QVERIFY(page.invitation().startsWith(QStringLiteral("Gone soonInvite you to the meeting:\nID:42\n")));
}

QTEST_MAIN(tst_KvDetailsOfTheMyMeetingPage)
#include "tst_KvDetailsOfTheMyMeetingPage.moc"
