/*
 * Tests the day-number calendar: a TDateTime counts days from 1899-12-30 as day 0, with the time
 * of day as a fraction. The encode, decode, weekday and DayOf helpers convert between that number
 * and calendar parts, refusing days that do not exist or lie outside kMinDay to kMaxDay.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "support/testsupport.h"

TEST(DateTime, EncodesAndDecodesKnownDays)
{
    struct Case {
        int y, m, d;
        double day;
    };
    const Case cases[] = {
        {1899, 12, 30, 0},
        {1900, 1, 1, 2},
        {2007, 5, 6, 39208},
        {2024, 2, 29, 45351},
        {1, 1, 1, static_cast<double>(kMinDay)},
        {9999, 12, 31, static_cast<double>(kMaxDay)},
        {1899, 12, 29, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
        int y = 0, m = 0, d = 0;
        // The time of day lies away from zero: -1.75 is 1899-12-29 at 18:00.
        ASSERT_TRUE(DecodeDate(c.day < 0 ? c.day - 0.75 : c.day + 0.75, y, m, d));
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateTime, RefusesDaysThatDoNotExist)
{
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, value));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1, value));
    EXPECT_FALSE(TryEncodeDate(2024, 4, 31, value));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, value));
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, value));
    // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and has
    // 29. A month outside 1 to 12 has 0 days.
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2000, 2), 29);
    EXPECT_EQ(DaysInAMonth(2024, 13), 0);
}

TEST(DateTime, WeekdayIsZeroForMonday)
{
    EXPECT_EQ(WeekdayIndex(0), 5);                         // 1899-12-30 was a Saturday
    EXPECT_EQ(WeekdayIndex(EncodeDate(2026, 12, 14)), 0);  // a Monday
    EXPECT_EQ(WeekdayIndex(EncodeDate(2026, 12, 13)), 6);  // a Sunday
    // A negative day still maps into 0 to 6.
    EXPECT_EQ(WeekdayIndex(-1), 4);                        // the Friday before day 0
}

TEST(DateTime, DayOfTruncatesTowardZeroAndSurvivesDamagedValues)
{
    EXPECT_EQ(DayOf(10.75), 10);
    // -0.5 truncates to 0 rather than flooring to -1.
    EXPECT_EQ(DayOf(-0.5), 0);
    EXPECT_EQ(DayOf(-1.5), -1);
    EXPECT_EQ(DayOf(std::nan("")), 0);
    // Values with no day number clamp: infinities and huge values go to the int64 ends.
    EXPECT_EQ(DayOf(std::numeric_limits<double>::infinity()), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(DayOf(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(IsValidDate(std::nan("")));
    EXPECT_FALSE(IsValidDate(kMaxDay + 1.0));
    int y, m, d;
    EXPECT_FALSE(DecodeDate(1e12, y, m, d));
}

TEST(DateTime, ClockCanBeFixed)
{
    testing_support::FixedClock clock(45000.6);
    EXPECT_EQ(Now(), 45000.6);
    EXPECT_EQ(Date(), 45000.0);
}
