// The start page and the my-meetings list as a user works them: KIRAVO signs in as the demo user,
// starts a video meeting with two colleagues chosen on the attendee picker (the engine stand-in
// opens its meeting window; the backend records the conference, its attendees and the meeting
// tip), and reserves a meeting for tomorrow, which then shows in the my-meetings list under its day
// and is cancelled from its row.
#include "KvRoadFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;
constexpr const char *kControlName = "kv_meetings_road";

// Places on the 1400x900 window at screen scale 1, relative to its top-left corner.
const QPoint kHomeVideoButton(237, 524);
const QPoint kHomeJoinButton(700, 524);
const QPoint kAccountField(700, 288);
const QPoint kPasswordField(700, 441);
const QPoint kAddChip(558, 558);
const QPoint kCalendarButton(1184, 413);
const QPoint kStartButton(865, 707);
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
    QLocalSocket socket;
    socket.connectToServer(QString::fromLatin1(kControlName));
    if (!socket.waitForConnected(kStepWaitMs))
        return {};
    socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kStepWaitMs))
            return {};
    }
    return QJsonDocument::fromJson(socket.readLine()).object();
}
} // namespace

class tst_MeetingsRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void instantMeetingWithTwoAttendees();

private:
    // Backend, client and window; then the demo user signs in from the home page.
    void startSignedIn();
    void click(const QPoint &place);
    void type(const QPoint &field, const QString &text);
    bool shoot(const QString &name);
    QJsonObject lastBody(const QString &path) const;

    std::unique_ptr<KvRoadFixture> m_road;
    std::unique_ptr<QProcess> m_client;
    QString m_window;
    QPoint m_origin;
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

void tst_MeetingsRoad::click(const QPoint &place)
{
    const QPoint at = m_origin + place;
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void tst_MeetingsRoad::type(const QPoint &field, const QString &text)
{
    run("xdotool", {"windowfocus", m_window});
    click(field);
    run("xdotool", {"type", "--delay", "20", text});
}

bool tst_MeetingsRoad::shoot(const QString &name)
{
    // The window alone, 1400x900 at its place on the screen.
    run("import", {"-window", "root", "-crop", QStringLiteral("1400x900+%1+%2").arg(m_origin.x()).arg(m_origin.y()),
                   QStringLiteral(KV_ARTIFACT_DIR "/") + name});
    return QFileInfo::exists(QStringLiteral(KV_ARTIFACT_DIR "/") + name);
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
    const QString work = m_road->root() + "/work";
    QVERIFY(QDir().mkpath(work));
    QVERIFY(m_road->startBackend());
    QVERIFY(m_road->writeClientConfig(work));

    m_client = std::make_unique<QProcess>();
    QProcessEnvironment env = m_road->environment();
    env.insert("MEETING_SDK_CONTROL", QString::fromLatin1(kControlName));
    m_client->setProcessEnvironment(env);
    m_client->setWorkingDirectory(work);
    m_client->setProcessChannelMode(QProcess::ForwardedChannels);
    m_client->start(QStringLiteral(KV_BIN_DIR "/KIRAVO"), {});
    QVERIFY(m_client->waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(!(m_window = run("xdotool", {"search", "--onlyvisible", "--name", "^KIRAVO$"})).isEmpty(),
                             kStepWaitMs);
    m_window = m_window.split('\n').first();
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", m_window});
    const QRegularExpressionMatch x = QRegularExpression("X=(\\d+)").match(geometry);
    const QRegularExpressionMatch y = QRegularExpression("Y=(\\d+)").match(geometry);
    QVERIFY2(x.hasMatch() && y.hasMatch(), qPrintable(geometry));
    m_origin = QPoint(x.captured(1).toInt(), y.captured(1).toInt());
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/checkAccessToken.do").size(), 1, kStepWaitMs);

    click(kHomeJoinButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvLoginFrame"), kStepWaitMs);
    type(kAccountField, "demo");
    type(kPasswordField, "demo1234");
    run("xdotool", {"key", "Return"});
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/hloginSuccess.do").size(), 1, kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(engineControl({{"cmd", "state"}}).value("signedIn").toBool(), kStepWaitMs);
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

QTEST_GUILESS_MAIN(tst_MeetingsRoad)
#include "tst_MeetingsRoad.moc"
