// Joining a meeting the backend booked: KIRAVO signs in as the demo user, who opens the join page
// from the home page, types the meeting's ID and guest password and presses Return. The backend
// hands out the meeting password, the engine stand-in opens its meeting window, the backend records
// the running conference; leaving it through the engine's Leave button tells the backend the
// conference changed size.
#include "KvRoadFixture.h"
#include "KvScreenDriver.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
constexpr int kStepWaitMs = 20000;
constexpr const char *kControlName = "kv_join_road";
const QString kMeetingSubject = QStringLiteral("Quarterly planning");

// Places on the 1400x900 window at screen scale 1, relative to its top-left corner.
const QPoint kHomeJoinButton(700, 524);
const QPoint kMeetingIdField(865, 270);
const QPoint kMeetingPasswordField(865, 390);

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

class tst_JoinRoad final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void joinABookedMeetingThenLeave();

private:
    bool shoot(const QString &name) { return m_screen.shoot(QStringLiteral(KV_ARTIFACT_DIR), name); }

    std::unique_ptr<KvRoadFixture> m_road;
    KvScreenDriver m_screen{kStepWaitMs};
};

void tst_JoinRoad::init()
{
    // Every process this test starts, and everything they start, carries the tag.
    m_road = std::make_unique<KvRoadFixture>("KV_JOIN_ROAD_TAG");
    QVERIFY(m_road->isValid());
}

void tst_JoinRoad::cleanup()
{
    m_road.reset();
}

void tst_JoinRoad::joinABookedMeetingThenLeave()
{
    const std::unique_ptr<QProcess> client = m_screen.startSignedOutClient(*m_road, QString::fromLatin1(kControlName));
    QVERIFY(client);

    QVERIFY(m_screen.signInByPassword(*m_road, "demo", "demo1234", QString::fromLatin1(kControlName)));

    // Signed in, the home page's join button opens the join page.
    m_screen.click(kHomeJoinButton);
    // The title bar travels with the page shown, and the log says where it went.
    QTRY_VERIFY_WITH_TIMEOUT(m_road->dayLog().contains("KvJoinMeetingFrame("), kStepWaitMs);
    QVERIFY(shoot("join-road-join-page-empty.png"));
    const auto [conferenceId, guestPassword] = m_road->bookedMeeting(kMeetingSubject);
    QVERIFY(!conferenceId.isEmpty() && !guestPassword.isEmpty());
    m_screen.type(kMeetingIdField, conferenceId);
    m_screen.type(kMeetingPasswordField, guestPassword);
    QVERIFY(shoot("join-road-join-page.png"));
    m_screen.key("Return");

    // The backend admits the guest, the engine joins and opens its meeting window.
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/engineMeetingLogin.do").size(), 1, kStepWaitMs);
    const QJsonObject login =
        QJsonDocument::fromJson(m_road->backendRequests("/api/oauth/v01/engineMeetingLogin.do")
                                    .first().toObject().value("body").toString().toUtf8()).object();
    QCOMPARE(login.value("conferenceid").toString(), conferenceId);
    QCOMPARE(login.value("passWord").toString(), guestPassword);
    QTRY_VERIFY_WITH_TIMEOUT(engineControl({{"cmd", "state"}}).value("inConference").toBool(), kStepWaitMs);
    const QJsonObject state = engineControl({{"cmd", "state"}});
    QCOMPARE(state.value("conference").toObject().value("confId").toString(), conferenceId);
    const QString enginePid = QString::number(qint64(state.value("enginePid").toDouble()));
    QString meetingWindow;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(meetingWindow = run("xdotool", {"search", "--onlyvisible", "--pid", enginePid})).isEmpty(), kStepWaitMs);

    // The running conference is recorded before anyone leaves it.
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/conferencesave.do").size(), 1, kStepWaitMs);
    QVERIFY(m_road->backendRequests("/api/oauth/v01/refreshConferenceSize.do").isEmpty());
    QVERIFY(shoot("join-road-meeting-window.png"));

    QCOMPARE(engineControl({{"cmd", "press"}, {"button", "leave"}}).value("ok").toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(m_road->backendRequests("/api/oauth/v01/refreshConferenceSize.do").size(), 1,
                              kStepWaitMs);
    const QJsonObject refresh = QJsonDocument::fromJson(m_road->backendRequests(
        "/api/oauth/v01/refreshConferenceSize.do").first().toObject().value("body").toString().toUtf8()).object();
    QVERIFY2(QJsonDocument(refresh).toJson().contains(conferenceId.toUtf8()), QJsonDocument(refresh).toJson());
    QTRY_VERIFY_WITH_TIMEOUT(!engineControl({{"cmd", "state"}}).value("inConference").toBool(), kStepWaitMs);
}

QTEST_GUILESS_MAIN(tst_JoinRoad)
#include "tst_JoinRoad.moc"
