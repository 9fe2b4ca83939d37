#pragma once

#include "records/UserInfo.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <list>
#include <vector>

class KvAttendeeSelection;
class KvDirectoryLists;

// What a directory screen shows, without widgets: the department and group trees as entries of
// person cells, the contact list, the chips of the chosen people and the counter, and every
// operation that keeps them in step with one selection. A person seen in several places is one
// user id: checking him anywhere checks every cell of his and gives him one selection entry and one
// chip. Views draw from the accessors and follow the signals; after each operation every signal
// has been sent, so a view never reads a half-done state.
//
// Cells are indexed by user id and header states are recounted once per operation, so select-all
// over an entry or the contact list is linear in the people it touches.
//
// Two screens use it and differ as Screen says: the picker edits the meeting's attendee list
// (confirmed: accepted by an earlier OK; removing a confirmed person only clears selected, so
// cancelling brings him back); the in-meeting dialog's confirmed people are already in the
// meeting: shown checked, locked against presses and not counted.
class KvDirectoryModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvDirectoryModel)

public:
    enum class Screen { Picker, InviteDialog };
    // Tab indices; the contact list is a tab without entries.
    enum Tab { CompanyTab = 0, RelationTab = 1, GroupTab = 2 };
    static constexpr int kColumns = 5;

    static constexpr const char *kDepartmentSelectAllText = QT_TR_NOOP("Select all personnel");
    static constexpr const char *kDepartmentClearAllText = QT_TR_NOOP("Eliminate all department selections");
    static constexpr const char *kGroupSelectAllText = QT_TR_NOOP("Select all team members");
    static constexpr const char *kGroupClearAllText = QT_TR_NOOP("Cancel group selection");
    static constexpr const char *kRelationSelectAllText = QT_TR_NOOP("SelectAll");
    static constexpr const char *kRelationClearAllText = QT_TR_NOOP("CancelSelectAll");
    static constexpr const char *kCounterPrefix = QT_TR_NOOP("The participants have been selected(");

    struct Cell {
        QString userId;
        QString ownerId; // department id (department tree) or group id (group tree)
        QString name;    // user name, else account
        QString icon;
        bool checked = false;
    };
    // One department or group with its visible members, five to a row.
    struct Entry {
        QString id;
        QString name;
        int memberCount = 0; // all members, visible or not
        std::vector<Cell> cells;
        bool selectAll = false;

        // "name(count)"
        QString title() const;
        int rowCount() const { return int(cells.size() + kColumns - 1) / kColumns; }
        // A row is closed (followed by a spacer row) when full or when it holds the entry's last
        // member; a last row cut short by the search is not.
        bool hasSpacerAfter(int row) const;
    };

    KvDirectoryModel(Screen screen, KvAttendeeSelection &selection, KvDirectoryLists &lists,
                     QObject *parent = nullptr);
    ~KvDirectoryModel() override;

    Screen screen() const { return m_screen; }
    KvAttendeeSelection &selection() const { return m_selection; }

    int currentTab() const { return m_currentTab; }
    void setCurrentTab(int tab) { m_currentTab = tab; }
    // The keyword of the last search on any tab; builds of the current tab filter with it.
    const QString &keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword) { m_keyword = keyword; }
    // The tab's list is empty, so showing the tab loads it.
    bool needsLoad(int tab) const;

    static QString displayName(const UserInfo &user);
    // Sets filterActive and filterMatch of every record: the keyword in account or user name, any case.
    static void applyFilter(const QString &keyword, UserInfo &record);
    static bool isVisible(const UserInfo &record) { return !record.filterActive || record.filterMatch; }

    // Wholesale rebuilds from the directory lists (filtered when the tab is current).
    void buildTree(int tab);
    void buildRelations();
    // Empties the three views (not the chips).
    void clearViews();
    const std::vector<Entry> &entries(int tab) const;
    const std::vector<Cell> &relationCells() const { return m_relationCells; }
    QString selectAllText(int tab, const Entry &entry) const;

    // The user's actions.
    void pressTreeCell(int tab, int entry, int cell);
    void pressRelationCell(int index);
    // The header has already flipped to on.
    void setEntrySelectAll(int tab, int entry, bool on);
    void toggleRelationSelectAll();
    void deleteChip(const QString &userId);

    // The in-meeting dialog: people with these user ids take part; their records in the tab's list
    // become selected and confirmed.
    void markAttendees(int tab, const QSet<QString> &attendeeUserIds);
    // The picker: chips for the chosen people (the page is shown).
    void rebuildChips();
    // The picker's OK: what is selected becomes the attendee list; people removed are dropped.
    void confirm();
    // The picker's Cancel and return: undo the visit's picks and removals.
    void revert();
    // Empties the selection, the chips and the contact select-all (the dialog hides).
    void clearSelection();

    QStringList chips() const;
    bool hasChip(const QString &userId) const { return m_chipIndex.contains(userId); }
    int counter() const { return m_counter; }
    QString counterText() const;
    bool relationSelectAll() const { return m_relationSelectAll; }
    QString relationButtonText() const;

signals:
    // A tree or the contact list was rebuilt: draw it again from the accessors.
    void viewRebuilt(int tab);
    // One cell's checked state changed (entry is 0 for the contact list).
    void cellChanged(int tab, int entry, int cell);
    void headerChanged(int tab, int entry);
    void chipAdded(const QString &userId);
    void chipRemoved(const QString &userId);
    void chipsCleared();
    void counterChanged(const QString &text);
    void relationSelectAllChanged(bool on);

private:
    struct CellRef {
        int entry;
        int cell;
    };
    using CellIndex = QHash<QString, std::vector<CellRef>>;

    bool isDialog() const { return m_screen == Screen::InviteDialog; }
    std::vector<Entry> &entriesOf(int tab);
    CellIndex &indexOf(int tab);
    void buildEntries(int tab);
    bool checkedWhenBuilt(const UserInfo &record) const;
    UserInfo *findMember(int tab, const QString &ownerId, const QString &userId) const;
    UserInfo *firstRelation(const QString &userId) const;
    bool confirmedInTree(int tab, const QString &userId) const;
    bool confirmedInRelations(const UserInfo *record) const;

    void setCellChecked(int tab, int entry, int cell, bool checked);
    // Every cell of the person in both trees and the contact list.
    void setPersonChecked(const QString &userId, bool checked);
    // Takes a person off the selection (the picker keeps a confirmed one, unselected).
    void removeFromSelection(const QString &userId);
    void addChip(const QString &userId);
    void removeChip(const QString &userId);
    // Ends an operation: dirty headers recounted, the counter rewritten.
    void finishOperation();
    void refreshHeaders(int tab, bool all);
    void refreshRelationSelectAll();
    int countSelection() const;

    Screen m_screen;
    KvAttendeeSelection &m_selection;
    KvDirectoryLists &m_lists;
    int m_currentTab = CompanyTab;
    QString m_keyword;
    std::vector<Entry> m_departments;
    std::vector<Entry> m_groups;
    std::vector<Cell> m_relationCells;
    CellIndex m_departmentIndex;
    CellIndex m_groupIndex;
    QHash<QString, int> m_relationIndex; // first cell of a user id
    QSet<int> m_dirtyDepartments;
    QSet<int> m_dirtyGroups;
    std::list<QString> m_chips;
    QHash<QString, std::list<QString>::iterator> m_chipIndex;
    int m_counter = 0;
    bool m_relationSelectAll = false;
};
