// Inviting colleagues during a meeting: KIRAVO signs in as the demo user and joins a booked meeting;
// the engine stand-in's Invite button (notification 9) opens the invite dialog, which asks who is in
// the meeting and loads the departments. The user checks two people of the first department and
// presses Ok: hparticipants.do reaches the backend with their ids and the running conference's id.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;
constexpr const char *kControlName = "kv_invite_road";
const QString kMeetingSubject = QStringLiteral("Quarterly planning");
constexpr const char *kInviteApi = "/api/oauth/v01/hparticipants.do";
constexpr const char *kDepartmentApi = "/api/oauth/v01/listMeetingDepartmentUser.do";
// The dialog's window title, in English or as the Chinese translation has it.
const QString kDialogTitle = QStringLiteral("^(Invite participants|\u9080\u8bf7\u53c2\u4f1a\u4eba)$");

// Places on the 1400x900 main window at screen scale 1, relative to its top-left corner.
const QPoint kHomeJoinButton(700, 524);
const QPoint kMeetingIdField(865, 270);
const QPoint kMeetingPasswordField(865, 390);
// In the invite dialog: the middle of the first department's first cell, the step from cell to cell
// (a column is 145 wide; a row of cells and its spacer row 152 high) and the Ok button.
const QPoint kFirstCell(120, 230);
constexpr int kColumnStep = 145;
constexpr int kRowStep = 152;
const QPoint kOkButton(900, 680);
// The start page's video meeting tile, its button that opens the attendee picker, the picker's OK
// and the start page's Start button.
const QPoint kHomeVideoButton(237, 524);
const QPoint kAddChip(558, 558);
const QPoint kPickerOk(1321, 868);
const QPoint kStartButton(865, 707);
constexpr const char *kRelationApi = "/api/oauth/v01/listRelation.do";

QString run(const QString &program, const QStringList &args)
{
    return KvRoadFixture::runTool(program, args, kStepWaitMs);
}

QJsonObject engineControl(const QJsonObject &command)
{
    return KvScreenDriver::engineControl(QString::fromLatin1(kControlName), command, kStepWaitMs);
}
} // namespace

class tst_InviteRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void inviteTwoColleaguesIntoARunningMeeting();
    void personalAccountPicksFromContactsAndGroups();

private:
    bool shoot(const QString &name) { return m_screen.shoot(QStringLiteral(KV_ARTIFACT_DIR), name); }

    std::unique_ptr<KvRoadFixture> m_road;
    // The main window, then the invite dialog once it shows.
    KvScreenDriver m_screen{kStepWaitMs};
};

void tst_InviteRoad::init()
{
    m_road = std::make_unique<KvRoadFixture>("KV_INVITE_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_InviteRoad::cleanup()
{
    m_road.reset();
}

void tst_InviteRoad::inviteTwoColleaguesIntoARunningMeeting()
{
    const std::unique_ptr<QProcess> client = m_screen.startSignedOutClient(*m_road, QString::fromLatin1(kControlName));
    QVERIFY(client);

    // Sign in and join the booked meeting, as the join road does.
    QVERIFY(m_screen.signInByPassword(*m_road, "demo", "demo1234", QString::fromLatin1(kControlName)));
    m_screen.click(kHomeJoinButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvJoinMeetingFrame("), kStepWaitMs);
    const auto [conferenceId, guestPassword] = m_road->bookedMeeting(kMeetingSubject);
    QVERIFY(!conferenceId.isEmpty() && !guestPassword.isEmpty());
    m_screen.type(kMeetingIdField, conferenceId);
    m_screen.type(kMeetingPasswordField, guestPassword);
    m_screen.key("Return");
    QTRY_VERIFY_WITH_TIMEOUT(engineControl({{"cmd", "state"}}).value("inConference").toBool(), kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/conferencesave.do").size(), 1, kStepWaitMs);

    // The engine's Invite button: the dialog asks who is in the meeting, then loads the departments.
    // (The directory was fetched once already, by the picture cache after signing in.)
    const int realTimeAsked = m_road->backendRequests("/api/oauth/v01/realTimeInfo.do").size();
    const int departmentsAsked = m_road->backendRequests(kDepartmentApi).size();
    QCOMPARE(engineControl({{"cmd", "press"}, {"button", "invite"}}).value("ok").toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/realTimeInfo.do").size(), realTimeAsked + 1,
                              kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kDepartmentApi).size(), departmentsAsked + 1, kStepWaitMs);
    QVERIFY(shoot("invite-road-opened.png"));
    // The first department with members, as the dialog draws it: its first two people not in the meeting.
    const QJsonObject directory = m_road->askAsClient(kDepartmentApi, R"({"dataType":"1","pageNo":1,"pageSize":1000})");
    const QJsonObject inMeeting = m_road->askAsClient("/api/oauth/v01/realTimeInfo.do",
                                      QJsonDocument(QJsonObject{{"conferenceid", conferenceId}}).toJson());
    QStringList attendees;
    for (const QJsonValue &attendee : inMeeting.value("list").toArray())
        attendees << attendee.toObject().value("userId").toString();
    QList<int> cells;
    QStringList chosen;
    for (const QJsonValue &department : directory.value("list").toArray()) {
        int index = 0;
        for (const QJsonValue &member : department.toObject().value("childList").toArray()) {
            if (member.toObject().value("status").toInt() != 0)
                continue;
            const QString id = member.toObject().value("id").toString();
            if (!attendees.contains(id) && cells.size() < 2) {
                cells << index;
                chosen << id;
            }
            ++index;
        }
        if (index > 0)
            break;
    }
    QCOMPARE(cells.size(), 2);
    // Give the busy overlay time to go: the dialog ignores clicks while it shows.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvInviteDlg::loaded"), kStepWaitMs);
    QVERIFY(m_screen.findWindow(kDialogTitle));
    QVERIFY(shoot("invite-road-dialog.png"));
    for (int index : cells)
        m_screen.click(kFirstCell + QPoint(index % 5 * kColumnStep, index / 5 * kRowStep));
    QVERIFY(shoot("invite-road-two-chosen.png"));
    m_screen.click(kOkButton);

    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kInviteApi).size(), 1, kStepWaitMs);
    const QJsonObject invite = QJsonDocument::fromJson(
        m_road->backendRequests(kInviteApi).first().toObject().value("body").toString().toUtf8()).object();
    QCOMPARE(invite.value("conferenceid").toString(), conferenceId);
    QStringList sent;
    for (const QJsonValue &id : invite.value("participants").toArray())
        sent << id.toString();
    chosen.sort();
    QCOMPARE(sent, chosen);
    // The dialog hides once the backend accepted the invitation.
    QTRY_VERIFY_WITH_TIMEOUT(run("xdotool", {"search", "--onlyvisible", "--name", kDialogTitle}).isEmpty(),
                             kStepWaitMs);
    QVERIFY(shoot("invite-road-sent.png"));
}

// A personal account (solo) has no company directory: the attendee picker and the invite dialog
// open on the contacts, and neither asks for departments.
void tst_InviteRoad::personalAccountPicksFromContactsAndGroups()
{
    const std::unique_ptr<QProcess> client = m_screen.startSignedOutClient(*m_road, QString::fromLatin1(kControlName));
    QVERIFY(client);
    QVERIFY(m_screen.signInByPassword(*m_road, "solo", "solo1234", QString::fromLatin1(kControlName)));

    // The picker page: contacts first.
    m_screen.click(kHomeVideoButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvVideoMeetingFrame("), kStepWaitMs);
    QTest::qWait(1000);
    const int relationsAsked = m_road->backendRequests(kRelationApi).size();
    m_screen.click(kAddChip);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvInviteFrame("), kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kRelationApi).size(), relationsAsked + 1, kStepWaitMs);
    QTest::qWait(1000);
    QVERIFY(shoot("invite-road-solo-picker.png"));
    m_screen.click(kPickerOk);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().count("KvVideoMeetingFrame(") >= 2, kStepWaitMs);

    // A meeting of his own, then the engine's Invite button: the dialog, again on the contacts.
    m_screen.click(kStartButton);
    QTRY_VERIFY_WITH_TIMEOUT(engineControl({{"cmd", "state"}}).value("inConference").toBool(), kStepWaitMs);
    const int realTimeAsked = m_road->backendRequests("/api/oauth/v01/realTimeInfo.do").size();
    const int relationsBefore = m_road->backendRequests(kRelationApi).size();
    QCOMPARE(engineControl({{"cmd", "press"}, {"button", "invite"}}).value("ok").toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/realTimeInfo.do").size(), realTimeAsked + 1,
                              kStepWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests(kRelationApi).size(), relationsBefore + 1, kStepWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvInviteDlg::loaded"), kStepWaitMs);
    QVERIFY(m_screen.findWindow(kDialogTitle));
    QVERIFY(shoot("invite-road-solo-dialog.png"));
    QCOMPARE(m_road->backendRequests(kDepartmentApi).size(), 0);
}

QTEST_GUILESS_MAIN(tst_InviteRoad)
#include "tst_InviteRoad.moc"
