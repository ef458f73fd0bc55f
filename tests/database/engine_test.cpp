#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "basefixture.h"

using namespace testing_support;

namespace {

class EngineTest : public BaseFileTest {
protected:
    uint32_t AddTransaction(TDateTime date)
    {
        CTransactionRecord body;
        InitTransactionRecord(body);
        body.Date = date;
        return Engine.AddItem(body);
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
        EXPECT_TRUE(Engine.GetItemsInterval(first, last, {999, &fromKey}, {998, &toKey}));
        EXPECT_LE(first, last);
        std::vector<uint32_t> ids;
        for (auto it = first; it != last; ++it)
            ids.push_back(it->Id);
        return ids;
    }

    testing_support::FixedClock Clock{45000.5};
};

}  // namespace

TEST_F(EngineTest, IdsAreSharedByAllKindsAndTheCounterFollowsTheRecord)
{
    OpenBase();
    std::vector<uint32_t> counterWhileWritingRecord;
    Faults.BeforeWrite = [&](int64_t position, int64_t) {
        if (position >= static_cast<int64_t>(kHeaderSize))
            counterWhileWritingRecord.push_back(U32At(Bytes(), 256));
    };
    CCurrencyRecord currency;
    currency.NameId = 7;
    currency.FullNameId = 8;
    EXPECT_EQ(Engine.AddItem(currency), 101u);
    ASSERT_FALSE(counterWhileWritingRecord.empty());
    for (const uint32_t counter : counterWhileWritingRecord)
        EXPECT_EQ(counter, 100u);
    EXPECT_EQ(U32At(Bytes(), 256), 101u);
    EXPECT_EQ(Bytes().substr(1024), Record(0, 100, 101, 12, U32(7) + U32(0) + U32(8)));

    EXPECT_EQ(Engine.AddItem(CSubTypeRecord{}), 102u);
    EXPECT_EQ(Engine.AddItem(CExchangeRateRecord{}), 103u);
    EXPECT_EQ(AddTransaction(45000), 104u);
    EXPECT_EQ(Engine.AddItem(CAccountRecord{}), 105u);
    EXPECT_EQ(Engine.AddItem(currency), 106u);
    CPlnTransactionRecord planned;
    InitPlnTransactionRecord(planned);
    EXPECT_EQ(Engine.AddItem(planned), 107u);
    EXPECT_EQ(U32At(Bytes(), 256), 107u);

    ASSERT_EQ(Engine.CurrencyIndexes.size(), 2u);
    EXPECT_EQ(Engine.CurrencyIndexes.at(106)->Offset, FileSize() - (12 + 104) - (12 + 12));  // before the plan
    EXPECT_EQ(Engine.PlnTransactionIndexes.at(107)->Body.Template.BookedFromPlanned, 1);
    EXPECT_EQ(Engine.AccountIndexes.count(105), 1u);
    EXPECT_EQ(Engine.SubTypeIndexes.count(102), 1u);
    EXPECT_EQ(Engine.ExchangeRateIndexes.count(103), 1u);
    EXPECT_EQ(Engine.TransactionIndexes.count(104), 1u);
}

TEST_F(EngineTest, DeletedRecordKeepsItsBytesAndItsSlotIsReusedLastInFirstOut)
{
    OpenBase();
    const uint32_t a = AddTransaction(45001);
    const uint32_t b = AddTransaction(45002);
    const uint32_t offsetA = Engine.TransactionIndexes.at(a)->Offset;
    const uint32_t offsetB = Engine.TransactionIndexes.at(b)->Offset;
    const std::string recordB = Bytes().substr(offsetB, 76);

    ASSERT_TRUE(Engine.DelItem(a, CTransactionRecord{}));
    ASSERT_TRUE(Engine.DelItem(b, CTransactionRecord{}));
    EXPECT_EQ(Bytes().substr(offsetB, 76), U8(1) + recordB.substr(1));
    EXPECT_EQ(U32At(Bytes(), 256), b);  // deleting writes no counters
    EXPECT_TRUE(Engine.TransactionIndexes.empty());

    const int64_t size = FileSize();
    const uint32_t c = AddTransaction(45003);
    const uint32_t d = AddTransaction(45004);
    EXPECT_EQ(c, 103u);
    EXPECT_EQ(d, 104u);
    EXPECT_EQ(Engine.TransactionIndexes.at(c)->Offset, offsetB);
    EXPECT_EQ(Engine.TransactionIndexes.at(d)->Offset, offsetA);
    EXPECT_EQ(FileSize(), size);
    EXPECT_EQ(Bytes().substr(offsetA, 12), Record(0, 206, d, 64, ""));
    EXPECT_EQ(F64At(Bytes(), offsetA + 12), 45004.0);
}

TEST_F(EngineTest, FreedSlotsAreNeverSharedAcrossKinds)
{
    OpenBase();
    const uint32_t currency = Engine.AddItem(CCurrencyRecord{});
    const uint32_t currencyOffset = Engine.CurrencyIndexes.at(currency)->Offset;
    ASSERT_TRUE(Engine.DelItem(currency, CCurrencyRecord{}));

    const int64_t size = FileSize();
    const uint32_t subType = Engine.AddItem(CSubTypeRecord{});  // would fit in the currency's slot
    EXPECT_EQ(Engine.SubTypeIndexes.at(subType)->Offset, size);
    const uint32_t again = Engine.AddItem(CCurrencyRecord{});
    EXPECT_EQ(Engine.CurrencyIndexes.at(again)->Offset, currencyOffset);
}

TEST_F(EngineTest, EditItemRewritesOnlyTheBody)
{
    OpenBase();
    CAccountRecord account;
    account.Reserved = 0x01020304;  // carried through a rewrite and a reload
    const uint32_t id = Engine.AddItem(account);
    const uint32_t offset = Engine.AccountIndexes.at(id)->Offset;
    const std::string header = Bytes().substr(offset, 12);

    account.NameId = 120;
    account.BudgetSum = Currency::FromUnits(50);
    EXPECT_TRUE(Engine.EditItem(id, account));
    EXPECT_EQ(Bytes().substr(offset, 12), header);
    EXPECT_EQ(U32At(Bytes(), offset + 12), 120u);
    EXPECT_EQ(I64At(Bytes(), offset + 12 + 40), 500000);
    EXPECT_EQ(Engine.AccountIndexes.at(id)->Body.NameId, 120u);

    // A body that is the index object's own copy may be passed back.
    EXPECT_TRUE(Engine.EditItem(id, Engine.AccountIndexes.at(id)->Body));

    const std::string before = Bytes();
    EXPECT_FALSE(Engine.EditItem(id + 1, account));
    EXPECT_FALSE(Engine.DelItem(id + 1, CAccountRecord{}));
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(Log.Entries().empty());

    Reopen();
    EXPECT_EQ(Engine.AccountIndexes.at(id)->Body.Reserved, 0x01020304u);
    EXPECT_EQ(Engine.AccountIndexes.at(id)->Body.NameId, 120u);
}

TEST_F(EngineTest, ClosedBaseRefusesEveryOperationWithItsTag)
{
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    CTransactionIndex key;
    TPlnTransactionInterval list{{5, nullptr}};
    EXPECT_EQ(Engine.AddItem(CCurrencyRecord{}), 0u);
    EXPECT_FALSE(Engine.EditItem(101, CCurrencyRecord{}));
    EXPECT_FALSE(Engine.DelItem(101, CCurrencyRecord{}));
    EXPECT_FALSE(Engine.GetItems(list));
    EXPECT_FALSE(Engine.GetItemsInterval(first, last, {0, &key}, {0, &key}));
    EXPECT_FALSE(Engine.CheckOpened(""));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(Log.LeveledEntries(), (std::vector<std::pair<int, std::string>>{
                                        {2, "[AddItem:] Base not opened"},
                                        {2, "[EditItem] Base not opened"},
                                        {2, "[DelItem] Base not opened"},
                                        {2, "[GetItems] Base not opened"},
                                        {2, "[GetItemsInterval] Base not opened"},
                                        {2, "[] Base not opened"}}));
    EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(EngineTest, FailedProbeIsLoggedAndShown)
{
    OpenBase();
    const std::string before = Bytes();
    Faults.FailWrites = true;
    EXPECT_EQ(Engine.AddItem(CCurrencyRecord{}), 0u);
    EXPECT_EQ(Log.LeveledEntries(), (std::vector<std::pair<int, std::string>>{
                                        {3, "[AddItem:] Can't initialize file stream."},
                                        {3, "[AddItem:] File is corrupted or read only!"}}));
    ASSERT_EQ(Messages.Messages().size(), 1u);
    EXPECT_EQ(Messages.Messages()[0].Text, "Can't initialize file stream.\nFile is corrupted or read only!");
    EXPECT_EQ(Messages.Messages()[0].Type, TMsgDlgType::Custom);
    EXPECT_EQ(Messages.Messages()[0].Buttons, static_cast<unsigned>(mbOK));
    EXPECT_EQ(Engine.LastItem(), 100u);
    EXPECT_TRUE(Engine.CurrencyIndexes.empty());

    Faults.FailWrites = false;  // the check leaves the base open
    EXPECT_TRUE(Engine.CheckOpened("Again"));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(EngineTest, FailedWritesLeaveMemoryAsTheFileIs)
{
    OpenBase();
    const uint32_t id = AddTransaction(45000);
    ASSERT_TRUE(Engine.DelItem(id, CTransactionRecord{}));
    const int64_t size = FileSize();

    // The body write fails after the probe went through: nothing is indexed, the free slot stays.
    LimitRecordWrites(5);
    EXPECT_EQ(AddTransaction(45001), 0u);
    EXPECT_TRUE(Engine.TransactionIndexes.empty());
    EXPECT_EQ(Engine.FreeTransactionRecords.size(), 1u);
    EXPECT_EQ(Engine.LastItem(), 101u);

    // An append that fails half-way is cut off again.
    EXPECT_EQ(Engine.AddItem(CAccountRecord{}), 0u);
    EXPECT_EQ(FileSize(), size);
    EXPECT_TRUE(Engine.AccountIndexes.empty());
    EXPECT_EQ(Log.Count("[AddItem] Can't write record: Stream write error"), 2);

    ClearFaults();
    const uint32_t reused = AddTransaction(45002);
    EXPECT_EQ(reused, 102u);
    const uint32_t offset = Engine.TransactionIndexes.at(reused)->Offset;
    EXPECT_EQ(FileSize(), size);

    LimitRecordWrites(0);
    CTransactionRecord changed = Engine.TransactionIndexes.at(reused)->Body;
    changed.Date = 46000;
    EXPECT_FALSE(Engine.EditItem(reused, changed));
    EXPECT_EQ(Engine.TransactionIndexes.at(reused)->Body.Date, 45002.0);
    EXPECT_FALSE(Engine.DelItem(reused, CTransactionRecord{}));
    EXPECT_EQ(Engine.TransactionIndexes.count(reused), 1u);
    EXPECT_EQ(U8At(Bytes(), offset), 0);
    EXPECT_TRUE(Log.Contains("[EditItem] Can't write record ID: 102. Stream write error"));
    EXPECT_TRUE(Log.Contains("[DelItem] Can't free record ID: 102. Stream write error"));
}

TEST_F(EngineTest, IntervalHoldsTheWholeDaysFromBeginToEnd)
{
    OpenBase();
    const uint32_t day11 = AddTransaction(11);
    const uint32_t day10Late = AddTransaction(10.75);
    const uint32_t day9 = AddTransaction(9.99);
    const uint32_t day10 = AddTransaction(10);

    EXPECT_EQ(IdsInInterval(10, 10), (std::vector<uint32_t>{day10Late, day10}));
    EXPECT_EQ(IdsInInterval(10.9, 10.1), (std::vector<uint32_t>{day10Late, day10}));  // times are ignored
    EXPECT_EQ(IdsInInterval(9, 11), (std::vector<uint32_t>{day9, day10Late, day10, day11}));
    EXPECT_TRUE(IdsInInterval(12, 20).empty());
    EXPECT_TRUE(IdsInInterval(11, 10).empty());  // ends before it begins
}

TEST_F(EngineTest, IntervalOnAnEmptyBase)
{
    OpenBase();
    EXPECT_TRUE(IdsInInterval(0, 100000).empty());
}

TEST_F(EngineTest, DamagedDatesSortWithoutHarm)
{
    OpenBase();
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
    EXPECT_EQ(IdsInInterval(INFINITY, INFINITY), (std::vector<uint32_t>{104, 105, 106, 110, 111, 112}));
}

TEST_F(EngineTest, GetItemsListsPlannedTransactionsInIdOrder)
{
    OpenBase();
    TPlnTransactionInterval list{{5, nullptr}};
    EXPECT_TRUE(Engine.GetItems(list));
    EXPECT_TRUE(list.empty());

    CPlnTransactionRecord planned;
    InitPlnTransactionRecord(planned);
    const uint32_t first = Engine.AddItem(planned);
    AddTransaction(45000);
    const uint32_t second = Engine.AddItem(planned);
    EXPECT_TRUE(Engine.GetItems(list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Id, first);
    EXPECT_EQ(list[0].Index, Engine.PlnTransactionIndexes.at(first).get());
    EXPECT_EQ(list[1].Id, second);
}

TEST_F(EngineTest, RecordIdsRunOutInTheHeaderStartAgainAboveWhatTheFileUses)
{
    OpenBase("", std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(U32At(Bytes(), 256), 100u);  // set back and written when the base is opened
    EXPECT_EQ(Engine.AddItem(CCurrencyRecord{}), 101u);
    EXPECT_FALSE(Log.Contains("[AddItem] No record ID left"));
}

TEST_F(EngineTest, AddInterruptedBeforeTheCountersIsRepairedOnTheNextLoad)
{
    OpenBase();
    bool recordWritten = false;
    Faults.BeforeWrite = [&](int64_t position, int64_t) {
        if (position >= static_cast<int64_t>(kHeaderSize))
            recordWritten = true;
        else if (recordWritten)
            Faults.FailWrites = true;  // the counters after the record
    };
    EXPECT_EQ(Engine.AddItem(CCurrencyRecord{}), 101u);  // the record is in the file
    EXPECT_FALSE(Engine.HasStream());
    EXPECT_EQ(U32At(Bytes(), 256), 100u);

    ClearFaults();
    Engine.Close();
    Log.Clear();
    ASSERT_TRUE(Engine.Open(Path));
    EXPECT_TRUE(Log.Contains("[LoadRecords] Last item ID raised from 100 to 101"));
    EXPECT_EQ(Engine.CurrencyIndexes.count(101), 1u);
    EXPECT_EQ(Engine.AddItem(CCurrencyRecord{}), 102u);
}
