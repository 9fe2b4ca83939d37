#pragma once

#include "records/UserInfo.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// The people chosen on a directory screen, keyed by user id (ordinary string order). Each entry is
// an owned copy of the directory record the person was picked from; the same person seen in several
// departments, groups and the contact list has one entry. An entry counts as chosen when it is both
// selected and confirmed; what confirmed means is the owning screen's business.
class KvAttendeeSelection final
{
    Q_DISABLE_COPY_MOVE(KvAttendeeSelection)

public:
    using Entries = std::map<QString, std::unique_ptr<UserInfo>>;

    KvAttendeeSelection() = default;
    // The attendee list of the meeting being prepared, shared by the picker page and the start page.
    static KvAttendeeSelection &shared();

    const Entries &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }

    // Null when the person has no entry.
    UserInfo *find(const QString &userId) const;
    bool isSelected(const QString &userId) const;
    // A copy of record with selected set (confirmed as the record has it); replaces nothing.
    UserInfo &insertCopy(const UserInfo &record);
    void remove(const QString &userId);
    void clear();
    // OK of the picker: confirmed becomes selected; entries no longer selected are dropped.
    void confirmSelected();
    // Cancel of the picker: selected goes back to confirmed; entries neither are dropped.
    void restoreConfirmed();

    // Ids in user-id order of the entries with selected set (chosen: selected and confirmed).
    QStringList selectedIds() const;
    QStringList chosenIds() const;

private:
    Entries m_entries;
};
