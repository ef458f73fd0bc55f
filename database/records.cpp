/*
 * Sets up the default bodies of new records, in the current and the old layouts, and turns
 * old-layout bodies from the load scan into current account, transaction and planned-transaction
 * bodies. Each converter first initialises a current body and then copies fields over it. Fields
 * an old layout lacks therefore keep the defaults of a new record. StringSlotClass maps a text
 * length to its string record type.
 */
#include "database/records.h"

// ---------------------------------------------------------------------------------------------
// Text slots

uint8_t StringSlotClass(size_t length)
{
    // The slot must also hold the closing zero byte, hence the strict comparison. A 15-byte text
    // gets class 1 (16-byte slot), a 16-byte text class 2 (64), 65535 bytes class 7, and 65536
    // bytes none.
    for (size_t i = 0; i < kStringSlotSizes.size(); ++i) {
        if (length < kStringSlotSizes[i])
            return static_cast<uint8_t>(RecordType::FirstStringSlot + i);
    }
    // 0 is RecordType::Filler, never a string slot, so callers can treat it as "too long".
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Initialisers

namespace {

// A new transaction of any layout: today, a quantity of one, everything else zero.
template <typename TBody>
void InitDatedTransaction(TBody& body)
{
    // The reset comes first, so every field but Date and Quantity ends up zero for any layout
    // passed in.
    body = TBody{};
    body.Date = Date();
    body.Quantity = 1;
}

}  // namespace

void InitCurrencyRecord(CCurrencyRecord& body)
{
    body = CCurrencyRecord{};
}

void InitSubTypeRecord(CSubTypeRecord& body)
{
    body = CSubTypeRecord{};
}

void InitAccountRecord(CAccountRecord& body)
{
    body = CAccountRecord{};
}

void InitExchangeRateRecord(CExchangeRateRecord& body)
{
    body = CExchangeRateRecord{};
}

void InitTransactionRecord(CTransactionRecord& body)
{
    InitDatedTransaction(body);
}

void InitPlnSchedule(CPlnSchedule& schedule)
{
    schedule = CPlnSchedule{};
    schedule.ReferenceDate = Date();
}

void InitPlnTransactionRecord(CPlnTransactionRecord& body)
{
    InitPlnSchedule(body.Schedule);
    InitTransactionRecord(body.Template);
    // This must follow InitTransactionRecord, which resets the flag to 0.
    body.Template.BookedFromPlanned = 1;
}

void InitOldRecord101(COldRecord101& body)
{
    body = COldRecord101{};
}

void InitOldTransactionBody(COldTransactionBody& body)
{
    InitDatedTransaction(body);
}

void InitOldRecord200(COldRecord200& body)
{
    InitOldTransactionBody(body);
}

void InitOldRecord201(COldRecord201& body)
{
    InitOldTransactionBody(body);
}

void InitOldRecord203(COldRecord203& body)
{
    InitDatedTransaction(body);
}

void InitOldRecord204(COldRecord204& body)
{
    body = COldRecord204{};
}

void InitOldRecord205(COldRecord205& body)
{
    InitPlnSchedule(body.Schedule);
    InitOldRecord204(body.Transaction);
}

// ---------------------------------------------------------------------------------------------
// Converters of old records

CAccountRecord ConvertRecord101To103(const COldRecord101& old)
{
    CAccountRecord body;
    // Fields that type 101 lacks (CommentId, the budget fields) keep the zeros of a new account.
    InitAccountRecord(body);
    body.NameId = old.NameId;
    body.IconIndex = old.IconIndex;
    body.CurrencyId = old.CurrencyId;
    body.Reserved = old.Reserved;
    return body;
}

namespace {

// The fields that every old transaction layout names as the current one does.
template <typename TOldRecord>
CTransactionRecord ConvertSharedTransactionFields(const TOldRecord& old)
{
    CTransactionRecord body;
    // Date and Quantity from the initialiser are overwritten here; an old float Quantity is
    // widened to double.
    InitTransactionRecord(body);
    body.Date = old.Date;
    body.Quantity = old.Quantity;
    body.MemberId = old.MemberId;
    body.CategoryId = old.CategoryId;
    body.SectionId = old.SectionId;
    body.DescriptionId = old.DescriptionId;
    body.CommentId = old.CommentId;
    return body;
}

CTransactionRecord ConvertOneAccountTransaction(const COldTransactionBody& old, uint32_t fromAccountId,
                                                uint32_t toAccountId)
{
    CTransactionRecord body = ConvertSharedTransactionFields(old);
    body.FromAccountId = fromAccountId;
    body.ToAccountId = toAccountId;
    // One amount serves both sides; the caller sets the absent side's account to 0. For example,
    // an income of 50 into account 120 becomes from 0, to 120, with 50 on both sides.
    body.FromAmount = old.Amount;
    body.ToAmount = old.Amount;
    return body;
}

// Types 203 and 204 name the same fields at different offsets.
template <typename TOldRecord>
CTransactionRecord ConvertTwoAccountTransaction(const TOldRecord& old)
{
    // Works by field name only; the different offsets of 203 and 204 are handled by their Decode
    // field lists.
    CTransactionRecord body = ConvertSharedTransactionFields(old);
    body.FromAccountId = old.FromAccountId;
    body.ToAccountId = old.ToAccountId;
    body.FromAmount = old.FromAmount;
    body.ToAmount = old.ToAmount;
    return body;
}

}  // namespace

CTransactionRecord ConvertRecord200To206(const COldRecord200& old)
{
    // Type 200 is an income, so only the to-account is set.
    return ConvertOneAccountTransaction(old, 0, old.AccountId);
}

CTransactionRecord ConvertRecord201To206(const COldRecord201& old)
{
    // Type 201 is an expense, so only the from-account is set.
    return ConvertOneAccountTransaction(old, old.AccountId, 0);
}

CPlnTransactionRecord ConvertRecord202To207(const COldRecord202& old)
{
    CPlnTransactionRecord body;
    InitPlnTransactionRecord(body);
    // Type 202 has the one-account layout of 201 and converts as an expense.
    body.Template = ConvertRecord201To206(old);
    // Assigning Template replaced the flag set by InitPlnTransactionRecord with 0, so it is set
    // again.
    body.Template.BookedFromPlanned = 1;
    return body;
}

CTransactionRecord ConvertRecord203To206(const COldRecord203& old)
{
    return ConvertTwoAccountTransaction(old);
}

CTransactionRecord ConvertRecord204To206(const COldRecord204& old)
{
    return ConvertTwoAccountTransaction(old);
}

CPlnTransactionRecord ConvertRecord205To207(const COldRecord205& old)
{
    CPlnTransactionRecord body;
    // Type 205 already holds the current schedule layout, so the schedule is copied whole.
    body.Schedule = old.Schedule;
    body.Template = ConvertRecord204To206(old.Transaction);
    return body;
}
