// The start page and the my-meetings list as a user works them: KIRAVO signs in as the demo user,
// starts a video meeting with two colleagues chosen on the attendee picker (the engine stand-in
// opens its meeting window; the backend records the conference, its attendees and the meeting
// tip), and reserves a meeting for tomorrow, which then shows in the my-meetings list under its day
// and is cancelled from its row.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;
constexpr const char *kControlName = "kv_meetings_road";

// Places on the 1400x900 window at screen scale 1, relative to its top-left corner.
const QPoint kHomeVideoButton(237, 524);
const QPoint kAddChip(558, 558);
const QPoint kCalendarButton(1184, 413);
const QPoint kStartButton(865, 707);
const QPoint kThemeField(872, 303);
// The date picker's popup: the centres of its day cells (Sunday first, six weeks) and its OK.
constexpr int kDayColumnX[] = {664, 764, 864, 964, 1064, 1164, 1264};
constexpr int kWeekRowY[] = {260, 310, 360, 410, 460, 510};
const QPoint kCalendarOk(1266, 663);
const QString kReservedSubject = QStringLiteral("Road reservation");
// As the list shows it: longer than 14 characters.
const QString kReservedRowSubject = QStringLiteral("Road reserv...ion");
// The my-meetings list: the centre of row i is kFirstRowY + i * kRowPitch; its action button.
constexpr int kFirstRowY = 189;
constexpr int kRowPitch = 100;
constexpr int kRowActionX = 1241;
constexpr int kRowDetailsX = 1141;
// The picker page: the second and third people of the first department, and OK.
const QPoint kSecondPerson(228, 332);
const QPoint kThirdPerson(372, 332);
const QPoint kPickerOk(1321, 868);

QString run(const QString &program, const QStringList &args)
{
    return KvRoadFixture::runTool(program, args, kStepWaitMs);
}

// One command to the engine stand-in's control channel; its one-line answer.
QJsonObject engineControl(const QJsonObject &command)
{
    return KvScreenDriver::engineControl(QString::fromLatin1(kControlName), command, kStepWaitMs);
}
} // namespace

class tst_MeetingsRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void instantMeetingWithTwoAttendees();
    void reserveThenCancelFromTheList();

private:
    // Backend, client and window; then the demo user signs in from the home page.
    void startSignedIn();
    void click(const QPoint &place) { m_screen.click(place); }
    void type(const QPoint &field, const QString &text) { m_screen.type(field, text); }
    // The window alone, 1400x900 at its place on the screen.
    bool shoot(const QString &name) { return m_screen.shoot(QStringLiteral(KV_ARTIFACT_DIR), name, QRect(0, 0, 1400, 900)); }
    QJsonObject lastBody(const QString &path) const;

    std::unique_ptr<KvRoadFixture> m_road;
    std::unique_ptr<QProcess> m_client;
    KvScreenDriver m_screen{kStepWaitMs};
};

void tst_MeetingsRoad::init()
{
    m_road = std::make_unique<KvRoadFixture>("KV_MEETINGS_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_MeetingsRoad::cleanup()
{
    m_road.reset();
    m_client.reset();
}

QJsonObject tst_MeetingsRoad::lastBody(const QString &path) const
{
    const QJsonArray requests = m_road->backendRequests(path);
    if (requests.isEmpty())
        return {};
    return QJsonDocument::fromJson(requests.last().toObject().value("body").toString().toUtf8()).object();
}

void tst_MeetingsRoad::startSignedIn()
{
    m_client = m_screen.startSignedOutClient(*m_road, QString::fromLatin1(kControlName));
    QVERIFY(m_client);
    QVERIFY(m_screen.signInByPassword(*m_road, "demo", "demo1234", QString::fromLatin1(kControlName)));
}

void tst_MeetingsRoad::instantMeetingWithTwoAttendees()
{
    startSignedIn();
    if (QTest::currentTestFailed())
        return;
    click(kHomeVideoButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvVideoMeetingFrame("), kStepWaitMs);
    QTest::qWait(1000);
    QVERIFY(shoot("meetings-road-start-page.png"));
    click(kAddChip);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvInviteFrame("), kStepWaitMs);
    // The directory arrives, then two colleagues are picked and confirmed.
    QTRY_VERIFY_WITH_TIMEOUT(!m_road->backendRequests("/api/oauth/v01/listMeetingDepartmentUser.do").isEmpty(),
                             kStepWaitMs);
    QTest::qWait(1000);
    click(kSecondPerson);
    click(kThirdPerson);
    QVERIFY(shoot("meetings-road-picker.png"));
    click(kPickerOk);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().count("KvVideoMeetingFrame(") >= 2, kStepWaitMs);
    QTest::qWait(500);
    QVERIFY(shoot("meetings-road-start-page-attendees.png"));

    click(kStartButton);
    // The engine creates the meeting and opens its window.
    QTRY_VERIFY_WITH_TIMEOUT(engineControl({{"cmd", "state"}}).value("inConference").toBool(), kStepWaitMs);
    const QJsonObject state = engineControl({{"cmd", "state"}});
    const QString conferenceId = state.value("conference").toObject().value("confId").toString();
    QVERIFY(!conferenceId.isEmpty());
    const QString enginePid = QString::number(qint64(state.value("enginePid").toDouble()));
    QString meetingWindow;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(meetingWindow = run("xdotool", {"search", "--onlyvisible", "--pid", enginePid})).isEmpty(), kStepWaitMs);

    // The backend records the conference, its two attendees and the meeting tip.
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/conferencesave.do").size(), 1, kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/hparticipants.do").size(), 1, kStepWaitMs);
    const QJsonObject participants = lastBody("/api/oauth/v01/hparticipants.do");
    QCOMPARE(participants.value("participants").toArray().size(), 2);
    QVERIFY(!participants.value("participants").toArray().contains(QJsonValue("10001")));
    QCOMPARE(participants.value("conferenceid").toString(), conferenceId);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/sendMeetingTip.do").size(), 1, kStepWaitMs);
    QVERIFY(shoot("meetings-road-meeting.png"));

    QCOMPARE(engineControl({{"cmd", "press"}, {"button", "leave"}}).value("ok").toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(!engineControl({{"cmd", "state"}}).value("inConference").toBool(), kStepWaitMs);
}

void tst_MeetingsRoad::reserveThenCancelFromTheList()
{
    startSignedIn();
    if (QTest::currentTestFailed())
        return;
    click(kHomeVideoButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvVideoMeetingFrame("), kStepWaitMs);
    // An ASCII subject, so the log names it plainly.
    run("xdotool", {"windowfocus", m_screen.window()});
    click(kThemeField);
    run("xdotool", {"key", "ctrl+a"});
    run("xdotool", {"type", "--delay", "20", kReservedSubject});

    // Tomorrow in the picker; its time fields stand at the earliest allowed, two minutes from now.
    click(kCalendarButton);
    QTest::qWait(1000);
    const QDate today = QDate::currentDate();
    const QDate tomorrow = today.addDays(1);
    const QDate first(today.year(), today.month(), 1);
    // The grid's first row is the week before the 1st when the 1st is a Sunday.
    const int lead = first.dayOfWeek() % 7 == 0 ? 7 : first.dayOfWeek() % 7;
    const int cell = int(first.addDays(-lead).daysTo(tomorrow));
    QVERIFY(cell < 42);
    QVERIFY(shoot("meetings-road-picker-popup.png"));
    click(QPoint(kDayColumnX[cell % 7], kWeekRowY[cell / 7]));
    click(kCalendarOk);
    QTest::qWait(500);
    QVERIFY(shoot("meetings-road-reservation.png"));
    click(kStartButton);

    // The backend books it; the page moves to the list, which shows it under tomorrow.
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/conferences.do").size(), 1, kStepWaitMs);
    const QJsonObject booking = lastBody("/api/oauth/v01/conferences.do");
    QCOMPARE(booking.value("subject").toString(), kReservedSubject);
    QStringList rows;
    QTRY_VERIFY_WITH_TIMEOUT((rows = m_road->loggedRows()).join('|').contains(kReservedRowSubject), kStepWaitMs);
    int index = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).contains(kReservedRowSubject))
            index = i;
    }
    const QString conferenceId = QRegularExpression(QStringLiteral("(\\d{6,})")).match(rows.at(index)).captured(1);
    QVERIFY2(!conferenceId.isEmpty(), qPrintable(rows.at(index)));
    QVERIFY2(rows.at(index).endsWith(QString::fromUtf8(" 未开始 取消")), qPrintable(rows.at(index)));
    // Its head is the nearest one above: tomorrow's date and word ("Tomorrow", or across a month end
    // the weekday), in Chinese.
    int head = index;
    while (head >= 0 && !rows.at(head).startsWith(QLatin1Char('[')))
        --head;
    QVERIFY(head >= 0);
    const char *const weekdays[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    const QString word = tomorrow.month() == today.month() ? QString::fromUtf8("明天")
                                                           : QString::fromUtf8(weekdays[tomorrow.dayOfWeek() - 1]);
    QCOMPARE(rows.at(head), QStringLiteral("[%1 %2]").arg(word, tomorrow.toString(QStringLiteral("yyyy/MM/dd"))));
    QTest::qWait(1000);
    QVERIFY(shoot("meetings-road-list.png"));

    // Its details card: the QR code on screen reads back as the meeting's link.
    click(QPoint(kRowDetailsX, kFirstRowY + index * kRowPitch));
    QTest::qWait(1000);
    const QString card = QStringLiteral(KV_ARTIFACT_DIR "/meetings-road-details.png");
    run("import", {"-window", "root", card});
    QString link;
    QTRY_VERIFY_WITH_TIMEOUT(!(link = run("zbarimg", {"--raw", "-q", card})).isEmpty() ||
                                 (run("import", {"-window", "root", card}), false),
                             kStepWaitMs);
    const QString linkPattern = QRegularExpression::escape(m_road->serverInfo().value("baseUrl").toString()) +
                                QStringLiteral("/h5/\\?\\d+=#/guild/") + conferenceId + QStringLiteral("/[^/]*/am");
    QVERIFY2(QRegularExpression(QStringLiteral("^") + linkPattern + QStringLiteral("$")).match(link).hasMatch(),
             qPrintable(link));
    run("xdotool", {"key", "Escape"});
    QTest::qWait(500);

    // Cancelled from its row: the backend is told, and the refreshed list no longer has it.
    const int listQueries = m_road->backendRequests("/api/oauth/v01/engineMeeting/list.do").size();
    click(QPoint(kRowActionX, kFirstRowY + index * kRowPitch));
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/conferencefinish.do").size(), 1, kStepWaitMs);
    QCOMPARE(lastBody("/api/oauth/v01/conferencefinish.do").value("conferenceid").toString(), conferenceId);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/engineMeeting/list.do").size() > listQueries,
                             kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_road->loggedRows().join('|').contains(kReservedRowSubject), kStepWaitMs);
    QTest::qWait(500);
    QVERIFY(shoot("meetings-road-list-cancelled.png"));
}

QTEST_GUILESS_MAIN(tst_MeetingsRoad)
#include "tst_MeetingsRoad.moc"
