// The my-meetings page with recorders for the engine and the main window: the rows it draws from the
// list (heads, states, buttons, the empty hint), a row's Join and Cancel through its buttons, the
// refresh buttons, the list redrawn as the clock passes, and the details popup holding its own copy
// of the meeting while the list is replaced under it.
#include "../KvOnScreenFeedback.h"
#include "conference/KvConferenceController.h"
#include "KvDetailsOfTheMyMeetingPage.h"
#include "KvMeetingNavigation.h"
#include "KvMyMeetingsFrame.h"
#include "KvPopupDialog.h"
#include "KvProgressIndicatorHUD.h"
#include "KvSVGLabel.h"
#include "KvSessionFakes.h"
#include "KvToast.h"
#include "items/KvListHeadWidget.h"
#include "items/KvListItemWidget.h"
#include "records/ConferenceInfo.h"
#include "screens/KvMyMeetingsFlow.h"
#include "session/KvSessionController.h"
#include "state/KvConferenceState.h"
#include "state/KvMeetingLists.h"
#include "state/KvNavigationState.h"
#include "state/KvProcessState.h"
#include "state/KvSession.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {
// A local time with no time zone, so row times are shown as these wall-clock values: 30 minutes
// before 10:00 is shown as 09:30.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0));

// Adds a one-hour meeting to the shared list the page reads. A chaired meeting gets chair password
// "c"+id and every meeting gets guest password "g"+id; for example id "5" chaired gives c5, which
// joinFromARow expects in its login.
void addMeeting(const QString &id, const QString &subject, int minutesFromNow, bool chair)
{
    auto record = std::make_unique<ConferenceInfo>();
    record->conferenceID = id;
    record->subject = subject;
    record->startTime = kNow.addSecs(qint64(minutesFromNow) * 60);
    record->endTime = record->startTime.addSecs(3600);
    record->ischair = chair;
    record->chairPassword = chair ? QStringLiteral("c") + id : QString();
    record->guestPassword = QStringLiteral("g") + id;
    // The HDVideo entry is what gives a row a video icon marked "video".
    record->mediaTypes = QStringLiteral("HDVideo,Data,Voice");
    KvMeetingLists::instance().myMeetings.push_back(std::move(record));
}

} // namespace

class tst_KvMyMeetingsFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form();
    void drawnRows();
    void emptyList();
    void joinFromARow();
    void joinRefusedDuringAMeeting();
    void cancelFromARow();
    void refreshButtons();
    void clockMovesRows();
    void detailsKeepsItsCopy();
    void rowsOutOfSightDrawnWhenScrolledTo();

private:
    KvListItemWidget *row(int index) const;
    KvListHeadWidget *head(int index) const;

    std::unique_ptr<KvFakeView> m_view;
    std::unique_ptr<KvFakeEngine> m_engine;
    KvFakeCaches m_caches;
    std::unique_ptr<KvSessionController> m_session;
    std::unique_ptr<KvConferenceController> m_conference;
    std::unique_ptr<QStackedWidget> m_stack;
    KvMyMeetingsFrame *m_page = nullptr;
    // The page's clock reads this field through a lambda, so a test moves time by assigning to it.
    QDateTime m_now = kNow;
    // Records each sender call in order: "login:id/password", "finish:id" or "query".
    QStringList m_sent;
};

void tst_KvMyMeetingsFrame::initTestCase()
{
    KvToast::setTiming({0, 60000, 0});
}

void tst_KvMyMeetingsFrame::init()
{
    // Every test starts from fresh process state and a signed-in, initialised engine session for
    // Alice.
    KvProcessState::resetForTests();
    UserInfo user;
    user.id = QStringLiteral("u1");
    user.userName = QStringLiteral("Alice");
    user.meetingAccountVo.account = QStringLiteral("kv1");
    user.meetingAccountVo.password = QStringLiteral("pw1");
    user.meetingAccountVo.sip = QStringLiteral("801");
    KvSession::instance().adoptUser(user);
    KvSession::instance().markEngineInitialised(true);
    KvSession::instance().markEngineSignedIn(true);
    m_view = std::make_unique<KvFakeView>();
    m_engine = std::make_unique<KvFakeEngine>();
    m_session = std::make_unique<KvSessionController>(*m_view, *m_engine, m_caches);
    m_conference = std::make_unique<KvConferenceController>(*m_view, *m_engine, *m_session);
    m_stack = std::make_unique<QStackedWidget>();
    // One blank page fills each slot from HomePage up to just before MyMeetingsPage, so the frame
    // sits at the stack position right after them.
    for (int page = KvNavigationState::HomePage; page < KvNavigationState::MyMeetingsPage; ++page)
        m_stack->addWidget(new QWidget);
    m_page = new KvMyMeetingsFrame(*m_conference, *m_engine);
    m_stack->addWidget(m_page);
    m_page->setPageStack(m_stack.get());
    m_now = kNow;
    m_page->setClock([this] { return m_now; });
    m_sent.clear();
    // The real senders are replaced by recorders, so no request leaves the test; only m_sent shows
    // what the page asked for.
    m_page->flow()->setMeetingLoginSender([this](const QString &id, const QString &password) {
        m_sent << QStringLiteral("login:") + id + QLatin1Char('/') + password;
    });
    m_page->flow()->setCancelSender([this](const QString &id) { m_sent << QStringLiteral("finish:") + id; });
    m_page->flow()->setListQuerySender([this] { m_sent << QStringLiteral("query"); });
    m_stack->resize(1400, 900);
    m_stack->setCurrentWidget(m_page);
    m_stack->show();
    // Drains any toasts left over from setup, so each test counts only the ones it causes.
    takeToasts();
}

void tst_KvMyMeetingsFrame::cleanup()
{
    KvProgressIndicatorHUD::instance()->hideHUD();
    takeToasts();
    // The stack owns the page and is destroyed before the controllers the page refers to; m_page
    // is cleared because the stack has deleted it.
    m_stack.reset();
    m_page = nullptr;
    m_conference.reset();
    m_session.reset();
    KvProcessState::resetForTests();
}

KvListItemWidget *tst_KvMyMeetingsFrame::row(int index) const
{
    // Gives null for a day head, for the empty tail row, and for a row not yet given its widget.
    return qobject_cast<KvListItemWidget *>(m_page->listWidget()->itemWidget(m_page->listWidget()->item(index)));
}

KvListHeadWidget *tst_KvMyMeetingsFrame::head(int index) const
{
    return qobject_cast<KvListHeadWidget *>(m_page->listWidget()->itemWidget(m_page->listWidget()->item(index)));
}

// Clicking the navigation buttons only emits signals; the frame does not change the current page
// itself.
void tst_KvMyMeetingsFrame::form()
{
    for (const char *name : {"logo", "videoMeetingBtn", "joinMeetingBtn", "myMeetingsBtn", "listWidget"})
        QVERIFY2(m_page->findChild<QWidget *>(QString::fromLatin1(name)), name);
    QVERIFY(!m_page->navigation()->myMeetingsButton()->styleSheet().contains(QLatin1String("mymeeting_left.svg")));
    QSignalSpy video(m_page, &KvMyMeetingsFrame::videoMeetingClicked);
    QSignalSpy join(m_page, &KvMyMeetingsFrame::joinMeetingClicked);
    QTest::mouseClick(m_page->navigation()->videoMeetingButton(), Qt::LeftButton);
    QTest::mouseClick(m_page->navigation()->joinMeetingButton(), Qt::LeftButton);
    QCOMPARE(video.count(), 1);
    QCOMPARE(join.count(), 1);
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::MyMeetingsPage));
}

void tst_KvMyMeetingsFrame::drawnRows()
{
    addMeeting(QStringLiteral("1"), QStringLiteral("Started chair"), -30, true);
    addMeeting(QStringLiteral("2"), QStringLiteral("Future guest meeting long"), 60, false);
    addMeeting(QStringLiteral("3"), QStringLiteral("Tomorrow chaired"), 1440, true);
    // The overlay and the Home page are set first, so the checks below show that a successful list
    // answer closes the overlay and switches back to My Meetings.
    KvProgressIndicatorHUD::instance()->showHUD(QStringLiteral("Loading..."));
    KvNavigationState::instance().currentPage = KvNavigationState::HomePage;
    m_page->slotQueryMyMeetingListSuccess(QString());
    QCOMPARE(busyText(), QString());
    QCOMPARE(KvNavigationState::instance().currentPage, int(KvNavigationState::MyMeetingsPage));
    // Head, two rows, head, row, and the empty tail row.
    QCOMPARE(m_page->listWidget()->count(), 6);
    QCOMPARE(head(0)->dayText(), QStringLiteral("Today"));
    QCOMPARE(head(0)->dateText(), QStringLiteral("2026/03/05"));
    QVERIFY(!head(0)->button()->isHidden());
    QCOMPARE(head(3)->dayText(), QStringLiteral("Tomorrow"));
    QVERIFY(head(3)->button()->isHidden());
    QCOMPARE(row(1)->nameLabel()->text(), QStringLiteral("Started chair"));
    QCOMPARE(row(1)->timeLabel()->text(), QStringLiteral("09:30"));
    QCOMPARE(row(1)->meetingStatusLabel()->text(), QStringLiteral("To be joined"));
    QCOMPARE(row(1)->joinButton()->text(), QStringLiteral("Join"));
    QCOMPARE(row(1)->detailsButton()->text(), QStringLiteral("Details"));
    QCOMPARE(row(1)->listState(), 1);
    // The 25-character subject is shortened to its first 11 characters, "...", and its last 3.
    QCOMPARE(row(2)->nameLabel()->text(), QStringLiteral("Future gues...ong"));
    // A future meeting the user does not chair shows no join text; the chaired one tomorrow offers
    // Cancel instead.
    QCOMPARE(row(2)->joinButton()->text(), QString());
    // Inert buttons are drawn transparent, active ones blue (the list's style sheet, by property).
    QCOMPARE(row(2)->joinButton()->property(KvMyMeetingsFrame::kActiveProperty).toBool(), false);
    QCOMPARE(row(1)->joinButton()->property(KvMyMeetingsFrame::kActiveProperty).toBool(), true);
    QCOMPARE(row(1)->videoIcon()->property(KvMyMeetingsFrame::kMediaProperty).toString(), QStringLiteral("video"));
    // The inert button's palette is fully transparent, so only active buttons show a colour.
    QCOMPARE(row(2)->joinButton()->palette().color(QPalette::Button).alpha(), 0);
    QVERIFY(row(1)->joinButton()->palette().color(QPalette::Button) != row(2)->joinButton()->palette().color(QPalette::Button));
    QCOMPARE(row(4)->joinButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(row(4)->detailsButton()->text(), QStringLiteral("Details"));
    // Each item keeps its conference id under Qt::UserRole; the buttons and details use it to find
    // the meeting.
    QCOMPARE(m_page->listWidget()->item(1)->data(Qt::UserRole).toString(), QStringLiteral("1"));
    QVERIFY(!m_page->listWidget()->itemWidget(m_page->listWidget()->item(5)));
    QVERIFY(m_page->emptyText()->isHidden());
}

void tst_KvMyMeetingsFrame::emptyList()
{
    // With an empty list not even the tail row is added.
    m_page->slotQueryMyMeetingListSuccess(QString());
    QCOMPARE(m_page->listWidget()->count(), 0);
    QVERIFY(m_page->emptyText()->isVisible());
    QVERIFY(m_page->emptyPicture()->isVisible());
    QCOMPARE(m_page->emptyText()->text(), QStringLiteral("NoMeeting"));
    // The next show hides them until the list is rebuilt.
    m_page->hide();
    m_page->show();
    QVERIFY(m_page->emptyText()->isHidden());
    QVERIFY(m_page->emptyPicture()->isHidden());
}

void tst_KvMyMeetingsFrame::joinFromARow()
{
    addMeeting(QStringLiteral("5"), QStringLiteral("Standup"), -5, true);
    m_page->slotQueryMyMeetingListSuccess(QString());
    QTest::mouseClick(row(1)->joinButton(), Qt::LeftButton);
    // A chaired meeting that has started sends a login with the chair password.
    QCOMPARE(m_sent, QStringList{"login:5/c5"});
    QCOMPARE(busyText(), QStringLiteral("Joining the meeting..."));
    // A second press while the overlay is up does nothing.
    m_page->slot_joinBtn_clicked(row(1), QStringLiteral("5"), 1);
    QCOMPARE(m_sent.size(), 1);
    // The token the login answer brings is what the engine join uses, together with the user's
    // name.
    m_page->slotEngineMeetingLoginSuccess(QStringLiteral("fromBackend"));
    QCOMPARE(m_engine->calls, QStringList{"join:5/fromBackend/Alice"});
}

void tst_KvMyMeetingsFrame::joinRefusedDuringAMeeting()
{
    addMeeting(QStringLiteral("6"), QStringLiteral("Standup"), -5, false);
    m_page->slotQueryMyMeetingListSuccess(QString());
    // When a meeting is already in progress, the join is refused before any login is sent.
    KvConferenceState::instance().state = KvConferenceState::InConference;
    QTest::mouseClick(row(1)->joinButton(), Qt::LeftButton);
    QVERIFY(m_sent.isEmpty());
    // The button emptied itself on the press and comes back.
    QCOMPARE(row(1)->joinButton()->text(), QStringLiteral("Join"));
    // Exactly one toast explains the refusal.
    QCOMPARE(takeToasts().size(), 1);
}

void tst_KvMyMeetingsFrame::cancelFromARow()
{
    addMeeting(QStringLiteral("7"), QStringLiteral("Review"), 120, true);
    m_page->slotQueryMyMeetingListSuccess(QString());
    // A chaired meeting two hours away offers Cancel on the same button, which sends a finish
    // request.
    QTest::mouseClick(row(1)->joinButton(), Qt::LeftButton);
    QCOMPARE(m_sent, QStringList{"finish:7"});
    QCOMPARE(busyText(), QStringLiteral("Canceling..."));
    // The refreshed list's answer ends the overlay.
    KvMeetingLists::instance().myMeetings.clear();
    m_page->slotQueryMyMeetingListSuccess(QString());
    QCOMPARE(busyText(), QString());
    QCOMPARE(m_page->listWidget()->count(), 0);
}

void tst_KvMyMeetingsFrame::refreshButtons()
{
    addMeeting(QStringLiteral("8"), QStringLiteral("Review"), 120, true);
    m_page->slotQueryMyMeetingListSuccess(QString());
    // The head's refresh button sends the list query and stays disabled until an answer comes
    // back.
    QTest::mouseClick(head(0)->button(), Qt::LeftButton);
    QCOMPARE(m_sent, QStringList{"query"});
    QCOMPARE(head(0)->buttonText(), QStringLiteral("refreshing"));
    QVERIFY(!m_page->refreshButton()->isEnabled());
    QCOMPARE(busyText(), QStringLiteral("Loading..."));
    // A failed query restores the button and closes the overlay without showing any toast.
    m_page->slotQueryMyMeetingListFailed(QStringLiteral("odd"));
    QVERIFY(m_page->refreshButton()->isEnabled());
    QCOMPARE(m_page->refreshButton()->text(), QStringLiteral("refreshData"));
    QCOMPARE(busyText(), QString());
    QVERIFY(takeToasts().isEmpty());
}

void tst_KvMyMeetingsFrame::clockMovesRows()
{
    // One minute ahead, the meeting shows as not started until the clock reaches its start.
    addMeeting(QStringLiteral("9"), QStringLiteral("Soon"), 1, true);
    m_page->slotQueryMyMeetingListSuccess(QString());
    QCOMPARE(row(1)->meetingStatusLabel()->text(), QStringLiteral("NotStarted"));
    QVERIFY(m_page->redrawTimer()->isActive());
    QCOMPARE(m_page->redrawTimer()->interval(), KvMyMeetingsFrame::kRedrawIntervalMs);
    m_now = kNow.addSecs(60);
    // What the timer runs.
    m_page->slotUpdateListTimer();
    QCOMPARE(row(1)->meetingStatusLabel()->text(), QStringLiteral("To be joined"));
    QCOMPARE(row(1)->joinButton()->text(), QStringLiteral("Join"));
    // Only while shown.
    m_page->hide();
    QVERIFY(!m_page->redrawTimer()->isActive());
}

void tst_KvMyMeetingsFrame::detailsKeepsItsCopy()
{
    addMeeting(QStringLiteral("10"), QStringLiteral("Quarterly"), 60, true);
    m_page->slotQueryMyMeetingListSuccess(QString());
    QStringList seen;
    // The handler runs while the card is showing; it replaces the list right away and reads the
    // labels only on the next pass of the event loop, after the dialog is up.
    connect(m_page, &KvMyMeetingsFrame::detailsShown, this, [&](QWidget *card) {
        // The list is replaced while the card is open.
        KvMeetingLists::instance().myMeetings.clear();
        m_page->slotQueryMyMeetingListSuccess(QString());
        QTimer::singleShot(0, card, [&, card] {
            for (const char *name : {"titleLabel", "idLabel", "passwordLabel"})
                seen << card->findChild<QLabel *>(QString::fromLatin1(name))->text();
            // Rejecting the dialog ends it, so the mouse click that opened it can return.
            qobject_cast<QDialog *>(card->window())->reject();
        });
    });
    QTest::mouseClick(row(1)->detailsButton(), Qt::LeftButton);
    // The card still shows the removed meeting's subject, id and guest password, so it holds its
    // own copy and not a pointer into the list.
    QTRY_COMPARE(seen, (QStringList{"Quarterly", "10", "g10"}));
    // A meeting no longer in the list gets no card.
    QSignalSpy shown(m_page, &KvMyMeetingsFrame::detailsShown);
    // Id 10 is gone after the rebuild, so asking for its details produces no card.
    m_page->slot_detailsBtn_clicked(QStringLiteral("10"));
    QCoreApplication::processEvents();
    QCOMPARE(shown.count(), 0);
}

void tst_KvMyMeetingsFrame::rowsOutOfSightDrawnWhenScrolledTo()
{
    // Forty chaired meetings ten hours apart, starting an hour ahead, make a list far longer than
    // the 900-pixel window.
    for (int i = 0; i < 40; ++i)
        addMeeting(QString::number(100 + i), QStringLiteral("M%1").arg(i), 60 + i * 600, true);
    m_page->slotQueryMyMeetingListSuccess(QString());
    QListWidget *list = m_page->listWidget();
    // The last item is the empty tail row, so the last meeting sits one item above it.
    const int last = list->count() - 2;
    QVERIFY(head(0));
    QVERIFY(row(1));
    // Rows out of sight have no widget until they are scrolled into view, but the item and its id
    // already exist.
    QVERIFY(!list->itemWidget(list->item(last)));
    // Every row is there to scroll to, with its meeting.
    QCOMPARE(list->item(last)->data(Qt::UserRole).toString(), QStringLiteral("139"));
    list->scrollToBottom();
    QVERIFY(row(last));
    QCOMPARE(row(last)->nameLabel()->text(), QStringLiteral("M39"));
    QCOMPARE(row(last)->joinButton()->text(), QStringLiteral("Cancel"));
    // The widget made on scrolling works like the others: its Cancel sends the finish for that
    // row's meeting.
    QTest::mouseClick(row(last)->joinButton(), Qt::LeftButton);
    QCOMPARE(m_sent, QStringList{"finish:139"});
}

QTEST_MAIN(tst_KvMyMeetingsFrame)
#include "tst_KvMyMeetingsFrame.moc"
