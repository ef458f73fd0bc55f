#pragma once
// Dates as the base file stores them: a double counting days since 1899-12-30, the fraction being
// the time of day. Whole-day arithmetic goes through DayOf, which is safe for damaged values.
#include <cstdint>
#include <functional>

using TDateTime = double;

// The range of dates the program accepts as real: 0001-01-01 to 9999-12-31.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;

// The current local date and time, and the date alone (time cut off). Both read the clock below.
TDateTime Now();
TDateTime Date();

// Tests fix "now" here; an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

// The whole day of a date, truncated toward zero. NaN gives 0 and values beyond the 64-bit range
// saturate, so a damaged date can never reach an undefined conversion.
int64_t DayOf(TDateTime value);
// True for a finite date whose whole day lies from 0001-01-01 to 9999-12-31.
bool IsValidDate(TDateTime value);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);  // 0 for a month outside 1..12

// Splits a valid date into year, month and day; false (and all three 0) for an invalid one.
bool DecodeDate(TDateTime value, int& year, int& month, int& day);
// Builds a whole day; false when the year, month or day does not exist.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// As TryEncodeDate for callers that know their arguments are valid; 0 otherwise.
TDateTime EncodeDate(int year, int month, int day);

// 0 for Monday through 6 for Sunday.
int WeekdayIndex(TDateTime value);
