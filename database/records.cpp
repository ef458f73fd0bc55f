#include "database/records.h"

namespace {

// Decodes the nested block that starts at Offset of an encoded form.
template <size_t Offset, typename TBody, size_t N>
void DecodeBlock(const TBytes<N>& bytes, TBody& body)
{
    TBodyBytes<TBody> block{};
    GetField<Offset>(bytes, block);
    Decode(block, body);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Record header and text slots

TRecordHeaderBytes Encode(const CRecordHeader& header)
{
    TRecordHeaderBytes bytes{};
    PutField<0>(bytes, header.State);
    PutField<1>(bytes, header.Type);
    PutField<2>(bytes, header.Reserved);
    PutField<4>(bytes, header.Id);
    PutField<8>(bytes, header.Length);
    return bytes;
}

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

// ---------------------------------------------------------------------------------------------
// Current bodies

TBodyBytes<CCurrencyRecord> Encode(const CCurrencyRecord& body)
{
    TBodyBytes<CCurrencyRecord> bytes{};
    PutField<0>(bytes, body.NameId);
    PutField<4>(bytes, body.Reserved);
    PutField<8>(bytes, body.FullNameId);
    return bytes;
}

void Decode(const TBodyBytes<CCurrencyRecord>& bytes, CCurrencyRecord& body)
{
    GetField<0>(bytes, body.NameId);
    GetField<4>(bytes, body.Reserved);
    GetField<8>(bytes, body.FullNameId);
}

TBodyBytes<CSubTypeRecord> Encode(const CSubTypeRecord& body)
{
    TBodyBytes<CSubTypeRecord> bytes{};
    PutField<0>(bytes, body.NameId);
    PutField<4>(bytes, body.Reserved);
    PutField<8>(bytes, body.ParentId);
    PutField<12>(bytes, body.ShowTotalQuantity);  // the low byte of a word whose upper bytes are 0
    return bytes;
}

void Decode(const TBodyBytes<CSubTypeRecord>& bytes, CSubTypeRecord& body)
{
    GetField<0>(bytes, body.NameId);
    GetField<4>(bytes, body.Reserved);
    GetField<8>(bytes, body.ParentId);
    GetField<12>(bytes, body.ShowTotalQuantity);
}

TBodyBytes<CAccountRecord> Encode(const CAccountRecord& body)
{
    TBodyBytes<CAccountRecord> bytes{};
    PutField<0>(bytes, body.NameId);
    PutField<4>(bytes, body.IconIndex);
    PutField<8>(bytes, body.CurrencyId);
    PutField<12>(bytes, body.Reserved);
    PutField<16>(bytes, body.CommentId);
    PutField<20>(bytes, body.BudgetEnabled);
    PutField<24>(bytes, body.BudgetBegin);
    PutField<32>(bytes, body.BudgetEnd);
    PutField<40>(bytes, body.BudgetSum);
    return bytes;
}

void Decode(const TBodyBytes<CAccountRecord>& bytes, CAccountRecord& body)
{
    GetField<0>(bytes, body.NameId);
    GetField<4>(bytes, body.IconIndex);
    GetField<8>(bytes, body.CurrencyId);
    GetField<12>(bytes, body.Reserved);
    GetField<16>(bytes, body.CommentId);
    GetField<20>(bytes, body.BudgetEnabled);
    GetField<24>(bytes, body.BudgetBegin);
    GetField<32>(bytes, body.BudgetEnd);
    GetField<40>(bytes, body.BudgetSum);
}

TBodyBytes<CExchangeRateRecord> Encode(const CExchangeRateRecord& body)
{
    TBodyBytes<CExchangeRateRecord> bytes{};
    PutField<0>(bytes, body.FirstCurrencyId);
    PutField<4>(bytes, body.SecondCurrencyId);
    PutField<8>(bytes, body.Rate);
    return bytes;
}

void Decode(const TBodyBytes<CExchangeRateRecord>& bytes, CExchangeRateRecord& body)
{
    GetField<0>(bytes, body.FirstCurrencyId);
    GetField<4>(bytes, body.SecondCurrencyId);
    GetField<8>(bytes, body.Rate);
}

TBodyBytes<CTransactionRecord> Encode(const CTransactionRecord& body)
{
    TBodyBytes<CTransactionRecord> bytes{};
    PutField<0>(bytes, body.Date);
    PutField<8>(bytes, body.FromAccountId);
    PutField<12>(bytes, body.ToAccountId);
    PutField<16>(bytes, body.FromAmount);
    PutField<24>(bytes, body.ToAmount);
    PutField<32>(bytes, body.Quantity);
    PutField<40>(bytes, body.BookedFromPlanned);
    PutField<44>(bytes, body.MemberId);
    PutField<48>(bytes, body.CategoryId);
    PutField<52>(bytes, body.SectionId);
    PutField<56>(bytes, body.DescriptionId);
    PutField<60>(bytes, body.CommentId);
    return bytes;
}

void Decode(const TBodyBytes<CTransactionRecord>& bytes, CTransactionRecord& body)
{
    // The load scan decodes every transaction of the file; where the fields lie in memory as in
    // the file, one copy does it (the three alignment bytes land in the structure's padding).
    if constexpr (std::endian::native == std::endian::little && sizeof(CTransactionRecord) == 64 &&
                  offsetof(CTransactionRecord, FromAccountId) == 8 && offsetof(CTransactionRecord, ToAccountId) == 12 &&
                  offsetof(CTransactionRecord, FromAmount) == 16 && offsetof(CTransactionRecord, ToAmount) == 24 &&
                  offsetof(CTransactionRecord, Quantity) == 32 &&
                  offsetof(CTransactionRecord, BookedFromPlanned) == 40 &&
                  offsetof(CTransactionRecord, MemberId) == 44 && offsetof(CTransactionRecord, CategoryId) == 48 &&
                  offsetof(CTransactionRecord, SectionId) == 52 && offsetof(CTransactionRecord, DescriptionId) == 56 &&
                  offsetof(CTransactionRecord, CommentId) == 60) {
        std::memcpy(&body, bytes.data(), bytes.size());
        return;
    }
    GetField<0>(bytes, body.Date);
    GetField<8>(bytes, body.FromAccountId);
    GetField<12>(bytes, body.ToAccountId);
    GetField<16>(bytes, body.FromAmount);
    GetField<24>(bytes, body.ToAmount);
    GetField<32>(bytes, body.Quantity);
    GetField<40>(bytes, body.BookedFromPlanned);
    GetField<44>(bytes, body.MemberId);
    GetField<48>(bytes, body.CategoryId);
    GetField<52>(bytes, body.SectionId);
    GetField<56>(bytes, body.DescriptionId);
    GetField<60>(bytes, body.CommentId);
}

TBodyBytes<CPlnSchedule> Encode(const CPlnSchedule& schedule)
{
    TBodyBytes<CPlnSchedule> bytes{};
    PutField<0>(bytes, schedule.PeriodKind);
    PutField<8>(bytes, schedule.ReferenceDate);
    PutField<16>(bytes, schedule.OnceDate);
    PutField<24>(bytes, schedule.PeriodCode);
    PutField<26>(bytes, schedule.Weekdays);
    return bytes;
}

void Decode(const TBodyBytes<CPlnSchedule>& bytes, CPlnSchedule& schedule)
{
    GetField<0>(bytes, schedule.PeriodKind);
    GetField<8>(bytes, schedule.ReferenceDate);
    GetField<16>(bytes, schedule.OnceDate);
    GetField<24>(bytes, schedule.PeriodCode);
    GetField<26>(bytes, schedule.Weekdays);
}

TBodyBytes<CPlnTransactionRecord> Encode(const CPlnTransactionRecord& body)
{
    TBodyBytes<CPlnTransactionRecord> bytes{};
    PutField<0>(bytes, Encode(body.Schedule));
    PutField<40>(bytes, Encode(body.Template));
    return bytes;
}

void Decode(const TBodyBytes<CPlnTransactionRecord>& bytes, CPlnTransactionRecord& body)
{
    DecodeBlock<0>(bytes, body.Schedule);
    DecodeBlock<40>(bytes, body.Template);
}

// ---------------------------------------------------------------------------------------------
// Old bodies

void Decode(const TBodyBytes<COldRecord101>& bytes, COldRecord101& body)
{
    GetField<0>(bytes, body.NameId);
    GetField<4>(bytes, body.IconIndex);
    GetField<8>(bytes, body.CurrencyId);
    GetField<12>(bytes, body.Reserved);
}

void Decode(const TBodyBytes<COldTransactionBody>& bytes, COldTransactionBody& body)
{
    GetField<0>(bytes, body.Date);
    GetField<8>(bytes, body.AccountId);
    GetField<12>(bytes, body.Quantity);
    GetField<16>(bytes, body.Amount);
    GetField<24>(bytes, body.MemberId);
    GetField<28>(bytes, body.CategoryId);
    GetField<32>(bytes, body.SectionId);
    GetField<36>(bytes, body.DescriptionId);
    GetField<40>(bytes, body.CommentId);
}

void Decode(const TBodyBytes<COldRecord203>& bytes, COldRecord203& body)
{
    GetField<0>(bytes, body.Date);
    GetField<8>(bytes, body.FromAccountId);
    GetField<12>(bytes, body.Quantity);
    GetField<16>(bytes, body.FromAmount);
    GetField<24>(bytes, body.MemberId);
    GetField<28>(bytes, body.CategoryId);
    GetField<32>(bytes, body.SectionId);
    GetField<36>(bytes, body.DescriptionId);
    GetField<40>(bytes, body.CommentId);
    GetField<48>(bytes, body.ToAccountId);
    GetField<56>(bytes, body.ToAmount);
}

void Decode(const TBodyBytes<COldRecord204>& bytes, COldRecord204& body)
{
    GetField<0>(bytes, body.Date);
    GetField<8>(bytes, body.FromAccountId);
    GetField<12>(bytes, body.ToAccountId);
    GetField<16>(bytes, body.FromAmount);
    GetField<24>(bytes, body.ToAmount);
    GetField<32>(bytes, body.Quantity);
    GetField<36>(bytes, body.MemberId);
    GetField<40>(bytes, body.CategoryId);
    GetField<44>(bytes, body.SectionId);
    GetField<48>(bytes, body.DescriptionId);
    GetField<52>(bytes, body.CommentId);
}

void Decode(const TBodyBytes<COldRecord205>& bytes, COldRecord205& body)
{
    DecodeBlock<0>(bytes, body.Schedule);
    DecodeBlock<40>(bytes, body.Transaction);
}
