/*
 * Tests how the base sums its accounts: booked balances up to the end of the shown interval,
 * budget spending within an account's own period, planned occurrences inside the interval,
 * saturation on overflowing amounts, and the empty list of a closed base. Each test starts from a
 * fresh base from the fixture, whose default account is Cash (id 103), with a "Bank" account
 * added. Account reads from the list that carries the computed sums, while GetAccount reads one
 * record without them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "financefixture.h"

using namespace testing_support;

namespace {

class BalancesTest : public FinanceTest {
protected:
    void SetUp() override
    {
        NewBase();
        bank_ = AddAccount("Bank", 102);
    }

    // Searches the list from GetAccountItems, the one that holds the sums. It throws on an unknown
    // id so that a missing account fails the test instead of yielding a value.
    const CAccountItem& Account(uint32_t id)
    {
        for (const CAccountItem& item : base_.GetAccountItems())
            if (item.Id == id)
                return item;
        throw std::runtime_error("no such account");
    }

    // Rewrites only the budget fields, with a fixed sum of 500 units, through EditAccount.
    // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
    void SetBudget(uint32_t id, bool enabled, TDateTime begin, TDateTime end)
    {
        CAccountItem account = base_.GetAccount(id);
        account.Body.BudgetEnabled = enabled ? 1 : 0;
        account.Body.BudgetBegin = begin;
        account.Body.BudgetEnd = end;
        account.Body.BudgetSum = Units(500);
        ASSERT_TRUE(base_.EditAccount(account));
    }

    // Cash is the account that the fixture's new base already holds. bank_ is set by SetUp.
    static constexpr uint32_t Cash = 103;
    uint32_t bank_ = 0;
};

}  // namespace

TEST_F(BalancesTest, BalancesCountEveryTransactionUpToTheIntervalEnd)
{
    // A transfer takes FromAmount from Cash and gives ToAmount to Bank, so its two sides can
    // differ: 100 against 3000.
    CTransactionItem transfer;
    transfer.Body.Date = Day(2024, 2, 10);
    transfer.Body.FromAccountId = Cash;
    transfer.Body.ToAccountId = bank_;
    transfer.Body.FromAmount = Units(100);
    transfer.Body.ToAmount = Units(3000);
    base_.AddTransaction(transfer);
    AddTransaction(Day(2015, 6, 1), 0, Cash, Units(40));        // years before the interval
    // This one counts although its time, 0.9 of a day, lies past the value of the interval's end.
    AddTransaction(Day(2024, 2, 29) + 0.9, Cash, 0, Units(5));  // its last day
    AddTransaction(Day(2024, 3, 1), Cash, 0, Units(1000));      // the day after

    // The shown interval is the default February 2024. Cash = 40 income − 100 transfer − 5 expense
    // = −65. The 2015 income counts because balances have no start, and the 1000 of March 1 lies
    // past the end.
    const TAccountItems& accounts = base_.GetAccountItems();
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[0].Name, "Bank");  // by name
    EXPECT_EQ(accounts[1].Name, "Cash");
    EXPECT_EQ(Account(Cash).Balance, Units(40 - 100 - 5));
    EXPECT_EQ(Account(bank_).Balance, Units(3000));
    EXPECT_EQ(base_.GetAccount(Cash).Balance, Units(0));  // read singly: no sums

    // With March shown, the 1000 expense is inside the interval: −65 − 1000 = −1065.
    ASSERT_TRUE(base_.SetInterval(Day(2024, 3, 1), Day(2024, 3, 31)));
    EXPECT_EQ(Account(Cash).Balance, Units(40 - 100 - 5 - 1000));
}

// The budget period lies outside the shown interval, yet its spending is still counted.
TEST_F(BalancesTest, BudgetCountsWhatLeftTheAccountWithinItsPeriod)
{
    SetBudget(Cash, true, Day(2024, 1, 1), Day(2024, 1, 31));    // outside the shown February
    AddTransaction(Day(2024, 1, 31), Cash, 0, Units(10));        // an expense on the last day
    AddTransaction(Day(2024, 2, 1), Cash, 0, Units(20));         // the day after
    AddTransaction(Day(2023, 12, 31), Cash, 0, Units(40));       // the day before
    AddTransaction(Day(2024, 1, 15), Cash, bank_, Units(7));     // a transfer out
    AddTransaction(Day(2024, 1, 15), bank_, Cash, Units(1000));  // a transfer in
    AddTransaction(Day(2024, 1, 15), 0, Cash, Units(2000));      // an income
    // Only money leaving Cash within January 1 to 31 counts: 10 + 7 = 17. The expenses of February
    // 1 and December 31 fall outside, and the transfer in and the income never count. Bank's own
    // outgoing 1000 adds nothing to its sum because Bank has no budget enabled.
    EXPECT_EQ(Account(Cash).BudgetSpent, Units(17));
    EXPECT_EQ(Account(bank_).BudgetSpent, Units(0));

    // A begin at noon puts a new expense at midnight of January 1 before the period, so the sum
    // stays 17.
    SetBudget(Cash, true, Day(2024, 1, 1) + 0.5, Day(2024, 1, 31));  // a time of day leaves the first day out
    AddTransaction(Day(2024, 1, 1), Cash, 0, Units(100));
    EXPECT_EQ(Account(Cash).BudgetSpent, Units(17));

    // Disabling the budget gives 0 although every transaction is still there.
    SetBudget(Cash, false, Day(2024, 1, 1), Day(2024, 1, 31));
    EXPECT_EQ(Account(Cash).BudgetSpent, Units(0));
}

// The weekly rule from March 1 falls on March 1, 8, 15 and so on. The interval March 2 to 15 holds
// two occurrences: Cash's outgoing sum is 2 × 10 = 20 and Bank's incoming sum is 2 × 300 = 600.
// The interval March 9 to 15 holds only March 15, giving 10.
TEST_F(BalancesTest, PlannedSumsCoverTheOccurrencesWithinTheInterval)
{
    const TDateTime reference = Day(2024, 3, 1);
    CPlnTransactionItem weekly;
    weekly.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
    weekly.Body.Schedule.ReferenceDate = reference;
    weekly.Body.Schedule.PeriodCode = 7;
    weekly.Body.Template.FromAccountId = Cash;
    weekly.Body.Template.ToAccountId = bank_;
    weekly.Body.Template.FromAmount = Units(10);
    weekly.Body.Template.ToAmount = Units(300);
    base_.AddPlnTransaction(weekly);

    ASSERT_TRUE(base_.SetInterval(reference + 1, reference + 14));
    EXPECT_EQ(Account(Cash).PlannedOutgoing, Units(20));
    EXPECT_EQ(Account(bank_).PlannedIncoming, Units(600));
    EXPECT_EQ(Account(Cash).PlannedIncoming, Units(0));
    EXPECT_EQ(Account(Cash).Balance, Units(0));  // not booked, not in the balance

    ASSERT_TRUE(base_.SetInterval(reference + 8, reference + 14));
    EXPECT_EQ(Account(Cash).PlannedOutgoing, Units(10));
}

TEST_F(BalancesTest, DamagedAmountsSaturate)
{
    // Two incomes of the largest raw amount would overflow int64. The balance stops at the maximum
    // instead of wrapping to a negative value.
    const Currency huge = Currency::FromRaw(std::numeric_limits<int64_t>::max());
    AddTransaction(Day(2024, 2, 1), 0, Cash, huge);
    AddTransaction(Day(2024, 2, 2), 0, Cash, huge);
    EXPECT_EQ(Account(Cash).Balance, huge);
}

// A closed base gives an empty list and logs the method's name in brackets.
TEST_F(BalancesTest, ClosedBaseListsNoAccounts)
{
    base_.Close();
    EXPECT_TRUE(base_.GetAccountItems().empty());
    EXPECT_TRUE(log_.Contains("[GetAccountItems] Base not opened"));
}
