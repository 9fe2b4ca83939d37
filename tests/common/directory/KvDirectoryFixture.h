/*
 * Test helpers that fill the shared directory lists from short id strings, so each test can
 * describe its departments, meeting groups and contacts in a line or two. `person` builds one user
 * record, and `entry` wraps fresh person records in a department or group whose name is its id in
 * upper case. The `add*` helpers append to the single `KvDirectoryLists` instance, so a test must
 * reset it between cases or the lists keep growing. `people` makes zero-padded id runs: `people(6,
 * 8)` gives p06, p07 and p08.
 */
#pragma once

// Directory lists written as short texts, shared by the model, view and screen tests.
#include "records/DepartmentInfo.h"
#include "records/UserInfo.h"
#include "state/KvDirectoryLists.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kvtest {

// "u1" -> a person with id u1, account "acc-u1" and user name "Name u1".
inline std::unique_ptr<UserInfo> person(const QString &id, const QString &account = QString(),
                                        const QString &userName = QString())
{
    auto user = std::make_unique<UserInfo>();
    user->id = id;
    // Only a null argument falls back to the generated text; the default `QString()` is null, so
    // callers that pass their own account keep it as given.
    user->account = account.isNull() ? QStringLiteral("acc-") + id : account;
    user->userName = userName.isNull() ? QStringLiteral("Name ") + id : userName;
    return user;
}

// Each member id gets a new person record, so an id listed in two entries becomes two separate
// records that share only the id.
inline std::unique_ptr<DepartmentInfo> entry(const QString &id, const QStringList &memberIds, bool group)
{
    auto result = std::make_unique<DepartmentInfo>();
    result->id = id;
    // The upper-cased id becomes the name; the model tests expect titles such as "D1(7)" built
    // from it.
    result->name = id.toUpper();
    for (const QString &memberId : memberIds) {
        auto member = person(memberId);
        (group ? member->groupId : member->departmentId) = id;
        result->users.push_back(std::move(member));
    }
    return result;
}

inline void addDepartment(const QString &id, const QStringList &members)
{
    // The list is appended, not replaced, so adding "d1" twice gives two entries with the same id.
    KvDirectoryLists::instance().departments.push_back(entry(id, members, false));
}

inline void addGroup(const QString &id, const QStringList &members)
{
    KvDirectoryLists::instance().meetingGroups.push_back(entry(id, members, true));
}

inline void addRelations(const QStringList &ids)
{
    // Duplicate ids are kept as separate contact records; the select-all test relies on this to
    // check that one person still yields one chip.
    for (const QString &id : ids)
        KvDirectoryLists::instance().relationUsers.push_back(person(id));
}

// p1..pn
inline QStringList people(int from, int to)
{
    QStringList ids;
    for (int i = from; i <= to; ++i)
        ids << QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
    return ids;
}

} // namespace kvtest
