#include "database/records.h"

// ---------------------------------------------------------------------------------------------
// Text slots

uint8_t StringSlotClass(size_t length)
{
    for (size_t i = 0; i < kStringSlotSizes.size(); ++i) {
        if (length < kStringSlotSizes[i])
            return static_cast<uint8_t>(RecordType::FirstStringSlot + i);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Initialisers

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
    body = CTransactionRecord{};
    body.Date = Date();
    body.Quantity = 1.0;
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
    body.Template.BookedFromPlanned = 1;
}

void InitOldRecord101(COldRecord101& body)
{
    body = COldRecord101{};
}

void InitOldTransactionBody(COldTransactionBody& body)
{
    body = COldTransactionBody{};
    body.Date = Date();
    body.Quantity = 1.0f;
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
    body = COldRecord203{};
    body.Date = Date();
    body.Quantity = 1.0f;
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
    InitAccountRecord(body);
    body.NameId = old.NameId;
    body.IconIndex = old.IconIndex;
    body.CurrencyId = old.CurrencyId;
    body.Reserved = old.Reserved;
    return body;
}

namespace {

CTransactionRecord ConvertOneAccountTransaction(const COldTransactionBody& old, uint32_t fromAccountId,
                                                uint32_t toAccountId)
{
    CTransactionRecord body;
    InitTransactionRecord(body);
    body.Date = old.Date;
    body.FromAccountId = fromAccountId;
    body.ToAccountId = toAccountId;
    body.FromAmount = old.Amount;
    body.ToAmount = old.Amount;
    body.Quantity = old.Quantity;
    body.MemberId = old.MemberId;
    body.CategoryId = old.CategoryId;
    body.SectionId = old.SectionId;
    body.DescriptionId = old.DescriptionId;
    body.CommentId = old.CommentId;
    return body;
}

// Types 203 and 204 name the same fields at different offsets.
template <typename TOldRecord>
CTransactionRecord ConvertTwoAccountTransaction(const TOldRecord& old)
{
    CTransactionRecord body;
    InitTransactionRecord(body);
    body.Date = old.Date;
    body.FromAccountId = old.FromAccountId;
    body.ToAccountId = old.ToAccountId;
    body.FromAmount = old.FromAmount;
    body.ToAmount = old.ToAmount;
    body.Quantity = old.Quantity;
    body.MemberId = old.MemberId;
    body.CategoryId = old.CategoryId;
    body.SectionId = old.SectionId;
    body.DescriptionId = old.DescriptionId;
    body.CommentId = old.CommentId;
    return body;
}

}  // namespace

CTransactionRecord ConvertRecord200To206(const COldRecord200& old)
{
    return ConvertOneAccountTransaction(old, 0, old.AccountId);
}

CTransactionRecord ConvertRecord201To206(const COldRecord201& old)
{
    return ConvertOneAccountTransaction(old, old.AccountId, 0);
}

CPlnTransactionRecord ConvertRecord202To207(const COldRecord202& old)
{
    CPlnTransactionRecord body;
    InitPlnTransactionRecord(body);
    body.Template = ConvertRecord201To206(old);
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
    body.Schedule = old.Schedule;
    body.Template = ConvertRecord204To206(old.Transaction);
    return body;
}
