#pragma once

#include "records/DepartmentInfo.h"
#include "records/UserInfo.h"

#include <memory>
#include <vector>

// The company directory as the last successful answers gave it; each answer replaces its list.
// Entries are owned by the lists. GUI thread only.
class KvDirectoryLists final
{
    Q_DISABLE_COPY_MOVE(KvDirectoryLists)

public:
    static KvDirectoryLists &instance();

    std::vector<std::unique_ptr<DepartmentInfo>> departments;
    std::vector<std::unique_ptr<DepartmentInfo>> meetingGroups;
    std::vector<std::unique_ptr<UserInfo>> relationUsers; // personal contacts

    void reset();

private:
    KvDirectoryLists() = default;
};
