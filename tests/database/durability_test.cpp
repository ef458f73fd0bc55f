#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "financefixture.h"

using namespace testing_support;

namespace {

class DurabilityTest : public FinanceTest {
protected:
    void SetUp() override
    {
        NewBase();
        Account = AddAccount("Bank");
        Transaction = AddTransaction(Day(2024, 2, 10), Account, 0, Units(5), "Bread");
        CPlnTransactionItem planned;
        planned.Body.Template.FromAccountId = Account;
        planned.Description = "Rent";
        Planned = Base.AddPlnTransaction(planned);
        CSubTypeItem category;
        category.Name = "Food";
        category.Body.ParentId = 2;
        Category = Base.AddSubType(category);
        Faults.ResetCounts();
    }

    struct CChange {
        std::string Name;
        std::function<bool()> Run;
    };

    uint32_t Account = 0;
    uint32_t Transaction = 0;
    uint32_t Planned = 0;
    uint32_t Category = 0;
};

}  // namespace

TEST_F(DurabilityTest, EveryChangeIsSyncedOnceAfterItsLastWrite)
{
    const std::vector<CChange> changes = {
        {"AddCurrency", [&] { return Base.AddCurrency(CCurrencyItem()) != 0; }},
        {"EditCurrency", [&] { return Base.EditCurrency(Base.GetCurrency(101)); }},
        {"DelCurrency", [&] { return Base.DelCurrency(102); }},
        {"AddAccount", [&] { return AddAccount("Card") != 0; }},
        {"EditAccount", [&] { return Base.EditAccount(Base.GetAccount(Account)); }},
        {"AddSubType", [&] { return AddCategory(Category, "Bakery") != 0; }},
        {"EditSubType", [&] { return Base.EditSubType(Base.GetSubType(Category)); }},
        {"DelSubType with children", [&] { return Base.DelSubType(Category, true); }},
        {"AddTransaction", [&] { return AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk") != 0; }},
        {"EditTransaction", [&] { return Base.EditTransaction(Base.GetTransaction(Transaction)); }},
        {"DelTransaction", [&] { return Base.DelTransaction(Transaction); }},
        {"AddPlnTransaction", [&] { return Base.AddPlnTransaction(CPlnTransactionItem()) != 0; }},
        {"EditPlnTransaction", [&] { return Base.EditPlnTransaction(Base.GetPlnTransaction(Planned)); }},
        {"BookPlnTransaction",
         [&] { return Base.BookPlnTransaction(Day(2024, 2, 12), Base.GetPlnTransaction(Planned).Body); }},
        {"DelRecord", [&] { return Base.DelRecord(207, Planned); }},
        {"SetExchangeRate (new)", [&] { return Base.SetExchangeRate(101, 102, 30.0); }},
        {"SetExchangeRate (again)", [&] { return Base.SetExchangeRate(101, 102, 31.0); }},
        {"SetPassword", [&] { return Base.SetPassword("secret"); }},
        {"DelAccount", [&] { return Base.DelAccount(Account); }},
    };
    for (const CChange& change : changes) {
        Faults.ResetCounts();
        EXPECT_TRUE(change.Run()) << change.Name;
        EXPECT_EQ(Faults.Syncs, 1) << change.Name;
        EXPECT_EQ(Faults.WritesSinceSync, 0) << change.Name;
    }
}

TEST_F(DurabilityTest, ReadsAndChangesThatChangeNothingWaitForNoSync)
{
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    const std::vector<CChange> reads = {
        {"GetTransaction", [&] { return Base.GetTransaction(Transaction).Id != 0; }},
        {"GetCurrencyItems", [&] { return !Base.GetCurrencyItems().empty(); }},
        {"GetAccountItems", [&] { return !Base.GetAccountItems().empty(); }},
        {"GetTransactionIndex with nothing due", [&] { return Base.GetTransactionIndex(first, last); }},
        {"GetLastTransactions", [&] { return !GetLastTransactions(&Base, 0, 0, 5, false, 0).empty(); }},
        {"EditTransaction of an unknown id", [&] { return !Base.EditTransaction(CTransactionItem()); }},
        {"DelTransaction of an unknown id", [&] { return !Base.DelTransaction(999); }},
    };
    for (const CChange& read : reads) {
        EXPECT_TRUE(read.Run()) << read.Name;
        EXPECT_EQ(Faults.Syncs, 0) << read.Name;
    }
}

TEST_F(DurabilityTest, OccurrencesBookedTogetherAreSyncedOnce)
{
    CPlnTransactionItem daily;
    daily.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
    daily.Body.Schedule.PeriodCode = 1;
    daily.Body.Schedule.ReferenceDate = Day(2024, 2, 9);
    daily.Body.Template.FromAccountId = Account;
    daily.Description = "Coffee";
    Base.AddPlnTransaction(daily);
    Faults.ResetCounts();

    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(Base.GetTransactionIndex(first, last));
    EXPECT_EQ(Base.TransactionIndexes.size(), 6u);  // the 10th to the 14th booked
    EXPECT_EQ(Faults.Syncs, 1);
    EXPECT_EQ(Faults.WritesSinceSync, 0);
}

TEST_F(DurabilityTest, TheIntervalReachesTheDiskWithTheNextChangeOrTheClose)
{
    ASSERT_TRUE(Base.SetInterval(Day(2024, 1, 1), Day(2024, 1, 31)));
    EXPECT_EQ(Faults.Syncs, 0);
    EXPECT_GT(Faults.WritesSinceSync, 0);
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(Base.GetTransactionIndex(first, last));
    EXPECT_EQ(Faults.Syncs, 0);  // a read does not wait for it

    AddTransaction(Day(2024, 1, 5), Account, 0, Units(1));
    EXPECT_EQ(Faults.Syncs, 1);
    EXPECT_EQ(Faults.WritesSinceSync, 0);

    ASSERT_TRUE(Base.SetInterval(Day(2024, 3, 1), Day(2024, 3, 31)));
    Base.Close();
    EXPECT_EQ(Faults.Syncs, 2);
    EXPECT_EQ(Faults.WritesSinceSync, 0);
    EXPECT_EQ(F64At(Bytes(), 264), Day(2024, 3, 1));
}

TEST_F(DurabilityTest, NewBaseSyncsOnceAndOpeningACleanBaseNever)
{
    Base.Close();
    const std::string other = Dir.File("other.qbk");
    Faults.ResetCounts();
    Base.NewBase(other);
    ASSERT_TRUE(Base.CheckOpened("test"));
    EXPECT_EQ(Faults.Syncs, 1);
    EXPECT_EQ(Faults.WritesSinceSync, 1);  // the open check's probe rewrites what the file holds

    Base.Close();
    Faults.ResetCounts();
    ASSERT_TRUE(Base.Open(other));
    EXPECT_EQ(Faults.Syncs, 0);
}

TEST_F(DurabilityTest, ABatchAroundManyChangesSyncsOnceWhenItEnds)
{
    CDataBase::CWriteBatch batch(Base);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(AddTransaction(Day(2024, 2, 1 + i), Account, 0, Units(1), "Tea"), 0u);
    ASSERT_TRUE(Base.DelTransaction(Transaction));
    EXPECT_EQ(Faults.Syncs, 0);
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(Faults.Syncs, 1);
    EXPECT_EQ(Faults.WritesSinceSync, 0);
    EXPECT_TRUE(batch.End());  // ended once only
    EXPECT_EQ(Faults.Syncs, 1);
}

TEST_F(DurabilityTest, AFailedSyncFailsTheChangeAndGivesTheBaseUp)
{
    Faults.FailSyncs = true;
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), Account, 0, Units(2), "Milk"), 0u);
    EXPECT_TRUE(Log.Contains("[Sync] Can't write the base to disk, base closed. Cannot flush: injected fault"));
    EXPECT_FALSE(Base.CheckOpened("test"));
    EXPECT_FALSE(Base.DelTransaction(Transaction));

    ClearFaults();
    Reopen();
    EXPECT_EQ(Base.GetTransaction(Transaction).Description, "Bread");
}

TEST_F(DurabilityTest, OpeningSyncsTheConversionOfOldRecordsOnce)
{
    Base.Close();
    const std::string oldRecord = F64(Day(2024, 2, 1)) + U32(103) + F32(1.0f) + I64(10000) + Zeros(24);
    std::string header = BaseHeader(106, 100);
    header.replace(4, 4, U32(220));
    testing_support::WriteFileBytes(Path, header + Record(0, 201, 105, 48, oldRecord) +
                                              Record(0, 200, 106, 48, oldRecord));
    Faults.ResetCounts();
    ASSERT_TRUE(Base.Open(Path));
    EXPECT_EQ(Base.TransactionIndexes.size(), 2u);
    EXPECT_EQ(Faults.Syncs, 1);
    EXPECT_EQ(Faults.WritesSinceSync, 0);
}
