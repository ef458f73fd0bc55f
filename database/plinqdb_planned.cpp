// Planned transactions: the occurrences of their repetition rules, summed into the forecast of the
// shown interval, or booked as transactions once they are due. All dates are compared as whole
// days. The reference date of a rule is its whole state: occurrences after its day are due.
#include "database/plinqdb.h"

#include "database/schedule.h"
#include "services/include.h"

namespace {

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
    CWriteBatch batch(*this);  // the occurrences booked reach the disk together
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
