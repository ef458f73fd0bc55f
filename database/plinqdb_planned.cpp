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
    case PeriodKind::Once:
        rule.ReferenceDate = Date();
        break;
    case PeriodKind::EveryNDays:
        rule.ReferenceDate += rule.PeriodCode;
        break;
    default:
        rule.ReferenceDate = static_cast<TDateTime>(occurrenceDay);
        break;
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
    if (!CheckBaseOpen("CalcPlnTransactions"))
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
//
// The booked transaction and its rule are two writes that a crash can part. So the counters are
// written only after the rule: a booked transaction whose id the file's counter does not cover
// tells the next open that its rule may not have moved on (CompleteCutBookings). Moving the rule
// first instead would lose the occurrence to such a crash; booking it again would count it twice.
void CDataBase::BookRule(uint32_t id, const CPlnTransactionRecord& stored, int64_t limitDay)
{
    CPlnTransactionRecord body = stored;
    ForEachOccurrence(body.Schedule, limitDay, [&](int64_t day) {
        CPlnTransactionRecord advanced = body;
        AdvanceRule(advanced.Schedule, day);
        HoldCounters = true;
        const bool booked = BookPlnTransaction(static_cast<TDateTime>(day), advanced);
        HoldCounters = false;
        if (!booked) {
            const CRefusal& refusal = LastRefusal();
            if (!refusal.Told && refusal.Reason != kCannotWriteText)  // a failed write is told by the base
                bookingRefusal_ = refusal.Reason.empty() ? AnsiString("The base did not take it.") : refusal.Reason;
            return false;
        }
        const bool ruleStored = EditItem(id, advanced);
        WriteCounters();
        if (!ruleStored) {
            LogError("[CalcPlnTransactions] Can't store planned transaction ID: " + IntToStr(id));
            return false;
        }
        body = advanced;
        return true;
    });
}

// A booked transaction above the last record id that the file's header held was written by a
// booking that a crash cut short (see BookRule). If a rule has it as its next occurrence and books
// it alike, that rule had not moved on yet: it moves on now, so the occurrence is booked once.
void CDataBase::CompleteCutBookings(uint32_t coveredId)
{
    for (auto entry = TransactionIndexes.rbegin(); entry != TransactionIndexes.rend() && entry->first > coveredId;
         ++entry) {
        const CTransactionRecord& booked = entry->second->Body;
        if (booked.BookedFromPlanned == 0)
            continue;
        const int64_t day = DayOf(booked.Date);
        for (const auto& [id, index] : PlnTransactionIndexes) {
            const CPlnSchedule& rule = index->Body.Schedule;
            if (!HasRepetition(rule) || !HasValidDates(rule) || FirstOccurrence(rule, day) != day ||
                !BooksAs(booked, index->Body.Template))
                continue;
            CPlnTransactionRecord advanced = index->Body;
            AdvanceRule(advanced.Schedule, day);
            if (EditItem(id, advanced))
                LogWarning("[Open] Booking cut short completed: planned transaction ID: " + IntToStr(id) +
                           ", transaction ID: " + IntToStr(entry->first));
            break;
        }
    }
}

// Whether a transaction is what the planned template books (its date and texts ids aside).
bool CDataBase::BooksAs(const CTransactionRecord& booked, const CTransactionRecord& planned)
{
    return booked.FromAccountId == planned.FromAccountId && booked.ToAccountId == planned.ToAccountId &&
           booked.FromAmount == planned.FromAmount && booked.ToAmount == planned.ToAmount &&
           booked.Quantity == planned.Quantity && booked.MemberId == planned.MemberId &&
           booked.CategoryId == planned.CategoryId && booked.SectionId == planned.SectionId &&
           GetString(booked.DescriptionId) == GetString(planned.DescriptionId) &&
           GetString(booked.CommentId) == GetString(planned.CommentId);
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
