/*
 * Exercises the storage engine directly: AddItem, EditItem and DelItem on each record kind, the
 * per-kind index maps they keep in memory, and the interval and list queries over them. Tests read
 * the raw file back to check its layout: each record is a 12-byte head followed by its body, and
 * the header keeps the last id at offset 256. The fault hooks inject failing, cut-off and
 * interrupted writes. The tests then check that memory still matches the file, and that the next
 * load repairs what the file was left with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "basefixture.h"

using namespace testing_support;

namespace {

// Adds raw records straight through engine_ and turns interval queries into plain id lists.
class EngineTest : public BaseFileTest {
protected:
    uint32_t AddTransaction(TDateTime date)
    {
        CTransactionRecord body;
        // Filled with defaults first, so only the date differs between the records a test adds.
        InitTransactionRecord(body);
        body.Date = date;
        return engine_.AddItem(body);
    }

    // The ids in the run [first, last) that the interval query hands out.
    std::vector<uint32_t> IdsInInterval(TDateTime fromDate, TDateTime toDate)
    {
        CTransactionIndex fromKey;
        CTransactionIndex toKey;
        fromKey.Body.Date = fromDate;
        toKey.Body.Date = toDate;
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        // The query sets first and last to a run of the engine's date-sorted transaction
        // references. first must never lie past last, even when the interval is empty or reversed.
        EXPECT_TRUE(engine_.GetItemsInterval(first, last, {999, &fromKey}, {998, &toKey}));
        EXPECT_LE(first, last);
        std::vector<uint32_t> ids;
        for (auto it = first; it != last; ++it)
            ids.push_back(it->Id);
        return ids;
    }

    testing_support::FixedClock clock_{45000.5};
};

}  // namespace

TEST_F(EngineTest, IdsAreSharedByAllKindsAndTheCounterFollowsTheRecord)
{
    OpenBase();
    std::vector<uint32_t> counterWhileWritingRecord;
    // Records the on-disk counter each time a write lands past the header, that is, while the
    // record itself is being written.
    faults_.BeforeWrite = [&](int64_t position, int64_t) {
        if (position >= static_cast<int64_t>(kHeaderSize))
            counterWhileWritingRecord.push_back(U32At(Bytes(), 256));
    };
    CCurrencyRecord currency;
    currency.NameId = 7;
    currency.FullNameId = 8;
    EXPECT_EQ(engine_.AddItem(currency), 101u);
    ASSERT_FALSE(counterWhileWritingRecord.empty());
    // The counter read during the record write is still 100, so a record that fails half-way is
    // never covered by an advanced counter.
    for (const uint32_t counter : counterWhileWritingRecord)
        EXPECT_EQ(counter, 100u);
    EXPECT_EQ(U32At(Bytes(), 256), 101u);
    // The currency lands at offset 1024 as a 12-byte head and a 12-byte body: its name id, a zero
    // and its full name id.
    EXPECT_EQ(Bytes().substr(1024), Record(0, 100, 101, 12, U32(7) + U32(0) + U32(8)));

    // Ids come from one counter shared by every kind, so they run on from 102 whatever kind is
    // added.
    EXPECT_EQ(engine_.AddItem(CSubTypeRecord{}), 102u);
    EXPECT_EQ(engine_.AddItem(CExchangeRateRecord{}), 103u);
    EXPECT_EQ(AddTransaction(45000), 104u);
    EXPECT_EQ(engine_.AddItem(CAccountRecord{}), 105u);
    EXPECT_EQ(engine_.AddItem(currency), 106u);
    CPlnTransactionRecord planned;
    InitPlnTransactionRecord(planned);
    EXPECT_EQ(engine_.AddItem(planned), 107u);
    EXPECT_EQ(U32At(Bytes(), 256), 107u);

    ASSERT_EQ(engine_.CurrencyIndexes.size(), 2u);
    // Worked offset: the plan was appended last as a 12-byte head plus a 104-byte body, and before
    // it the second currency as 12 plus 12. The currency therefore starts 140 bytes before the end
    // of the file.
    EXPECT_EQ(engine_.CurrencyIndexes.at(106)->Offset, FileSize() - (12 + 104) - (12 + 12));  // before the plan
    EXPECT_EQ(engine_.PlnTransactionIndexes.at(107)->Body.Template.BookedFromPlanned, 1);
    EXPECT_EQ(engine_.AccountIndexes.count(105), 1u);
    EXPECT_EQ(engine_.SubTypeIndexes.count(102), 1u);
    EXPECT_EQ(engine_.ExchangeRateIndexes.count(103), 1u);
    EXPECT_EQ(engine_.TransactionIndexes.count(104), 1u);
}

TEST_F(EngineTest, DeletedRecordKeepsItsBytesAndItsSlotIsReusedLastInFirstOut)
{
    OpenBase();
    const uint32_t a = AddTransaction(45001);
    const uint32_t b = AddTransaction(45002);
    const uint32_t offsetA = engine_.TransactionIndexes.at(a)->Offset;
    const uint32_t offsetB = engine_.TransactionIndexes.at(b)->Offset;
    // 76 bytes is a whole transaction record: the 12-byte head and the 64-byte body.
    const std::string recordB = Bytes().substr(offsetB, 76);

    ASSERT_TRUE(engine_.DelItem(a, CTransactionRecord{}));
    ASSERT_TRUE(engine_.DelItem(b, CTransactionRecord{}));
    // Deleting sets only the first byte to 1 and leaves every other byte as it was.
    EXPECT_EQ(Bytes().substr(offsetB, 76), U8(1) + recordB.substr(1));
    EXPECT_EQ(U32At(Bytes(), 256), b);  // deleting writes no counters
    EXPECT_TRUE(engine_.TransactionIndexes.empty());

    const int64_t size = FileSize();
    // Freed slots come back last freed first: b was freed last, so c takes its offset and d takes
    // a's, and the file doesn't grow. Ids are not reused; they continue at 103 and 104.
    const uint32_t c = AddTransaction(45003);
    const uint32_t d = AddTransaction(45004);
    EXPECT_EQ(c, 103u);
    EXPECT_EQ(d, 104u);
    EXPECT_EQ(engine_.TransactionIndexes.at(c)->Offset, offsetB);
    EXPECT_EQ(engine_.TransactionIndexes.at(d)->Offset, offsetA);
    EXPECT_EQ(FileSize(), size);
    // The reused slot gets a fresh head with the new id and its first byte back at 0, then the new
    // body.
    EXPECT_EQ(Bytes().substr(offsetA, 12), Record(0, 206, d, 64, ""));
    EXPECT_EQ(F64At(Bytes(), offsetA + 12), 45004.0);
}

TEST_F(EngineTest, FreedSlotsAreNeverSharedAcrossKinds)
{
    OpenBase();
    const uint32_t currency = engine_.AddItem(CCurrencyRecord{});
    const uint32_t currencyOffset = engine_.CurrencyIndexes.at(currency)->Offset;
    ASSERT_TRUE(engine_.DelItem(currency, CCurrencyRecord{}));

    const int64_t size = FileSize();
    const uint32_t subType = engine_.AddItem(CSubTypeRecord{});  // would fit in the currency's slot
    // Free slots are kept per kind, so the subtype is appended at the old end of the file.
    EXPECT_EQ(engine_.SubTypeIndexes.at(subType)->Offset, size);
    const uint32_t again = engine_.AddItem(CCurrencyRecord{});
    EXPECT_EQ(engine_.CurrencyIndexes.at(again)->Offset, currencyOffset);
}

TEST_F(EngineTest, EditItemRewritesOnlyTheBody)
{
    OpenBase();
    CAccountRecord account;
    account.Reserved = 0x01020304;  // carried through a rewrite and a reload
    const uint32_t id = engine_.AddItem(account);
    const uint32_t offset = engine_.AccountIndexes.at(id)->Offset;
    // The 12-byte head is kept so the test can show the edit leaves it alone.
    const std::string header = Bytes().substr(offset, 12);

    account.NameId = 120;
    account.BudgetSum = Currency::FromUnits(50);
    EXPECT_TRUE(engine_.EditItem(id, account));
    EXPECT_EQ(Bytes().substr(offset, 12), header);
    EXPECT_EQ(U32At(Bytes(), offset + 12), 120u);
    // BudgetSum sits 40 bytes into the body and is stored scaled by 10000, so 50 units become
    // 500000.
    EXPECT_EQ(I64At(Bytes(), offset + 12 + 40), 500000);
    EXPECT_EQ(engine_.AccountIndexes.at(id)->Body.NameId, 120u);

    // A body that is the index object's own copy may be passed back.
    EXPECT_TRUE(engine_.EditItem(id, engine_.AccountIndexes.at(id)->Body));

    const std::string before = Bytes();
    // An id with no account fails without touching the file and without logging anything.
    EXPECT_FALSE(engine_.EditItem(id + 1, account));
    EXPECT_FALSE(engine_.DelItem(id + 1, CAccountRecord{}));
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(log_.Entries().empty());

    Reopen();
    // Reserved survives the reload too, since the body is read back whole.
    EXPECT_EQ(engine_.AccountIndexes.at(id)->Body.Reserved, 0x01020304u);
    EXPECT_EQ(engine_.AccountIndexes.at(id)->Body.NameId, 120u);
}

TEST_F(EngineTest, ClosedBaseRefusesEveryOperationWithItsTag)
{
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    CTransactionIndex key;
    TPlnTransactionInterval list{{5, nullptr}};
    // With no base opened, each call fails and logs at level 2 under its tag without showing any
    // message. CheckOpened uses the tag it is given, so the empty one logs as [].
    EXPECT_EQ(engine_.AddItem(CCurrencyRecord{}), 0u);
    EXPECT_FALSE(engine_.EditItem(101, CCurrencyRecord{}));
    EXPECT_FALSE(engine_.DelItem(101, CCurrencyRecord{}));
    EXPECT_FALSE(engine_.GetItems(list));
    EXPECT_FALSE(engine_.GetItemsInterval(first, last, {0, &key}, {0, &key}));
    EXPECT_FALSE(engine_.CheckOpened(""));
    // GetItems leaves the list it couldn't fill as it was, with its single entry.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{2, "[AddItem:] Base not opened"},
                                                        {2, "[EditItem] Base not opened"},
                                                        {2, "[DelItem] Base not opened"},
                                                        {2, "[GetItems] Base not opened"},
                                                        {2, "[GetItemsInterval] Base not opened"},
                                                        {2, "[] Base not opened"}}));
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(EngineTest, FailedProbeIsLoggedAndShown)
{
    OpenBase();
    const std::string before = Bytes();
    // With every write failing, the probe the add makes before writing fails, so nothing is added.
    faults_.FailWrites = true;
    EXPECT_EQ(engine_.AddItem(CCurrencyRecord{}), 0u);
    // The failure logs two level-3 lines and shows them once as one OK-only message, joined by a
    // newline.
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{3, "[AddItem:] Can't initialize file stream."},
                                                        {3, "[AddItem:] File is corrupted or read only!"}}));
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].Text, "Can't initialize file stream.\nFile is corrupted or read only!");
    EXPECT_EQ(messages_.Messages()[0].Type, TMsgDlgType::Custom);
    EXPECT_EQ(messages_.Messages()[0].Buttons, static_cast<unsigned>(mbOK));
    // The counter stays at 100 and no currency is indexed.
    EXPECT_EQ(engine_.LastItem(), 100u);
    EXPECT_TRUE(engine_.CurrencyIndexes.empty());

    faults_.FailWrites = false;  // the check leaves the base open
    // Once writes work again the base is still usable, and the file is byte for byte as it was
    // before.
    EXPECT_TRUE(engine_.CheckOpened("Again"));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(EngineTest, FailedWritesLeaveMemoryAsTheFileIs)
{
    OpenBase();
    const uint32_t id = AddTransaction(45000);
    ASSERT_TRUE(engine_.DelItem(id, CTransactionRecord{}));
    const int64_t size = FileSize();

    // The body write fails after the probe went through: nothing is indexed, the free slot stays.
    LimitRecordWrites(5);
    EXPECT_EQ(AddTransaction(45001), 0u);
    EXPECT_TRUE(engine_.TransactionIndexes.empty());
    EXPECT_EQ(engine_.FreeTransactionRecords.size(), 1u);
    // The failed add spent no id: the counter still holds 101, the id the deleted transaction got.
    EXPECT_EQ(engine_.LastItem(), 101u);

    // An append that fails half-way is cut off again.
    EXPECT_EQ(engine_.AddItem(CAccountRecord{}), 0u);
    EXPECT_EQ(FileSize(), size);
    EXPECT_TRUE(engine_.AccountIndexes.empty());
    // Both failed adds log the same line.
    EXPECT_EQ(log_.Count("[AddItem] Can't write record: Stream write error"), 2);

    ClearFaults();
    const uint32_t reused = AddTransaction(45002);
    // With faults cleared, the add takes id 102 and the freed slot, so the file size stays the
    // same.
    EXPECT_EQ(reused, 102u);
    const uint32_t offset = engine_.TransactionIndexes.at(reused)->Offset;
    EXPECT_EQ(FileSize(), size);

    // No record write succeeds now, so the edit and the delete both fail.
    LimitRecordWrites(0);
    CTransactionRecord changed = engine_.TransactionIndexes.at(reused)->Body;
    changed.Date = 46000;
    EXPECT_FALSE(engine_.EditItem(reused, changed));
    // The in-memory body keeps the old date, the index keeps the record and the file's first byte
    // stays 0, so memory still matches the file.
    EXPECT_EQ(engine_.TransactionIndexes.at(reused)->Body.Date, 45002.0);
    EXPECT_FALSE(engine_.DelItem(reused, CTransactionRecord{}));
    EXPECT_EQ(engine_.TransactionIndexes.count(reused), 1u);
    EXPECT_EQ(U8At(Bytes(), offset), 0);
    EXPECT_TRUE(log_.Contains("[EditItem] Can't write record ID: 102. Stream write error"));
    EXPECT_TRUE(log_.Contains("[DelItem] Can't free record ID: 102. Stream write error"));
}

TEST_F(EngineTest, IntervalHoldsTheWholeDaysFromBeginToEnd)
{
    OpenBase();
    const uint32_t day11 = AddTransaction(11);
    const uint32_t day10Late = AddTransaction(10.75);
    const uint32_t day9 = AddTransaction(9.99);
    const uint32_t day10 = AddTransaction(10);

    // The query returns days in ascending order, and ids in ascending order within a day. 9.99
    // falls on day 9, and 10.75 (id 102) comes before 10 (id 104) because its id is lower.
    EXPECT_EQ(IdsInInterval(10, 10), (std::vector<uint32_t>{day10Late, day10}));
    EXPECT_EQ(IdsInInterval(10.9, 10.1), (std::vector<uint32_t>{day10Late, day10}));  // times are ignored
    EXPECT_EQ(IdsInInterval(9, 11), (std::vector<uint32_t>{day9, day10Late, day10, day11}));
    EXPECT_TRUE(IdsInInterval(12, 20).empty());
    EXPECT_TRUE(IdsInInterval(11, 10).empty());  // ends before it begins
}

TEST_F(EngineTest, IntervalOnAnEmptyBase)
{
    OpenBase();
    // An empty index still yields an empty run, not a failure.
    EXPECT_TRUE(IdsInInterval(0, 100000).empty());
}

TEST_F(EngineTest, DamagedDatesSortWithoutHarm)
{
    OpenBase();
    // Three copies of each value take ids 101 to 118 in order: NaN gets 101 to 103, +INFINITY 104
    // to 106, -INFINITY 107 to 109, 1e300 110 to 112, -1e300 113 to 115 and 5 gets 116 to 118.
    const double damaged[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -1e300, 5};
    for (const double date : damaged) {
        for (int copy = 0; copy < 3; ++copy)
            AddTransaction(date);
    }
    // NaN is day 0; the infinities and huge values sit at the ends of the day range.
    const auto all = IdsInInterval(-1e308, 1e308);
    EXPECT_EQ(all.size(), 18u);
    EXPECT_EQ(IdsInInterval(0, 0), (std::vector<uint32_t>{101, 102, 103}));
    EXPECT_EQ(IdsInInterval(5, 5), (std::vector<uint32_t>{116, 117, 118}));
    // +INFINITY and 1e300 land on the same last day, so both triples come back, in id order.
    EXPECT_EQ(IdsInInterval(INFINITY, INFINITY), (std::vector<uint32_t>{104, 105, 106, 110, 111, 112}));
}

TEST_F(EngineTest, GetItemsListsPlannedTransactionsInIdOrder)
{
    OpenBase();
    // The list starts with one placeholder entry; GetItems clears it first, so an empty base gives
    // an empty list.
    TPlnTransactionInterval list{{5, nullptr}};
    EXPECT_TRUE(engine_.GetItems(list));
    EXPECT_TRUE(list.empty());

    CPlnTransactionRecord planned;
    InitPlnTransactionRecord(planned);
    const uint32_t first = engine_.AddItem(planned);
    // A transaction between the two plans shows that other kinds are left out of the list.
    AddTransaction(45000);
    const uint32_t second = engine_.AddItem(planned);
    EXPECT_TRUE(engine_.GetItems(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Id, first);
    // Each entry points at the index object held in PlnTransactionIndexes, not at a copy.
    EXPECT_EQ(list[0].Index, engine_.PlnTransactionIndexes.at(first).get());
    EXPECT_EQ(list[1].Id, second);
}

TEST_F(EngineTest, RecordIdsRunOutInTheHeaderStartAgainAboveWhatTheFileUses)
{
    // The header counter starts at the largest uint32 value, where no further id could follow.
    OpenBase("", std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(U32At(Bytes(), 256), 100u);  // set back and written when the base is opened
    EXPECT_EQ(engine_.AddItem(CCurrencyRecord{}), 101u);
    // Because the counter was set back on open, the add doesn't run out of ids.
    EXPECT_FALSE(log_.Contains("[AddItem] No record ID left"));
}

TEST_F(EngineTest, AddInterruptedBeforeTheCountersIsRepairedOnTheNextLoad)
{
    OpenBase();
    bool recordWritten = false;
    // Lets the record write through, then fails every header write after it, which is where the
    // counters go.
    faults_.BeforeWrite = [&](int64_t position, int64_t) {
        if (position >= static_cast<int64_t>(kHeaderSize))
            recordWritten = true;
        else if (recordWritten)
            faults_.FailWrites = true;  // the counters after the record
    };
    EXPECT_EQ(engine_.AddItem(CCurrencyRecord{}), 101u);  // the record is in the file
    // The failed counter write makes the engine drop its stream, and the file's counter stays at
    // 100, below the record's id.
    EXPECT_FALSE(engine_.HasStream());
    EXPECT_EQ(U32At(Bytes(), 256), 100u);

    ClearFaults();
    engine_.Close();
    log_.Clear();
    ASSERT_TRUE(engine_.Open(path_));
    // The load finds record 101 above the stored counter and raises the counter to it, so the next
    // add takes 102 and not an id already in the file.
    EXPECT_TRUE(log_.Contains("[LoadRecords] Last item ID raised from 100 to 101"));
    EXPECT_EQ(engine_.CurrencyIndexes.count(101), 1u);
    EXPECT_EQ(engine_.AddItem(CCurrencyRecord{}), 102u);
}
