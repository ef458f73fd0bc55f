#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "basefixture.h"

using namespace testing_support;

namespace {

constexpr size_t kFirstRecord = 1024;

// Bodies of the old layouts, spelled out byte by byte.
std::string Old101()
{
    return U32(120) + U32(4) + U32(101) + U32(77);
}

std::string OldOneAccount(uint32_t account, int64_t amount, float quantity)
{
    return F64(45000) + U32(account) + F32(quantity) + I64(amount) + U32(110) + U32(111) + U32(112) + U32(113) +
           U32(114) + Zeros(4);
}

std::string Old203()
{
    return F64(45000) + U32(103) + F32(0.5f) + I64(10000) + U32(110) + U32(111) + U32(112) + U32(113) + U32(114) +
           Zeros(4) + U32(104) + Zeros(4) + I64(20000);
}

std::string Old204()
{
    return F64(45000) + U32(103) + U32(104) + I64(10000) + I64(20000) + F32(0.5f) + U32(110) + U32(111) + U32(112) +
           U32(113) + U32(114);
}

std::string Schedule(uint8_t kind, double reference, uint16_t code)
{
    return U8(kind) + Zeros(7) + F64(reference) + F64(0) + U16(code) + std::string("\1\0\0\0\0\0\1", 7) + Zeros(7);
}

// A transaction body as the current layout stores it.
std::string Transaction(uint32_t from, uint32_t to, int64_t fromAmount, int64_t toAmount, double quantity, uint8_t mark,
                        double date = 45000, uint32_t descriptionId = 113)
{
    return F64(date) + U32(from) + U32(to) + I64(fromAmount) + I64(toAmount) + F64(quantity) + U8(mark) + Zeros(3) +
           U32(110) + U32(111) + U32(112) + U32(descriptionId) + U32(114);
}

class LoadScanTest : public BaseFileTest {
protected:
    // Reading ahead on a thread of its own, as a large file is read, whatever the file's size.
    void ReadAhead(bool on)
    {
        engine_.readAheadFrom_ = on ? 0 : std::numeric_limits<int64_t>::max();
        faults_.ConcurrentReads = on;
    }

    testing_support::FixedClock clock_{46000.5};
};

// A file of many transactions, with its damage spread over it, and beside its bytes what loading
// one record after the other gives: the transactions kept (the first live record of each id), the
// free transaction records and the text slots that can be reused, in file order, and where each
// text stands (its last live record).
struct CLargeFile {
    struct CKept {
        uint32_t Offset = 0;
        int64_t Day = 0;
        uint32_t From = 0;
        uint32_t To = 0;
        int64_t FromAmount = 0;
        int64_t ToAmount = 0;
        bool operator==(const CKept&) const = default;
    };

    std::string Records;
    uint32_t LastItemId = 0;
    uint32_t LastStringId = 0;
    std::map<uint32_t, CKept> Transactions;
    std::vector<uint32_t> FreeTransactionOffsets;
    std::map<uint32_t, uint32_t> TextOffsets;
    std::vector<std::pair<uint32_t, uint32_t>> FreeTexts;  // id and offset
    std::set<uint32_t> NamedTexts;                         // by the transactions kept
    uint32_t RepairedOffset = 0;
    uint32_t DuplicateOffset = 0;

    uint32_t Next() const { return static_cast<uint32_t>(kFirstRecord + Records.size()); }

    void AddText(uint8_t state, uint32_t id, const std::string& text, uint8_t slotClass = 1)
    {
        if (state == 1)
            FreeTexts.emplace_back(id, Next());
        else
            TextOffsets[id] = Next();
        Records += StringRecord(state, slotClass, id, text);
    }

    uint32_t AddTransaction(uint8_t state, uint32_t id, double date, uint32_t from, uint32_t to, int64_t amount,
                            uint32_t descriptionId, uint32_t length = 64)
    {
        const uint32_t offset = Next();
        if (state == 1)
            FreeTransactionOffsets.push_back(offset);
        else if (Transactions.try_emplace(id, CKept{offset, DayOf(date), from, to, amount, 2 * amount}).second)
            NamedTexts.insert(descriptionId);
        Records += Record(state, 206, id, length, Transaction(from, to, amount, 2 * amount, 1, 0, date, descriptionId));
        return offset;
    }

    // The free slots that no transaction kept names, in file order.
    std::vector<uint32_t> ReusableTextOffsets() const
    {
        std::vector<uint32_t> offsets;
        for (const auto& [id, offset] : FreeTexts)
            if (!NamedTexts.contains(id))
                offsets.push_back(offset);
        return offsets;
    }

    // What the account's kept transactions up to lastDay put in, less what they took out.
    int64_t Balance(uint32_t account, int64_t lastDay) const
    {
        uint64_t sum = 0;
        for (const auto& [id, kept] : Transactions)
            if (kept.Day <= lastDay)
                sum += (kept.To == account ? static_cast<uint64_t>(kept.ToAmount) : 0) -
                       (kept.From == account ? static_cast<uint64_t>(kept.FromAmount) : 0);
        return static_cast<int64_t>(sum);
    }
};

// The transactions the engine hands out from fromDate to toDate are every one of the file's, by day
// and then by id.
void ExpectDayOrder(CTestEngine& engine, const CLargeFile& file, double fromDate, double toDate)
{
    std::vector<std::pair<int64_t, uint32_t>> byDay;
    for (const auto& [id, kept] : file.Transactions)
        byDay.emplace_back(kept.Day, id);
    std::sort(byDay.begin(), byDay.end());
    CTransactionIndex from(0, CTransactionRecord{});
    CTransactionIndex to(0, CTransactionRecord{});
    from.Body.Date = fromDate;
    to.Body.Date = toDate;
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(engine.GetItemsInterval(first, last, {0, &from}, {0, &to}));
    std::vector<std::pair<int64_t, uint32_t>> shown;
    for (auto ref = first; ref != last; ++ref)
        shown.emplace_back(DayOf(ref->Index->Body.Date), ref->Id);
    EXPECT_TRUE(shown == byDay);
}

CLargeFile LargeFile(bool withDuplicate)
{
    constexpr uint32_t kGroups = 70000;
    CLargeFile file;
    file.LastItemId = 1000 + kGroups;  // the old record's
    uint32_t unnamedTextId = 200 + kGroups;
    for (uint32_t i = 0; i < kGroups; ++i) {
        // Every 11th text is free although its transaction, when live, still names it.
        file.AddText(i % 11 == 3 ? 1 : 0, 200 + i, "d" + std::to_string(i));
        const uint32_t offset =
            file.AddTransaction(i % 7 == 0 ? 1 : 0, 1000 + i, 45000 + (i * 7919) % 1500, 101 + i % 3,
                                i % 5 == 0 ? 104 : 0, i % 1000 + 1, 200 + i, i == 20001 ? 0 : 64);
        if (i == 20001)
            file.RepairedOffset = offset;
        if (i % 13 == 6)
            file.AddText(1, unnamedTextId++, "x");
        if (i % 2500 == 1900)  // longer than chunks read ahead overlap
            file.AddText(0, unnamedTextId++, std::string(60000, 'L'), 7);
        if (i == 30000)
            file.Records += Record(0, 204, file.LastItemId, 56, Old204());
        if (i == 40000 && withDuplicate)  // it names a free slot, but is left out
            file.DuplicateOffset = file.AddTransaction(0, 1005, 45100, 101, 0, 777, 200 + kGroups);
        if (i == 45000)
            file.AddTransaction(0, 999, 45200, 102, 0, 5, 0);  // below every id before it
        if (i == 50000)
            file.AddTransaction(0, 998, 45300, file.LastItemId + 1, 0, 6, 0);  // names a lost account
        if (i == 60000)
            file.AddText(0, 210, "again");
    }
    file.LastStringId = unnamedTextId - 1;
    file.AddTransaction(0, 997, 45400, 101, 0, 7, file.LastStringId + 1);  // names a lost text
    // The old record, converted, is appended under its id.
    file.Transactions[file.LastItemId] = {file.Next(), 45000, 103, 104, 10000, 20000};
    return file;
}

}  // namespace

TEST_F(LoadScanTest, EmptyRecordAreaLoadsNothingAndKeepsTheFile)
{
    OpenBase();
    EXPECT_EQ(Bytes(), BaseHeader());
    EXPECT_TRUE(engine_.CurrencyIndexes.empty() && engine_.TransactionIndexes.empty() &&
                engine_.stringIndexes_.empty());
}

TEST_F(LoadScanTest, EveryCurrentKindIsIndexedAndFreeRecordsListed)
{
    const std::string records = Record(0, 100, 101, 12, U32(120) + U32(5) + U32(0)) +
                                Record(0, 102, 102, 16, U32(122) + U32(0) + U32(1) + U32(1)) +
                                Record(0, 103, 103, 48, U32(123) + Zeros(44)) +
                                Record(0, 104, 104, 16, U32(101) + U32(105) + F64(1.5)) +
                                Record(1, 206, 105, 64, Transaction(103, 0, 1, 1, 1, 0)) +
                                Record(0, 206, 106, 64, Transaction(103, 0, 2, 2, 1, 0)) +
                                Record(0, 207, 107, 104, Schedule(2, 45000, 7) + Transaction(0, 103, 3, 3, 1, 1)) +
                                StringRecord(0, 1, 120, "Dollar") + StringRecord(1, 1, 121, "gone");
    OpenBase(records, 107, 121);
    EXPECT_EQ(engine_.CurrencyIndexes.at(101)->Body.Reserved, 5u);
    EXPECT_EQ(engine_.CurrencyIndexes.at(101)->Offset, kFirstRecord);
    EXPECT_EQ(engine_.SubTypeIndexes.at(102)->Body.ShowTotalQuantity, 1);
    EXPECT_EQ(engine_.AccountIndexes.at(103)->Body.NameId, 123u);
    EXPECT_EQ(engine_.ExchangeRateIndexes.at(104)->Body.Rate, 1.5);
    EXPECT_EQ(engine_.TransactionIndexes.count(105), 0u);
    EXPECT_EQ(engine_.TransactionIndexes.at(106)->Body.FromAmount.Raw, 2);
    EXPECT_EQ(engine_.PlnTransactionIndexes.at(107)->Body.Schedule.PeriodCode, 7);
    EXPECT_EQ(engine_.GetString(120), "Dollar");
    EXPECT_EQ(engine_.GetString(121), "");

    // The free transaction's slot is taken by the next transaction, the free text's by the next text.
    const uint32_t freeOffset = kFirstRecord + 24 + 28 + 60 + 28;
    ASSERT_EQ(engine_.FreeTransactionRecords.size(), 1u);
    EXPECT_EQ(engine_.FreeTransactionRecords.top(), freeOffset);
    const uint32_t id = engine_.AddItem(CTransactionRecord{});
    EXPECT_EQ(id, 108u);
    EXPECT_EQ(engine_.TransactionIndexes.at(id)->Offset, freeOffset);
    EXPECT_EQ(engine_.AddString("Euro"), 121u);
}

TEST_F(LoadScanTest, ZeroBodyLengthIsRepaired)
{
    OpenBase(Record(0, 100, 101, 0, U32(120) + U32(0) + U32(121)) + Record(0, 103, 102, 48, Zeros(48)), 102);
    EXPECT_EQ(U32At(Bytes(), kFirstRecord + 8), 12u);
    EXPECT_EQ(engine_.CurrencyIndexes.at(101)->Body.FullNameId, 121u);
    EXPECT_EQ(engine_.AccountIndexes.count(102), 1u);
}

TEST_F(LoadScanTest, LiveOldRecordsMoveToTheEndAsCurrentRecords)
{
    struct Case {
        uint8_t OldType;
        std::string OldBody;
        uint8_t NewType;
        std::string NewBody;
    };
    const std::string today = F64(46000);
    const Case cases[] = {
        {101, Old101(), 103, Old101() + Zeros(32)},
        {200, OldOneAccount(105, 125000, 2.0f), 206, Transaction(0, 105, 125000, 125000, 2.0, 0)},
        {201, OldOneAccount(105, 125000, 2.0f), 206, Transaction(105, 0, 125000, 125000, 2.0, 0)},
        {202, OldOneAccount(105, 125000, 2.0f), 207,
         U8(0) + Zeros(7) + today + F64(0) + U16(0) + Zeros(14) + Transaction(105, 0, 125000, 125000, 2.0, 1)},
        {203, Old203(), 206, Transaction(103, 104, 10000, 20000, 0.5, 0)},
        {204, Old204(), 206, Transaction(103, 104, 10000, 20000, 0.5, 0)},
        {205, Schedule(3, 44990, 0) + Old204(), 207,
         Schedule(3, 44990, 0) + Transaction(103, 104, 10000, 20000, 0.5, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.OldType));
        const uint32_t oldLength = static_cast<uint32_t>(c.OldBody.size());
        // A current record behind the old one shows that the scan goes on after it.
        engine_.Close();
        OpenBase(Record(0, c.OldType, 150, oldLength, c.OldBody) + Record(0, 100, 151, 12, Zeros(12)), 151);

        const std::string bytes = Bytes();
        const size_t newOffset = kFirstRecord + 12 + oldLength + 24;
        EXPECT_EQ(bytes.substr(kFirstRecord, 12), Record(0, 0, 0, oldLength, ""));
        EXPECT_EQ(bytes.substr(kFirstRecord + 12, oldLength), c.OldBody);
        EXPECT_EQ(bytes.substr(newOffset),
                  Record(0, c.NewType, 150, static_cast<uint32_t>(c.NewBody.size()), c.NewBody));
        EXPECT_EQ(engine_.CurrencyIndexes.count(151), 1u);
        const bool indexed = engine_.AccountIndexes.count(150) + engine_.TransactionIndexes.count(150) +
                             engine_.PlnTransactionIndexes.count(150);
        EXPECT_TRUE(indexed);
        EXPECT_EQ(engine_.LastItem(), 151u);  // migration hands out no ids

        // A second load finds nothing old any more.
        Reopen();
        EXPECT_EQ(Bytes(), bytes);
    }
}

TEST_F(LoadScanTest, MigrationsAndRepairsAreSyncedOnceAtTheEndOfTheScan)
{
    // Two old records and a record that the end of the file cuts short.
    OpenBase(Record(0, 101, 150, 16, Old101()) + Record(0, 200, 151, 48, OldOneAccount(105, 1, 1.0f)) +
                 Record(0, 100, 152, 12, Zeros(4)),
             152);
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(faults_.WritesSinceSync, 0);

    engine_.Close();
    faults_.ResetCounts();
    ASSERT_TRUE(engine_.Open(path_));  // nothing left to migrate or repair
    EXPECT_EQ(faults_.Syncs, 0);
}

TEST_F(LoadScanTest, FreeOldRecordBecomesFreeFillerWithoutCopy)
{
    OpenBase(Record(1, 101, 150, 16, Old101()), 150);
    EXPECT_EQ(Bytes(), BaseHeader(150) + Record(1, 0, 0, 16, Old101()));
    EXPECT_TRUE(engine_.AccountIndexes.empty());
    EXPECT_TRUE(engine_.FreeAccountRecords.empty());
}

TEST_F(LoadScanTest, UnknownTypeIsLoggedAndSkippedByItsLength)
{
    testing_support::WriteFileBytes(path_, BaseHeader(101) + Record(0, 150, 7, 5, "abcde") +
                                               Record(0, 100, 101, 12, Zeros(12)));
    ASSERT_TRUE(engine_.Open(path_));
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{2, "Unknown record missed. Record type: 150"}}));
    EXPECT_EQ(engine_.CurrencyIndexes.count(101), 1u);
}

TEST_F(LoadScanTest, DuplicateIdKeepsTheFirstRecordAndFreesTheOthers)
{
    OpenBase(Record(0, 100, 101, 12, U32(1) + Zeros(8)) + Record(0, 100, 101, 12, U32(2) + Zeros(8)) +
                 StringRecord(0, 1, 120, "first") + StringRecord(0, 1, 120, "last"),
             101, 120);
    EXPECT_EQ(engine_.CurrencyIndexes.at(101)->Body.NameId, 1u);
    EXPECT_EQ(engine_.CurrencyIndexes.at(101)->Offset, kFirstRecord);
    EXPECT_EQ(engine_.GetString(120), "last");  // a text's last record stands, as ever
    // Otherwise the twin would come back once the record kept is deleted.
    EXPECT_EQ(U8At(Bytes(), kFirstRecord + 24), 1);
    EXPECT_EQ(U8At(Bytes(), kFirstRecord + 48), 1);
    EXPECT_EQ(U8At(Bytes(), kFirstRecord + 76), 0);
    ASSERT_TRUE(engine_.DelItem(101, CCurrencyRecord{}));
    Reopen();
    EXPECT_TRUE(engine_.CurrencyIndexes.empty());
}

TEST_F(LoadScanTest, LaggingCountersAreRaisedToTheHighestIdMet)
{
    // The process died after writing records but before writing the counters.
    const std::string records = Record(0, 103, 105, 48, Zeros(48)) + Record(1, 206, 110, 64, Zeros(64)) +
                                StringRecord(0, 1, 103, "text") + StringRecord(1, 1, 104, "old");
    testing_support::WriteFileBytes(path_, BaseHeader(101, 101) + records);
    ASSERT_TRUE(engine_.Open(path_));
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{2, "[LoadRecords] Last item ID raised from 101 to 110"},
                                                        {2, "[LoadRecords] Last string ID raised from 101 to 104"}}));
    EXPECT_EQ(U32At(Bytes(), 256), 110u);
    EXPECT_EQ(U32At(Bytes(), 260), 104u);
    EXPECT_EQ(engine_.AddItem(CAccountRecord{}), 111u);
    EXPECT_EQ(engine_.AddString("new text"), 104u);  // the free slot, with its own id
    EXPECT_EQ(engine_.AddString("another"), 105u);
    EXPECT_EQ(engine_.GetString(103), "text");
}

TEST_F(LoadScanTest, RecordCutShortByTheEndIsPaddedAndFreed)
{
    // An append interrupted 30 bytes into the body.
    const std::string cut = Record(0, 206, 102, 64, Transaction(103, 0, 5, 5, 1, 0)).substr(0, 12 + 30);
    testing_support::WriteFileBytes(path_, BaseHeader(102) + Record(0, 103, 101, 48, Zeros(48)) + cut);
    ASSERT_TRUE(engine_.Open(path_));
    const uint32_t cutOffset = kFirstRecord + 60;
    EXPECT_EQ(log_.LeveledEntries(), (std::vector<std::pair<int, std::string>>{
                                         {2, "[LoadRecords] Record cut short at offset " + std::to_string(cutOffset) +
                                                 ", type 206: padded and marked free"}}));
    EXPECT_EQ(Bytes(), BaseHeader(102) + Record(0, 103, 101, 48, Zeros(48)) + U8(1) + cut.substr(1) + Zeros(34));
    EXPECT_TRUE(engine_.TransactionIndexes.empty());

    // The next transaction reuses it, and what is appended afterwards starts after it.
    const uint32_t id = engine_.AddItem(CTransactionRecord{});
    EXPECT_EQ(engine_.TransactionIndexes.at(id)->Offset, cutOffset);
    const uint32_t account = engine_.AddItem(CAccountRecord{});
    EXPECT_EQ(engine_.AccountIndexes.at(account)->Offset, cutOffset + 76);
    Reopen();
    EXPECT_EQ(engine_.TransactionIndexes.count(id), 1u);
    EXPECT_EQ(engine_.AccountIndexes.count(account), 1u);
}

TEST_F(LoadScanTest, EveryKindOfCutTailIsPaddedAndFreed)
{
    struct Case {
        std::string Name;
        std::string Tail;
        size_t PaddedLength;
        uint8_t State;
        std::vector<std::string> Warnings;
    };
    const size_t tailOffset = kFirstRecord + 24;
    const std::string at = std::to_string(tailOffset);
    const Case cases[] = {
        {"text slot",
         StringRecord(0, 2, 101, "abc").substr(0, 30),
         76,
         1,
         {"[LoadRecords] Record cut short at offset " + at + ", type 2: padded and marked free"}},
        {"header of a transaction",
         Record(0, 206, 102, 64, "").substr(0, 5),
         76,
         1,
         {"[LoadRecords] Record header cut short at offset " + at + ": padded",
          "[LoadRecords] Record cut short at offset " + at + ", type 206: padded and marked free"}},
        {"old record",
         Record(0, 200, 102, 48, OldOneAccount(105, 1, 1)).substr(0, 40),
         60,
         1,
         {"[LoadRecords] Record cut short at offset " + at + ", type 200: padded and marked free"}},
        {"state byte alone", U8(0), 12, 0, {"[LoadRecords] Record header cut short at offset " + at + ": padded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        engine_.Close();
        testing_support::WriteFileBytes(path_, BaseHeader(200, 200) + Record(0, 100, 101, 12, Zeros(12)) + c.Tail);
        log_.Clear();
        ASSERT_TRUE(engine_.Open(path_));
        EXPECT_EQ(log_.Entries(), c.Warnings);
        const std::string bytes = Bytes();
        EXPECT_EQ(bytes.size(), tailOffset + c.PaddedLength);
        EXPECT_EQ(U8At(bytes, tailOffset), c.State);
        const size_t bodyKept = std::max<size_t>(c.Tail.size(), 12);
        EXPECT_EQ(bytes.substr(tailOffset + bodyKept), Zeros(c.PaddedLength - bodyKept));
        EXPECT_EQ(engine_.CurrencyIndexes.size(), 1u);
        EXPECT_TRUE(engine_.stringIndexes_.empty() && engine_.TransactionIndexes.empty());
        // Nothing appended later is taken for part of the cut record.
        const uint32_t id = engine_.AddItem(CCurrencyRecord{});
        Reopen();
        EXPECT_EQ(engine_.CurrencyIndexes.count(id), 1u);
    }
}

TEST_F(LoadScanTest, LengthPastTheEndEndsTheScanAndIsCut)
{
    testing_support::WriteFileBytes(path_, BaseHeader(101) + Record(0, 100, 101, 12, Zeros(12)) +
                                               Record(1, 0, 0, 1000000, Zeros(20)));
    ASSERT_TRUE(engine_.Open(path_));
    const size_t fillerOffset = kFirstRecord + 24;
    EXPECT_EQ(log_.Entries(),
              (std::vector<std::string>{"[LoadRecords] Record at offset " + std::to_string(fillerOffset) +
                                        " runs past the end of the file: cut to " + std::to_string(fillerOffset + 32) +
                                        " bytes"}));
    EXPECT_EQ(U32At(Bytes(), fillerOffset + 8), 20u);
    EXPECT_EQ(engine_.CurrencyIndexes.size(), 1u);

    const uint32_t id = engine_.AddItem(CCurrencyRecord{});
    Reopen();
    EXPECT_EQ(engine_.CurrencyIndexes.count(id), 1u);
    EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(LoadScanTest, FileOfFourGibibytesIsRefused)
{
    testing_support::WriteFileBytes(path_, BaseHeader());
    faults_.ReportedSize = int64_t{1} << 32;
    EXPECT_FALSE(engine_.Open(path_));
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{3, "[LoadRecords] File is too large: 4294967296 bytes"}}));
}

TEST_F(LoadScanTest, StreamErrorEndsTheScanWithAResult)
{
    testing_support::WriteFileBytes(path_, BaseHeader() + Record(0, 100, 0, 0, Zeros(12)));
    faults_.FailWrites = true;  // the length repair cannot be written
    EXPECT_FALSE(engine_.Open(path_));
    EXPECT_TRUE(log_.Contains("[LoadRecords] Can't read records. Stream write error"));
}

// Far more than one read of the scan, so that the transactions are decoded apart from the scan, on
// several threads where the machine has the cores: the maps, the day index, the day sums, the
// free lists and what the records name must be what loading one record after the other gives,
// with the damage in different reads, and with or without a duplicate id left out.
TEST_F(LoadScanTest, ALargeFileLoadsAsIfEveryRecordWereLoadedInTurn)
{
    for (const auto& [withDuplicate, readAhead] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(std::string(withDuplicate ? "with a duplicate id" : "without a duplicate id") +
                     (readAhead ? ", read ahead" : ""));
        ReadAhead(readAhead);
        const CLargeFile file = LargeFile(withDuplicate);
        testing_support::WriteFileBytes(path_, BaseHeader(file.LastItemId, file.LastStringId) + file.Records);
        ASSERT_GT(FileSize(), int64_t{7} << 20);
        ASSERT_TRUE(engine_.Open(path_));

        std::map<uint32_t, CLargeFile::CKept> loaded;
        for (const auto& [id, index] : engine_.TransactionIndexes) {
            const CTransactionRecord& body = index->Body;
            loaded[id] = {index->Offset,    DayOf(body.Date),    body.FromAccountId,
                          body.ToAccountId, body.FromAmount.Raw, body.ToAmount.Raw};
        }
        EXPECT_EQ(loaded.size(), file.Transactions.size());
        EXPECT_TRUE(loaded == file.Transactions);

        ExpectDayOrder(engine_, file, 0, 50000);

        for (const uint32_t account : {101u, 102u, 103u, 104u, 999u})
            for (const int64_t day : {int64_t{44999}, int64_t{45000}, int64_t{45777}, int64_t{46499}})
                EXPECT_EQ(engine_.TransactionDays.Balance(account, day).Raw, file.Balance(account, day))
                    << "account " << account << ", day " << day;

        ASSERT_EQ(engine_.FreeTransactionRecords.size(), file.FreeTransactionOffsets.size());
        EXPECT_EQ(engine_.FreeTransactionRecords.top(), file.FreeTransactionOffsets.back());
        const std::vector<uint32_t> reusable = file.ReusableTextOffsets();
        ASSERT_EQ(engine_.freeStringSlots_[0].size(), reusable.size());
        EXPECT_EQ(engine_.freeStringSlots_[0].top(), reusable.back());
        EXPECT_EQ(engine_.stringIndexes_.size(), file.TextOffsets.size());
        for (const auto& [id, offset] : file.TextOffsets)
            ASSERT_EQ(engine_.stringIndexes_.at(id).Offset, offset) << "text " << id;
        EXPECT_EQ(engine_.GetString(210), "again");
        EXPECT_EQ(engine_.MissingNamedRecordIds, std::set<uint32_t>{file.LastItemId + 1});
        EXPECT_EQ(engine_.missingNamedTextIds_, std::set<uint32_t>{file.LastStringId + 1});

        const std::string bytes = Bytes();
        EXPECT_EQ(U32At(bytes, file.RepairedOffset + 8), 64u);
        if (withDuplicate) {
            EXPECT_EQ(U8At(bytes, file.DuplicateOffset), 1);
        }
        engine_.Close();
    }
}

// The scan fails half-way through a large file: the old record half-way cannot be converted, or
// the file cannot be read any more from the first repair on. The open fails with chunks before
// taken over and others still being decoded or read ahead, leaves nothing loaded, and loads the
// file whole once it can be read and written.
TEST_F(LoadScanTest, ALargeFileFailingMidScanLeavesNothingLoaded)
{
    const CLargeFile file = LargeFile(false);
    for (const bool readsFail : {false, true})
        for (const bool readAhead : {false, true}) {
            SCOPED_TRACE(std::string(readsFail ? "reads fail" : "a write fails") +
                         (readAhead ? ", read ahead" : ", read by the scan"));
            testing_support::WriteFileBytes(path_, BaseHeader(file.LastItemId, file.LastStringId) + file.Records);
            ReadAhead(readAhead);
            const int64_t end = FileSize();
            faults_.BeforeWrite = [this, end, readsFail](int64_t position, int64_t) {
                if (readsFail)
                    faults_.FailReads = faults_.FailReads || position >= static_cast<int64_t>(kFirstRecord);
                else
                    faults_.FailWrites = position >= end;
            };
            EXPECT_FALSE(engine_.Open(path_));
            EXPECT_TRUE(log_.Contains(readsFail ? "[LoadRecords] Can't read records. Stream read error"
                                                : "[LoadRecords] Can't read records. Stream write error"));
            EXPECT_TRUE(engine_.TransactionIndexes.empty());
            EXPECT_TRUE(engine_.stringIndexes_.empty());
            EXPECT_TRUE(engine_.TransactionDays.Interval(0, 100000).empty());
            EXPECT_EQ(engine_.TransactionDays.Balance(101, 100000).Raw, 0);

            ClearFaults();
            ReadAhead(readAhead);
            ASSERT_TRUE(engine_.Open(path_));
            EXPECT_EQ(engine_.TransactionIndexes.size(), file.Transactions.size());
            EXPECT_EQ(engine_.TransactionDays.Balance(101, 100000).Raw, file.Balance(101, 100000));
            engine_.Close();
            log_.Clear();
        }
}

// A file as years of use leave it: transactions in random date order, a tenth of them in slots
// reused under new ids (so ids do not rise in file order), free records between them, more
// accounts and more days than a household's, and a few damaged dates. Small enough for the
// scan's own thread, and large enough for its decoders, it must load as one record after the
// other gives: the transactions by day and by id within a day, and every account's sums.
TEST_F(LoadScanTest, AFileInAnyOrderLoadsAsIfEveryRecordWereLoadedInTurn)
{
    const double oddDates[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, -3.5, 2958465.0};
    for (const uint32_t count : {3000u, 90000u}) {
        SCOPED_TRACE(count);
        CLargeFile file;
        uint32_t state = count;
        const auto pick = [&state](uint32_t bound) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % bound;
        };
        for (uint32_t i = 0; i < count; ++i) {
            const double date = i % 1009 == 0 ? oddDates[pick(std::size(oddDates))] : 40000.0 + pick(9000) + 0.5;
            const uint32_t id = i % 10 == 7 ? 2 * count + 1000 - i : 1000 + i;
            file.AddTransaction(i % 13 == 0 ? 1 : 0, id, date, pick(4) == 0 ? 0 : 101 + pick(40),
                                pick(4) == 0 ? 0 : 101 + pick(40), static_cast<int64_t>(pick(100000)) - 20000, 0);
        }
        file.LastItemId = 2 * count + 1000;
        file.LastStringId = 100;
        testing_support::WriteFileBytes(path_, BaseHeader(file.LastItemId, file.LastStringId) + file.Records);
        ASSERT_TRUE(engine_.Open(path_));

        ExpectDayOrder(engine_, file, -1e300, 1e300);

        for (uint32_t account = 100; account <= 141; ++account) {
            for (const int64_t day : {std::numeric_limits<int64_t>::min(), int64_t{-4}, int64_t{0}, int64_t{40000},
                                      int64_t{44444}, int64_t{48999}, std::numeric_limits<int64_t>::max()}) {
                EXPECT_EQ(engine_.TransactionDays.Balance(account, day).Raw, file.Balance(account, day))
                    << "account " << account << ", day " << day;
            }
            uint64_t taken = 0;
            for (const auto& [id, kept] : file.Transactions)
                if (kept.From == account && kept.Day >= 42000 && kept.Day <= 43000)
                    taken += static_cast<uint64_t>(kept.FromAmount);
            EXPECT_EQ(engine_.TransactionDays.TakenBetween(account, 42000, 43000).Raw, static_cast<int64_t>(taken))
                << "account " << account;
        }
        EXPECT_EQ(engine_.FreeTransactionRecords.size(), file.FreeTransactionOffsets.size());
        EXPECT_TRUE(log_.Entries().empty());
        engine_.Close();
    }
}
