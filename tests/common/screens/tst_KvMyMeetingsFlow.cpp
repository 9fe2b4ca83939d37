// The my-meetings list without widgets: the rows (heads per day, states, buttons) as tables, subject
// truncation, a row's join (checks, the backend's password or the record's, a record gone meanwhile)
// and cancel, and the details card's copy of a meeting.
#include "conference/KvConferenceController.h"
#include "KvSessionFakes.h"
#include "records/ConferenceInfo.h"
#include "screens/KvMyMeetingsFlow.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvMeetingLists.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"

#include <QLocale>
#include <QtTest>

namespace {
// Fixed now for every row table, on the Thursday of the day-word tests; a meeting's
// minutes-from-now column is measured from 10:00.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0));

// "id|subject|minutes from now|chair password|ischair|media"
std::unique_ptr<ConferenceInfo> meeting(const QString &row)
{
    // Missing fields read as empty strings through value(), so a row may leave out trailing
    // columns.
    const QStringList f = row.split(QLatin1Char('|'));
    auto record = std::make_unique<ConferenceInfo>();
    record->conferenceID = f.value(0);
    record->subject = f.value(1);
    // A negative minute count gives a meeting already begun: -30 from 10:00 is a 09:30 start.
    record->startTime = kNow.addSecs(f.value(2).toLongLong() * 60);
    // Every meeting here lasts one hour.
    record->endTime = record->startTime.addSecs(3600);
    record->chairPassword = f.value(3);
    // Only the exact text "1" makes the user chair; an empty field or "0" does not.
    record->ischair = f.value(4) == QLatin1String("1");
    record->mediaTypes = f.value(5);
    // The guest password is derived from the id, so record 31 carries g31, which the join rows
    // expect to see sent.
    record->guestPassword = QStringLiteral("g") + record->conferenceID;
    return record;
}

// Replaces the whole shared my-meetings list, so each test sees exactly the rows it names and
// nothing left from the one before.
void fillList(const QStringList &rows)
{
    KvMeetingLists &lists = KvMeetingLists::instance();
    lists.myMeetings.clear();
    for (const QString &row : rows)
        lists.myMeetings.push_back(meeting(row));
}

// Rows as one line each: "head:word/date[/refresh]" or "row:id/icon/subject/time/state/action/details/listState".
QStringList describe(const std::vector<KvMyMeetingsFlow::Row> &rows)
{
    QStringList lines;
    for (const KvMyMeetingsFlow::Row &row : rows) {
        // A day head is written as word and date, with /refresh added only when that head carries
        // the refresh button.
        if (row.kind == KvMyMeetingsFlow::Row::DayHead) {
            lines << QStringLiteral("head:%1/%2%3").arg(row.dayWord, row.date,
                                                        row.refreshButton ? QStringLiteral("/refresh") : QString());
        } else {
            // Any icon other than the video icon constant is written as audio, so the tables need
            // only two names.
            const QString icon = row.mediaIcon == QLatin1String(KvMyMeetingsFlow::kVideoIcon) ? QStringLiteral("video")
                                                                                                 : QStringLiteral("audio");
            // listState is a number, so it gets its own arg call after the seven strings fill %1
            // to %7.
            lines << QStringLiteral("row:%1/%2/%3/%4/%5/%6/%7/%8")
                         .arg(row.conferenceId, icon, row.subject, row.time, row.stateText, row.actionText,
                              row.detailsText)
                         .arg(row.listState);
        }
    }
    return lines;
}

// Makes Alice the current user; with true she also has a meeting account, whose account and
// password appear in engine login calls.
void adoptUser(bool withMeetingAccount)
{
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.account = QStringLiteral("alice");
    user.userName = QStringLiteral("Alice");
    if (withMeetingAccount) {
        user.meetingAccountVo.account = QStringLiteral("kv80010001");
        user.meetingAccountVo.password = QStringLiteral("pw80010001");
        user.meetingAccountVo.sip = QStringLiteral("80010001");
    }
    KvSession::instance().adoptUser(user);
}
} // namespace

class tst_KvMyMeetingsFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init();
    void cleanup();

    void rows_data();
    void rows();
    void underWay();
    void shortSubject_data();
    void shortSubject();
    void join_data();
    void join();
    void meetingInProgressRefusesJoinOnly();
    void backendPassword_data();
    void backendPassword();
    void joinQueuedBehindTheEngineSignIn();
    void cancel_data();
    void cancel();
    void card();
    void refresh();

private:
    // The fake view records the busy text and the toasts the flow shows, which the tests read
    // back.
    std::unique_ptr<KvFakeView> m_view;
    // The fake engine records each call as a line of text in calls.
    std::unique_ptr<KvFakeEngine> m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
    std::unique_ptr<KvMyMeetingsFlow> m_flow;
    // Everything the injected senders would have sent to the backend, one line per request, in
    // order.
    QStringList m_sent;
};

// Each test starts from reset shared state, with Alice signed in and the engine initialised and
// signed in, so join and cancel get past their engine checks.
void tst_KvMyMeetingsFlow::init()
{
    KvProcessState::resetForTests();
    adoptUser(true);
    KvSession::instance().markEngineInitialised(true);
    KvSession::instance().markEngineSignedIn(true);
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    // The controllers are built in this order because each takes the one before it by reference:
    // the conference controller needs the session, the flow the conference.
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    m_flow = std::make_unique<KvMyMeetingsFlow>(*m_view, *m_engine, *m_conference);
    m_sent.clear();
    // The senders stand in for the backend: each call is written into m_sent as login:id/password,
    // finish:id or query, so what would go out is compared as plain strings.
    m_flow->setMeetingLoginSender([this](const QString &id, const QString &password) {
        m_sent << QStringLiteral("login:") + id + QLatin1Char('/') + password;
    });
    m_flow->setCancelSender([this](const QString &id) { m_sent << QStringLiteral("finish:") + id; });
    m_flow->setListQuerySender([this] { m_sent << QStringLiteral("query"); });
}

// The flow goes first, before the controllers it holds references to, and then the shared state is
// reset so the list and conference state do not leak into the next test.
void tst_KvMyMeetingsFlow::cleanup()
{
    m_flow.reset();
    m_conference.reset();
    m_session.reset();
    KvProcessState::resetForTests();
}

void tst_KvMyMeetingsFlow::rows_data()
{
    QTest::addColumn<QStringList>("meetings");
    QTest::addColumn<QStringList>("rows");
    // No meetings give no rows at all, not even a head for today.
    QTest::newRow("empty") << QStringList() << QStringList();
    // The last field is the list state: these tables show 0 for a meeting not yet started and 1
    // for one to be joined.
    QTest::newRow("chaired, future: Cancel and Details")
        << QStringList{"1|Plan|60|c1|1|HDVideo,Data,Voice"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:1/video/Plan/11:00/NotStarted/Cancel/Details/0"};
    // Not chair and no chair password: a future meeting offers neither Cancel nor Details.
    QTest::newRow("guest, future: nothing to press")
        << QStringList{"2|Plan|60||0|Voice,Data"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:2/audio/Plan/11:00/NotStarted///0"};
    // Lower-case hdvideo still gets the video icon; a started meeting the user chairs offers Join
    // and Details.
    QTest::newRow("chaired, started: Join and Details")
        << QStringList{"3|Plan|-30|c3|1|hdvideo"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:3/video/Plan/09:30/To be joined/Join/Details/1"};
    QTest::newRow("guest, started: Join only")
        << QStringList{"4|Plan|-30||0|Voice"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:4/audio/Plan/09:30/To be joined/Join//1"};
    // Zero minutes ahead puts the start exactly at now, which already counts as started, so Join
    // is offered.
    QTest::newRow("starting this very minute has started")
        << QStringList{"5|Plan|0||0|Voice"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:5/audio/Plan/10:00/To be joined/Join//1"};
    // Minutes -30 and 60 share today's head; 1440 and 2880 minutes land on the next two days, and
    // only the first head carries refresh.
    QTest::newRow("one head per day, refresh on the first only")
        << QStringList{"6|A|-30||0|Voice", "7|B|60||0|Voice", "8|C|1440||0|Voice", "9|D|2880||0|Voice"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:6/audio/A/09:30/To be joined/Join//1",
                       "row:7/audio/B/11:00/NotStarted///0",  "head:Tomorrow/2026/03/06",
                       "row:8/audio/C/10:00/NotStarted///0",  "head:Sat/2026/03/07",
                       "row:9/audio/D/10:00/NotStarted///0"};
    // 31 × 1440 minutes from 5 March is 5 April, the same day number in another month, so it gets
    // its own head with the full day name.
    QTest::newRow("5 March and 5 April: two heads")
        << QStringList{"10|A|0||0|Voice", "11|B|" + QString::number(31 * 1440) + "||0|Voice"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:10/audio/A/10:00/To be joined/Join//1",
                       "head:Sunday/2026/04/05", "row:11/audio/B/10:00/NotStarted///0"};
    // Twenty characters are shown as the first eleven, three dots and the last three.
    QTest::newRow("long subject shortened")
        << QStringList{"12|abcdefghijklmnopqrst|60||0|Voice"}
        << QStringList{"head:Today/2026/03/05/refresh", "row:12/audio/abcdefghijk...rst/11:00/NotStarted///0"};
}

// currentRows is static and reads the shared list against the given now, so no flow instance or
// clock is involved.
void tst_KvMyMeetingsFlow::rows()
{
    QFETCH(QStringList, meetings);
    QFETCH(QStringList, rows);
    fillList(meetings);
    QCOMPARE(describe(KvMyMeetingsFlow::currentRows(kNow)), rows);
}

// Two meetings started ten minutes ago; only the one whose id matches an ongoing conference is
// shown differently.
void tst_KvMyMeetingsFlow::underWay()
{
    fillList({"21|Mine|-10|c21|1|Video", "22|Other|-10|c22|1|Video"});
    KvConferenceState &conference = KvConferenceState::instance();
    // Matching the conference id alone is not enough; the state must also be in conference for row
    // 21 to read Under way with list state 2 and no action.
    conference.conferenceInfo.conferenceId = QStringLiteral("21");
    conference.state = KvConferenceState::InConference;
    QCOMPARE(describe(KvMyMeetingsFlow::currentRows(kNow)),
             (QStringList{"head:Today/2026/03/05/refresh", "row:21/video/Mine/09:50/Under way//Details/2",
                          "row:22/video/Other/09:50/To be joined/Join/Details/1"}));
    // The meeting left: the same id is to be joined again.
    conference.state = KvConferenceState::Left;
    // Index 1 is the first meeting row, since index 0 is today's head.
    QCOMPARE(describe(KvMyMeetingsFlow::currentRows(kNow)).at(1),
             QStringLiteral("row:21/video/Mine/09:50/To be joined/Join/Details/1"));
}

void tst_KvMyMeetingsFlow::shortSubject_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "";
    // Fourteen characters and fewer are kept whole.
    QTest::newRow("14 characters, whole") << "abcdefghijklmn" << "abcdefghijklmn";
    // From fifteen characters: the first eleven, three dots and the last three, seventeen in all.
    QTest::newRow("15 characters, 17 shown") << "abcdefghijklmno" << "abcdefghijk...mno";
    // Counted in QString characters, not bytes: sixteen Chinese characters shorten just like Latin
    // ones.
    QTest::newRow("Chinese, 16") << QString::fromUtf8("一二三四五六七八九十壹贰叁肆伍陆")
                                 << QString::fromUtf8("一二三四五六七八九十壹...肆伍陆");
}

void tst_KvMyMeetingsFlow::shortSubject()
{
    QFETCH(QString, subject);
    QFETCH(QString, shown);
    QCOMPARE(KvMyMeetingsFlow::shortSubject(subject), shown);
}

void tst_KvMyMeetingsFlow::join_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("sent");
    // Rows differ only in chair password and ischair; the id is always 31, matching the press
    // below.
    QTest::newRow("chair joins with the chair password") << "31|S|-5|c31|1|Video" << "login:31/c31";
    QTest::newRow("guest joins with the guest password") << "31|S|-5||0|Video" << "login:31/g31";
    // A chair password alone does not make a chair: with ischair 0 the guest password is sent.
    QTest::newRow("chair password but not chair: guest password") << "31|S|-5|c31|0|Video" << "login:31/g31";
}

void tst_KvMyMeetingsFlow::join()
{
    QFETCH(QString, record);
    QFETCH(QString, sent);
    fillList({record});
    // Joining sends the meeting login through the injected sender first and shows the busy overlay
    // while the answer is awaited.
    QCOMPARE(m_flow->rowPressed(QStringLiteral("31"), KvMyMeetingsFlow::ToBeJoined), KvMyMeetingsFlow::Press::LoginSent);
    QCOMPARE(m_sent, QStringList{sent});
    QCOMPARE(m_view->busyText, QStringLiteral("Joining the meeting..."));
}

// With a conference in progress a join is refused with a toast, nothing is sent and no overlay
// shows, while cancelling a meeting not yet started still goes out.
void tst_KvMyMeetingsFlow::meetingInProgressRefusesJoinOnly()
{
    fillList({"41|S|-5|c41|1|Video", "42|S|60|c42|1|Video"});
    KvConferenceState::instance().state = KvConferenceState::InConference;
    QCOMPARE(m_flow->rowPressed(QStringLiteral("41"), KvMyMeetingsFlow::ToBeJoined),
             KvMyMeetingsFlow::Press::MeetingInProgress);
    QCOMPARE(m_view->toasts.size(), 1);
    QVERIFY(m_view->toasts.first().startsWith(QLatin1String("You currently have a meeting in progress.")));
    QVERIFY(m_sent.isEmpty());
    QVERIFY(m_view->busyText.isEmpty());
    // Cancelling another meeting is still allowed.
    QCOMPARE(m_flow->rowPressed(QStringLiteral("42"), KvMyMeetingsFlow::NotStarted), KvMyMeetingsFlow::Press::CancelSent);
    QCOMPARE(m_sent, QStringList{"finish:42"});
}

// After the meeting login answers, the engine join uses a non-empty answer as the password, else
// the record's chair password; if the record vanished meanwhile, only a non-empty answer can still
// join.
void tst_KvMyMeetingsFlow::backendPassword_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("recordKept");
    QTest::addColumn<QString>("engineCall"); // empty: no join
    QTest::addColumn<QString>("busy");
    // The engine call reads join:id/password/display name.
    QTest::newRow("backend password") << "b51" << true << "join:51/b51/Alice" << "Joining the meeting...";
    QTest::newRow("empty answer: the record's") << "" << true << "join:51/c51/Alice" << "Joining the meeting...";
    QTest::newRow("record gone, backend password") << "b51" << false << "join:51/b51/Alice" << "Joining the meeting...";
    // Nothing to join with: no engine call, and the overlay is hidden again.
    QTest::newRow("record gone, nothing to join with") << "" << false << "" << "";
}

void tst_KvMyMeetingsFlow::backendPassword()
{
    QFETCH(QString, answer);
    QFETCH(bool, recordKept);
    QFETCH(QString, engineCall);
    QFETCH(QString, busy);
    fillList({"51|S|-5|c51|1|Video"});
    QCOMPARE(m_flow->rowPressed(QStringLiteral("51"), KvMyMeetingsFlow::ToBeJoined), KvMyMeetingsFlow::Press::LoginSent);
    // Replacing the list between press and answer drops meeting 51, as a refresh in the meantime
    // would.
    if (!recordKept)
        fillList({"52|Other|-5|c52|1|Video"});
    m_flow->meetingLoginSucceeded(answer);
    QCOMPARE(m_engine->calls, engineCall.isEmpty() ? QStringList() : QStringList{engineCall});
    QCOMPARE(m_view->busyText, busy);
}

// With the engine not signed in, the answer leads to an engine login with Alice's meeting account
// and leaves one pending task in the conference state rather than joining at once.
void tst_KvMyMeetingsFlow::joinQueuedBehindTheEngineSignIn()
{
    KvSession::instance().markEngineSignedIn(false);
    fillList({"61|S|-5||0|Video"});
    m_flow->rowPressed(QStringLiteral("61"), KvMyMeetingsFlow::ToBeJoined);
    m_flow->meetingLoginSucceeded(QString());
    QCOMPARE(m_engine->calls, QStringList{"login:kv80010001/pw80010001"});
    QCOMPARE(KvConferenceState::instance().pendingTasks.size(), size_t(1));
}

void tst_KvMyMeetingsFlow::cancel_data()
{
    QTest::addColumn<QStringList>("meetings");
    QTest::addColumn<int>("press");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("busy");
    // Chaired and not started: a finish request goes out under the Canceling... overlay.
    QTest::newRow("chaired") << QStringList{"71|S|60|c71|1|Video"} << int(KvMyMeetingsFlow::Press::CancelSent)
                             << QStringList{"finish:71"} << "Canceling...";
    // Not chaired: the cancel press reports RecordGone and sends nothing.
    QTest::newRow("not chaired") << QStringList{"71|S|60||0|Video"} << int(KvMyMeetingsFlow::Press::RecordGone)
                                 << QStringList() << "";
    // Record 72 is in the list, but the press names 71, so the record counts as gone.
    QTest::newRow("gone from the list") << QStringList{"72|S|60|c72|1|Video"}
                                        << int(KvMyMeetingsFlow::Press::RecordGone) << QStringList() << "";
}

void tst_KvMyMeetingsFlow::cancel()
{
    QFETCH(QStringList, meetings);
    QFETCH(int, press);
    QFETCH(QStringList, sent);
    QFETCH(QString, busy);
    fillList(meetings);
    // The outcome is compared as an int because the data column holds ints.
    QCOMPARE(int(m_flow->rowPressed(QStringLiteral("71"), KvMyMeetingsFlow::NotStarted)), press);
    QCOMPARE(m_sent, sent);
    QCOMPARE(m_view->busyText, busy);
    // A later meeting-login answer is not for a cancel.
    m_flow->meetingLoginSucceeded(QStringLiteral("x"));
    QVERIFY(m_engine->calls.isEmpty());
}

// card copies the record's fields into an optional value, so it outlives the list; once the id is
// no longer listed, card returns empty.
void tst_KvMyMeetingsFlow::card()
{
    fillList({"81|Weekly|60|c81|1|Video"});
    const std::optional<KvMyMeetingsFlow::Card> card = KvMyMeetingsFlow::card(QStringLiteral("81"));
    QVERIFY(card);
    // The card keeps its copy when the list is replaced.
    fillList({});
    QCOMPARE(card->subject, QStringLiteral("Weekly"));
    QCOMPARE(card->conferenceId, QStringLiteral("81"));
    QCOMPARE(card->guestPassword, QStringLiteral("g81"));
    // The start is sixty minutes after the fixed now, as the record row asks.
    QCOMPARE(card->startTime, kNow.addSecs(3600));
    QVERIFY(!KvMyMeetingsFlow::card(QStringLiteral("81")));
}

// Refresh sends the list query and shows Loading...; both an arrival and a failure hide the
// overlay.
void tst_KvMyMeetingsFlow::refresh()
{
    m_flow->refresh();
    QCOMPARE(m_sent, QStringList{"query"});
    QCOMPARE(m_view->busyText, QStringLiteral("Loading..."));
    m_flow->listArrived();
    QVERIFY(m_view->busyText.isEmpty());
    // A failed query never shows its raw text.
    m_flow->refresh();
    // Failure text the flow does not recognise gives no toast at all.
    m_flow->listFailed(QStringLiteral("something odd"));
    QVERIFY(m_view->busyText.isEmpty());
    QVERIFY(m_view->toasts.isEmpty());
    // Text containing error_code=504 is shown as the timeout message instead.
    m_flow->listFailed(QStringLiteral("x error_code=504"));
    QCOMPARE(m_view->toasts,
             QStringList{"The network request timed out. Please check the network connection."});
}

QTEST_MAIN(tst_KvMyMeetingsFlow)
#include "tst_KvMyMeetingsFlow.moc"
