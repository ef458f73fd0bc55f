#pragma once
// The interval of whole days that the main window and the reports show, moved by months and
// labelled alike in both.
#include <array>
#include <optional>

#include "platform/ansistring.h"
#include "platform/datetime.h"

struct TInterval {
    TDateTime Begin = 0.0;
    TDateTime End = 0.0;
};

// The interval one month earlier (-1) or later (+1). An interval of whole months stays one of whole
// months; the days of any other keep their numbers, cut to the length of their new months.
// Nothing beyond the years the program accepts.
std::optional<TInterval> ShiftedInterval(TDateTime begin, TDateTime end, int months);

// True when the interval is exactly one calendar month, from its first day to its last.
bool IsWholeMonth(TDateTime begin, TDateTime end);

// One whole month is named by its month and year ("March, 2024"), any other interval by its two
// dates in the short date format. monthNames are January first.
AnsiString IntervalLabel(TDateTime begin, TDateTime end, const std::array<AnsiString, 12>& monthNames);
