/*
 * Checks when the base forces its writes to disk. A fault-counting layer (faults_) tallies syncs
 * and the writes made since the last one; each test resets the tallies, runs some base calls and
 * compares the counts. Every change that alters the file must end with exactly one sync after its
 * last write. Reads, refused changes and interval moves leave syncing to whatever comes next.
 * Write batches, booking several occurrences, and converting old records on open each fold many
 * writes into one sync, and a failed sync becomes a failed change and a closed base.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "financefixture.h"

using namespace testing_support;

namespace {

class DurabilityTest : public FinanceTest {
protected:
    // Builds a new base holding an account, a transaction on that account, a planned transaction
    // drawn from it and a category, so the tests have something of each kind to edit or delete.
    void SetUp() override
    {
        NewBase();
        account_ = AddAccount("Bank");
        transaction_ = AddTransaction(Day(2024, 2, 10), account_, 0, Units(5), "Bread");
        CPlnTransactionItem planned;
        planned.Body.Template.FromAccountId = account_;
        planned.Description = "Rent";
        planned_ = base_.AddPlnTransaction(planned);
        CSubTypeItem category;
        category.Name = "Food";
        category.Body.ParentId = 2;
        category_ = base_.AddSubType(category);
        // Zeroed last, so the syncs made while building all this don't count against the first
        // call a test checks.
        faults_.ResetCounts();
    }

    // A named change or read; Run returns true when the call went as the test expects, so a
    // refusal is checked by negating its result.
    struct CChange {
        std::string Name;
        std::function<bool()> Run;
    };

    // Ids of the records SetUp created, 0 until it runs.
    uint32_t account_ = 0;
    uint32_t transaction_ = 0;
    uint32_t planned_ = 0;
    uint32_t category_ = 0;
};

}  // namespace

TEST_F(DurabilityTest, EveryChangeIsSyncedOnceAfterItsLastWrite)
{
    // The entries run in this order on one base, so each acts on what the earlier ones left. The
    // subtype deletion removes the category together with the child just added, and the account
    // goes last, after the entries that change its transaction and plan.
    const std::vector<CChange> changes = {
        {"AddCurrency", [&] { return base_.AddCurrency(CCurrencyItem()) != 0; }},
        {"EditCurrency", [&] { return base_.EditCurrency(base_.GetCurrency(101)); }},
        {"DelCurrency", [&] { return base_.DelCurrency(102); }},
        {"AddAccount", [&] { return AddAccount("Card") != 0; }},
        {"EditAccount", [&] { return base_.EditAccount(base_.GetAccount(account_)); }},
        {"AddSubType", [&] { return AddCategory(category_, "Bakery") != 0; }},
        {"EditSubType", [&] { return base_.EditSubType(base_.GetSubType(category_)); }},
        {"DelSubType with children", [&] { return base_.DelSubType(category_, true); }},
        {"AddTransaction", [&] { return AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk") != 0; }},
        {"EditTransaction", [&] { return base_.EditTransaction(base_.GetTransaction(transaction_)); }},
        {"DelTransaction", [&] { return base_.DelTransaction(transaction_); }},
        {"AddPlnTransaction", [&] { return base_.AddPlnTransaction(CPlnTransactionItem()) != 0; }},
        {"EditPlnTransaction", [&] { return base_.EditPlnTransaction(base_.GetPlnTransaction(planned_)); }},
        {"BookPlnTransaction",
         [&] { return base_.BookPlnTransaction(Day(2024, 2, 12), base_.GetPlnTransaction(planned_).Body); }},
        {"DelRecord", [&] { return base_.DelRecord(207, planned_); }},
        {"SetExchangeRate (new)", [&] { return base_.SetExchangeRate(101, 102, 30.0); }},
        {"SetExchangeRate (again)", [&] { return base_.SetExchangeRate(101, 102, 31.0); }},
        {"SetPassword", [&] { return base_.SetPassword("secret"); }},
        {"DelAccount", [&] { return base_.DelAccount(account_); }},
    };
    for (const CChange& change : changes) {
        // Resetting before each entry makes the tallies its own. WritesSinceSync being 0 shows the
        // one sync came after the last write rather than between writes.
        faults_.ResetCounts();
        EXPECT_TRUE(change.Run()) << change.Name;
        EXPECT_EQ(faults_.Syncs, 1) << change.Name;
        EXPECT_EQ(faults_.WritesSinceSync, 0) << change.Name;
    }
}

TEST_F(DurabilityTest, ReadsAndChangesThatChangeNothingWaitForNoSync)
{
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    // Each entry must leave the sync tally at 0. The two refused changes belong here because an
    // unknown id changes nothing, and Run negates their false result.
    const std::vector<CChange> reads = {
        {"GetTransaction", [&] { return base_.GetTransaction(transaction_).Id != 0; }},
        {"GetCurrencyItems", [&] { return !base_.GetCurrencyItems().empty(); }},
        {"GetAccountItems", [&] { return !base_.GetAccountItems().empty(); }},
        {"GetTransactionIndex with nothing due", [&] { return base_.GetTransactionIndex(first, last); }},
        {"GetLastTransactions", [&] { return !GetLastTransactions(&base_, 0, 0, 5, false, 0).empty(); }},
        {"EditTransaction of an unknown id", [&] { return !base_.EditTransaction(CTransactionItem()); }},
        {"DelTransaction of an unknown id", [&] { return !base_.DelTransaction(999); }},
    };
    for (const CChange& read : reads) {
        EXPECT_TRUE(read.Run()) << read.Name;
        EXPECT_EQ(faults_.Syncs, 0) << read.Name;
    }
}

TEST_F(DurabilityTest, OccurrencesBookedTogetherAreSyncedOnce)
{
    // A plan repeating every day from the day before the setup's transaction, so opening the
    // transaction index books several occurrences at once.
    CPlnTransactionItem daily;
    daily.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
    daily.Body.Schedule.PeriodCode = 1;
    daily.Body.Schedule.ReferenceDate = Day(2024, 2, 9);
    daily.Body.Template.FromAccountId = account_;
    daily.Description = "Coffee";
    base_.AddPlnTransaction(daily);
    faults_.ResetCounts();

    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(base_.GetTransactionIndex(first, last));
    EXPECT_EQ(base_.TransactionIndexes.size(), 6u);  // the 10th to the 14th booked
    // The writes of every occurrence booked here share a single sync.
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(faults_.WritesSinceSync, 0);
}

TEST_F(DurabilityTest, TheIntervalReachesTheDiskWithTheNextChangeOrTheClose)
{
    // Moving the interval writes to the file but doesn't sync, so those writes stay pending.
    ASSERT_TRUE(base_.SetInterval(Day(2024, 1, 1), Day(2024, 1, 31)));
    EXPECT_EQ(faults_.Syncs, 0);
    EXPECT_GT(faults_.WritesSinceSync, 0);
    TTransactionRefs::const_iterator first;
    TTransactionRefs::const_iterator last;
    ASSERT_TRUE(base_.GetTransactionIndex(first, last));
    EXPECT_EQ(faults_.Syncs, 0);  // a read does not wait for it

    // The next change's sync carries the pending interval writes with it, so the tally reaches 1,
    // not 2.
    AddTransaction(Day(2024, 1, 5), account_, 0, Units(1));
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(faults_.WritesSinceSync, 0);

    ASSERT_TRUE(base_.SetInterval(Day(2024, 3, 1), Day(2024, 3, 31)));
    // Close syncs the second interval's pending writes.
    base_.Close();
    EXPECT_EQ(faults_.Syncs, 2);
    EXPECT_EQ(faults_.WritesSinceSync, 0);
    // Offset 264 of the header holds the interval's start, which must now be the later interval's.
    EXPECT_EQ(F64At(Bytes(), 264), Day(2024, 3, 1));
}

TEST_F(DurabilityTest, NewBaseSyncsOnceAndOpeningACleanBaseNever)
{
    base_.Close();
    const std::string other = dir_.File("other.qbk");
    faults_.ResetCounts();
    // The tally was reset after closing the fixture's base, so only this build of a fresh file is
    // counted.
    base_.NewBase(other);
    ASSERT_TRUE(base_.CheckOpened("test"));
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(faults_.WritesSinceSync, 1);  // the open check's probe rewrites what the file holds

    base_.Close();
    faults_.ResetCounts();
    // A base that needs no repair is only read on open, so nothing is synced.
    ASSERT_TRUE(base_.Open(other));
    EXPECT_EQ(faults_.Syncs, 0);
}

TEST_F(DurabilityTest, ABatchAroundManyChangesSyncsOnceWhenItEnds)
{
    // While the batch is open it holds back the sync of every change made, however many writes
    // they make.
    CDataBase::CWriteBatch batch(base_);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(AddTransaction(Day(2024, 2, 1 + i), account_, 0, Units(1), "Tea"), 0u);
    ASSERT_TRUE(base_.DelTransaction(transaction_));
    EXPECT_EQ(faults_.Syncs, 0);
    // Ending the batch makes the single sync for the three adds and the delete.
    EXPECT_TRUE(batch.End());
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(faults_.WritesSinceSync, 0);
    EXPECT_TRUE(batch.End());  // ended once only
    EXPECT_EQ(faults_.Syncs, 1);
}

TEST_F(DurabilityTest, AFailedSyncFailsTheChangeAndGivesTheBaseUp)
{
    // Every sync now fails, so the add that follows can't finish.
    faults_.FailSyncs = true;
    EXPECT_EQ(AddTransaction(Day(2024, 2, 11), account_, 0, Units(2), "Milk"), 0u);
    EXPECT_TRUE(log_.Contains("[Sync] Can't write the base to disk, base closed. Cannot flush: injected fault"));
    EXPECT_FALSE(base_.CheckOpened("test"));
    // Once closed, the base refuses later changes too.
    EXPECT_FALSE(base_.DelTransaction(transaction_));

    ClearFaults();
    // Reopening from disk shows the setup's transaction survived the failed add.
    Reopen();
    EXPECT_EQ(base_.GetTransaction(transaction_).Description, "Bread");
}

TEST_F(DurabilityTest, OpeningSyncsTheConversionOfOldRecordsOnce)
{
    base_.Close();
    // Two records with this 48-byte body are written with the header field at offset 4 changed.
    // Opening converts both into indexed transactions, and the conversion's writes end in one
    // sync.
    const std::string oldRecord = F64(Day(2024, 2, 1)) + U32(103) + F32(1.0f) + I64(10000) + Zeros(24);
    std::string header = BaseHeader(106, 100);
    header.replace(4, 4, U32(220));
    testing_support::WriteFileBytes(path_,
                                    header + Record(0, 201, 105, 48, oldRecord) + Record(0, 200, 106, 48, oldRecord));
    faults_.ResetCounts();
    ASSERT_TRUE(base_.Open(path_));
    EXPECT_EQ(base_.TransactionIndexes.size(), 2u);
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(faults_.WritesSinceSync, 0);
}
