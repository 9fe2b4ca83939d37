/*
 * Turns the shared directory lists into views for one picker screen: department and group trees of
 * entries holding cells, and a flat relation list, plus per-person indexes into those cells.
 * Presses on cells, select-all actions and chip deletions update the cells, the shared attendee
 * selection, the records' selected flags and an ordered chip list. Each then ends in
 * finishOperation, which recounts the headers and the counter. Results go out through signals. The
 * build functions must run before any press, because presses address cells by the positions those
 * builds assign. In the dialog screen, pressing a person who is already chosen keeps them checked.
 */
#include "directory/KvDirectoryModel.h"

#include "directory/KvAttendeeSelection.h"
#include "state/KvDirectoryLists.h"

#include <QHash>

KvDirectoryModel::KvDirectoryModel(Screen screen, KvAttendeeSelection &selection, KvDirectoryLists &lists,
                                   QObject *parent)
    : QObject(parent)
    , m_screen(screen)
    , m_selection(selection)
    , m_lists(lists)
{
}

KvDirectoryModel::~KvDirectoryModel() = default;

QString KvDirectoryModel::Entry::title() const
{
    // memberCount is the size of the source list, not the number of visible cells, so a filter
    // leaves the title's number as it was: "Sales(12)".
    return name + QLatin1Char('(') + QString::number(memberCount) + QLatin1Char(')');
}

bool KvDirectoryModel::Entry::hasSpacerAfter(int row) const
{
    // Every row except the last gets a spacer. The last row gets one only when it is full (the
    // cell count is a multiple of kColumns) or when no member was hidden.
    const int placed = int(cells.size());
    if (row < rowCount() - 1)
        return true;
    return placed % kColumns == 0 || placed == memberCount;
}

bool KvDirectoryModel::needsLoad(int tab) const
{
    switch (tab) {
    case CompanyTab:
        return m_lists.departments.empty();
    case GroupTab:
        return m_lists.meetingGroups.empty();
    default:
        // Every tab that is not the company or group tab reads the relation list. A tab needs
        // loading while its source list is empty.
        return m_lists.relationUsers.empty();
    }
}

QString KvDirectoryModel::displayName(const UserInfo &user)
{
    return user.userName.isEmpty() ? user.account : user.userName;
}

void KvDirectoryModel::applyFilter(const QString &keyword, UserInfo &record)
{
    // The flags are written onto the shared directory record, so they stay until that tab is
    // filtered again. An empty keyword clears both flags. Otherwise the match is a
    // case-insensitive substring test on the account or the user name.
    if (keyword.isEmpty()) {
        record.filterActive = false;
        record.filterMatch = false;
        return;
    }
    record.filterActive = true;
    record.filterMatch = record.account.contains(keyword, Qt::CaseInsensitive)
                         || record.userName.contains(keyword, Qt::CaseInsensitive);
}

std::vector<KvDirectoryModel::Entry> &KvDirectoryModel::entriesOf(int tab)
{
    // Any tab other than GroupTab, RelationTab included, gets the department view. Relation
    // callers handle their own cells separately.
    return tab == GroupTab ? m_groups : m_departments;
}

const std::vector<KvDirectoryModel::Entry> &KvDirectoryModel::entries(int tab) const
{
    return tab == GroupTab ? m_groups : m_departments;
}

KvDirectoryModel::CellIndex &KvDirectoryModel::indexOf(int tab)
{
    return tab == GroupTab ? m_groupIndex : m_departmentIndex;
}

QString KvDirectoryModel::selectAllText(int tab, const Entry &entry) const
{
    if (tab == GroupTab)
        return tr(entry.selectAll ? kGroupClearAllText : kGroupSelectAllText);
    return tr(entry.selectAll ? kDepartmentClearAllText : kDepartmentSelectAllText);
}

bool KvDirectoryModel::checkedWhenBuilt(const UserInfo &record) const
{
    // In the dialog, a person already chosen starts checked. Otherwise the checked state mirrors
    // the shared selection's selected flag.
    if (isDialog() && record.isChosen())
        return true;
    return m_selection.isSelected(record.id);
}

void KvDirectoryModel::buildEntries(int tab)
{
    // Rebuilds one tree from scratch. Sources with no members are dropped. A member that isVisible
    // rejects gets no cell but still counts in memberCount. The keyword is applied only when this
    // tab is current, so other tabs keep the flags of their last filter.
    const auto &list = tab == GroupTab ? m_lists.meetingGroups : m_lists.departments;
    std::vector<Entry> &entries = entriesOf(tab);
    CellIndex &index = indexOf(tab);
    entries.clear();
    index.clear();
    const bool filtering = m_currentTab == tab;
    for (const auto &source : list) {
        if (source->users.empty())
            continue;
        Entry entry;
        entry.id = source->id;
        entry.name = source->name;
        entry.memberCount = int(source->users.size());
        // This is the position the entry will take once it is pushed, so the index refs recorded
        // below point at it.
        const int entryIndex = int(entries.size());
        for (const auto &member : source->users) {
            if (filtering)
                applyFilter(m_keyword, *member);
            if (!isVisible(*member))
                continue;
            // A person who appears in several entries collects one ref per appearance, and
            // setPersonChecked uses them to update every copy.
            index[member->id].push_back({entryIndex, int(entry.cells.size())});
            entry.cells.push_back({member->id, tab == GroupTab ? member->groupId : member->departmentId,
                                   displayName(*member), member->icon, checkedWhenBuilt(*member)});
        }
        entries.push_back(std::move(entry));
    }
    // all=true recounts every header and clears the dirty set.
    refreshHeaders(tab, true);
}

void KvDirectoryModel::buildTree(int tab)
{
    buildEntries(tab);
    emit viewRebuilt(tab);
    // The other tree's headers are recounted too, as after every change of a view.
    refreshHeaders(tab == GroupTab ? CompanyTab : GroupTab, true);
}

void KvDirectoryModel::buildRelations()
{
    m_relationCells.clear();
    m_relationIndex.clear();
    const bool filtering = m_currentTab == RelationTab;
    for (const auto &record : m_lists.relationUsers) {
        if (filtering)
            applyFilter(m_keyword, *record);
        if (!isVisible(*record))
            continue;
        // Only the first cell of a person who is listed twice goes into the index, so
        // setPersonChecked reaches that cell alone.
        if (!m_relationIndex.contains(record->id))
            m_relationIndex.insert(record->id, int(m_relationCells.size()));
        m_relationCells.push_back({record->id, QString(), displayName(*record), record->icon, checkedWhenBuilt(*record)});
    }
    emit viewRebuilt(RelationTab);
    // With an empty relation list, the tree headers and the relation select-all state are left as
    // they were.
    if (m_lists.relationUsers.empty())
        return;
    refreshHeaders(GroupTab, true);
    refreshHeaders(CompanyTab, true);
    refreshRelationSelectAll();
}

void KvDirectoryModel::clearViews()
{
    // Empties every view, index and dirty set, then signals all three tabs. The selection, the
    // chips and the records' flags are untouched.
    m_departments.clear();
    m_groups.clear();
    m_relationCells.clear();
    m_departmentIndex.clear();
    m_groupIndex.clear();
    m_relationIndex.clear();
    m_dirtyDepartments.clear();
    m_dirtyGroups.clear();
    emit viewRebuilt(GroupTab);
    emit viewRebuilt(RelationTab);
    emit viewRebuilt(CompanyTab);
}

UserInfo *KvDirectoryModel::findMember(int tab, const QString &ownerId, const QString &userId) const
{
    const auto &list = tab == GroupTab ? m_lists.meetingGroups : m_lists.departments;
    // Stops at the first source whose id matches. If that source does not hold the user, the
    // result is null even when a later source with the same id does.
    for (const auto &source : list) {
        if (source->id != ownerId)
            continue;
        for (const auto &member : source->users) {
            if (member->id == userId)
                return member.get();
        }
        return nullptr;
    }
    return nullptr;
}

UserInfo *KvDirectoryModel::firstRelation(const QString &userId) const
{
    for (const auto &record : m_lists.relationUsers) {
        if (record->id == userId)
            return record.get();
    }
    return nullptr;
}

bool KvDirectoryModel::confirmedInTree(int tab, const QString &userId) const
{
    if (!isDialog())
        return false;
    const auto &list = tab == GroupTab ? m_lists.meetingGroups : m_lists.departments;
    // Searches every source of the tab, not only one owner. Any chosen record of the person makes
    // the result true.
    for (const auto &source : list) {
        for (const auto &member : source->users) {
            if (member->id == userId && member->isChosen())
                return true;
        }
    }
    return false;
}

bool KvDirectoryModel::confirmedInRelations(const UserInfo *record) const
{
    return isDialog() && record && record->isChosen();
}

// Indexes must be in range: callers either check them or take them from the indexes. An unchanged
// state does nothing and emits nothing. A change in a tree marks the entry dirty for the next
// refreshHeaders(tab, false). Relation changes are reported with entry 0.
void KvDirectoryModel::setCellChecked(int tab, int entry, int cell, bool checked)
{
    if (tab == RelationTab) {
        Cell &target = m_relationCells[size_t(cell)];
        if (target.checked == checked)
            return;
        target.checked = checked;
        emit cellChanged(RelationTab, 0, cell);
        return;
    }
    Cell &target = entriesOf(tab)[size_t(entry)].cells[size_t(cell)];
    if (target.checked == checked)
        return;
    target.checked = checked;
    (tab == GroupTab ? m_dirtyGroups : m_dirtyDepartments).insert(entry);
    emit cellChanged(tab, entry, cell);
}

void KvDirectoryModel::setPersonChecked(const QString &userId, bool checked)
{
    // Copies one person's state to all of their tree cells and to their first relation cell,
    // through the indexes from the last build.
    for (int tab : {int(GroupTab), int(CompanyTab)}) {
        const auto found = indexOf(tab).constFind(userId);
        if (found == indexOf(tab).constEnd())
            continue;
        for (const CellRef &ref : *found)
            setCellChecked(tab, ref.entry, ref.cell, checked);
    }
    const auto relation = m_relationIndex.constFind(userId);
    if (relation != m_relationIndex.constEnd())
        setCellChecked(RelationTab, 0, *relation, checked);
}

void KvDirectoryModel::removeFromSelection(const QString &userId)
{
    UserInfo *entry = m_selection.find(userId);
    if (!entry)
        return;
    // Outside the dialog, a confirmed entry is kept with selected cleared, so revert
    // (restoreConfirmed) sets it back to selected. In the dialog, or when the entry is not
    // confirmed, the entry is removed.
    if (!isDialog() && entry->confirmed)
        entry->selected = false;
    else
        m_selection.remove(userId);
}

void KvDirectoryModel::addChip(const QString &userId)
{
    // Duplicates are ignored, and only a person with a selection entry gets a chip. The stored
    // iterator lets removeChip erase without searching.
    if (m_chipIndex.contains(userId) || !m_selection.find(userId))
        return;
    m_chipIndex.insert(userId, m_chips.insert(m_chips.end(), userId));
    emit chipAdded(userId);
}

void KvDirectoryModel::removeChip(const QString &userId)
{
    const auto found = m_chipIndex.find(userId);
    if (found == m_chipIndex.end())
        return;
    m_chips.erase(*found);
    m_chipIndex.erase(found);
    emit chipRemoved(userId);
}

int KvDirectoryModel::countSelection() const
{
    int count = 0;
    for (const auto &[id, entry] : m_selection.entries()) {
        // In the dialog, confirmed entries are left out. For example, with 3 selected of which 2
        // are confirmed, the dialog counts 1 and other screens count 3.
        if (entry->selected && !(isDialog() && entry->confirmed))
            ++count;
    }
    return count;
}

void KvDirectoryModel::finishOperation()
{
    for (int tab : {int(GroupTab), int(CompanyTab)})
        refreshHeaders(tab, false);
    // Only the dirty headers were recounted above. counterChanged fires only when the count
    // differs from the last one.
    const int count = countSelection();
    if (count != m_counter) {
        m_counter = count;
        emit counterChanged(counterText());
    }
}

void KvDirectoryModel::refreshHeaders(int tab, bool all)
{
    QSet<int> &dirty = tab == GroupTab ? m_dirtyGroups : m_dirtyDepartments;
    std::vector<Entry> &entries = entriesOf(tab);
    auto refresh = [&](int index) {
        Entry &entry = entries[size_t(index)];
        int checked = 0;
        for (const Cell &cell : entry.cells)
            checked += cell.checked ? 1 : 0;
        // An entry is select-all only when it has at least one cell and every cell is checked, so
        // an entry whose members are all hidden never is.
        const bool selectAll = !entry.cells.empty() && checked == int(entry.cells.size());
        if (selectAll == entry.selectAll)
            return;
        entry.selectAll = selectAll;
        emit headerChanged(tab, index);
    };
    if (all) {
        for (int i = 0; i < int(entries.size()); ++i)
            refresh(i);
    } else {
        for (int index : qAsConst(dirty))
            refresh(index);
    }
    // The dirty set is cleared in both modes, so later partial refreshes start empty.
    dirty.clear();
}

void KvDirectoryModel::refreshRelationSelectAll()
{
    // Reads the records' selected flags, not the cells, so records hidden by the filter count too.
    // An empty list is never "all selected".
    bool all = !m_lists.relationUsers.empty();
    for (const auto &record : m_lists.relationUsers) {
        if (!record->selected) {
            all = false;
            break;
        }
    }
    if (all == m_relationSelectAll)
        return;
    m_relationSelectAll = all;
    emit relationSelectAllChanged(all);
}

void KvDirectoryModel::pressTreeCell(int tab, int entryIndex, int cellIndex)
{
    std::vector<Entry> &entries = entriesOf(tab);
    // Out-of-range indexes are ignored.
    if (entryIndex < 0 || entryIndex >= int(entries.size()))
        return;
    Entry &entry = entries[size_t(entryIndex)];
    if (cellIndex < 0 || cellIndex >= int(entry.cells.size()))
        return;
    // The cell is copied by value because setCellChecked changes the stored one before userId and
    // ownerId are read.
    const Cell cell = entry.cells[size_t(cellIndex)];
    const bool locked = confirmedInTree(tab, cell.userId);
    // A locked person stays checked. Their existing selection entry gets selected false, and no
    // new entry is made for them.
    const bool checked = locked ? true : !cell.checked;
    setCellChecked(tab, entryIndex, cellIndex, checked);
    if (checked) {
        // A list replaced since the build leaves the cell checked but adds nobody.
        if (const UserInfo *member = findMember(tab, cell.ownerId, cell.userId)) {
            if (UserInfo *chosen = m_selection.find(cell.userId))
                chosen->selected = !locked;
            else if (!locked)
                m_selection.insertCopy(*member);
            addChip(cell.userId);
        }
    } else {
        removeFromSelection(cell.userId);
        removeChip(cell.userId);
    }
    // Every other cell of the same person follows, and finishOperation then recounts the dirty
    // headers and the counter.
    setPersonChecked(cell.userId, checked);
    finishOperation();
}

void KvDirectoryModel::pressRelationCell(int index)
{
    if (index < 0 || index >= int(m_relationCells.size()))
        return;
    const QString userId = m_relationCells[size_t(index)].userId;
    // The state is also written to the person's first relation record, which
    // refreshRelationSelectAll reads.
    UserInfo *record = firstRelation(userId);
    if (!record)
        return;
    const bool locked = confirmedInRelations(record);
    const bool checked = locked ? true : !m_relationCells[size_t(index)].checked;
    setCellChecked(RelationTab, 0, index, checked);
    if (checked) {
        if (UserInfo *chosen = m_selection.find(userId)) {
            chosen->selected = !locked;
            record->selected = !locked;
        } else if (!locked) {
            m_selection.insertCopy(*record);
            record->selected = true;
        }
        addChip(userId);
    } else {
        record->selected = false;
        removeFromSelection(userId);
        removeChip(userId);
    }
    setPersonChecked(userId, checked);
    refreshRelationSelectAll();
    finishOperation();
}

void KvDirectoryModel::setEntrySelectAll(int tab, int entryIndex, bool on)
{
    std::vector<Entry> &entries = entriesOf(tab);
    if (entryIndex < 0 || entryIndex >= int(entries.size()))
        return;
    // The entry's members by user id, looked up once for the whole entry.
    QHash<QString, const UserInfo *> members;
    if (on) {
        const auto &list = tab == GroupTab ? m_lists.meetingGroups : m_lists.departments;
        // Members come from the first source with the entry's id, and the first record of each
        // user id is kept. Records are needed only when turning on, to copy new entries from.
        const QString ownerId = entries[size_t(entryIndex)].id;
        for (const auto &source : list) {
            if (source->id != ownerId)
                continue;
            members.reserve(int(source->users.size()));
            for (const auto &member : source->users) {
                if (!members.contains(member->id))
                    members.insert(member->id, member.get());
            }
            break;
        }
    }
    const int cellCount = int(entries[size_t(entryIndex)].cells.size());
    for (int i = 0; i < cellCount; ++i) {
        const QString userId = entries[size_t(entryIndex)].cells[size_t(i)].userId;
        setCellChecked(tab, entryIndex, i, on);
        if (on) {
            const UserInfo *member = members.value(userId);
            // A cell whose member has left the list stays checked but adds nobody.
            if (!member)
                continue;
            if (UserInfo *chosen = m_selection.find(userId))
                chosen->selected = true;
            else
                m_selection.insertCopy(*member);
            addChip(userId);
        } else {
            // This path has no lock check, so in the dialog even chosen people are unchecked and
            // have their entries removed.
            removeFromSelection(userId);
            removeChip(userId);
        }
        setPersonChecked(userId, on);
    }
    finishOperation();
}

void KvDirectoryModel::toggleRelationSelectAll()
{
    // The flag is flipped and announced before any record changes. Turning it on selects and chips
    // every record.
    m_relationSelectAll = !m_relationSelectAll;
    emit relationSelectAllChanged(m_relationSelectAll);
    QSet<QString> seen;
    for (const auto &record : m_lists.relationUsers) {
        const QString &userId = record->id;
        if (m_relationSelectAll) {
            if (UserInfo *chosen = m_selection.find(userId))
                chosen->selected = true;
            else
                m_selection.insertCopy(*record);
            record->selected = true;
            addChip(userId);
        } else {
            // The first record of a person decides whether he is already in the meeting.
            const bool first = !seen.contains(userId);
            seen.insert(userId);
            const bool locked = isDialog() && first ? record->isChosen() : false;
            if (!locked) {
                record->selected = false;
                removeFromSelection(userId);
                removeChip(userId);
            }
        }
        setPersonChecked(userId, m_relationSelectAll);
    }
    // Sets each selection entry's selected flag to its record's. If a person is listed twice, the
    // last record wins.
    for (const auto &record : m_lists.relationUsers) {
        if (UserInfo *chosen = m_selection.find(record->id))
            chosen->selected = record->selected;
    }
    finishOperation();
}

void KvDirectoryModel::deleteChip(const QString &userId)
{
    // All of the person's cells are unchecked, their entry is dropped or deselected, and every
    // relation record of theirs is deselected.
    setPersonChecked(userId, false);
    removeFromSelection(userId);
    removeChip(userId);
    for (const auto &record : m_lists.relationUsers) {
        if (record->id == userId)
            record->selected = false;
    }
    refreshRelationSelectAll();
    finishOperation();
}

void KvDirectoryModel::markAttendees(int tab, const QSet<QString> &attendeeUserIds)
{
    // Only the shared records are written: no view changes and no signal. The next build then
    // checks these people through isChosen in the dialog. An empty set is a no-op.
    if (attendeeUserIds.isEmpty())
        return;
    auto mark = [&](UserInfo &record) {
        if (attendeeUserIds.contains(record.id)) {
            record.selected = true;
            record.confirmed = true;
        }
    };
    if (tab == RelationTab) {
        for (const auto &record : m_lists.relationUsers)
            mark(*record);
        return;
    }
    for (const auto &source : tab == GroupTab ? m_lists.meetingGroups : m_lists.departments) {
        for (const auto &member : source->users)
            mark(*member);
    }
}

void KvDirectoryModel::rebuildChips()
{
    // Chips are recreated in user-id order from the chosen entries. The counter becomes the chip
    // count and is always emitted.
    m_chips.clear();
    m_chipIndex.clear();
    emit chipsCleared();
    for (const auto &[id, entry] : m_selection.entries()) {
        if (entry->isChosen())
            addChip(id);
    }
    m_counter = int(m_chips.size());
    emit counterChanged(counterText());
}

void KvDirectoryModel::confirm()
{
    // Entries no longer selected are dropped, but the views are not rebuilt.
    m_selection.confirmSelected();
}

void KvDirectoryModel::revert()
{
    m_selection.restoreConfirmed();
}

void KvDirectoryModel::clearSelection()
{
    // Empties the shared selection and the chips, and resets the counter and the relation
    // select-all, emitting each change. Cells and record flags keep their state.
    m_selection.clear();
    m_chips.clear();
    m_chipIndex.clear();
    emit chipsCleared();
    m_counter = 0;
    emit counterChanged(counterText());
    m_relationSelectAll = false;
    emit relationSelectAllChanged(false);
}

QStringList KvDirectoryModel::chips() const
{
    return QStringList(m_chips.begin(), m_chips.end());
}

QString KvDirectoryModel::counterText() const
{
    // For example, with m_counter 3 this gives the translated prefix followed by "3)".
    return tr(kCounterPrefix) + QString::number(m_counter) + QLatin1Char(')');
}

QString KvDirectoryModel::relationButtonText() const
{
    return tr(m_relationSelectAll ? kRelationClearAllText : kRelationSelectAllText);
}
