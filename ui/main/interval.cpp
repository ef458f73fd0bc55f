/*
 * Moves a date interval by a month and tests whether it is one calendar month by decoding the
 * dates into year, month and day and encoding them back. A date that fails to decode or encode
 * makes the shift give nothing and the test give false.
 */
#include "ui/main/interval.h"

#include <algorithm>

#include "platform/formatsettings.h"

namespace {

// For months of -1 or +1, moves the month and wraps over the year's end: December 2023 +1 gives
// January 2024.
void StepMonth(int& year, int& month, int months)
{
    month += months;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
}

}  // namespace

std::optional<TInterval> ShiftedInterval(TDateTime begin, TDateTime end, int months)
{
    int beginYear = 0, beginMonth = 0, beginDay = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    if (!DecodeDate(begin, beginYear, beginMonth, beginDay) || !DecodeDate(end, endYear, endMonth, endDay))
        return std::nullopt;
    // Tested before stepping, because the new month may have another length: 1-30 April moved +1
    // becomes 1-31 May, not 1-30 May.
    const bool wholeMonths = beginDay == 1 && endDay == DaysInAMonth(endYear, endMonth);
    StepMonth(beginYear, beginMonth, months);
    StepMonth(endYear, endMonth, months);
    if (wholeMonths) {
        endDay = DaysInAMonth(endYear, endMonth);
    } else {
        // 31 January 2023 - 31 March 2023 moved +1 gives 28 February - 30 April.
        beginDay = std::min(beginDay, DaysInAMonth(beginYear, beginMonth));
        endDay = std::min(endDay, DaysInAMonth(endYear, endMonth));
    }
    TInterval shifted;
    // A year outside what TryEncodeDate accepts gives nothing.
    if (!TryEncodeDate(beginYear, beginMonth, beginDay, shifted.Begin) ||
        !TryEncodeDate(endYear, endMonth, endDay, shifted.End))
        return std::nullopt;
    return shifted;
}

bool IsWholeMonth(TDateTime begin, TDateTime end)
{
    int beginYear = 0, beginMonth = 0, beginDay = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    if (!DecodeDate(begin, beginYear, beginMonth, beginDay) || !DecodeDate(end, endYear, endMonth, endDay))
        return false;
    // 1-29 February 2024 is whole, 1-28 February 2024 is not, and 1 March - 30 April is not.
    return beginYear == endYear && beginMonth == endMonth && beginDay == 1 && endDay == DaysInAMonth(endYear, endMonth);
}

AnsiString IntervalLabel(TDateTime begin, TDateTime end, const std::array<AnsiString, 12>& monthNames)
{
    int year = 0, month = 0, day = 0;
    // DecodeDate gives a 1-based month, hence month - 1 for names that start with January.
    if (IsWholeMonth(begin, end) && DecodeDate(begin, year, month, day))
        return monthNames[static_cast<size_t>(month - 1)] + ", " + IntToStr(year);
    return DateToStr(begin) + " - " + DateToStr(end);
}
