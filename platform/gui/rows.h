#pragma once
// Rows of the lists behind the controls.
#include <cstddef>
#include <cstdint>

// Whether row is one of the list's rows (a row of -1 stands for none).
template <typename List>
bool HasRow(const List& list, intptr_t row)
{
    return row >= 0 && static_cast<size_t>(row) < list.size();
}
