// The directory selection without widgets: one person kept in step in every place, header states,
// filters, rows and spacers, select-all, chips and the counter, and the two screens' differences.
#include "directory/KvAttendeeSelection.h"
#include "directory/KvDirectoryModel.h"
#include "directory/KvParticipantLimit.h"
#include "KvDirectoryFixture.h"

#include <QtTest>

using namespace kvtest;
using M = KvDirectoryModel;

namespace {

// Where a person appears: a department or group id, or "rel" for the contact list.
struct Place {
    // One of the model's tab constants; it also tells `press` and `isChecked` which cell list to
    // use.
    int tab;
    // Index into `entries(tab)`; always 0 for the contact list, and -1 when the entry id was not
    // found.
    int entry;
    // Index of the person's cell inside the entry or contact list, or -1 when the person is not
    // shown there.
    int cell;
};

// Maps a place name to indices: "rel" searches the contact cells, an id starting with 'g' searches
// the group tab and any other id searches the company tab. It returns the first cell whose user id
// matches. `isChecked` and `press` index with the result directly, so callers only ask for people
// who are shown at that place.
Place findPlace(const M &model, const QString &where, const QString &userId)
{
    if (where == QLatin1String("rel")) {
        const auto &cells = model.relationCells();
        for (int i = 0; i < int(cells.size()); ++i) {
            if (cells[size_t(i)].userId == userId)
                return {M::RelationTab, 0, i};
        }
        return {M::RelationTab, 0, -1};
    }
    // For example, "g2" maps to GroupTab, while "d1" (or any id not starting with 'g') maps to
    // CompanyTab.
    const int tab = where.startsWith(QLatin1Char('g')) ? M::GroupTab : M::CompanyTab;
    const auto &entries = model.entries(tab);
    for (int e = 0; e < int(entries.size()); ++e) {
        // Entries with other ids are skipped rather than ending the search, so a later entry with
        // the same id can still match.
        if (entries[size_t(e)].id != where)
            continue;
        for (int c = 0; c < int(entries[size_t(e)].cells.size()); ++c) {
            if (entries[size_t(e)].cells[size_t(c)].userId == userId)
                return {tab, e, c};
        }
    }
    return {tab, -1, -1};
}

bool isChecked(const M &model, const Place &place)
{
    // Reads the model's per-cell checked flag, not the selection, so the tests can check that the
    // cells and the selection agree.
    if (place.tab == M::RelationTab)
        return model.relationCells()[size_t(place.cell)].checked;
    return model.entries(place.tab)[size_t(place.entry)].cells[size_t(place.cell)].checked;
}

void press(M &model, const Place &place)
{
    if (place.tab == M::RelationTab)
        model.pressRelationCell(place.cell);
    else
        model.pressTreeCell(place.tab, place.entry, place.cell);
}

// Builds the company tree, the group tree and the contact list, so every place a person can appear
// has cells before the first press.
void buildAll(M &model)
{
    model.buildTree(M::CompanyTab);
    model.buildTree(M::GroupTab);
    model.buildRelations();
}

// Position of the entry with this id in the tab, or -1 when it is absent; the tests index with it
// only for ids they added.
int entryIndex(const M &model, int tab, const QString &id)
{
    const auto &entries = model.entries(tab);
    for (int e = 0; e < int(entries.size()); ++e) {
        if (entries[size_t(e)].id == id)
            return e;
    }
    return -1;
}

// The test uses every ordered pair of these five places, once to check and once to uncheck.
const QStringList kFivePlaces = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("g1"),
                                 QStringLiteral("g2"), QStringLiteral("rel")};

} // namespace

class tst_KvDirectoryModel final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so lists added by an
    // earlier row never leak into the next one.
    void init()
    {
        KvDirectoryLists::instance().reset();
    }

    void personInFivePlaces_data()
    {
        QTest::addColumn<QString>("checkAt");
        QTest::addColumn<QString>("uncheckAt");
        QTest::addColumn<bool>("dialog");
        // Two screens × five check places × five uncheck places gives 50 rows.
        for (bool dialog : {false, true}) {
            for (const QString &on : kFivePlaces) {
                for (const QString &off : kFivePlaces) {
                    // The row name reads, for example, "dialog on g1 off rel".
                    const QString name = QStringLiteral("%1 on %2 off %3").arg(dialog ? "dialog" : "picker", on, off);
                    QTest::newRow(qPrintable(name)) << on << off << dialog;
                }
            }
        }
    }
    // One person in two departments, two groups and the contact list: one press anywhere checks all
    // five cells, makes one entry and one chip; one press anywhere undoes all of it.
    void personInFivePlaces()
    {
        QFETCH(QString, checkAt);
        QFETCH(QString, uncheckAt);
        QFETCH(bool, dialog);
        addDepartment(QStringLiteral("d1"), {QStringLiteral("a"), QStringLiteral("x")});
        addDepartment(QStringLiteral("d2"), {QStringLiteral("x"), QStringLiteral("b")});
        addGroup(QStringLiteral("g1"), {QStringLiteral("x")});
        addGroup(QStringLiteral("g2"), {QStringLiteral("c"), QStringLiteral("x")});
        addRelations({QStringLiteral("d"), QStringLiteral("x")});
        KvAttendeeSelection selection;
        // The selection and the lists are passed in by reference, so the test can inspect them
        // directly after presses on the model.
        M model(dialog ? M::Screen::InviteDialog : M::Screen::Picker, selection, KvDirectoryLists::instance());
        // The spy starts before the build, so the single count below shows that building emits
        // nothing and the press emits exactly once.
        QSignalSpy counter(&model, &M::counterChanged);
        buildAll(model);
        const QString x = QStringLiteral("x");

        press(model, findPlace(model, checkAt, x));
        for (const QString &where : kFivePlaces)
            QVERIFY2(isChecked(model, findPlace(model, where, x)), qPrintable(where));
        // Five checked cells make one selection entry, because all the cells refer to the same
        // user id "x".
        QCOMPARE(selection.size(), 1);
        QVERIFY(selection.isSelected(x));
        QCOMPARE(model.chips(), QStringList{x});
        QCOMPARE(model.counter(), 1);
        QCOMPARE(counter.count(), 1);
        // The signal's first argument carries the counter text, with the count in brackets.
        QCOMPARE(counter.last().first().toString(), QStringLiteral("The participants have been selected(1)"));
        // Only x's cells changed.
        QVERIFY(!isChecked(model, findPlace(model, QStringLiteral("d1"), QStringLiteral("a"))));
        // g1 holds only x: its header turned to "clear"; the others did not.
        QVERIFY(model.entries(M::GroupTab)[size_t(entryIndex(model, M::GroupTab, QStringLiteral("g1")))].selectAll);
        QVERIFY(!model.entries(M::GroupTab)[size_t(entryIndex(model, M::GroupTab, QStringLiteral("g2")))].selectAll);

        // The uncheck place may be the same as the check place or any of the other four.
        press(model, findPlace(model, uncheckAt, x));
        for (const QString &where : kFivePlaces)
            QVERIFY2(!isChecked(model, findPlace(model, where, x)), qPrintable(where));
        QVERIFY(selection.isEmpty());
        QVERIFY(model.chips().isEmpty());
        QCOMPARE(model.counter(), 0);
        // Unchecking x leaves g1 without a checked member, so its header goes back to select mode.
        QVERIFY(!model.entries(M::GroupTab)[size_t(entryIndex(model, M::GroupTab, QStringLiteral("g1")))].selectAll);
    }

    void headerTexts_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("checked"); // pressed by hand
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("text");
        // p01..p07, the whole seven-member entry, used for the "all" rows.
        const QStringList all = people(1, 7);
        QTest::newRow("department all") << int(M::CompanyTab) << all << QString()
                                        << "Eliminate all department selections";
        QTest::newRow("department some") << int(M::CompanyTab) << people(1, 6) << QString() << "Select all personnel";
        QTest::newRow("department none") << int(M::CompanyTab) << QStringList() << QString() << "Select all personnel";
        // The keyword "nobody" hides every member; with no visible cell, the header keeps its
        // select text.
        QTest::newRow("department all hidden") << int(M::CompanyTab) << QStringList() << "nobody"
                                               << "Select all personnel";
        // The keyword "p01" leaves only p01 visible, so checking that one cell is enough to switch
        // the header to "clear". This shows the header judges visible cells only.
        QTest::newRow("department all visible checked") << int(M::CompanyTab) << QStringList{"p01"} << "p01"
                                                        << "Eliminate all department selections";
        QTest::newRow("group all") << int(M::GroupTab) << all << QString() << "Cancel group selection";
        QTest::newRow("group some") << int(M::GroupTab) << QStringList{"p03"} << QString() << "Select all team members";
        QTest::newRow("group none") << int(M::GroupTab) << QStringList() << QString() << "Select all team members";
        QTest::newRow("group all hidden") << int(M::GroupTab) << QStringList() << "nobody" << "Select all team members";
    }
    void headerTexts()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, checked);
        QFETCH(QString, keyword);
        QFETCH(QString, text);
        const QString id = tab == M::GroupTab ? QStringLiteral("g1") : QStringLiteral("d1");
        (tab == M::GroupTab ? addGroup : addDepartment)(id, people(1, 7));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        // The tab is made current before the build, because only the current tab's build applies
        // the keyword.
        model.setCurrentTab(tab);
        model.setKeyword(keyword);
        model.buildTree(tab);
        for (const QString &userId : checked)
            press(model, findPlace(model, id, userId));
        // Each case holds a single entry, so the front entry is the one that was pressed.
        const M::Entry &entry = model.entries(tab).front();
        QCOMPARE(model.selectAllText(tab, entry), text);
        // The title counts every member, visible or not.
        QCOMPARE(entry.title(), id.toUpper() + QStringLiteral("(7)"));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("active");
        // "xab" matches only p01's account "xabc".
        QTest::newRow("by account") << "xab" << QStringList{"p01"} << true;
        QTest::newRow("by name") << "zeta" << QStringList{"p02"} << true;
        // Matching ignores case: "AB" finds p01's account "xabc" and p02's name "Zeta aB".
        QTest::newRow("any case") << "AB" << QStringList{"p01", "p02"} << true;
        QTest::newRow("empty keyword shows all") << "" << QStringList{"p01", "p02", "p03"} << false;
        // A non-empty keyword marks the records as filtered even when no member matches it.
        QTest::newRow("no match") << "qqq" << QStringList() << true;
    }
    void filter()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, visible);
        QFETCH(bool, active);
        auto &lists = KvDirectoryLists::instance();
        // The department starts empty, so the members can be pushed with chosen accounts and
        // names.
        addDepartment(QStringLiteral("d1"), {});
        lists.departments[0]->users.push_back(person(QStringLiteral("p01"), QStringLiteral("xabc"), QStringLiteral("Ann")));
        lists.departments[0]->users.push_back(person(QStringLiteral("p02"), QStringLiteral("bob"), QStringLiteral("Zeta aB")));
        // p03 has an empty user name, so the cell-name check below sees the account being used
        // instead.
        lists.departments[0]->users.push_back(person(QStringLiteral("p03"), QStringLiteral("cy"), QLatin1String("")));
        addRelations({});
        lists.relationUsers.push_back(person(QStringLiteral("p01"), QStringLiteral("xabc"), QStringLiteral("Ann")));
        lists.relationUsers.push_back(person(QStringLiteral("p02"), QStringLiteral("bob"), QStringLiteral("Zeta aB")));
        lists.relationUsers.push_back(person(QStringLiteral("p03"), QStringLiteral("cy"), QLatin1String("")));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, lists);
        // A keyword left by an earlier search is replaced.
        model.setKeyword(QStringLiteral("cy"));
        model.buildTree(M::CompanyTab);
        model.setKeyword(keyword);
        model.buildTree(M::CompanyTab);
        QStringList shown;
        for (const auto &cell : model.entries(M::CompanyTab).front().cells)
            shown << cell.userId;
        QCOMPARE(shown, visible);
        for (const auto &member : lists.departments[0]->users)
            QCOMPARE(member->filterActive, active);

        // The contact list is made current first, so its build applies the same keyword.
        model.setCurrentTab(M::RelationTab);
        model.buildRelations();
        shown.clear();
        for (const auto &cell : model.relationCells())
            shown << cell.userId;
        QCOMPARE(shown, visible);
        // The user name, else the account, names a cell.
        if (visible.contains(QStringLiteral("p03")))
            QCOMPARE(model.relationCells().back().name, QStringLiteral("cy"));
    }

    // The current tab filters; another tab keeps the flags of its last filtering, and a tab opened
    // later filters with the keyword of the last search, whichever tab it was run on.
    void keywordFollowsTheScreen()
    {
        addDepartment(QStringLiteral("d1"), people(1, 3));
        addGroup(QStringLiteral("g1"), people(1, 3));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        model.setKeyword(QStringLiteral("p02"));
        model.buildTree(M::CompanyTab);
        // The company tab is current by default, so this group build ignores "p02" and shows all
        // three members.
        model.buildTree(M::GroupTab); // not current: unfiltered
        QCOMPARE(model.entries(M::CompanyTab).front().cells.size(), size_t(1));
        QCOMPARE(model.entries(M::GroupTab).front().cells.size(), size_t(3));
        model.setCurrentTab(M::GroupTab);
        // Now current, the group tab filters with "p02", even though the keyword was set while the
        // company tab was current.
        model.buildTree(M::GroupTab);
        QCOMPARE(model.entries(M::GroupTab).front().cells.size(), size_t(1));
        model.setCurrentTab(M::CompanyTab);
        // An empty keyword after a build brings back every member of the current tab.
        model.setKeyword(QString());
        model.buildTree(M::CompanyTab);
        QCOMPARE(model.entries(M::CompanyTab).front().cells.size(), size_t(3));
    }

    void rowsAndSpacers_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QList<int>>("rowSizes");
        QTest::addColumn<QList<bool>>("spacers");
        // Seven members fill one row of five and a second row of two; with nothing hidden, each
        // row has a spacer after it.
        QTest::newRow("seven") << 7 << QString() << QList<int>{5, 2} << QList<bool>{true, true};
        // Six of seven visible give rows of 5 and 1, and the last row loses its spacer once a
        // member is hidden.
        QTest::newRow("seven, one hidden") << 7 << "p0[1-6]" << QList<int>{5, 1} << QList<bool>{true, false};
        QTest::newRow("five") << 5 << QString() << QList<int>{5} << QList<bool>{true};
        // "p0" matches the accounts "acc-p01" to "acc-p09"; p10 to p12 are hidden, so nine cells
        // give rows of 5 and 4.
        QTest::newRow("twelve, ten shown") << 12 << "p0" << QList<int>{5, 4} << QList<bool>{true, false};
        QTest::newRow("one") << 1 << QString() << QList<int>{1} << QList<bool>{true};
        // No visible member means no rows at all, and therefore no spacer to check.
        QTest::newRow("all hidden") << 3 << "zzz" << QList<int>{} << QList<bool>{};
    }
    void rowsAndSpacers()
    {
        QFETCH(int, members);
        QFETCH(QString, keyword);
        QFETCH(QList<int>, rowSizes);
        QFETCH(QList<bool>, spacers);
        addDepartment(QStringLiteral("d1"), people(1, members));
        // "p0[1-6]" stands for hiding the seventh: the keyword "p0" hides p10 and up.
        if (keyword == QLatin1String("p0[1-6]")) {
            // The id stays "p07", but its account and name no longer contain "p0", so the "p0"
            // keyword hides it.
            KvDirectoryLists::instance().departments[0]->users.back()->account = QStringLiteral("other");
            KvDirectoryLists::instance().departments[0]->users.back()->userName = QStringLiteral("other");
            keyword = QStringLiteral("p0");
        }
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        model.setKeyword(keyword);
        model.buildTree(M::CompanyTab);
        const M::Entry &entry = model.entries(M::CompanyTab).front();
        // `rowCount` must match the expected row list, including zero rows when every member is
        // hidden.
        QCOMPARE(entry.rowCount(), rowSizes.size());
        int placed = 0;
        for (int row = 0; row < entry.rowCount(); ++row) {
            // The last row holds whatever is left. With rows of five, as the data expects, seven
            // cells give min(5, 7) = 5 and then min(5, 2) = 2.
            const int inRow = qMin(M::kColumns, int(entry.cells.size()) - placed);
            QCOMPARE(inRow, rowSizes[row]);
            QCOMPARE(entry.hasSpacerAfter(row), spacers[row]);
            placed += inRow;
        }
    }

    void relationSelectAll_data()
    {
        QTest::addColumn<QStringList>("relations");
        QTest::addColumn<QStringList>("picked"); // pressed before the button
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("chips");
        // With no contacts, one press still switches the button text while adding no chip; a
        // second press switches it back.
        QTest::newRow("empty list: text only") << QStringList() << QStringList() << 1 << "CancelSelectAll" << QStringList();
        QTest::newRow("empty list twice") << QStringList() << QStringList() << 2 << "SelectAll" << QStringList();
        QTest::newRow("all") << people(1, 3) << QStringList() << 1 << "CancelSelectAll" << people(1, 3);
        // Chips keep the order of selection: p02, picked by hand, comes first, then select-all
        // adds p01 and p03.
        QTest::newRow("all, one picked before") << people(1, 3) << QStringList{"p02"} << 1 << "CancelSelectAll"
                                                << QStringList{"p02", "p01", "p03"};
        QTest::newRow("on and off") << people(1, 3) << QStringList() << 2 << "SelectAll" << QStringList();
        // p01 is listed twice but gets one chip, because the selection is keyed by user id.
        QTest::newRow("a person twice") << QStringList{"p01", "p02", "p01"} << QStringList() << 1 << "CancelSelectAll"
                                        << QStringList{"p01", "p02"};
    }
    void relationSelectAll()
    {
        QFETCH(QStringList, relations);
        QFETCH(QStringList, picked);
        QFETCH(int, presses);
        QFETCH(QString, button);
        QFETCH(QStringList, chips);
        addRelations(relations);
        // Department d1 holds p01 and p02, so contact picks can be checked in the tree as well.
        addDepartment(QStringLiteral("d1"), people(1, 2));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        buildAll(model);
        for (const QString &id : picked)
            press(model, findPlace(model, QStringLiteral("rel"), id));
        for (int i = 0; i < presses; ++i)
            model.toggleRelationSelectAll();
        QCOMPARE(model.relationButtonText(), button);
        QCOMPARE(model.chips(), chips);
        QCOMPARE(model.counter(), chips.size());
        // `selectedIds` is compared with a sorted copy of the chips, because its order is not the
        // chip order.
        QCOMPARE(selection.selectedIds(), [&] { QStringList s = chips; s.sort(); return s; }());
        // The contact list's picks show in the department tree too.
        for (const QString &id : people(1, 2))
            QCOMPARE(isChecked(model, findPlace(model, QStringLiteral("d1"), id)), chips.contains(id));
    }

    // Picking every contact by hand turns the button to "CancelSelectAll"; unpicking one turns it back.
    void relationButtonFollowsPresses()
    {
        addRelations(people(1, 2));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        model.buildRelations();
        // One of two contacts picked leaves the button at "SelectAll"; only picking every contact
        // turns it.
        model.pressRelationCell(0);
        QCOMPARE(model.relationButtonText(), QStringLiteral("SelectAll"));
        model.pressRelationCell(1);
        QCOMPARE(model.relationButtonText(), QStringLiteral("CancelSelectAll"));
        model.pressRelationCell(0);
        QCOMPARE(model.relationButtonText(), QStringLiteral("SelectAll"));
    }

    void entrySelectAll_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("picker") << false;
        QTest::newRow("dialog") << true;
    }
    // A department's select-all checks its people everywhere, with one header recount: the group
    // holding all of them turns too; turning it off clears them again.
    void entrySelectAll()
    {
        QFETCH(bool, dialog);
        // The entries overlap: d2 shares p06 and p07 with d1, g1 holds p02 and p03, and the
        // contacts share p07.
        addDepartment(QStringLiteral("d1"), people(1, 7));
        addDepartment(QStringLiteral("d2"), people(6, 8));
        addGroup(QStringLiteral("g1"), people(2, 3));
        addRelations(people(7, 9));
        KvAttendeeSelection selection;
        M model(dialog ? M::Screen::InviteDialog : M::Screen::Picker, selection, KvDirectoryLists::instance());
        buildAll(model);
        // The spies start after the build, so they count only what `setEntrySelectAll` emits.
        QSignalSpy headers(&model, &M::headerChanged);
        QSignalSpy counter(&model, &M::counterChanged);
        model.setEntrySelectAll(M::CompanyTab, 0, true);
        QCOMPARE(model.chips(), people(1, 7));
        QCOMPARE(model.counter(), 7);
        // Seven people selected at once raise `counterChanged` only once.
        QCOMPARE(counter.count(), 1);
        QVERIFY(model.entries(M::CompanyTab)[0].selectAll);
        // d2 stays in select mode because its member p08 is still unchecked.
        QVERIFY(!model.entries(M::CompanyTab)[1].selectAll);
        QVERIFY(model.entries(M::GroupTab)[0].selectAll);
        // Two emissions, matching the two headers that turned: d1, and g1 whose members are all
        // inside d1.
        QCOMPARE(headers.count(), 2);
        QVERIFY(isChecked(model, findPlace(model, QStringLiteral("rel"), QStringLiteral("p07"))));
        QVERIFY(isChecked(model, findPlace(model, QStringLiteral("d2"), QStringLiteral("p06"))));
        // Turning select-all off removes every member of d1 from the selection, which clears p07
        // in the contact list and g1's header too.
        model.setEntrySelectAll(M::CompanyTab, 0, false);
        QVERIFY(model.chips().isEmpty());
        QVERIFY(selection.isEmpty());
        QVERIFY(!model.entries(M::GroupTab)[0].selectAll);
        QVERIFY(!isChecked(model, findPlace(model, QStringLiteral("rel"), QStringLiteral("p07"))));
    }

    // A chip's delete button unchecks the person everywhere, lowers the counter and turns the
    // contact button back to "SelectAll".
    void chipDeleted()
    {
        addDepartment(QStringLiteral("d1"), people(1, 2));
        addRelations(people(1, 2));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        buildAll(model);
        // Selects both contacts, p01 and p02, and gives the contact button its "CancelSelectAll"
        // text.
        model.toggleRelationSelectAll();
        QCOMPARE(model.counter(), 2);
        QSignalSpy removed(&model, &M::chipRemoved);
        model.deleteChip(QStringLiteral("p01"));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.chips(), QStringList{"p02"});
        QCOMPARE(model.counter(), 1);
        QCOMPARE(model.counterText(), QStringLiteral("The participants have been selected(1)"));
        QCOMPARE(model.relationButtonText(), QStringLiteral("SelectAll"));
        QVERIFY(!isChecked(model, findPlace(model, QStringLiteral("d1"), QStringLiteral("p01"))));
        QVERIFY(!isChecked(model, findPlace(model, QStringLiteral("rel"), QStringLiteral("p01"))));
        // Deleting a chip also clears the `selected` flag on the contact's record in the shared
        // lists, not only the model's cells.
        QVERIFY(!KvDirectoryLists::instance().relationUsers[0]->selected);
        QVERIFY(!selection.find(QStringLiteral("p01")));
        // A chip that is not there changes nothing.
        model.deleteChip(QStringLiteral("nobody"));
        QCOMPARE(model.counter(), 1);
    }

    void counter_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("expected");
        // Two picked people and one attendee of the meeting added by select-all.
        QTest::newRow("picker counts every selected") << false << 3;
        QTest::newRow("dialog leaves attendees out") << true << 2;
    }
    void counter()
    {
        QFETCH(bool, dialog);
        QFETCH(int, expected);
        addDepartment(QStringLiteral("d1"), people(1, 3));
        KvAttendeeSelection selection;
        M model(dialog ? M::Screen::InviteDialog : M::Screen::Picker, selection, KvDirectoryLists::instance());
        // Attendees are marked before the build, so the cells built for p03 can reflect the mark.
        model.markAttendees(M::CompanyTab, {QStringLiteral("p03")});
        model.buildTree(M::CompanyTab);
        model.setEntrySelectAll(M::CompanyTab, 0, true);
        QCOMPARE(model.counter(), expected);
        // Both screens show three chips after select-all; only the counter differs between them.
        QCOMPARE(model.chips().size(), 3);
    }

    // In the dialog people in the meeting are checked, stay checked when pressed, get no chip and
    // are not counted; everybody else toggles.
    void attendeesLocked()
    {
        addDepartment(QStringLiteral("d1"), people(1, 3));
        addGroup(QStringLiteral("g1"), people(1, 2));
        addRelations(people(1, 2));
        KvAttendeeSelection selection;
        M model(M::Screen::InviteDialog, selection, KvDirectoryLists::instance());
        // p01 is marked as an attendee on all three tabs, so each place shows it as locked.
        for (int tab : {int(M::CompanyTab), int(M::GroupTab), int(M::RelationTab)})
            model.markAttendees(tab, {QStringLiteral("p01")});
        buildAll(model);
        for (const QString &where : {QStringLiteral("d1"), QStringLiteral("g1"), QStringLiteral("rel")}) {
            const Place place = findPlace(model, where, QStringLiteral("p01"));
            QVERIFY(isChecked(model, place));
            // The press is ignored for an attendee: the cell stays checked and the selection gets
            // nothing.
            press(model, place);
            QVERIFY2(isChecked(model, place), qPrintable(where));
            QVERIFY(model.chips().isEmpty());
            QCOMPARE(model.counter(), 0);
            QVERIFY(selection.isEmpty());
        }
        // p02 is not an attendee, so pressing it adds a chip and a selection entry as on the
        // picker.
        press(model, findPlace(model, QStringLiteral("d1"), QStringLiteral("p02")));
        QCOMPARE(model.chips(), QStringList{"p02"});
        QCOMPARE(model.counter(), 1);
        QCOMPARE(selection.selectedIds(), QStringList{"p02"});
        // The contact button off leaves the attendee's record selected.
        model.toggleRelationSelectAll();
        model.toggleRelationSelectAll();
        QVERIFY(KvDirectoryLists::instance().relationUsers[0]->selected);
        QVERIFY(!KvDirectoryLists::instance().relationUsers[1]->selected);
    }

    // A press on a contact whose record has gone (the list was replaced since the build) does nothing.
    void missingRelationRecord()
    {
        addRelations(people(1, 2));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        model.buildRelations();
        // The lists are replaced after the build, so cell 0 still points at p01, which is no
        // longer among the contacts.
        KvDirectoryLists::instance().relationUsers.clear();
        addRelations({QStringLiteral("p09")});
        // The press finds no record for the cell, so the cell stays unchecked and the selection is
        // untouched.
        model.pressRelationCell(0);
        QVERIFY(!model.relationCells()[0].checked);
        QVERIFY(selection.isEmpty());
        QCOMPARE(model.counter(), 0);
        // An index past the end of the contact cells is ignored.
        model.pressRelationCell(7); // no such cell
        QVERIFY(selection.isEmpty());
    }

    // A press on a tree cell whose entry has gone checks the cell and adds nobody.
    void missingTreeEntry()
    {
        addDepartment(QStringLiteral("d1"), people(1, 2));
        KvAttendeeSelection selection;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        model.buildTree(M::CompanyTab);
        // The department list is emptied after the build, leaving the model's entry without a
        // backing record.
        KvDirectoryLists::instance().departments.clear();
        model.pressTreeCell(M::CompanyTab, 0, 1);
        // Unlike the contact list, the tree cell still turns checked; only the selection and the
        // chips stay empty.
        QVERIFY(model.entries(M::CompanyTab)[0].cells[1].checked);
        QVERIFY(selection.isEmpty());
        QVERIFY(model.chips().isEmpty());
    }

    void pickerVisit_data()
    {
        QTest::addColumn<QStringList>("confirmed");
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<QStringList>("remove");
        // "press" unchecks a cell, "chip" deletes the chip, and "select-all" turns d1's select-all
        // on and then off.
        QTest::addColumn<QString>("removeBy"); // press, chip, select-all
        QTest::addColumn<QString>("end");      // ok, cancel, return
        QTest::addColumn<QStringList>("chosen");
        const QStringList ab = {"p01", "p02"};
        QTest::newRow("ok without changes") << ab << QStringList() << QStringList() << "press" << "ok" << ab;
        QTest::newRow("cancel without changes") << ab << QStringList() << QStringList() << "press" << "cancel" << ab;
        QTest::newRow("return without changes") << ab << QStringList() << QStringList() << "press" << "return" << ab;
        QTest::newRow("add C, ok") << QStringList{"p01"} << QStringList{"p03"} << QStringList() << "press" << "ok"
                                   << QStringList{"p01", "p03"};
        QTest::newRow("add C, return") << ab << QStringList{"p03"} << QStringList() << "press" << "return" << ab;
        QTest::newRow("add C, uncheck B, ok") << ab << QStringList{"p03"} << QStringList{"p02"} << "press" << "ok"
                                              << QStringList{"p01", "p03"};
        QTest::newRow("add C, uncheck B, cancel") << ab << QStringList{"p03"} << QStringList{"p02"} << "press"
                                                  << "cancel" << ab;
        // Deleting B's chip is undone by Cancel: B is chosen again.
        QTest::newRow("chip of B deleted, cancel") << ab << QStringList() << QStringList{"p02"} << "chip" << "cancel" << ab;
        QTest::newRow("chip of B deleted, ok") << ab << QStringList() << QStringList{"p02"} << "chip" << "ok"
                                               << QStringList{"p01"};
        QTest::newRow("select-all off, return") << ab << QStringList() << QStringList{"p01"} << "select-all" << "return" << ab;
        // Select-all off removes everyone, including the confirmed p01 and p02, so OK leaves
        // nobody chosen.
        QTest::newRow("select-all off, ok") << ab << QStringList() << QStringList{"p01"} << "select-all" << "ok"
                                            << QStringList();
    }
    // OK keeps the visit's edits; Cancel and return throw them away, removals included.
    void pickerVisit()
    {
        QFETCH(QStringList, confirmed);
        QFETCH(QStringList, add);
        QFETCH(QStringList, remove);
        QFETCH(QString, removeBy);
        QFETCH(QString, end);
        QFETCH(QStringList, chosen);
        addDepartment(QStringLiteral("d1"), people(1, 3));
        KvAttendeeSelection selection;
        for (const QString &id : confirmed)
            selection.insertCopy(*person(id)).confirmed = true;
        M model(M::Screen::Picker, selection, KvDirectoryLists::instance());
        model.buildTree(M::CompanyTab);
        // The selection was filled before the model existed, so the chips are rebuilt from it
        // before the visit starts.
        model.rebuildChips();
        QCOMPARE(model.chips(), confirmed);
        for (const QString &id : add)
            press(model, findPlace(model, QStringLiteral("d1"), id));
        // Selecting all of d1 and then clearing it removes every member from the selection,
        // confirmed ones included.
        if (removeBy == QLatin1String("select-all")) {
            model.setEntrySelectAll(M::CompanyTab, 0, true);
            model.setEntrySelectAll(M::CompanyTab, 0, false);
        }
        for (const QString &id : remove) {
            if (removeBy == QLatin1String("chip"))
                model.deleteChip(id);
            else if (removeBy == QLatin1String("press"))
                press(model, findPlace(model, QStringLiteral("d1"), id));
            // Each removal must take effect straight away, before the visit ends.
            QVERIFY(!selection.isSelected(id));
        }
        // Only "ok" confirms; "cancel" and "return" both revert, which is why their rows expect
        // the same result.
        if (end == QLatin1String("ok"))
            model.confirm();
        else
            model.revert();
        QCOMPARE(selection.chosenIds(), chosen);
        // Nothing half-chosen is left behind.
        QCOMPARE(selection.selectedIds(), chosen);
        model.rebuildChips();
        QCOMPARE(model.chips(), chosen);
        QCOMPARE(model.counterText(), QStringLiteral("The participants have been selected(%1)").arg(chosen.size()));
    }

    void limit_data()
    {
        QTest::addColumn<bool>("hasPlan");
        QTest::addColumn<int>("peopleNumber");
        QTest::addColumn<int>("peopleNumberAll");
        QTest::addColumn<int>("attendees");
        QTest::addColumn<int>("invitees");
        QTest::addColumn<bool>("blocks");
        // These rows compare attendees plus invitees with 10: 9 and 10 pass, while 11 blocks.
        QTest::newRow("below the limit") << true << 10 << 10 << 8 << 1 << false;
        QTest::newRow("at the limit") << true << 10 << 10 << 8 << 2 << false;
        QTest::newRow("above the limit") << true << 10 << 10 << 8 << 3 << true;
        // A per-meeting number of 0 blocks even with nobody to add.
        QTest::newRow("no people allowed") << true << 0 << 10 << 0 << 0 << true;
        QTest::newRow("no people allowed, no limit") << true << 0 << -1 << 0 << 1 << true;
        // peopleNumberAll of -1 means no cap, so 3 + 20 people pass even though peopleNumber is
        // only 5.
        QTest::newRow("No Limit") << true << 5 << -1 << 3 << 20 << false;
        QTest::newRow("negative per meeting") << true << -3 << 10 << 3 << 20 << false;
        // With no plan (a null pointer), even 58 people are not blocked.
        QTest::newRow("no plan") << false << 0 << 0 << 8 << 50 << false;
    }
    void limit()
    {
        QFETCH(bool, hasPlan);
        QFETCH(int, peopleNumber);
        QFETCH(int, peopleNumberAll);
        QFETCH(int, attendees);
        QFETCH(int, invitees);
        QFETCH(bool, blocks);
        UserServicePlan plan;
        plan.peopleNumber = peopleNumber;
        plan.peopleNumberAll = peopleNumberAll;
        // The plan's address is passed only when `hasPlan` is true; otherwise `blocks` gets a null
        // pointer.
        QCOMPARE(KvParticipantLimit::blocks(hasPlan ? &plan : nullptr, attendees, invitees), blocks);
        // The text always uses `peopleNumberAll` as it is, even when it is -1 or no plan is passed
        // to `blocks`.
        QCOMPARE(KvParticipantLimit::reachedText(plan),
                 QStringLiteral("The current meeting has reached the maximum number of %1 people.").arg(peopleNumberAll));
    }
};

// Runs the tests without a GUI application, since the model needs no widgets.
QTEST_GUILESS_MAIN(tst_KvDirectoryModel)
#include "tst_KvDirectoryModel.moc"
