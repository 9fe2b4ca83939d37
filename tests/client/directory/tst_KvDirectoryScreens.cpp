// The directory screens with their widgets: the trees' rows and spacer rows, presses and select-all
// reaching every drawn cell, chips; the picker page's OK, Cancel and return; the invite dialog's
// locked attendees, participant limit and invitation request against a local backend.
#include "KvBackendFixture.h"
#include "KvDirectoryFixture.h"
#include "KvDirectoryView.h"
#include "KvGetDepartmentUsersNetwork.h"
#include "KvGetMeetingGroupUserNetwork.h"
#include "KvGetRelationUsersNetwork.h"
#include "KvHparticipantsNetwork.h"
#include "KvInviteDlg.h"
#include "KvInviteFrame.h"
#include "KvLineEdit.h"
#include "KvProgressIndicatorHUD.h"
#include "KvRealTimeMeetingInfoNetwork.h"
#include "KvSVGLabel.h"
#include "KvSVGPushButton.h"
#include "KvTitleBar.h"
#include "KvToast.h"
#include "directory/KvAttendeeSelection.h"
#include "directory/KvDirectoryModel.h"
#include "items/KvHeadPortrait.h"
#include "items/KvTreeItemWidget.h"
#include "state/KvConferenceState.h"
#include "state/KvMeetingLists.h"
#include "state/KvSession.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResource>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace kvtest;
using M = KvDirectoryModel;

namespace {

// Spacer rows carry this text in column 0 under Qt::UserRole; drawnCells and rowsSpacersAndScans
// both use that test to tell spacer rows from rows of people.
const QString kEmptyFlag = QString::fromLatin1(KvDirectoryView::kEmptyFlag);

// Three plain, distinct colours, so a view can be built and compared without the application's
// style sheet. Any other Look fields keep their defaults.
KvDirectoryView::Look plainLook()
{
    KvDirectoryView::Look look;
    look.checkedBackground = QStringLiteral("red");
    look.uncheckedBackground = QStringLiteral("blue");
    look.groupUncheckedBackground = QStringLiteral("green");
    return look;
}

// Every drawn cell of a tree, found the way the screens' scans go: rows that are not spacer rows.
QList<KvHeadPortrait *> drawnCells(QTreeWidget *tree, QTreeWidgetItem *top)
{
    // Walks the department's child rows in order, skips spacer rows and collects each column's
    // KvHeadPortrait. The list index therefore counts people across rows: with rows of five, index
    // 5 is the first cell of the second drawn row. Empty columns of a short last row add nothing.
    QList<KvHeadPortrait *> cells;
    for (int r = 0; r < top->childCount(); ++r) {
        QTreeWidgetItem *row = top->child(r);
        if (row->data(0, Qt::UserRole).toString() == kEmptyFlag)
            continue;
        for (int c = 0; c < M::kColumns; ++c) {
            if (auto *cell = qobject_cast<KvHeadPortrait *>(tree->itemWidget(row, c)))
                cells << cell;
        }
    }
    return cells;
}

// Only visible KvToast top-levels count. Toasts that closeToasts hid in init are not reported by a
// later check.
QStringList shownToasts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<KvToast *>(widget); toast && toast->isVisible())
            texts << toast->label()->text();
    }
    return texts;
}

// Hides the toasts rather than deleting them. shownToasts then ignores them because it checks
// isVisible.
void closeToasts()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<KvToast *>(widget))
            widget->hide();
    }
}

// The canned reply for the department request: resultCode 200 and one department whose name is the
// upper-cased id. Each member becomes a child with account "acc-" plus the id, userName "Name "
// plus the id, and status 0.
QByteArray departmentAnswer(const QString &id, const QStringList &members)
{
    QJsonArray childList;
    for (const QString &member : members)
        childList.append(QJsonObject{{"id", member}, {"account", "acc-" + member}, {"userName", "Name " + member}, {"status", 0}});
    QJsonObject department{{"departmentName", id.toUpper()}, {"id", id}, {"pageNo", 1}, {"pageSize", 10}, {"childList", childList}};
    return QJsonDocument(QJsonObject{{"resultCode", 200}, {"list", QJsonArray{department}}}).toJson();
}

// Same shape as departmentAnswer, but the container is keyed groupName, as the group request's
// reply is.
QByteArray groupAnswer(const QString &id, const QStringList &members)
{
    QJsonArray childList;
    for (const QString &member : members)
        childList.append(QJsonObject{{"id", member}, {"account", "acc-" + member}, {"userName", "Name " + member}, {"status", 0}});
    QJsonObject group{{"groupName", id.toUpper()}, {"id", id}, {"pageNo", 1}, {"pageSize", 10}, {"childList", childList}};
    return QJsonDocument(QJsonObject{{"resultCode", 200}, {"list", QJsonArray{group}}}).toJson();
}

// The contact list's reply is flat: the people sit directly in "list", with no department or group
// around them.
QByteArray relationAnswer(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        list.append(QJsonObject{{"id", id}, {"account", "acc-" + id}, {"userName", "Name " + id}, {"status", 0}});
    return QJsonDocument(QJsonObject{{"resultCode", 200}, {"list", list}}).toJson();
}

// Each entry has only a userId. The screens check and lock these people as already in the meeting.
QByteArray attendeesAnswer(const QStringList &userIds)
{
    QJsonArray list;
    for (const QString &id : userIds)
        list.append(QJsonObject{{"userId", id}});
    return QJsonDocument(QJsonObject{{"resultCode", 200}, {"list", list}}).toJson();
}

// Counts the recorded requests whose path equals the given path exactly. QTRY waits on this for a
// request, and plain compares use it to prove a request was not repeated.
int requestsTo(const KvTestHttpsServer &server, const char *path)
{
    int count = 0;
    for (const KvTestRequest &request : server.requests())
        count += request.path == QLatin1String(path) ? 1 : 0;
    return count;
}

} // namespace

// Each slot starts from init's reset of the backend, the shared lists and selection, the busy
// indicator and the toasts, so rows of data-driven slots do not see each other's state.
class tst_KvDirectoryScreens final : public QObject
{
    Q_OBJECT

private:
    // The local backend; setReply maps a request path to a canned reply, and its requests() list
    // records what the screens sent.
    KvBackendFixture m_backend;

private slots:
    // These are singletons shared by every screen. Without clearing them, a selection, a
    // department list or a busy indicator from the previous row would change the next row's
    // checks.
    void init()
    {
        m_backend.reset();
        KvDirectoryLists::instance().reset();
        KvAttendeeSelection::shared().clear();
        KvProgressIndicatorHUD::instance()->hideHUD();
        closeToasts();
    }

    // Each row gives the keyword typed into the company search and the kind of every child row
    // under the department, in order.
    void rowsSpacersAndScans_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("rowKinds"); // "cells n" or "spacer"
        // Seven people fill one row of five and one of two, each followed by a spacer row.
        QTest::newRow("seven members") << QString() << QStringList{"cells 5", "spacer", "cells 2", "spacer"};
        // With the last person renamed, the keyword matches six: a row of five, a spacer, then a
        // row of one, with no trailing spacer.
        QTest::newRow("six of seven shown") << "name p0" << QStringList{"cells 5", "spacer", "cells 1"};
    }
    // Rows of five with spacer rows after closed rows; a press in the second row, select-all and a
    // chip's delete button reach the right cells although spacer rows sit between them.
    void rowsSpacersAndScans()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, rowKinds);
        addDepartment(QStringLiteral("d1"), people(1, 7));
        // Renaming the last of the seven makes the search keyword miss that person, which gives
        // the six-of-seven row.
        if (!keyword.isEmpty())
            KvDirectoryLists::instance().departments[0]->users.back()->userName = QStringLiteral("other");
        KvAttendeeSelection selection;
        // A local selection is used instead of KvAttendeeSelection::shared(), so presses here are
        // checked against this object alone.
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        KvDirectoryView view(model, plainLook());
        view.searchBox(M::CompanyTab)->setText(keyword);
        // Setting the text is followed by an explicit slotCompanySearch, which rebuilds the
        // company tree for the keyword.
        view.slotCompanySearch();
        QTreeWidget *tree = view.companyTree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *top = tree->topLevelItem(0);
        QVERIFY(top->isExpanded());
        QCOMPARE(top->data(0, Qt::UserRole).toString(), QStringLiteral("d1"));
        // Classifies each child row as a spacer, or as a row with a count of its cell widgets, for
        // comparison with rowKinds.
        QStringList kinds;
        for (int r = 0; r < top->childCount(); ++r) {
            QTreeWidgetItem *row = top->child(r);
            if (row->data(0, Qt::UserRole).toString() == kEmptyFlag) {
                kinds << QStringLiteral("spacer");
                continue;
            }
            int cells = 0;
            for (int c = 0; c < M::kColumns; ++c)
                cells += tree->itemWidget(row, c) ? 1 : 0;
            kinds << QStringLiteral("cells %1").arg(cells);
        }
        QCOMPARE(kinds, rowKinds);
        auto *header = qobject_cast<KvTreeItemWidget *>(tree->itemWidget(top, 0));
        QVERIFY(header);
        // The header shows the upper-cased department name with its full count, 7, in both rows,
        // even when the search shows only six.
        QCOMPARE(header->title(), QStringLiteral("D1(7)"));

        // The first cell of the row after the spacer is the sixth person.
        const QList<KvHeadPortrait *> cells = drawnCells(tree, top);
        // Index 5 skips the spacer row between the rows, so it is the first cell of the second row
        // of people, the sixth person, p06.
        QTest::mousePress(cells[5], Qt::LeftButton);
        QVERIFY(cells[5]->isChecked());
        QCOMPARE(cells[5]->userId(), QStringLiteral("p06"));
        QCOMPARE(selection.selectedIds(), QStringList{"p06"});
        QCOMPARE(view.chipStrip()->count(), 1);

        // Select-all checks every drawn cell. The chip count and the counter then equal
        // cells.size(), 7 or 6 depending on the row.
        header->selectAllButton()->click();
        for (KvHeadPortrait *cell : drawnCells(tree, top))
            QVERIFY(cell->isChecked());
        QCOMPARE(header->selectAllButton()->text(), QStringLiteral("Eliminate all department selections"));
        QCOMPARE(view.chipStrip()->count(), cells.size());
        QCOMPARE(view.counterLabel()->text(), QStringLiteral("The participants have been selected(%1)").arg(cells.size()));

        // A chip's delete button unchecks the person and turns the header back.
        KvHeadPortrait *chip = view.chipWidget(QStringLiteral("p02"));
        QVERIFY(chip);
        QVERIFY(!chip->deleteButton()->isHidden());
        chip->deleteButton()->click();
        QVERIFY(!cells[1]->isChecked());
        QCOMPARE(header->selectAllButton()->text(), QStringLiteral("Select all personnel"));
        QCOMPARE(view.chipStrip()->count(), cells.size() - 1);
        QCOMPARE(view.counterLabel()->text(), QStringLiteral("The participants have been selected(%1)").arg(cells.size() - 1));

        // After one person was removed, the first click selects everybody again and the second
        // clears them, leaving no chips.
        header->selectAllButton()->click(); // on again: all checked
        header->selectAllButton()->click(); // off
        for (KvHeadPortrait *cell : drawnCells(tree, top))
            QVERIFY(!cell->isChecked());
        QCOMPARE(view.chipStrip()->count(), 0);
    }

    // The contact list and the two trees show one person in step; the contact button follows.
    void contactListInStep()
    {
        // The department holds p01 and p02, while the group and the contact list hold p02 and p03
        // (the relation list's first item is p02). That makes p02 the person shown in all three.
        addDepartment(QStringLiteral("d1"), people(1, 2));
        addGroup(QStringLiteral("g1"), people(2, 3));
        addRelations(people(2, 3));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        KvDirectoryView view(model, plainLook());
        // Builds all three tabs so each has cells to inspect, not only the current one.
        for (int tab : {int(M::CompanyTab), int(M::GroupTab), int(M::RelationTab)})
            view.rebuild(tab);
        QCOMPARE(view.relationList()->count(), 2);
        QCOMPARE(view.relationList()->item(0)->data(Qt::UserRole).toString(), QStringLiteral("p02"));
        // Contact select-all checks p02 and p03. In the company tree, p02 (cell 1) is then checked
        // and p01 (cell 0) is not, and the group header flips to its cancel text because both
        // group members are now selected.
        view.relationSelectButton()->click();
        QCOMPARE(view.relationSelectButton()->text(), QStringLiteral("CancelSelectAll"));
        QVERIFY(view.cellWidget(M::CompanyTab, 0, 1)->isChecked());
        QVERIFY(!view.cellWidget(M::CompanyTab, 0, 0)->isChecked());
        QCOMPARE(view.headerWidget(M::GroupTab, 0)->selectAllButton()->text(), QStringLiteral("Cancel group selection"));
        // Pressing p02 in the group tree unchecks p02 everywhere. Only p03 stays selected, so one
        // chip remains.
        QTest::mousePress(view.cellWidget(M::GroupTab, 0, 0), Qt::LeftButton);
        QVERIFY(!view.cellWidget(M::CompanyTab, 0, 1)->isChecked());
        QVERIFY(!view.cellWidget(M::RelationTab, 0, 0)->isChecked());
        QCOMPARE(view.chipStrip()->count(), 1);
    }

    void pickerButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("press"); // cells pressed during the visit
        QTest::addColumn<QStringList>("chosen");
        // p01 and p02 are confirmed before the visit, so an unchanged visit keeps both whichever
        // button closes the page.
        QTest::newRow("ok, no changes") << "ok" << QStringList() << QStringList{"p01", "p02"};
        QTest::newRow("cancel, no changes") << "cancel" << QStringList() << QStringList{"p01", "p02"};
        QTest::newRow("return, no changes") << "return" << QStringList() << QStringList{"p01", "p02"};
        // Pressing p03 checks it and pressing p02 unchecks it; OK commits this to p01 and p03,
        // while cancel and return restore p01 and p02.
        QTest::newRow("ok, C added and B removed") << "ok" << QStringList{"p03", "p02"} << QStringList{"p01", "p03"};
        QTest::newRow("cancel, C added and B removed") << "cancel" << QStringList{"p03", "p02"} << QStringList{"p01", "p02"};
        QTest::newRow("return, C added") << "return" << QStringList{"p03"} << QStringList{"p01", "p02"};
    }
    // The page's buttons: OK keeps the visit's edits, Cancel and return throw them away; each says so.
    void pickerButtons()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, press);
        QFETCH(QStringList, chosen);
        addDepartment(QStringLiteral("d1"), people(1, 3));
        // Marks the two people as already chosen before the page opens, as an earlier confirmed
        // visit would leave them.
        for (const QString &id : {QStringLiteral("p01"), QStringLiteral("p02")})
            KvAttendeeSelection::shared().insertCopy(*person(id)).confirmed = true;
        KvInviteFrame frame;
        QSignalSpy ok(&frame, &KvInviteFrame::signal_okPushButton_clicked);
        QSignalSpy cancel(&frame, &KvInviteFrame::cancelPushButton_clicked);
        QSignalSpy back(&frame, &KvInviteFrame::signal_returnClicked);
        // Draws the trees from the lists already filled by addDepartment, as if the department
        // request had answered.
        frame.slotGetDepartmentUsersSuccess(QString());
        KvDirectoryView *view = frame.directoryView();
        QVERIFY(view->cellWidget(M::CompanyTab, 0, 0)->isChecked());
        for (const QString &id : press)
            QTest::mousePress(view->cellWidget(M::CompanyTab, 0, id.right(1).toInt() - 1), Qt::LeftButton);
        if (button == QLatin1String("ok"))
            view->okButton()->click();
        else if (button == QLatin1String("cancel"))
            view->cancelButton()->click();
        else
            frame.returnButton()->click();
        // Exactly one of the three signals fires, matching the button pressed.
        QCOMPARE(ok.count(), button == QLatin1String("ok") ? 1 : 0);
        QCOMPARE(cancel.count(), button == QLatin1String("cancel") ? 1 : 0);
        QCOMPARE(back.count(), button == QLatin1String("return") ? 1 : 0);
        // The static chosen list and the shared selection must agree after each button.
        QCOMPARE(KvInviteFrame::chosenAttendeeIds(), chosen);
        QCOMPARE(KvAttendeeSelection::shared().selectedIds(), chosen);
        // OK starts the add-attendee work under the busy indicator tagged AddAttendee. While it
        // shows, Cancel emits nothing.
        if (button == QLatin1String("ok")) {
            KvProgressIndicatorHUD *busy = KvProgressIndicatorHUD::instance();
            QVERIFY(busy->isShown());
            QCOMPARE(busy->tag(), QStringLiteral("AddAttendee"));
            // While busy the buttons do nothing.
            view->cancelButton()->click();
            QCOMPARE(cancel.count(), 0);
            busy->hideHUD();
        }
    }

    // Each row gives the plan limits, how many people are already in the meeting, how many are
    // newly pressed, and the expected refusal toast.
    void inviteLimit_data()
    {
        QTest::addColumn<bool>("hasPlan");
        QTest::addColumn<int>("peopleNumber");
        QTest::addColumn<int>("peopleNumberAll");
        QTest::addColumn<int>("attendees");
        QTest::addColumn<int>("invitees");
        QTest::addColumn<QString>("toast"); // empty: the invitation is sent
        // Eight in the meeting plus one or two new people stays within ten, so the invitation is
        // sent.
        QTest::newRow("below the limit") << true << 10 << 10 << 8 << 1 << QString();
        QTest::newRow("at the limit") << true << 10 << 10 << 8 << 2 << QString();
        // Eight plus three makes eleven, over ten, so the invitation is refused; the toast quotes
        // peopleNumberAll.
        QTest::newRow("above the limit") << true << 10 << 10 << 8 << 3
                                         << "The current meeting has reached the maximum number of 10 people.";
        // With peopleNumber 0, even one attendee plus one invitee is refused. The toast still
        // quotes peopleNumberAll, here -1.
        QTest::newRow("no people allowed") << true << 0 << -1 << 1 << 1
                                           << "The current meeting has reached the maximum number of -1 people.";
        // With peopleNumberAll -1 and peopleNumber 5, four plus six makes ten people, and the
        // invitation still goes out.
        QTest::newRow("No Limit") << true << 5 << -1 << 4 << 6 << QString();
        // No service plan is set on the user, and eight plus three is sent.
        QTest::newRow("no plan") << false << 0 << 0 << 8 << 3 << QString();
    }
    // The dialog with a backend: current attendees come checked and locked, new people are counted
    // against the plan, and OK sends the chosen ids with the running conference's id.
    void inviteLimit()
    {
        QFETCH(bool, hasPlan);
        QFETCH(int, peopleNumber);
        QFETCH(int, peopleNumberAll);
        QFETCH(int, attendees);
        QFETCH(int, invitees);
        QFETCH(QString, toast);
        UserInfo user;
        user.id = QStringLiteral("me");
        user.accessToken = QStringLiteral("token");
        // The plan is set on the adopted current user afterwards, so adoptUser must come first.
        KvSession::instance().adoptUser(user);
        if (hasPlan) {
            UserServicePlan plan;
            plan.peopleNumber = peopleNumber;
            plan.peopleNumberAll = peopleNumberAll;
            KvSession::instance().currentUser()->userServicePlan = plan;
        }
        // This id must come back as "conferenceid" in the request body.
        KvConferenceState::instance().currentConferenceId = QStringLiteral("conf-7");
        const QStringList everybody = people(1, 12);
        // The first `attendees` of the twelve people are reported as already in the meeting; the
        // invitees are pressed right after them.
        const QStringList inMeeting = everybody.mid(0, attendees);
        m_backend.server.setReply(QStringLiteral("/api/oauth/v01/realTimeInfo.do"),
                                  KvTestReply::json(attendeesAnswer(inMeeting)));
        m_backend.server.setReply(QStringLiteral("/api/oauth/v01/listMeetingDepartmentUser.do"),
                                  KvTestReply::json(departmentAnswer(QStringLiteral("d1"), everybody)));
        m_backend.server.setReply(QString::fromLatin1(KvHparticipantsNetwork::kApiPath),
                                  KvTestReply::json(R"({"resultCode":200})"));

        KvInviteDlg dialog;
        // Showing the dialog starts the loads. The waits below need the twelfth cell (index 11)
        // drawn and the busy indicator gone before pressing anything.
        dialog.resetAndShow();
        KvDirectoryView *view = dialog.directoryView();
        QTRY_VERIFY_WITH_TIMEOUT(view->cellWidget(M::CompanyTab, 0, 11) != nullptr, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!KvProgressIndicatorHUD::instance()->isShown(), 20000);
        // Attendees come checked, and pressing one leaves it checked. They add no chips, as the
        // check after the loop shows.
        for (int i = 0; i < attendees; ++i) {
            KvHeadPortrait *cell = view->cellWidget(M::CompanyTab, 0, i);
            QVERIFY(cell->isChecked());
            QTest::mousePress(cell, Qt::LeftButton);
            QVERIFY2(cell->isChecked(), "an attendee stays checked");
        }
        QCOMPARE(view->chipStrip()->count(), 0);
        for (int i = attendees; i < attendees + invitees; ++i)
            QTest::mousePress(view->cellWidget(M::CompanyTab, 0, i), Qt::LeftButton);
        // The counter counts only the newly pressed people, for example 3 in the above-the-limit
        // row, not the attendees.
        QCOMPARE(view->counterLabel()->text(), QStringLiteral("The participants have been selected(%1)").arg(invitees));

        view->okButton()->click();
        // A refusal shows the toast only. No request is started, and the dialog stays open with
        // its selection until closed.
        if (!toast.isEmpty()) {
            QCOMPARE(shownToasts(), QStringList{toast});
            QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.selection().selectedIds().size(), invitees);
            dialog.close(); // refused: the dialog only hides and forgets
            QVERIFY(!dialog.isVisible());
            QVERIFY(dialog.selection().isEmpty());
            return;
        }
        // An accepted invitation shows the busy indicator, sends one request, and hides the dialog
        // once the reply arrives.
        QVERIFY(KvProgressIndicatorHUD::instance()->isShown());
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_backend.server, KvHparticipantsNetwork::kApiPath), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        KvTestRequest sent;
        // Keeps the last request to the invitation path; the wait above allowed exactly one.
        for (const KvTestRequest &request : m_backend.server.requests()) {
            if (request.path == QLatin1String(KvHparticipantsNetwork::kApiPath))
                sent = request;
        }
        const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
        QCOMPARE(body.value("conferenceid").toString(), QStringLiteral("conf-7"));
        QStringList ids;
        for (const QJsonValue &id : body.value("participants").toArray())
            ids << id.toString();
        // Only the new people are sent, in order, for example everybody.mid(8, 2) for the
        // at-the-limit row. The attendees already in the meeting are not sent.
        QCOMPARE(ids, everybody.mid(attendees, invitees));
        QCOMPARE(shownToasts(), QStringList{"invitation has been sent."});
        QVERIFY(dialog.selection().isEmpty());
        QCOMPARE(view->chipStrip()->count(), 0);
        QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
    }

    // The same personal-account checks run once on the picker page and once on the invite dialog.
    void personalAccount_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("picker page") << false;
        QTest::newRow("invite dialog") << true;
    }
    // A personal account has no company directory: both screens hide the company tab and open on
    // the contact list, the group tab still loads, and the departments are never asked for, also
    // when the screen is shown again. In the dialog the person already in the meeting comes checked.
    void personalAccount()
    {
        QFETCH(bool, dialog);
        UserInfo user;
        user.id = QStringLiteral("me");
        user.accessToken = QStringLiteral("token");
        // A personal certification is what makes both screens drop the company tab.
        user.certification = QString::fromLatin1(UserInfo::kCertificationPersonal);
        KvSession::instance().adoptUser(user);
        KvConferenceState::instance().currentConferenceId = QStringLiteral("conf-9");
        // p02 is reported as in the meeting; the relations and the group both contain p02.
        m_backend.server.setReply(QString::fromLatin1(KvRealTimeMeetingInfoNetwork::kApiPath),
                                  KvTestReply::json(attendeesAnswer({QStringLiteral("p02")})));
        m_backend.server.setReply(QString::fromLatin1(KvGetRelationUsersNetwork::kApiPath),
                                  KvTestReply::json(relationAnswer(people(1, 3))));
        m_backend.server.setReply(QString::fromLatin1(KvGetMeetingGroupUserNetwork::kApiPath),
                                  KvTestReply::json(groupAnswer(QStringLiteral("g1"), people(2, 4))));

        // Only one of the two screens is built per row. `screen` and `view` let the loop below
        // treat both alike.
        std::unique_ptr<KvInviteDlg> inviteDialog;
        std::unique_ptr<KvInviteFrame> pickerPage;
        QWidget *screen = nullptr;
        KvDirectoryView *view = nullptr;
        if (dialog) {
            inviteDialog = std::make_unique<KvInviteDlg>();
            screen = inviteDialog.get();
            view = inviteDialog->directoryView();
        } else {
            pickerPage = std::make_unique<KvInviteFrame>();
            screen = pickerPage.get();
            view = pickerPage->directoryView();
        }
        auto *pages = view->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QVERIFY(pages);
        KvProgressIndicatorHUD *busy = KvProgressIndicatorHUD::instance();
        // A second visit proves that reopening asks for the contacts again (the count equals the
        // visit number) and still never asks for departments.
        for (int visit = 1; visit <= 2; ++visit) {
            // As the main window opens either screen: the lists emptied, then the views.
            KvDirectoryLists::instance().reset();
            if (inviteDialog) {
                inviteDialog->resetAndShow();
            } else {
                pickerPage->clearViews();
                pickerPage->show();
            }
            QVERIFY(view->tabLabel(M::CompanyTab)->isHidden());
            QVERIFY(!view->tabLabel(M::RelationTab)->isHidden());
            QVERIFY(!view->tabLabel(M::GroupTab)->isHidden());
            QCOMPARE(view->model().currentTab(), int(M::RelationTab));
            QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pageRelation"));
            QCOMPARE(view->tabLabel(M::RelationTab)->styleSheet(), QString::fromLatin1(KvDirectoryView::kActiveTabStyle));
            QTRY_COMPARE_WITH_TIMEOUT(requestsTo(m_backend.server, KvGetRelationUsersNetwork::kApiPath), visit, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!busy->isShown(), 20000);
            QCOMPARE(view->relationList()->count(), 3);
            // Cell 1 of the contact list is p02. It comes checked in the dialog, which marks the
            // meeting's attendees, and unchecked on the picker page.
            QCOMPARE(view->cellWidget(M::RelationTab, 0, 1)->isChecked(), dialog);

            // The group tab loads; going back to the loaded contacts does not ask again.
            QTest::mousePress(view->tabLabel(M::GroupTab), Qt::LeftButton);
            QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pageGroup"));
            QTRY_COMPARE_WITH_TIMEOUT(view->groupTree()->topLevelItemCount(), 1, 20000);
            QTRY_VERIFY_WITH_TIMEOUT(!busy->isShown(), 20000);
            // One group request per visit, so the group tab loads once each time the screen is
            // shown.
            QCOMPARE(requestsTo(m_backend.server, KvGetMeetingGroupUserNetwork::kApiPath), visit);
            QCOMPARE(view->cellWidget(M::GroupTab, 0, 0)->isChecked(), dialog);
            QTest::mousePress(view->tabLabel(M::RelationTab), Qt::LeftButton);
            QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("pageRelation"));
            // Returning to the contacts shows the loaded list without a new request.
            QCOMPARE(requestsTo(m_backend.server, KvGetRelationUsersNetwork::kApiPath), visit);
            screen->hide();
        }
        // Across both visits the department endpoint was never called, and the shared department
        // list stayed empty.
        QCOMPARE(requestsTo(m_backend.server, KvGetDepartmentUsersNetwork::kApiPath), 0);
        QVERIFY(KvDirectoryLists::instance().departments.empty());
    }

    // Under the application's dark style sheet the dialog keeps its light face: the title bar, and
    // the gap between two cells of the row under the mouse, show no dark background.
    void inviteDialogStaysLight()
    {
        // Loads the packed style sheet, so the dialog is checked under the application's real
        // rules.
        QVERIFY(QResource::registerResource(QStringLiteral(KV_BIN_DIR "/KIRAVO.rcc")));
        QFile qss(QStringLiteral(":/qss/KIRAVO.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
        // Clears the style sheet when the slot leaves, including an early return from a failed
        // QVERIFY, so later slots run unstyled.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        addDepartment(QStringLiteral("d1"), people(1, 7));
        KvInviteDlg dialog;
        dialog.show();
        // Hides any busy indicator that showing the dialog raised, so it cannot cover the pixels
        // grabbed below.
        KvProgressIndicatorHUD::instance()->hideHUD();
        dialog.slotGetDepartmentUsersSuccess(QString());
        KvDirectoryView *view = dialog.directoryView();
        QWidget *viewport = view->companyTree()->viewport();
        KvHeadPortrait *firstCell = view->cellWidget(M::CompanyTab, 0, 0);
        KvHeadPortrait *secondCell = view->cellWidget(M::CompanyTab, 0, 1);
        // The tree places its cells when the event loop next runs.
        QTRY_VERIFY_WITH_TIMEOUT(secondCell->geometry().left() > firstCell->geometry().right() + 2, 20000);
        const QRect first = firstCell->geometry();
        const QRect second = secondCell->geometry();
        // The midpoint between the cells at the row's middle height. For example, first.right() 99
        // and second.left() 110 give x 104.
        const QPoint gap((first.right() + second.left()) / 2, first.center().y());
        // A move with no buttons puts the row under the mouse, so any hover rule of the style
        // sheet applies to it.
        QMouseEvent move(QEvent::MouseMove, gap, viewport->mapToGlobal(gap), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Lets the hover take effect before the grab.
        QCoreApplication::processEvents();

        const QImage face = dialog.grab().toImage();
        // Lightness above 200 of 255 counts as light; a dark background from the style sheet would
        // fall well below.
        auto isLight = [&face](const QPoint &at) { return QColor(face.pixel(at)).lightness() > 200; };
        const QRect titleBar = dialog.titleBar()->geometry();
        // A point three quarters across the title bar at its middle height, taken as a stretch of
        // plain title-bar background.
        const QPoint titleGap(titleBar.left() + titleBar.width() * 3 / 4, titleBar.center().y());
        QVERIFY2(isLight(titleGap), "title bar");
        // The grab is in dialog coordinates, so the gap is mapped from the viewport first.
        QVERIFY2(isLight(viewport->mapTo(&dialog, gap)), "between the cells of the row under the mouse");
        // Its search boxes write dark on light, not the boxes' own white.
        auto *editor = view->searchBox(M::CompanyTab)->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->ensurePolished();
        // Text lightness below 100 means dark text, readable on the light box.
        QVERIFY(editor->palette().color(QPalette::Text).lightness() < 100);
    }

    // OK with nothing new chosen sends nothing and keeps the dialog open; Cancel while inviting is ignored.
    void inviteNothingAndBusy()
    {
        KvConferenceState::instance().currentConferenceId = QStringLiteral("conf-8");
        addDepartment(QStringLiteral("d1"), people(1, 2));
        KvInviteDlg dialog;
        dialog.show();
        KvProgressIndicatorHUD::instance()->hideHUD();
        // Draws the tree without choosing anyone, so OK has nothing new to send.
        dialog.slotGetDepartmentUsersSuccess(QString());
        dialog.directoryView()->okButton()->click();
        QVERIFY(dialog.isVisible());
        QVERIFY(!KvProgressIndicatorHUD::instance()->isShown());
        QVERIFY(shownToasts().isEmpty());
        // Simulates an invitation in progress. Both Cancel and close are then ignored, and the
        // dialog stays visible.
        KvProgressIndicatorHUD::instance()->showHUD(QStringLiteral("Inviting..."));
        dialog.directoryView()->cancelButton()->click();
        dialog.close();
        QVERIFY(dialog.isVisible());
        KvProgressIndicatorHUD::instance()->hideHUD();
        // Once the busy indicator is gone, Cancel closes the dialog.
        dialog.directoryView()->cancelButton()->click();
        QVERIFY(!dialog.isVisible());
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order. The moc include
// is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_KvDirectoryScreens)
#include "tst_KvDirectoryScreens.moc"
