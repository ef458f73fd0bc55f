// Moving and naming a shown interval, as every window with month buttons does it.
#include <gtest/gtest.h>

#include "ui/basebuilder.h"
#include "ui/main/interval.h"

using testing_support::Day;

namespace {

// Month names for IntervalLabel, indexed from zero, so index 2 gives "Mar".
const std::array<AnsiString, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// A whole month is labelled "Mon, yyyy"; anything else is labelled "dd/mm/yyyy - dd/mm/yyyy". 1–28
// Feb 2024 is not whole because 2024 has a 29 February. Spans covering two months or more are
// never whole.
TEST(IntervalTest, OnlyTheFirstToTheLastDayOfOneMonthIsAWholeMonth)
{
    struct TCase {
        TDateTime Begin;
        TDateTime End;
        bool Whole;
        const char* Label;
    };
    const TCase cases[] = {
        {Day(2025, 3, 1), Day(2025, 3, 31), true, "Mar, 2025"},
        {Day(2024, 2, 1), Day(2024, 2, 29), true, "Feb, 2024"},
        {Day(2024, 2, 1), Day(2024, 2, 28), false, "01/02/2024 - 28/02/2024"},
        {Day(2025, 3, 2), Day(2025, 3, 31), false, "02/03/2025 - 31/03/2025"},
        {Day(2024, 12, 10), Day(2024, 12, 20), false, "10/12/2024 - 20/12/2024"},
        {Day(2025, 1, 1), Day(2025, 2, 28), false, "01/01/2025 - 28/02/2025"},
        {Day(2024, 3, 1), Day(2025, 3, 31), false, "01/03/2024 - 31/03/2025"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsWholeMonth(c.Begin, c.End), c.Whole) << c.Label;
        EXPECT_EQ(IntervalLabel(c.Begin, c.End, kMonths), c.Label);
    }
}

// An end on a month's last day moves to the last day of the target month: 31 Mar 2025 minus one
// month gives 28 Feb, and 31 Mar 2024 gives 29 Feb. Other days keep their numbers, as 1–27 Feb
// becomes 1–27 Mar. A shift also crosses year boundaries, as December moves to January.
TEST(IntervalTest, ShiftKeepsWholeMonthsWholeAndOtherDaysAsTheyAre)
{
    struct TCase {
        TDateTime Begin;
        TDateTime End;
        int Months;
        TDateTime NewBegin;
        TDateTime NewEnd;
    };
    const TCase cases[] = {
        {Day(2025, 3, 15), Day(2025, 3, 31), -1, Day(2025, 2, 15), Day(2025, 2, 28)},
        {Day(2024, 3, 15), Day(2024, 3, 31), -1, Day(2024, 2, 15), Day(2024, 2, 29)},
        {Day(2025, 1, 1), Day(2025, 1, 31), -1, Day(2024, 12, 1), Day(2024, 12, 31)},
        {Day(2024, 12, 1), Day(2024, 12, 31), +1, Day(2025, 1, 1), Day(2025, 1, 31)},
        {Day(2025, 1, 1), Day(2025, 3, 31), +1, Day(2025, 2, 1), Day(2025, 4, 30)},
        {Day(2024, 12, 10), Day(2024, 12, 20), +1, Day(2025, 1, 10), Day(2025, 1, 20)},
        {Day(2025, 2, 1), Day(2025, 2, 27), +1, Day(2025, 3, 1), Day(2025, 3, 27)},
    };
    for (const TCase& c : cases) {
        // ShiftedInterval returns an empty optional when no shifted interval exists, so the check
        // must come before the dereference.
        const std::optional<TInterval> shifted = ShiftedInterval(c.Begin, c.End, c.Months);
        ASSERT_TRUE(shifted);
        EXPECT_EQ(shifted->Begin, c.NewBegin);
        EXPECT_EQ(shifted->End, c.NewEnd);
    }
}

// Shifting past December of year 9999 or before January of year 1 yields no interval.
TEST(IntervalTest, NoShiftBeyondTheCalendar)
{
    EXPECT_FALSE(ShiftedInterval(Day(9999, 12, 1), Day(9999, 12, 31), +1));
    EXPECT_FALSE(ShiftedInterval(Day(1, 1, 1), Day(1, 1, 31), -1));
}
