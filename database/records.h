#pragma once
// The records of a base file: the 12-byte header in front of every record, the fixed-size bodies
// that follow it, the items in which records travel through the program, and the index objects in
// which the engine keeps every live record in memory.
//
// Bodies are plain values. Their on-disk form is always produced by Encode and read by Decode,
// field by field in little-endian order at the offsets of the format; bytes that belong to no field
// are written as zero and never read. Each form lists its fields once, in a Fields(io, body)
// template that the writer and the reader both run.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "database/idmap.h"
#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

// ---------------------------------------------------------------------------------------------
// Little-endian fields of encoded forms

template <size_t N>
using TBytes = std::array<uint8_t, N>;

template <typename T>
constexpr size_t FieldWidth()
{
    if constexpr (std::is_same_v<T, Currency>)
        return 8;
    else
        return sizeof(T);  // integers, float, double and nested encoded blocks
}

template <size_t Width>
inline void PutLittleEndian(uint8_t* out, uint64_t value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &value, Width);
    } else {
        for (size_t i = 0; i < Width; ++i)
            out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

template <size_t Width>
inline uint64_t GetLittleEndian(const uint8_t* in)
{
    uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, in, Width);
    } else {
        for (size_t i = 0; i < Width; ++i)
            value |= static_cast<uint64_t>(in[i]) << (8 * i);
    }
    return value;
}

// Writes one field at a fixed offset of an encoded form; a field outside the form does not compile.
template <size_t Offset, size_t N, typename T>
void PutField(TBytes<N>& bytes, const T& value)
{
    static_assert(Offset + FieldWidth<T>() <= N, "field lies outside the encoded form");
    uint8_t* out = bytes.data() + Offset;
    if constexpr (std::is_same_v<T, Currency>)
        PutLittleEndian<8>(out, static_cast<uint64_t>(value.Raw));
    else if constexpr (std::is_same_v<T, double>)
        PutLittleEndian<8>(out, std::bit_cast<uint64_t>(value));
    else if constexpr (std::is_same_v<T, float>)
        PutLittleEndian<4>(out, std::bit_cast<uint32_t>(value));
    else if constexpr (std::is_integral_v<T>)
        PutLittleEndian<sizeof(T)>(out, static_cast<uint64_t>(value));
    else
        std::copy(value.begin(), value.end(), out);  // a nested encoded block
}

// Reads one field at a fixed offset of an encoded form.
template <size_t Offset, size_t N, typename T>
void GetField(const TBytes<N>& bytes, T& value)
{
    static_assert(Offset + FieldWidth<T>() <= N, "field lies outside the encoded form");
    const uint8_t* in = bytes.data() + Offset;
    if constexpr (std::is_same_v<T, Currency>)
        value = Currency::FromRaw(static_cast<int64_t>(GetLittleEndian<8>(in)));
    else if constexpr (std::is_same_v<T, double>)
        value = std::bit_cast<double>(GetLittleEndian<8>(in));
    else if constexpr (std::is_same_v<T, float>)
        value = std::bit_cast<float>(static_cast<uint32_t>(GetLittleEndian<4>(in)));
    else if constexpr (std::is_integral_v<T>)
        value = static_cast<T>(GetLittleEndian<sizeof(T)>(in));
    else
        std::copy(in, in + value.size(), value.begin());  // a nested encoded block
}

// A form's field list names each field with its offset: Field<Offset>(io, value), or
// Block<Offset>(io, nested) for a form nested in a larger one. The writer and the reader are the
// two directions in which a list is run.
template <size_t N>
class TFieldWriter {
public:
    template <size_t Offset, typename T>
    void Field(const T& value)
    {
        PutField<Offset>(Bytes, value);
    }
    TBytes<N> Bytes{};
};

template <size_t N>
class TFieldReader {
public:
    explicit TFieldReader(const TBytes<N>& bytes) : bytes_(bytes) {}
    template <size_t Offset, typename T>
    void Field(T& value) const
    {
        GetField<Offset>(bytes_, value);
    }

private:
    const TBytes<N>& bytes_;
};

// Runs a nested form's list against the enclosing form, shifted to where the nested form starts.
template <size_t Start, typename IO>
class TNestedFields {
public:
    explicit TNestedFields(IO& outer) : outer_(outer) {}
    template <size_t Offset, typename T>
    void Field(T& value)
    {
        outer_.template Field<Start + Offset>(value);
    }

private:
    IO& outer_;
};

template <size_t Offset, typename IO, typename T>
void Field(IO& io, T& value)
{
    io.template Field<Offset>(value);
}

template <size_t Offset, typename IO, typename TBlock>
void Block(IO& io, TBlock& block)
{
    TNestedFields<Offset, IO> nested(io);
    Fields(nested, block);
}

template <size_t N, typename TForm>
TBytes<N> WriteFields(const TForm& form)
{
    TFieldWriter<N> writer;
    Fields(writer, form);
    return writer.Bytes;
}

template <size_t N, typename TForm>
void ReadFields(const TBytes<N>& bytes, TForm& form)
{
    const TFieldReader<N> reader(bytes);
    Fields(reader, form);
}

// A field list serves a form and its const self: the writer reads the form, the reader fills it.
template <typename T, typename TForm>
concept MaybeConst = std::same_as<std::remove_const_t<T>, TForm>;

// ---------------------------------------------------------------------------------------------
// Record types, the record header and the text slots

namespace RecordType {
constexpr uint8_t Filler = 0;  // a free area that the load scan skips
constexpr uint8_t FirstStringSlot = 1;
constexpr uint8_t LastStringSlot = 7;
constexpr uint8_t Currency = 100;
constexpr uint8_t OldAccount101 = 101;
constexpr uint8_t SubType = 102;
constexpr uint8_t Account = 103;
constexpr uint8_t ExchangeRate = 104;
constexpr uint8_t OldTransaction200 = 200;  // an income into one account
constexpr uint8_t OldTransaction201 = 201;  // an expense from one account
constexpr uint8_t OldPlnTransaction202 = 202;
constexpr uint8_t OldTransaction203 = 203;
constexpr uint8_t OldTransaction204 = 204;
constexpr uint8_t OldPlnTransaction205 = 205;
constexpr uint8_t Transaction = 206;
constexpr uint8_t PlnTransaction = 207;
}  // namespace RecordType

namespace RecordState {
constexpr uint8_t Live = 0;  // what the program writes; any value but Free reads as live
constexpr uint8_t Free = 1;
}  // namespace RecordState

// The 12 bytes in front of every record. A record's file offset is the offset of this header.
struct CRecordHeader {
    uint8_t State = RecordState::Live;
    uint8_t Type = RecordType::Filler;
    uint16_t Reserved = 0;  // no meaning; kept as read when a header is rewritten
    uint32_t Id = 0;        // text id of a string record, record id of the other kinds
    uint32_t Length = 0;    // body length in bytes (a string record's slot size)
};

constexpr uint32_t kRecordHeaderSize = 12;
using TRecordHeaderBytes = TBytes<kRecordHeaderSize>;
static_assert(sizeof(TRecordHeaderBytes) == 12);

template <typename IO, MaybeConst<CRecordHeader> THeader>
void Fields(IO& io, THeader& header)
{
    Field<0>(io, header.State);
    Field<1>(io, header.Type);
    Field<2>(io, header.Reserved);
    Field<4>(io, header.Id);
    Field<8>(io, header.Length);
}

inline TRecordHeaderBytes Encode(const CRecordHeader& header)
{
    return WriteFields<kRecordHeaderSize>(header);
}

// Inline, and on little-endian machines one copy: the load scan decodes every header of the
// file, and filling the fields one by one stalls the wide loads that read the header back.
inline void Decode(const TRecordHeaderBytes& bytes, CRecordHeader& header)
{
    if constexpr (std::endian::native == std::endian::little) {
        static_assert(sizeof(CRecordHeader) == kRecordHeaderSize && offsetof(CRecordHeader, Type) == 1 &&
                      offsetof(CRecordHeader, Reserved) == 2 && offsetof(CRecordHeader, Id) == 4 &&
                      offsetof(CRecordHeader, Length) == 8);
        std::memcpy(&header, bytes.data(), kRecordHeaderSize);
    } else {
        ReadFields(bytes, header);
    }
}

// Texts live in string records whose body is a slot of one of seven fixed sizes; the record type
// (1 to 7) is the slot class. A slot holds the text, a zero byte, and always ends with a zero byte.
constexpr std::array<uint32_t, 7> kStringSlotSizes = {16, 64, 256, 1024, 4096, 16384, 65536};
constexpr size_t kMaxStringLength = 65535;

// The slot class (1 to 7) of a text of `length` bytes: the first whose slot is longer than the
// text; 0 for a text too long to be stored.
uint8_t StringSlotClass(size_t length);
// The slot size of a record type 1 to 7; 0 for any other type.
inline uint32_t StringSlotSize(uint8_t type)
{
    if (type < RecordType::FirstStringSlot || type > RecordType::LastStringSlot)
        return 0;
    return kStringSlotSizes[type - RecordType::FirstStringSlot];
}

// ---------------------------------------------------------------------------------------------
// Record ids

// Ids up to kLastReservedId name no record: 0 is "none", and the subtype tree hangs from
// fixed roots. Every id above it is a real record.
constexpr uint32_t kLastReservedId = 100;

inline bool IsRecordId(uint32_t id)
{
    return id > kLastReservedId;
}

namespace SubTypeRoot {
constexpr uint32_t Income = 1;
constexpr uint32_t Expense = 2;
constexpr uint32_t Transfer = 3;
constexpr uint32_t LastCategory = 4;  // roots 1 to 4 hold categories; 4 has no list of its own
constexpr uint32_t Section = 5;
constexpr uint32_t Member = 6;
}  // namespace SubTypeRoot

// ---------------------------------------------------------------------------------------------
// Record bodies. A body constructed without an initialiser is all zero; the Init... functions
// give the defaults of a new record.

// Type 100, 12 bytes.
struct CCurrencyRecord {
    uint32_t NameId = 0;      // text id of the short name (the symbol, such as "$")
    uint32_t Reserved = 0;    // 0 in new records; carried through unchanged
    uint32_t FullNameId = 0;  // text id of the full name (such as "Dollar")
};

// Type 102, 16 bytes: a category, a family member or a section, by the root it hangs under.
struct CSubTypeRecord {
    uint32_t NameId = 0;
    uint32_t Reserved = 0;          // 0 in new records; carried through unchanged
    uint32_t ParentId = 0;          // a root id (1, 2, 3, 5 or 6) or the id of another subtype
    uint8_t ShowTotalQuantity = 0;  // 0 or 1
};

// Type 103, 48 bytes.
struct CAccountRecord {
    uint32_t NameId = 0;
    uint32_t IconIndex = 0;  // position in the account icon list
    uint32_t CurrencyId = 0;
    uint32_t Reserved = 0;  // 0 in new records; carried through unchanged
    uint32_t CommentId = 0;
    uint8_t BudgetEnabled = 0;  // 0 or 1
    TDateTime BudgetBegin = 0.0;
    TDateTime BudgetEnd = 0.0;
    Currency BudgetSum;
};

// Type 104, 16 bytes.
struct CExchangeRateRecord {
    uint32_t FirstCurrencyId = 0;   // currency A
    uint32_t SecondCurrencyId = 0;  // currency B
    double Rate = 0.0;              // units of B per one unit of A
};

// Type 206, 64 bytes. Both accounts set (ids above 100) is a transfer, only the from-account an
// expense, only the to-account an income.
struct CTransactionRecord {
    TDateTime Date = 0.0;  // a whole day
    uint32_t FromAccountId = 0;
    uint32_t ToAccountId = 0;
    Currency FromAmount;  // taken from the from-account
    Currency ToAmount;    // put into the to-account; differs only across currencies
    double Quantity = 0.0;
    uint8_t BookedFromPlanned = 0;  // 1 when booked from a planned transaction
    uint32_t MemberId = 0;          // a family member (subtype under root 6); 0 = none
    uint32_t CategoryId = 0;        // a subtype under roots 1 to 4; 0 = none
    uint32_t SectionId = 0;         // a subtype under root 5; 0 = none
    uint32_t DescriptionId = 0;
    uint32_t CommentId = 0;
};

namespace PeriodKind {
constexpr uint8_t NotSet = 0;
constexpr uint8_t Once = 1;
constexpr uint8_t EveryNDays = 2;
constexpr uint8_t Weekdays = 3;
constexpr uint8_t DayOfMonth = 4;
}  // namespace PeriodKind

// The repetition rule of a planned transaction, 40 bytes.
struct CPlnSchedule {
    uint8_t PeriodKind = PeriodKind::NotSet;
    TDateTime ReferenceDate = 0.0;  // occurrences after this day are due
    TDateTime OnceDate = 0.0;       // the single occurrence of kind Once
    // EveryNDays: N; DayOfMonth: M x 50 + day of month (day = code mod 50, months = code div 50).
    uint16_t PeriodCode = 0;
    std::array<uint8_t, 7> Weekdays{};  // Monday first; 1 = due on that weekday
};

// Type 207, 104 bytes: the rule followed by the template of every transaction it books.
struct CPlnTransactionRecord {
    CPlnSchedule Schedule;
    CTransactionRecord Template;
};

void InitCurrencyRecord(CCurrencyRecord& body);
void InitSubTypeRecord(CSubTypeRecord& body);
void InitAccountRecord(CAccountRecord& body);
void InitExchangeRateRecord(CExchangeRateRecord& body);
// Today as a whole day (the clock of platform/datetime.h), quantity 1.0, everything else 0.
void InitTransactionRecord(CTransactionRecord& body);
// Kind not set, reference date today as a whole day, everything else 0.
void InitPlnSchedule(CPlnSchedule& schedule);
// Both parts initialised, and the template marked as booked from a planned transaction.
void InitPlnTransactionRecord(CPlnTransactionRecord& body);

// The body fields that hold a kind's text ids, in the order its texts are stored.
inline std::array<uint32_t*, 2> TextIdFields(CCurrencyRecord& body)
{
    return {&body.NameId, &body.FullNameId};
}
inline std::array<uint32_t*, 2> TextIdFields(CAccountRecord& body)
{
    return {&body.NameId, &body.CommentId};
}
inline std::array<uint32_t*, 1> TextIdFields(CSubTypeRecord& body)
{
    return {&body.NameId};
}
inline std::array<uint32_t*, 0> TextIdFields(CExchangeRateRecord& /*body*/)
{
    return {};
}
inline std::array<uint32_t*, 2> TextIdFields(CTransactionRecord& body)
{
    return {&body.DescriptionId, &body.CommentId};
}
inline std::array<uint32_t*, 2> TextIdFields(CPlnTransactionRecord& body)
{
    return TextIdFields(body.Template);
}

// The text ids a body names (0 where it names none). The fields are only read.
template <typename TBody>
auto TextIdsOf(const TBody& body)
{
    const auto fields = TextIdFields(const_cast<TBody&>(body));
    std::array<uint32_t, std::tuple_size_v<decltype(fields)>> ids{};
    std::transform(fields.begin(), fields.end(), ids.begin(), [](const uint32_t* id) { return *id; });
    return ids;
}

// The ids of the other records a body names: currencies, parents, accounts, categories (0 or a
// root id where it names none).
inline std::array<uint32_t, 0> RecordIdsOf(const CCurrencyRecord& /*body*/)
{
    return {};
}
inline std::array<uint32_t, 1> RecordIdsOf(const CAccountRecord& body)
{
    return {body.CurrencyId};
}
inline std::array<uint32_t, 1> RecordIdsOf(const CSubTypeRecord& body)
{
    return {body.ParentId};
}
inline std::array<uint32_t, 2> RecordIdsOf(const CExchangeRateRecord& body)
{
    return {body.FirstCurrencyId, body.SecondCurrencyId};
}
inline std::array<uint32_t, 5> RecordIdsOf(const CTransactionRecord& body)
{
    return {body.FromAccountId, body.ToAccountId, body.MemberId, body.CategoryId, body.SectionId};
}
inline std::array<uint32_t, 5> RecordIdsOf(const CPlnTransactionRecord& body)
{
    return RecordIdsOf(body.Template);
}

// ---------------------------------------------------------------------------------------------
// Old record layouts, read only by the load scan and converted into the current ones.

// Type 101, 16 bytes: the first 16 bytes of the current account body.
struct COldRecord101 {
    uint32_t NameId = 0;
    uint32_t IconIndex = 0;
    uint32_t CurrencyId = 0;
    uint32_t Reserved = 0;
};

// Types 200, 201 and 202, 48 bytes: a transaction on one account.
struct COldTransactionBody {
    TDateTime Date = 0.0;
    uint32_t AccountId = 0;
    float Quantity = 0.0f;
    Currency Amount;
    uint32_t MemberId = 0;
    uint32_t CategoryId = 0;
    uint32_t SectionId = 0;
    uint32_t DescriptionId = 0;
    uint32_t CommentId = 0;
};
using COldRecord200 = COldTransactionBody;
using COldRecord201 = COldTransactionBody;
using COldRecord202 = COldTransactionBody;

// Type 203, 64 bytes: the first transfer layout.
struct COldRecord203 {
    TDateTime Date = 0.0;
    uint32_t FromAccountId = 0;
    float Quantity = 0.0f;
    Currency FromAmount;
    uint32_t MemberId = 0;
    uint32_t CategoryId = 0;
    uint32_t SectionId = 0;
    uint32_t DescriptionId = 0;
    uint32_t CommentId = 0;
    uint32_t ToAccountId = 0;
    Currency ToAmount;
};

// Type 204, 56 bytes.
struct COldRecord204 {
    TDateTime Date = 0.0;
    uint32_t FromAccountId = 0;
    uint32_t ToAccountId = 0;
    Currency FromAmount;
    Currency ToAmount;
    float Quantity = 0.0f;
    uint32_t MemberId = 0;
    uint32_t CategoryId = 0;
    uint32_t SectionId = 0;
    uint32_t DescriptionId = 0;
    uint32_t CommentId = 0;
};

// Type 205, 96 bytes: a current schedule followed by a type-204 body.
struct COldRecord205 {
    CPlnSchedule Schedule;
    COldRecord204 Transaction;
};

void InitOldRecord101(COldRecord101& body);
// Date today (whole day), quantity 1.0, everything else 0.
void InitOldTransactionBody(COldTransactionBody& body);
void InitOldRecord200(COldRecord200& body);
void InitOldRecord201(COldRecord201& body);
void InitOldRecord203(COldRecord203& body);
void InitOldRecord204(COldRecord204& body);
void InitOldRecord205(COldRecord205& body);

CAccountRecord ConvertRecord101To103(const COldRecord101& old);
CTransactionRecord ConvertRecord200To206(const COldRecord200& old);  // an income
CTransactionRecord ConvertRecord201To206(const COldRecord201& old);  // an expense
CPlnTransactionRecord ConvertRecord202To207(const COldRecord202& old);
CTransactionRecord ConvertRecord203To206(const COldRecord203& old);
CTransactionRecord ConvertRecord204To206(const COldRecord204& old);
CPlnTransactionRecord ConvertRecord205To207(const COldRecord205& old);

// ---------------------------------------------------------------------------------------------
// The record type of each of the six kinds that a base holds.

template <typename TBody>
inline constexpr uint8_t kRecordTypeOf = RecordType::Filler;  // not a record kind
// clang-format off
template <> inline constexpr uint8_t kRecordTypeOf<CCurrencyRecord> = RecordType::Currency;
template <> inline constexpr uint8_t kRecordTypeOf<CSubTypeRecord> = RecordType::SubType;
template <> inline constexpr uint8_t kRecordTypeOf<CAccountRecord> = RecordType::Account;
template <> inline constexpr uint8_t kRecordTypeOf<CExchangeRateRecord> = RecordType::ExchangeRate;
template <> inline constexpr uint8_t kRecordTypeOf<CTransactionRecord> = RecordType::Transaction;
template <> inline constexpr uint8_t kRecordTypeOf<CPlnTransactionRecord> = RecordType::PlnTransaction;
// clang-format on

template <typename TBody>
concept RecordBody = (kRecordTypeOf<TBody> != RecordType::Filler);

// ---------------------------------------------------------------------------------------------
// Body sizes and encoded forms

template <typename TBody>
inline constexpr uint32_t kBodySize = 0;  // not a body
// clang-format off
template <> inline constexpr uint32_t kBodySize<CCurrencyRecord> = 12;
template <> inline constexpr uint32_t kBodySize<CSubTypeRecord> = 16;
template <> inline constexpr uint32_t kBodySize<CAccountRecord> = 48;
template <> inline constexpr uint32_t kBodySize<CExchangeRateRecord> = 16;
template <> inline constexpr uint32_t kBodySize<CTransactionRecord> = 64;
template <> inline constexpr uint32_t kBodySize<CPlnSchedule> = 40;
template <> inline constexpr uint32_t kBodySize<CPlnTransactionRecord> = 104;
template <> inline constexpr uint32_t kBodySize<COldRecord101> = 16;
template <> inline constexpr uint32_t kBodySize<COldTransactionBody> = 48;
template <> inline constexpr uint32_t kBodySize<COldRecord203> = 64;
template <> inline constexpr uint32_t kBodySize<COldRecord204> = 56;
template <> inline constexpr uint32_t kBodySize<COldRecord205> = 96;
// clang-format on

template <typename TBody>
using TBodyBytes = TBytes<kBodySize<TBody>>;

static_assert(sizeof(TBodyBytes<CCurrencyRecord>) == 12);
static_assert(sizeof(TBodyBytes<CSubTypeRecord>) == 16);
static_assert(sizeof(TBodyBytes<CAccountRecord>) == 48);
static_assert(sizeof(TBodyBytes<CExchangeRateRecord>) == 16);
static_assert(sizeof(TBodyBytes<CTransactionRecord>) == 64);
static_assert(sizeof(TBodyBytes<CPlnSchedule>) == 40);
static_assert(sizeof(TBodyBytes<CPlnTransactionRecord>) ==
              sizeof(TBodyBytes<CPlnSchedule>) + sizeof(TBodyBytes<CTransactionRecord>));
static_assert(sizeof(TBodyBytes<COldRecord205>) ==
              sizeof(TBodyBytes<CPlnSchedule>) + sizeof(TBodyBytes<COldRecord204>));

// The field lists of the bodies, each at the offsets of its encoded form.

template <typename IO, MaybeConst<CCurrencyRecord> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.NameId);
    Field<4>(io, body.Reserved);
    Field<8>(io, body.FullNameId);
}

template <typename IO, MaybeConst<CSubTypeRecord> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.NameId);
    Field<4>(io, body.Reserved);
    Field<8>(io, body.ParentId);
    Field<12>(io, body.ShowTotalQuantity);  // the low byte of a word whose upper bytes are 0
}

template <typename IO, MaybeConst<CAccountRecord> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.NameId);
    Field<4>(io, body.IconIndex);
    Field<8>(io, body.CurrencyId);
    Field<12>(io, body.Reserved);
    Field<16>(io, body.CommentId);
    Field<20>(io, body.BudgetEnabled);
    Field<24>(io, body.BudgetBegin);
    Field<32>(io, body.BudgetEnd);
    Field<40>(io, body.BudgetSum);
}

template <typename IO, MaybeConst<CExchangeRateRecord> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.FirstCurrencyId);
    Field<4>(io, body.SecondCurrencyId);
    Field<8>(io, body.Rate);
}

template <typename IO, MaybeConst<CTransactionRecord> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.Date);
    Field<8>(io, body.FromAccountId);
    Field<12>(io, body.ToAccountId);
    Field<16>(io, body.FromAmount);
    Field<24>(io, body.ToAmount);
    Field<32>(io, body.Quantity);
    Field<40>(io, body.BookedFromPlanned);
    Field<44>(io, body.MemberId);
    Field<48>(io, body.CategoryId);
    Field<52>(io, body.SectionId);
    Field<56>(io, body.DescriptionId);
    Field<60>(io, body.CommentId);
}

template <typename IO, MaybeConst<CPlnSchedule> TSchedule>
void Fields(IO& io, TSchedule& schedule)
{
    Field<0>(io, schedule.PeriodKind);
    Field<8>(io, schedule.ReferenceDate);
    Field<16>(io, schedule.OnceDate);
    Field<24>(io, schedule.PeriodCode);
    Field<26>(io, schedule.Weekdays);
}

template <typename IO, MaybeConst<CPlnTransactionRecord> TBody>
void Fields(IO& io, TBody& body)
{
    Block<0>(io, body.Schedule);
    Block<40>(io, body.Template);
}

template <typename IO, MaybeConst<COldRecord101> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.NameId);
    Field<4>(io, body.IconIndex);
    Field<8>(io, body.CurrencyId);
    Field<12>(io, body.Reserved);
}

template <typename IO, MaybeConst<COldTransactionBody> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.Date);
    Field<8>(io, body.AccountId);
    Field<12>(io, body.Quantity);
    Field<16>(io, body.Amount);
    Field<24>(io, body.MemberId);
    Field<28>(io, body.CategoryId);
    Field<32>(io, body.SectionId);
    Field<36>(io, body.DescriptionId);
    Field<40>(io, body.CommentId);
}

template <typename IO, MaybeConst<COldRecord203> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.Date);
    Field<8>(io, body.FromAccountId);
    Field<12>(io, body.Quantity);
    Field<16>(io, body.FromAmount);
    Field<24>(io, body.MemberId);
    Field<28>(io, body.CategoryId);
    Field<32>(io, body.SectionId);
    Field<36>(io, body.DescriptionId);
    Field<40>(io, body.CommentId);
    Field<48>(io, body.ToAccountId);
    Field<56>(io, body.ToAmount);
}

template <typename IO, MaybeConst<COldRecord204> TBody>
void Fields(IO& io, TBody& body)
{
    Field<0>(io, body.Date);
    Field<8>(io, body.FromAccountId);
    Field<12>(io, body.ToAccountId);
    Field<16>(io, body.FromAmount);
    Field<24>(io, body.ToAmount);
    Field<32>(io, body.Quantity);
    Field<36>(io, body.MemberId);
    Field<40>(io, body.CategoryId);
    Field<44>(io, body.SectionId);
    Field<48>(io, body.DescriptionId);
    Field<52>(io, body.CommentId);
}

template <typename IO, MaybeConst<COldRecord205> TBody>
void Fields(IO& io, TBody& body)
{
    Block<0>(io, body.Schedule);
    Block<40>(io, body.Transaction);
}

// The load scan decodes every transaction of the file; where the fields lie in memory as in the
// file, one copy does it (the three alignment bytes land in the structure's padding).
template <typename TBody>
inline constexpr bool kDecodesByCopy = false;
template <>
inline constexpr bool kDecodesByCopy<CTransactionRecord> =
    std::endian::native == std::endian::little && sizeof(CTransactionRecord) == 64 &&
    offsetof(CTransactionRecord, FromAccountId) == 8 && offsetof(CTransactionRecord, ToAccountId) == 12 &&
    offsetof(CTransactionRecord, FromAmount) == 16 && offsetof(CTransactionRecord, ToAmount) == 24 &&
    offsetof(CTransactionRecord, Quantity) == 32 && offsetof(CTransactionRecord, BookedFromPlanned) == 40 &&
    offsetof(CTransactionRecord, MemberId) == 44 && offsetof(CTransactionRecord, CategoryId) == 48 &&
    offsetof(CTransactionRecord, SectionId) == 52 && offsetof(CTransactionRecord, DescriptionId) == 56 &&
    offsetof(CTransactionRecord, CommentId) == 60;

// Old layouts are only decoded: a base is always written in the current ones.
template <typename TBody>
concept EncodedBody = RecordBody<TBody> || std::same_as<TBody, CPlnSchedule>;
template <typename TBody>
concept DecodedBody = (kBodySize<TBody> != 0);

template <EncodedBody TBody>
TBodyBytes<TBody> Encode(const TBody& body)
{
    return WriteFields<kBodySize<TBody>>(body);
}

template <DecodedBody TBody>
void Decode(const TBodyBytes<TBody>& bytes, TBody& body)
{
    if constexpr (kDecodesByCopy<TBody>)
        std::memcpy(&body, bytes.data(), bytes.size());
    else
        ReadFields(bytes, body);
}

// ---------------------------------------------------------------------------------------------
// Items: records as the rest of the program sees them, with their texts resolved. The text ids in
// a body travel with the item: the finance database rewrites them whenever it stores the texts.

struct CBaseItem {
    uint32_t Id = 0;  // 0 = none
};

struct CBaseDirItem : CBaseItem {
    AnsiString Name;
};

struct CCurrencyItem : CBaseDirItem {  // Name is the short name (the symbol)
    CCurrencyItem() { InitCurrencyRecord(Body); }
    CCurrencyRecord Body;
    AnsiString FullName;
};

struct CAccountItem : CBaseDirItem {
    CAccountItem() { InitAccountRecord(Body); }
    CAccountRecord Body;
    // Not stored: only the account list of the finance database fills them.
    Currency Balance;
    Currency PlannedIncoming;
    Currency PlannedOutgoing;
    AnsiString Comment;
    Currency BudgetSpent;
};

struct CSubTypeItem : CBaseDirItem {
    CSubTypeItem() { InitSubTypeRecord(Body); }
    CSubTypeRecord Body;
};

struct CTransactionItem : CBaseItem {
    CTransactionItem() { InitTransactionRecord(Body); }
    AnsiString Description;
    AnsiString Comment;
    CTransactionRecord Body;
};

struct CPlnTransactionItem : CBaseItem {
    CPlnTransactionItem() { InitPlnTransactionRecord(Body); }
    AnsiString Description;
    AnsiString Comment;
    CPlnTransactionRecord Body;
};

// The item fields that hold a kind's texts, in the order of its text id fields.
template <MaybeConst<CCurrencyItem> TItem>
auto TextFields(TItem& item)
{
    return std::array{&item.Name, &item.FullName};
}
template <MaybeConst<CAccountItem> TItem>
auto TextFields(TItem& item)
{
    return std::array{&item.Name, &item.Comment};
}
template <MaybeConst<CSubTypeItem> TItem>
auto TextFields(TItem& item)
{
    return std::array{&item.Name};
}
template <typename TItem>
    requires MaybeConst<TItem, CTransactionItem> || MaybeConst<TItem, CPlnTransactionItem>
auto TextFields(TItem& item)
{
    return std::array{&item.Description, &item.Comment};
}

// ---------------------------------------------------------------------------------------------
// Index objects: the file offset of a live record and a copy of its body, always what the file
// holds. The record engine owns them.

struct CBaseIndex {
    uint32_t Offset = 0;  // of the record header
    // The record's id, set by the map that holds the object; it takes room that the alignment of
    // the body leaves unused.
    uint32_t Id = 0;
};

template <typename TBody, void (*InitBody)(TBody&)>
struct CRecordIndex : CBaseIndex {
    CRecordIndex() { InitBody(Body); }
    CRecordIndex(uint32_t offset, const TBody& body) : CBaseIndex{offset, 0}, Body(body) {}
    TBody Body;
};

using CCurrencyIndex = CRecordIndex<CCurrencyRecord, InitCurrencyRecord>;
using CAccountIndex = CRecordIndex<CAccountRecord, InitAccountRecord>;
using CSubTypeIndex = CRecordIndex<CSubTypeRecord, InitSubTypeRecord>;
using CExchangeRateIndex = CRecordIndex<CExchangeRateRecord, InitExchangeRateRecord>;
using CTransactionIndex = CRecordIndex<CTransactionRecord, InitTransactionRecord>;
using CPlnTransactionIndex = CRecordIndex<CPlnTransactionRecord, InitPlnTransactionRecord>;

// Record id to index object, in ascending id order; the map owns the objects.
using TCurrencyIndexes = TIndexMap<CCurrencyIndex>;
using TAccountIndexes = TIndexMap<CAccountIndex>;
using TSubTypeIndexes = TIndexMap<CSubTypeIndex>;
using TExchangeRateIndexes = TIndexMap<CExchangeRateIndex>;
using TTransactionIndexes = TIndexMap<CTransactionIndex>;
using TPlnTransactionIndexes = TIndexMap<CPlnTransactionIndex>;
