#pragma once
// The order of the finance database's lists: names compared byte by byte, the bytes taken as
// unsigned values, case significant, a prefix first. Equal names keep no particular order among
// themselves but the one their ids give.
#include <algorithm>
#include <vector>

#include "platform/ansistring.h"

template <typename TItem, typename TName>
void SortByName(std::vector<TItem>& items, TName nameOf)
{
    std::sort(items.begin(), items.end(), [&](const TItem& a, const TItem& b) {
        const int order = CompareBytes(nameOf(a), nameOf(b));
        return order != 0 ? order < 0 : a.Id < b.Id;
    });
}
