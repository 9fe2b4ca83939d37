#pragma once

#include <QString>
#include <QtGlobal>

// One page of a list as a request asks for it (1-based index, size). Checked before any query runs: a
// page the list cannot have is refused, one past the end of the list is simply empty.
struct KvDevPage
{
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 1000;

    int index = 1;
    int size = kMaxSize;
    // Entries before this page; fits an int, so SQLite and array indexing take it as it is.
    int offset = 0;

    // False with the reason when index is below 1, size outside kMinSize..kMaxSize, or the offset does not
    // fit an int.
    static bool make(int index, int size, KvDevPage* page, QString* error);
};
