/*
 * Returns the one directory object; reset empties all three lists, destroying the entries they
 * own.
 */
#include "state/KvDirectoryLists.h"

KvDirectoryLists &KvDirectoryLists::instance()
{
    static KvDirectoryLists lists;
    return lists;
}

void KvDirectoryLists::reset()
{
    departments.clear();
    meetingGroups.clear();
    relationUsers.clear();
}
