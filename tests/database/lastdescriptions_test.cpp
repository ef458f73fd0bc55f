/*
 * Tests GetLastTransactions, which groups matching transactions by description and returns the
 * most used ones. Each test starts from a fresh base with one extra account and adds expenses
 * through a helper that sets the from, to and category ids. It then checks the order of the list,
 * the use counts, the transaction each entry names, the account and category filters, the limits
 * on how far back the walk goes, and the empty result when no base is open.
 */
#include <gtest/gtest.h>

#include "financefixture.h"

using namespace testing_support;

namespace {

class LastDescriptionsTest : public FinanceTest {
protected:
    void SetUp() override
    {
        NewBase();
        bank_ = AddAccount("Bank");
    }

    // Sets only the accounts, category and description, and returns the id AddTransaction hands
    // out. By default the from account is 103 and the to account and category are 0.
    uint32_t Expense(const AnsiString& description, uint32_t from = 103, uint32_t to = 0, uint32_t category = 0)
    {
        CTransactionItem item;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.CategoryId = category;
        item.Description = description;
        return base_.AddTransaction(item);
    }

    // Description and use count of each entry, in the returned order.
    std::vector<std::pair<AnsiString, uint32_t>> Counts(const TLastTransactions& list)
    {
        std::vector<std::pair<AnsiString, uint32_t>> counts;
        for (const CLastTransaction& entry : list)
            counts.emplace_back(entry.Description, entry.UseCount);
        return counts;
    }

    using TCounts = std::vector<std::pair<AnsiString, uint32_t>>;
    uint32_t bank_ = 0;
};

}  // namespace

TEST_F(LastDescriptionsTest, MostUsedWinAndNameTheirNewestTransaction)
{
    Expense("Bread");
    Expense("Bread");
    Expense("Milk");
    const uint32_t newest = Expense("Bread");
    // Account ids of 0 and 0 with a count of 1 ask for the single most used description over
    // transactions with no accounts set.
    const TLastTransactions list = GetLastTransactions(&base_, 0, 0, 1, false, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Description, "Bread");
    EXPECT_EQ(list[0].UseCount, 3u);
    // Three Bread transactions outrank one Milk, and the entry names the last Bread added, not the
    // first.
    EXPECT_EQ(list[0].TransactionId, newest);
}

TEST_F(LastDescriptionsTest, KeepsTheCountMostUsedInAlphabeticalOrder)
{
    for (int i = 0; i < 5; ++i)
        Expense("Tea");
    for (int i = 0; i < 3; ++i) {
        Expense("Milk");
        Expense("Bread");
    }
    Expense("");
    // Bread and Milk tie at 3 uses, so either may take the second place; the two kept are listed
    // alphabetically, which puts Tea last despite its 5 uses.
    const TLastTransactions list = GetLastTransactions(&base_, 0, 0, 2, false, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].Description == "Bread" || list[0].Description == "Milk");
    EXPECT_EQ(list[1].Description, "Tea");

    // With room for all, the empty description is an entry of its own and sorts first.
    EXPECT_EQ(Counts(GetLastTransactions(&base_, 0, 0, 10, false, 0)),
              (TCounts{{"", 1}, {"Bread", 3}, {"Milk", 3}, {"Tea", 5}}));
    EXPECT_TRUE(GetLastTransactions(&base_, 0, 0, 0, false, 0).empty());
    // 16 x N must not wrap around to a bound of 0.
    EXPECT_EQ(GetLastTransactions(&base_, 0, 0, 0x10000000u, false, 0).size(), 4u);
}

TEST_F(LastDescriptionsTest, AccountsMustMatchExactlyAndTheCategoryOnlyWithThem)
{
    Expense("Bread", 103, 0, 7);
    Expense("Butter", 103, 0, 8);
    Expense("To the bank", 103, bank_, 7);
    Expense("Salary", 0, 103, 7);
    // Both ids must match: the transfer to the bank and the salary into 103 are left out.
    EXPECT_EQ(Counts(GetLastTransactions(&base_, 103, 0, 10, false, 0)), (TCounts{{"Bread", 1}, {"Butter", 1}}));
    // With the filter on, only category 7 of account 103 remains.
    EXPECT_EQ(Counts(GetLastTransactions(&base_, 103, 0, 10, true, 7)), (TCounts{{"Bread", 1}}));
    EXPECT_EQ(Counts(GetLastTransactions(&base_, 103, bank_, 10, false, 0)), (TCounts{{"To the bank", 1}}));
    EXPECT_EQ(GetLastTransactions(&base_, 0, 0, 10, true, 7).size(), 4u);  // no accounts: no category filter
}

TEST_F(LastDescriptionsTest, WalkEndsAtSixteenTextsPerEntry)
{
    for (int i = 0; i < 20; ++i)
        Expense("Old");
    for (int i = 0; i < 16; ++i)
        Expense("Text " + std::to_string(i));
    // For a count of 1 the walk stops after 16 distinct texts, all newer than Old, so Old is never
    // reached although it is used most.
    const TLastTransactions list = GetLastTransactions(&base_, 0, 0, 1, false, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].Description, "Old");
    EXPECT_EQ(list[0].UseCount, 1u);
}

TEST_F(LastDescriptionsTest, WalkCountsAtMost1002Transactions)
{
    for (int i = 0; i < 5; ++i)
        Expense("Old");
    for (int i = 0; i < 1005; ++i)
        Expense("New");
    // Only the newest 1002 transactions are counted, so the five Old ones are never reached and
    // New stops at 1002 of its 1005.
    EXPECT_EQ(Counts(GetLastTransactions(&base_, 0, 0, 2, false, 0)), (TCounts{{"New", 1002}}));
}

TEST_F(LastDescriptionsTest, NothingWithoutAnOpenBase)
{
    Expense("Bread");
    EXPECT_TRUE(GetLastTransactions(nullptr, 0, 0, 5, false, 0).empty());
    base_.Close();
    // Clearing the log makes the message checked below come from the closed-base call alone.
    log_.Clear();
    EXPECT_TRUE(GetLastTransactions(&base_, 0, 0, 5, false, 0).empty());
    EXPECT_TRUE(log_.Contains("[GetLastTransactions] Base not opened"));
}
