/*
 * Date arithmetic on day-count doubles: civil dates are converted through days since 1970 and
 * shifted by the epoch offset, the current time comes from a replaceable clock or else the local
 * system time, and whole-day steps go through DayOf so that damaged values saturate.
 */
#include "platform/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

namespace {

std::function<TDateTime()>& ClockFunction()
{
    // A function-local static, made on first use; an empty function means the system clock is
    // read.
    static std::function<TDateTime()> clock;
    return clock;
}

TDateTime SystemNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTime day = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Sub-second parts are dropped: the time of day is whole seconds over 86400.
    const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    return day + secondsOfDay / 86400.0;
}

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so that the leap day falls at the end of the year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kUnixEpochDay = 25569;  // 1970-01-01 as a day number

}  // namespace

TDateTime Now()
{
    const auto& clock = ClockFunction();
    return clock ? clock() : SystemNow();
}

TDateTime Date()
{
    return static_cast<TDateTime>(DayOf(Now()));
}

void SetClock(std::function<TDateTime()> clock)
{
    ClockFunction() = std::move(clock);
}

int64_t DayOf(TDateTime value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    // This is 2^63 as a double; converting it or anything larger to int64 would be undefined, so
    // it saturates.
    if (whole >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (whole <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}

bool IsValidDate(TDateTime value)
{
    // NaN would become day 0, which lies inside the accepted range, so non-finite values are
    // refused first.
    if (!std::isfinite(value))
        return false;
    const int64_t day = DayOf(value);
    return day >= kMinDay && day <= kMaxDay;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    if (!IsValidDate(value)) {
        year = month = day = 0;
        return false;
    }
    CivilFromDays(DayOf(value) - kUnixEpochDay, year, month, day);
    return true;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    // For 2024-03-15: 19797 days since 1970 plus 25569 gives 45366.
    value = static_cast<TDateTime>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                   kUnixEpochDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value = 0;
    // Day 0 (1899-12-30) is itself a valid date, so a 0 result cannot be told apart from a real
    // one.
    return TryEncodeDate(year, month, day, value) ? value : 0;
}

int WeekdayIndex(TDateTime value)
{
    // Day 0 (1899-12-30) was a Saturday, index 5.
    const int64_t day = DayOf(value);
    // Adding 7 before the last modulus keeps negative days in range; e.g. day 45366 (2024-03-15):
    // 45366 % 7 = 6, (6 + 12) % 7 = 4, Friday.
    const int64_t index = (day % 7 + 7 + 5) % 7;
    return static_cast<int>(index);
}
