// Planned transactions: the occurrences of their repetition rules, summed into the forecast of the
// shown interval, or booked as transactions once they are due. All dates are compared as whole
// days. The reference date of a rule is its whole state: occurrences after its day are due.
#include "database/plinqdb.h"

#include <algorithm>

#include "services/include.h"

namespace {

bool HasRepetition(const CPlnSchedule& rule)
{
    return rule.PeriodKind >= PeriodKind::Once && rule.PeriodKind <= PeriodKind::DayOfMonth;
}

// Dates outside the years 1 to 9999 (or not numbers at all) can only come from a damaged file.
bool HasValidDates(const CPlnSchedule& rule)
{
    return IsValidDate(rule.ReferenceDate) && (rule.PeriodKind != PeriodKind::Once || IsValidDate(rule.OnceDate));
}

// The day of the month D every M months (M x 50 + D in the period code, M = 0 counting as 1),
// counting the months from the month of firstDay. A month without day D has no occurrence.
template <typename TVisit>
void ForEachMonthlyOccurrence(const CPlnSchedule& rule, int64_t firstDay, int64_t limitDay, TVisit visit)
{
    const int dayOfMonth = rule.PeriodCode % 50;
    const int months = std::max(1, rule.PeriodCode / 50);
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(static_cast<TDateTime>(firstDay), year, month, day);
    int lastYear = 0;
    int lastMonth = 0;
    DecodeDate(static_cast<TDateTime>(limitDay), lastYear, lastMonth, day);
    const int lastIndex = lastYear * 12 + lastMonth - 1;
    for (int index = year * 12 + month - 1; index <= lastIndex; index += months) {
        TDateTime date = 0.0;
        if (!TryEncodeDate(index / 12, index % 12 + 1, dayOfMonth, date))
            continue;
        const int64_t occurrence = DayOf(date);
        if (occurrence >= firstDay && occurrence <= limitDay && !visit(occurrence))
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
        ForEachMonthlyOccurrence(rule, referenceDay + 1, limitDay, visit);
        return;
    default:
        return;
    }
}

// Moves a rule past the occurrence on occurrenceDay, which it books.
void AdvanceRule(CPlnSchedule& rule, int64_t occurrenceDay)
{
    switch (rule.PeriodKind) {
    case PeriodKind::Once: rule.ReferenceDate = Date(); break;
    case PeriodKind::EveryNDays: rule.ReferenceDate += rule.PeriodCode; break;
    default: rule.ReferenceDate = static_cast<TDateTime>(occurrenceDay); break;
    }
}

}  // namespace

void CDataBase::ExecutePlnTransactions()
{
    const TDateTime today = Date();
    TPlnSummaries unused;
    CalcPlnTransactions(false, today, today, unused);
}

void CDataBase::CalcPlnTransactions(bool summary, const TDateTime& start, const TDateTime& limit,
                                    TPlnSummaries& summaries)
{
    if (!CheckOpened("CalcPlnTransactions"))
        return;
    const bool limitValid = IsValidDate(limit);
    if (!limitValid)
        LogWarning("[CalcPlnTransactions] Invalid limit date");
    const int64_t limitDay = DayOf(limit);
    for (const auto& [id, index] : PlnTransactionIndexes) {
        const CPlnTransactionRecord& body = index->Body;
        if (!HasRepetition(body.Schedule)) {
            if (summary)
                AddPlnSummary(start, start, body, summaries);  // counted once in every forecast, never booked
            continue;
        }
        if (!limitValid)
            continue;
        if (!HasValidDates(body.Schedule)) {
            LogWarning("[CalcPlnTransactions] Damaged dates in planned transaction ID: " + IntToStr(id));
            continue;
        }
        if (summary)
            ForEachOccurrence(body.Schedule, limitDay, [&](int64_t day) {
                AddPlnSummary(start, static_cast<TDateTime>(day), body, summaries);
                return true;
            });
        else
            BookRule(id, body, limitDay);
    }
}

// Books each due occurrence and stores the rule moved past it before the next one is looked at.
// The walk works on a copy, so that the index object keeps what the file holds if a write fails;
// an occurrence that cannot be booked stays due for the next walk.
void CDataBase::BookRule(uint32_t id, const CPlnTransactionRecord& stored, int64_t limitDay)
{
    CPlnTransactionRecord body = stored;
    ForEachOccurrence(body.Schedule, limitDay, [&](int64_t day) {
        CPlnTransactionRecord advanced = body;
        AdvanceRule(advanced.Schedule, day);
        if (!BookPlnTransaction(static_cast<TDateTime>(day), advanced))
            return false;
        if (!EditItem(id, advanced)) {
            LogError("[CalcPlnTransactions] Can't store planned transaction ID: " + IntToStr(id));
            return false;
        }
        body = advanced;
        return true;
    });
}

void CDataBase::AddPlnSummary(const TDateTime& start, const TDateTime& date, const CPlnTransactionRecord& body,
                              TPlnSummaries& summaries)
{
    if (DayOf(date) < DayOf(start))
        return;
    const CTransactionRecord& transaction = body.Template;
    PlnSummary& from = summaries[transaction.FromAccountId];
    from.Outgoing = SaturatingAdd(from.Outgoing, transaction.FromAmount);
    PlnSummary& to = summaries[transaction.ToAccountId];
    to.Incoming = SaturatingAdd(to.Incoming, transaction.ToAmount);
}

bool CDataBase::BookPlnTransaction(const TDateTime& date, const CPlnTransactionRecord& body)
{
    CTransactionItem item;
    item.Body = body.Template;
    item.Body.Date = static_cast<TDateTime>(DayOf(date));
    item.Body.BookedFromPlanned = 1;
    // The booked transaction gets texts of its own, so that editing it leaves the plan's alone.
    item.Description = GetString(body.Template.DescriptionId);
    item.Comment = GetString(body.Template.CommentId);
    return AddTransaction(item) != 0;
}
