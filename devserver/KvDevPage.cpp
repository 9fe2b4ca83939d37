#include "KvDevPage.h"

#include <limits>

bool KvDevPage::make(int index, int size, KvDevPage* page, QString* error)
{
    if (index < 1) {
        *error = QStringLiteral("The page index must be 1 or more (it was %1).").arg(index);
        return false;
    }
    if (size < kMinSize || size > kMaxSize) {
        *error = QStringLiteral("The page size must lie between %1 and %2 (it was %3).").arg(kMinSize).arg(kMaxSize).arg(size);
        return false;
    }
    // Computed wide: the product of two ints is what used to wrap round to a negative offset.
    const qint64 offset = (qint64(index) - 1) * size;
    if (offset > std::numeric_limits<int>::max()) {
        *error = QStringLiteral("Page %1 of %2 entries lies beyond any list.").arg(index).arg(size);
        return false;
    }
    *page = KvDevPage{index, size, int(offset)};
    return true;
}
