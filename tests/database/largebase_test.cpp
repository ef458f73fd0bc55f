/*
 * Checks that a base of more than a megabyte, built from 6000 transactions with long comments,
 * deletions and freed slots reused, reads back the same after it is reopened. The fixture takes
 * snapshots of every transaction's texts and raw body bytes, the ids shown over a wide interval,
 * one account's newest descriptions and the first account's balance. The test takes them before
 * Reopen, compares them after it, and then requires a log with nothing at level 2 or above.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "financefixture.h"

using namespace testing_support;

namespace {

// A base larger than one read of the load scan, with records across the reads' boundaries,
// texts of every slot size, and freed and reused slots (so ids stand out of file order): it must
// load exactly as it was written.
class LargeBaseTest : public FinanceTest {
protected:
    struct CRead {
        std::string Description;
        std::string Comment;
        std::string Body;
        bool operator==(const CRead&) const = default;
    };

    std::map<uint32_t, CRead> ReadAll()
    {
        std::map<uint32_t, CRead> all;
        const std::string bytes = Bytes();
        for (const auto& [id, index] : base_.TransactionIndexes) {
            const CTransactionItem item = base_.GetTransaction(id);
            // Body holds 64 bytes of the file from 12 bytes past the record's offset, so a change
            // in the stored bytes shows even where the decoded fields still agree.
            all[id] = {item.Description, item.Comment, bytes.substr(index->Offset + 12, 64)};
        }
        return all;
    }

    std::vector<uint32_t> AllShown()
    {
        // The interval covers every date written below, so the list holds all transactions in the
        // order the base shows them.
        EXPECT_TRUE(base_.SetInterval(Day(2000, 1, 1), Day(2030, 12, 31)));
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        EXPECT_TRUE(base_.GetTransactionIndex(first, last));
        std::vector<uint32_t> ids;
        for (auto ref = first; ref != last; ++ref)
            ids.push_back(ref->Id);
        return ids;
    }
};

}  // namespace

TEST_F(LargeBaseTest, LoadsExactlyAsItWasWritten)
{
    NewBase();
    std::vector<uint32_t> ids;
    {
        CDataBase::CWriteBatch batch(base_);
        for (int i = 0; i < 6000; ++i) {
            CTransactionItem item;
            // 7919 and 1500 share no factor, so dates scatter over 1500 days instead of rising
            // with i: i = 1 gives day 419.
            item.Body.Date = Day(2020, 1, 1) + (i * 7919) % 1500;
            item.Body.FromAccountId = 103;
            item.Body.FromAmount = Units(i);
            item.Body.ToAmount = Units(i);
            item.Description = "Shop " + std::to_string(i % 97) + std::string(i % 5 == 0 ? 20 : 0, 'x');
            if (i % 500 == 7)
                item.Comment = std::string(100 + i * 7, 'c');  // up to 40 KB: every slot size
            ids.push_back(base_.AddTransaction(item));
        }
        // Every 7th id from ids[0] is deleted, indices 0, 7, … 5999, which frees 858 slots for the
        // 500 refunds below.
        for (size_t i = 0; i < ids.size(); i += 7)
            ASSERT_TRUE(base_.DelTransaction(ids[i]));
        for (int i = 0; i < 500; ++i)  // into the freed slots, under new ids
            AddTransaction(Day(2021, 6, 1) + i, 0, 103, Units(i), "Refund " + std::to_string(i));
        ASSERT_TRUE(batch.End());
    }
    ASSERT_GT(Bytes().size(), size_t{1} << 20);
    const auto written = ReadAll();
    const auto shown = AllShown();
    const auto recent = GetLastTransactions(&base_, 103, 0, 10, false, 0);
    const Currency balance = base_.GetAccountItems().front().Balance;

    // Every check after this compares the reloaded base against the snapshots above.
    Reopen();
    EXPECT_EQ(ReadAll(), written);
    EXPECT_EQ(AllShown(), shown);
    EXPECT_EQ(base_.GetAccountItems().front().Balance, balance);
    const auto recentAgain = GetLastTransactions(&base_, 103, 0, 10, false, 0);
    ASSERT_EQ(recentAgain.size(), recent.size());
    for (size_t i = 0; i < recent.size(); ++i) {
        EXPECT_EQ(recentAgain[i].Description, recent[i].Description);
        EXPECT_EQ(recentAgain[i].TransactionId, recent[i].TransactionId);
        EXPECT_EQ(recentAgain[i].UseCount, recent[i].UseCount);
    }
    // Each entry at level 2 or above fails the test and prints its text.
    for (const auto& [level, text] : log_.LeveledEntries())
        EXPECT_LT(level, 2) << text;
}
