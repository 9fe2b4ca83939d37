/*
 * Holds owned copies of picked people in a map keyed by user id, each with selected and confirmed
 * flags. The picker's OK and Cancel reconcile the two flags and drop entries that are left unset.
 */
#include "directory/KvAttendeeSelection.h"

KvAttendeeSelection &KvAttendeeSelection::shared()
{
    // This function-local static is built on first use, and every caller gets the same instance.
    static KvAttendeeSelection selection;
    return selection;
}

UserInfo *KvAttendeeSelection::find(const QString &userId) const
{
    const auto it = m_entries.find(userId);
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool KvAttendeeSelection::isSelected(const QString &userId) const
{
    const UserInfo *entry = find(userId);
    return entry && entry->selected;
}

UserInfo &KvAttendeeSelection::insertCopy(const UserInfo &record)
{
    // operator[] makes an empty slot for a new id. Only then is the copy made and selected set, so
    // an existing entry comes back with its flags unchanged.
    std::unique_ptr<UserInfo> &slot = m_entries[record.id];
    if (!slot) {
        slot = std::make_unique<UserInfo>(record);
        slot->selected = true;
    }
    return *slot;
}

void KvAttendeeSelection::remove(const QString &userId)
{
    m_entries.erase(userId);
}

void KvAttendeeSelection::clear()
{
    m_entries.clear();
}

void KvAttendeeSelection::confirmSelected()
{
    // erase returns the next iterator, so the loop moves on in both branches. After the pass,
    // every remaining entry has both flags set.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        it->second->confirmed = it->second->selected;
        it = it->second->selected ? std::next(it) : m_entries.erase(it);
    }
}

void KvAttendeeSelection::restoreConfirmed()
{
    // Entries whose confirmed flag was false are erased. Every entry that stays has selected and
    // confirmed both true.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        it->second->selected = it->second->confirmed;
        it = it->second->selected ? std::next(it) : m_entries.erase(it);
    }
}

QStringList KvAttendeeSelection::selectedIds() const
{
    QStringList ids;
    for (const auto &[id, entry] : m_entries) {
        if (entry->selected)
            ids << id;
    }
    return ids;
}

QStringList KvAttendeeSelection::chosenIds() const
{
    QStringList ids;
    for (const auto &[id, entry] : m_entries) {
        if (entry->isChosen())
            ids << id;
    }
    return ids;
}
