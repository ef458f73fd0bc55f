/*
 * Checks the fixed little-endian byte layouts of the record header and each record body. Encode
 * must produce exactly the bytes built with the U8, U16, U32, I64 and F64 helpers, and Decode must
 * read them back. Junk in alignment gaps is dropped on decode and comes back as zeros on encode.
 * The file also checks the values new items and indexes start with under a fixed clock, the
 * mapping from text length to string slot class, and the conversions from older record layouts to
 * the current transaction and planned-transaction bodies.
 */
#include <gtest/gtest.h>

#include "basefixture.h"
#include "database/records.h"

using namespace testing_support;

namespace {

// Turns an encoded byte array into a std::string so it can be compared directly with the strings
// the byte helpers build.
template <size_t N>
std::string AsString(const TBytes<N>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Fills a zeroed body array from bytes that are expected to match its size exactly, then decodes
// it. The body is returned by value so that a test can pass it straight back to Encode.
template <typename TBody>
TBody Decoded(const std::string& bytes)
{
    TBodyBytes<TBody> raw{};
    EXPECT_EQ(bytes.size(), raw.size());
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    TBody body;
    Decode(raw, body);
    return body;
}

// Alignment bytes hold junk in a file written by someone else; readers must not see it.
std::string Junk(size_t count)
{
    // A nonzero fill byte, so junk can never be mistaken for the zero bytes that Encode writes.
    return std::string(count, '\xAB');
}

}  // namespace

TEST(RecordLayout, HeaderIsTwelveLittleEndianBytes)
{
    // The header is State and Type as one byte each, a 16-bit Reserved, then the 32-bit Id and
    // Length: 12 bytes in all, lowest byte first.
    const CRecordHeader header{1, 206, 0x0102, 0x01020304, 64};
    EXPECT_EQ(AsString(Encode(header)), U8(1) + U8(206) + U16(0x0102) + U32(0x01020304) + U32(64));
    TRecordHeaderBytes raw{};
    const std::string bytes = U8(0) + U8(7) + U16(0xBEEF) + U32(101) + U32(65536);
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    CRecordHeader decoded;
    Decode(raw, decoded);
    EXPECT_EQ(decoded.State, 0);
    EXPECT_EQ(decoded.Type, 7);
    EXPECT_EQ(decoded.Reserved, 0xBEEF);
    EXPECT_EQ(decoded.Id, 101u);
    // Decoding keeps the full 32-bit range of Length, 65536 here, and an arbitrary Reserved value.
    EXPECT_EQ(decoded.Length, 65536u);
}

TEST(RecordLayout, CurrencySubTypeAndExchangeRate)
{
    const CCurrencyRecord currency{101, 7, 102};
    const std::string currencyBytes = U32(101) + U32(7) + U32(102);
    EXPECT_EQ(AsString(Encode(currency)), currencyBytes);
    const auto currencyBack = Decoded<CCurrencyRecord>(currencyBytes);
    EXPECT_EQ(currencyBack.NameId, 101u);
    EXPECT_EQ(currencyBack.Reserved, 7u);  // carried through
    EXPECT_EQ(currencyBack.FullNameId, 102u);

    const CSubTypeRecord subType{103, 9, 5, 1};
    EXPECT_EQ(AsString(Encode(subType)), U32(103) + U32(9) + U32(5) + U32(1));
    // ShowTotalQuantity is a single byte followed by three alignment bytes. The junk in them is
    // ignored on decode and written as zeros again on encode.
    const auto subTypeBack = Decoded<CSubTypeRecord>(U32(103) + U32(9) + U32(5) + U8(1) + Junk(3));
    EXPECT_EQ(subTypeBack.ParentId, 5u);
    EXPECT_EQ(subTypeBack.Reserved, 9u);
    EXPECT_EQ(subTypeBack.ShowTotalQuantity, 1);
    EXPECT_EQ(AsString(Encode(subTypeBack)), U32(103) + U32(9) + U32(5) + U32(1));

    const CExchangeRateRecord rate{101, 102, 1.25};
    // The exchange rate body is the two currency ids followed by the rate as an 8-byte double, 16
    // bytes in all.
    const std::string rateBytes = U32(101) + U32(102) + F64(1.25);
    EXPECT_EQ(AsString(Encode(rate)), rateBytes);
    EXPECT_EQ(Decoded<CExchangeRateRecord>(rateBytes).Rate, 1.25);
}

TEST(RecordLayout, AccountWritesZeroAlignment)
{
    CAccountRecord account;
    account.NameId = 101;
    account.IconIndex = 3;
    account.CurrencyId = 102;
    account.Reserved = 0xDEADBEEF;
    account.CommentId = 104;
    account.BudgetEnabled = 1;
    account.BudgetBegin = 45000;
    account.BudgetEnd = 45030;
    account.BudgetSum = Currency::FromRaw(1234567);
    // Reserved is written exactly as given, but the three bytes after the BudgetEnabled flag are
    // always zero. The budget dates are doubles and the sum is the raw 64-bit value.
    const std::string expected = U32(101) + U32(3) + U32(102) + U32(0xDEADBEEF) + U32(104) + U8(1) + Zeros(3) +
                                 F64(45000) + F64(45030) + I64(1234567);
    EXPECT_EQ(AsString(Encode(account)), expected);

    std::string withJunk = expected;
    // Offset 21 is the first alignment byte: five 4-byte fields fill 0 to 19 and the flag sits at
    // 20.
    withJunk.replace(21, 3, Junk(3));
    EXPECT_EQ(AsString(Encode(Decoded<CAccountRecord>(withJunk))), expected);
}

TEST(RecordLayout, TransactionAndPlannedTransaction)
{
    CTransactionRecord t;
    t.Date = 45000;
    t.FromAccountId = 103;
    t.ToAccountId = 104;
    t.FromAmount = Currency::FromRaw(-5);
    t.ToAmount = Currency::FromRaw(70000);
    t.Quantity = 2.5;
    t.BookedFromPlanned = 1;
    t.MemberId = 110;
    t.CategoryId = 111;
    t.SectionId = 112;
    t.DescriptionId = 113;
    t.CommentId = 114;
    // The 64 bytes are the date, two account ids, two raw amounts, the quantity as a double, the
    // flag padded to 4 bytes, then member, category, section, description and comment ids at 44,
    // 48, 52, 56 and 60.
    const std::string transactionBytes = F64(45000) + U32(103) + U32(104) + I64(-5) + I64(70000) + F64(2.5) + U8(1) +
                                         Zeros(3) + U32(110) + U32(111) + U32(112) + U32(113) + U32(114);
    ASSERT_EQ(transactionBytes.size(), 64u);
    EXPECT_EQ(AsString(Encode(t)), transactionBytes);

    CPlnTransactionRecord planned;
    planned.Schedule.PeriodKind = PeriodKind::Weekdays;
    planned.Schedule.ReferenceDate = 44999;
    planned.Schedule.OnceDate = 45001;
    planned.Schedule.PeriodCode = 0x0203;
    planned.Schedule.Weekdays = {1, 0, 1, 0, 0, 0, 1};
    planned.Template = t;
    const std::string scheduleBytes =
        U8(3) + Zeros(7) + F64(44999) + F64(45001) + U16(0x0203) + std::string("\1\0\1\0\0\0\1", 7) + Zeros(7);
    ASSERT_EQ(scheduleBytes.size(), 40u);
    EXPECT_EQ(AsString(Encode(planned)), scheduleBytes + transactionBytes);

    // Texts of a planned transaction lie at 96 and 100; junk in the alignment is not read.
    std::string withJunk = scheduleBytes + transactionBytes;
    // The three gaps are filled with junk: 1 to 7 after the kind, 33 to 39 after the weekdays, and
    // 81 to 83 after the template's flag at 40 + 40.
    withJunk.replace(1, 7, Junk(7));
    withJunk.replace(33, 7, Junk(7));
    withJunk.replace(81, 3, Junk(3));
    const auto back = Decoded<CPlnTransactionRecord>(withJunk);
    EXPECT_EQ(back.Template.DescriptionId, U32At(withJunk, 96));
    EXPECT_EQ(back.Template.CommentId, U32At(withJunk, 100));
    EXPECT_EQ(AsString(Encode(back)), scheduleBytes + transactionBytes);
}

TEST(RecordDefaults, NewItemsAndIndexesCarryTheInitialBodies)
{
    // With the clock fixed at 45000.75, new items and indexes take the whole day, 45000.0, as
    // their date.
    testing_support::FixedClock clock(45000.75);
    const CTransactionItem transaction;
    EXPECT_EQ(transaction.Id, 0u);
    EXPECT_EQ(transaction.Body.Date, 45000.0);
    EXPECT_EQ(transaction.Body.Quantity, 1.0);
    EXPECT_EQ(transaction.Body.FromAmount.Raw, 0);
    EXPECT_EQ(transaction.Body.ToAmount.Raw, 0);
    EXPECT_EQ(transaction.Body.BookedFromPlanned, 0);
    EXPECT_TRUE(transaction.Description.empty() && transaction.Comment.empty());

    const CPlnTransactionItem planned;
    EXPECT_EQ(planned.Body.Schedule.PeriodKind, PeriodKind::NotSet);
    EXPECT_EQ(planned.Body.Schedule.ReferenceDate, 45000.0);
    EXPECT_EQ(planned.Body.Schedule.OnceDate, 0.0);
    EXPECT_EQ(planned.Body.Template.Date, 45000.0);
    EXPECT_EQ(planned.Body.Template.Quantity, 1.0);
    // Planned templates, and the planned index below, start marked BookedFromPlanned, while a
    // plain transaction starts at 0.
    EXPECT_EQ(planned.Body.Template.BookedFromPlanned, 1);

    const CAccountItem account;
    // The derived totals start at zero, and a new account body encodes as 48 zero bytes.
    EXPECT_EQ(account.Balance.Raw + account.PlannedIncoming.Raw + account.PlannedOutgoing.Raw + account.BudgetSpent.Raw,
              0);
    EXPECT_EQ(AsString(Encode(account.Body)), Zeros(48));

    const CTransactionIndex index;
    EXPECT_EQ(index.Offset, 0u);
    EXPECT_EQ(index.Body.Date, 45000.0);
    EXPECT_EQ(CPlnTransactionIndex().Body.Template.BookedFromPlanned, 1);
}

TEST(StringSlots, ClassIsTheFirstSlotLongerThanTheText)
{
    // Each case pairs a length with the smallest class whose slot is longer than the text. The
    // boundaries fall at 16, 64, 256, 1024, 4096, 16384 and 65536 bytes, so 15 bytes fit class 1
    // but 16 need class 2, and 65536 or more give class 0.
    const std::pair<size_t, int> cases[] = {{1, 1},    {15, 1},    {16, 2},    {63, 2},    {64, 3},
                                            {255, 3},  {256, 4},   {1023, 4},  {1024, 5},  {4095, 5},
                                            {4096, 6}, {16383, 6}, {16384, 7}, {65535, 7}, {65536, 0}};
    for (const auto& [length, slotClass] : cases)
        EXPECT_EQ(StringSlotClass(length), slotClass) << length;
    // Only classes 1 to 7 have a size: class 1 holds 16 bytes and class 7 holds 65536, while 0 and
    // 8 give size 0.
    EXPECT_EQ(StringSlotSize(1), 16u);
    EXPECT_EQ(StringSlotSize(7), 65536u);
    EXPECT_EQ(StringSlotSize(0), 0u);
    EXPECT_EQ(StringSlotSize(8), 0u);
}

TEST(OldRecords, OneAccountTransactionsBecomeIncomeExpenseOrPlanned)
{
    testing_support::FixedClock clock(46000.5);
    // The old layout holds one account, a float quantity and one amount: 8 + 4 + 4 + 8 bytes, five
    // ids and four junk bytes, 48 in all.
    const std::string oldBytes = F64(45000) + U32(105) + F32(2.0f) + I64(125000) + U32(110) + U32(111) + U32(112) +
                                 U32(113) + U32(114) + Junk(4);
    COldRecord200 old;
    // InitOldRecord200 sets today's whole date and a quantity of 1. The decoded bytes then replace
    // both.
    InitOldRecord200(old);
    EXPECT_EQ(old.Date, 46000.0);
    EXPECT_EQ(old.Quantity, 1.0f);
    old = Decoded<COldRecord200>(oldBytes);

    // ConvertRecord200To206 puts the single account on the receiving side and copies the amount to
    // both sides. The float quantity is widened to a double, and the record is not marked as
    // booked.
    const CTransactionRecord income = ConvertRecord200To206(old);
    EXPECT_EQ(income.Date, 45000.0);
    EXPECT_EQ(income.FromAccountId, 0u);
    EXPECT_EQ(income.ToAccountId, 105u);
    EXPECT_EQ(income.FromAmount.Raw, 125000);
    EXPECT_EQ(income.ToAmount.Raw, 125000);
    EXPECT_EQ(income.Quantity, 2.0);
    EXPECT_EQ(income.BookedFromPlanned, 0);
    EXPECT_EQ(income.MemberId, 110u);
    EXPECT_EQ(income.CategoryId, 111u);
    EXPECT_EQ(income.SectionId, 112u);
    EXPECT_EQ(income.DescriptionId, 113u);
    EXPECT_EQ(income.CommentId, 114u);

    // ConvertRecord201To206 puts the same account on the paying side instead.
    const CTransactionRecord expense = ConvertRecord201To206(old);
    EXPECT_EQ(expense.FromAccountId, 105u);
    EXPECT_EQ(expense.ToAccountId, 0u);

    // ConvertRecord202To207 wraps the paying form in a schedule with no kind, today's date from
    // the clock as reference, and no once date. The template differs from the paying form only in
    // being marked BookedFromPlanned.
    const CPlnTransactionRecord planned = ConvertRecord202To207(old);
    EXPECT_EQ(planned.Schedule.PeriodKind, PeriodKind::NotSet);
    EXPECT_EQ(planned.Schedule.ReferenceDate, 46000.0);
    EXPECT_EQ(planned.Schedule.OnceDate, 0.0);
    EXPECT_EQ(planned.Schedule.PeriodCode, 0);
    CTransactionRecord plannedTemplate = expense;
    plannedTemplate.BookedFromPlanned = 1;
    EXPECT_EQ(AsString(Encode(planned.Template)), AsString(Encode(plannedTemplate)));
}

TEST(OldRecords, TwoAccountLayoutsKeepBothSides)
{
    testing_support::FixedClock clock(46000);
    // The 203 layout stores the second account and amount after the shared fields, each behind
    // four junk bytes. The 204 layout stores them inline like the current one but keeps a float
    // quantity.
    const std::string bytes203 = F64(45000) + U32(103) + F32(0.5f) + I64(10000) + U32(110) + U32(111) + U32(112) +
                                 U32(113) + U32(114) + Junk(4) + U32(104) + Junk(4) + I64(20000);
    const std::string bytes204 = F64(45000) + U32(103) + U32(104) + I64(10000) + I64(20000) + F32(0.5f) + U32(110) +
                                 U32(111) + U32(112) + U32(113) + U32(114);
    // Both old layouts convert to the same 64-byte body: quantity 0.5 widened to a double, the
    // flag 0, and the alignment zeroed.
    const std::string expected = F64(45000) + U32(103) + U32(104) + I64(10000) + I64(20000) + F64(0.5) + U8(0) +
                                 Zeros(3) + U32(110) + U32(111) + U32(112) + U32(113) + U32(114);
    EXPECT_EQ(AsString(Encode(ConvertRecord203To206(Decoded<COldRecord203>(bytes203)))), expected);
    EXPECT_EQ(AsString(Encode(ConvertRecord204To206(Decoded<COldRecord204>(bytes204)))), expected);

    const std::string schedule = U8(2) + Zeros(7) + F64(44990) + F64(0) + U16(7) + Zeros(7) + Zeros(7);
    // The 40-byte schedule is kept as it is, and the 204-style template after it is converted.
    const auto converted = ConvertRecord205To207(Decoded<COldRecord205>(schedule + bytes204));
    EXPECT_EQ(AsString(Encode(converted)), schedule + expected);  // the mark stays 0

    const auto account = ConvertRecord101To103(Decoded<COldRecord101>(U32(101) + U32(4) + U32(102) + U32(77)));
    // The account conversion keeps the four 32-bit fields and zero-fills the 32 bytes after them:
    // comment id, flag with padding, and the budget fields.
    EXPECT_EQ(AsString(Encode(account)), U32(101) + U32(4) + U32(102) + U32(77) + Zeros(32));
}
