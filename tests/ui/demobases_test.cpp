// The demonstration bases: each household's twelve months, read back through the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "database/plinqdb.h"
#include "platform/files.h"
#include "support/testsupport.h"
#include "tools/demobases/demobases.h"
#include "ui/basebuilder.h"

using namespace testing_support;
using demobases::THouseholdTexts;

namespace {

TEST(DemoBasesTest, EachHouseholdHasAYearOfRecordsInItsLanguage)
{
    // The same day drives both the generator's argument and the fixed clock, so the budget month
    // expected below is 1 to 31 March 2025 and "today" in the interval checks is 14 March.
    const TDateTime today = Day(2025, 3, 14);
    const testing_support::FixedClock clock(today);
    const testing_support::TempDir dir;
    ASSERT_EQ(demobases::Households().size(), 4u);
    for (const THouseholdTexts& texts : demobases::Households()) {
        SCOPED_TRACE(texts.FileName);
        const std::string path = dir.File(texts.FileName);
        ASSERT_TRUE(demobases::WriteDemoBase(path, texts, today));
        // No leftover file with the ".part" suffix may remain beside a base that was written
        // successfully.
        EXPECT_FALSE(FileExists(path + ".part"));
        CDataBase base;
        ASSERT_TRUE(base.Open(path));

        // Two currencies with the rate between them.
        const TCurrencyItems currencies = base.GetCurrencyItems();
        ASSERT_EQ(currencies.size(), 2u);
        // The two currencies may come back in either order, so the main one is found by its full
        // name and the other is taken as the second.
        const bool mainFirst = currencies[0].FullName == texts.MainFull;
        const CCurrencyItem& main = currencies[mainFirst ? 0 : 1];
        const CCurrencyItem& second = currencies[mainFirst ? 1 : 0];
        EXPECT_EQ(main.Name, texts.MainShort);
        EXPECT_EQ(second.FullName, texts.SecondFull);
        // The rate is asked from the second currency to the main one and must equal the
        // household's main-per-second figure.
        EXPECT_DOUBLE_EQ(base.GetExchangeRate(second.Id, main.Id), texts.MainPerSecond);

        // Accounts in both currencies, one with this month's budget; only the card owes.
        const TAccountItems accounts = base.GetAccountItems();
        EXPECT_EQ(accounts.size(), 5u);
        const auto account = [&](const char* name) {
            const auto found =
                std::find_if(accounts.begin(), accounts.end(), [&](const CAccountItem& a) { return a.Name == name; });
            EXPECT_NE(found, accounts.end()) << name;
            return found == accounts.end() ? CAccountItem() : *found;
        };
        EXPECT_EQ(account(texts.Cash).Comment, texts.CashComment);
        EXPECT_EQ(account(texts.Travel).Body.CurrencyId, second.Id);
        const CAccountItem card = account(texts.Card);
        EXPECT_EQ(card.Body.BudgetEnabled, 1);
        EXPECT_EQ(card.Body.BudgetBegin, Day(2025, 3, 1));
        EXPECT_EQ(card.Body.BudgetEnd, Day(2025, 3, 31));
        // Each account's raw balance is negative exactly when that account is the card: a negative
        // balance anywhere else fails, and so does a card that does not owe.
        for (const CAccountItem& a : accounts)
            EXPECT_EQ(a.Balance.Raw < 0, a.Id == card.Id) << a.Name;

        // Three family members and three sections.
        EXPECT_EQ(base.GetSubTypeItems(SubTypeRoot::Member).size(), 3u);
        EXPECT_EQ(base.GetSubTypeItems(SubTypeRoot::Section).size(), 3u);

        // Planned transactions of every kind, none due before tomorrow.
        TPlnTransactionInterval::const_iterator firstPlanned;
        TPlnTransactionInterval::const_iterator lastPlanned;
        ASSERT_TRUE(base.GetPlnTransactionItems(firstPlanned, lastPlanned));
        std::set<uint8_t> kinds;
        for (auto it = firstPlanned; it != lastPlanned; ++it)
            kinds.insert(base.GetPlnTransaction(it->Id).Body.Schedule.PeriodKind);
        // The set must match exactly, so both a missing period kind and any extra kind fail.
        EXPECT_EQ(kinds, (std::set<uint8_t>{PeriodKind::Once, PeriodKind::EveryNDays, PeriodKind::Weekdays,
                                            PeriodKind::DayOfMonth}));

        // The transactions fill the twelve months up to today and nothing lies beyond.
        ASSERT_TRUE(base.SetInterval(today - 364, today + 400));
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(base.GetTransactionIndex(first, last));
        // More than 300 entries means the twelve months are filled, about one transaction a day,
        // not a handful.
        ASSERT_GT(last - first, 300);
        // The start is 15 March 2024 (14 March 2025 minus 364 days), so the first transaction must
        // fall no later than 22 March 2024.
        EXPECT_LE(base.GetTransaction(first->Id).Body.Date - (today - 364), 7);
        // The index's last entry must be dated today, so none of the 400 days after today holds a
        // transaction.
        EXPECT_EQ(base.GetTransaction((last - 1)->Id).Body.Date, today);
    }
}

TEST(DemoBasesTest, ABaseThatCannotBeWrittenLeavesNothing)
{
    const testing_support::TempDir dir;
    // The folder does not exist, so writing must fail, and neither the base nor its ".part" file
    // may be left behind.
    const std::string path = dir.File("missing folder/demo2.qbk");
    EXPECT_FALSE(demobases::WriteDemoBase(path, demobases::Households().front(), Day(2025, 3, 14)));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(path + ".part"));
}

}  // namespace
