#pragma once
// The occurrences of a planned transaction's repetition rule. All dates are compared as whole
// days; the reference date is the rule's whole state: occurrences after its day are due.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "database/records.h"
#include "platform/datetime.h"

inline bool HasRepetition(const CPlnSchedule& rule)
{
    return rule.PeriodKind >= PeriodKind::Once && rule.PeriodKind <= PeriodKind::DayOfMonth;
}

// Dates outside the years 1 to 9999 (or not numbers at all) can only come from a damaged file.
inline bool HasValidDates(const CPlnSchedule& rule)
{
    return IsValidDate(rule.ReferenceDate) && (rule.PeriodKind != PeriodKind::Once || IsValidDate(rule.OnceDate));
}

// The reference date of a once rule given its date by the user: the day before that date, so
// that the occurrence falls due on it also when it is today or already past. A rule that was a
// once rule of the same day already keeps its reference, so that an occurrence booked is not
// booked again.
inline TDateTime OnceRuleReference(const CPlnSchedule& before, TDateTime onceDate)
{
    if (before.PeriodKind == PeriodKind::Once && IsValidDate(before.OnceDate) &&
        DayOf(before.OnceDate) == DayOf(onceDate))
        return before.ReferenceDate;
    return static_cast<TDateTime>(DayOf(onceDate) - 1);
}

// A monthly rule's period code packs the day of the month D and the interval of M months as
// M x 50 + D; M = 0 counts as 1.
constexpr int kMonthlyPeriodFactor = 50;

constexpr uint16_t MonthlyPeriodCode(int months, int dayOfMonth)
{
    return static_cast<uint16_t>(months * kMonthlyPeriodFactor + dayOfMonth);
}

constexpr int MonthlyRuleMonths(const CPlnSchedule& rule)
{
    return std::max(1, rule.PeriodCode / kMonthlyPeriodFactor);
}

constexpr int MonthlyRuleDay(const CPlnSchedule& rule)
{
    return rule.PeriodCode % kMonthlyPeriodFactor;
}

// The day of the month D every M months after referenceDay, up to limitDay. The months are counted
// from the month of the reference day when that day is a D itself (as it is once an occurrence is
// booked: the next one is M months on, however few days are left in its month), otherwise from
// the month of the day after it. A month without day D has no occurrence.
template <typename TVisit>
void ForEachMonthlyOccurrence(const CPlnSchedule& rule, int64_t referenceDay, int64_t limitDay, TVisit visit)
{
    const int dayOfMonth = MonthlyRuleDay(rule);
    const int months = MonthlyRuleMonths(rule);
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(static_cast<TDateTime>(referenceDay), year, month, day);
    if (day != dayOfMonth)
        DecodeDate(static_cast<TDateTime>(referenceDay + 1), year, month, day);
    int lastYear = 0;
    int lastMonth = 0;
    DecodeDate(static_cast<TDateTime>(limitDay), lastYear, lastMonth, day);
    const int lastIndex = lastYear * 12 + lastMonth - 1;
    for (int index = year * 12 + month - 1; index <= lastIndex; index += months) {
        TDateTime date = 0.0;
        if (!TryEncodeDate(index / 12, index % 12 + 1, dayOfMonth, date))
            continue;
        const int64_t occurrence = DayOf(date);
        if (occurrence > referenceDay && occurrence <= limitDay && !visit(occurrence))
            return;
    }
}

// Calls visit(day) for each occurrence of a rule with valid dates after its reference day up to
// limitDay, in order, until visit returns false. The rule is a copy, so visit may change the
// original.
template <typename TVisit>
void ForEachOccurrence(const CPlnSchedule rule, int64_t limitDay, TVisit visit)
{
    const int64_t referenceDay = DayOf(rule.ReferenceDate);
    if (referenceDay >= limitDay)
        return;
    switch (rule.PeriodKind) {
    case PeriodKind::Once: {
        const int64_t onceDay = DayOf(rule.OnceDate);
        if (onceDay > referenceDay && onceDay <= limitDay)
            visit(onceDay);
        return;
    }
    case PeriodKind::EveryNDays: {
        const int64_t days = rule.PeriodCode;
        if (days == 0)  // only a damaged file holds it: never due
            return;
        for (int64_t day = referenceDay + days; day <= limitDay; day += days)
            if (!visit(day))
                return;
        return;
    }
    case PeriodKind::Weekdays:
        if (std::ranges::all_of(rule.Weekdays, [](uint8_t flag) { return flag == 0; }))
            return;
        for (int64_t day = referenceDay + 1; day <= limitDay; ++day)
            if (rule.Weekdays[WeekdayIndex(static_cast<TDateTime>(day))] != 0 && !visit(day))
                return;
        return;
    case PeriodKind::DayOfMonth:
        ForEachMonthlyOccurrence(rule, referenceDay, limitDay, visit);
        return;
    default:
        return;
    }
}

// The first occurrence of a rule with valid dates after its reference day, if one falls on or
// before limitDay.
inline std::optional<int64_t> FirstOccurrence(const CPlnSchedule& rule, int64_t limitDay)
{
    std::optional<int64_t> first;
    ForEachOccurrence(rule, limitDay, [&](int64_t day) {
        first = day;
        return false;
    });
    return first;
}
