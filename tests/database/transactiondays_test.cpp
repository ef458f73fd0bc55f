#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "financefixture.h"

using namespace testing_support;

namespace {

// The interval query and the account list are answered from a day index and day sums kept in step
// with the transactions; these tests hold them against a plain walk over every transaction.
class TransactionDaysTest : public FinanceTest {
protected:
    void SetUp() override
    {
        NewBase();
        bank_ = AddAccount("Bank");
        card_ = AddAccount("Card", 102);
    }

    std::vector<uint32_t> Shown(TDateTime begin, TDateTime end)
    {
        EXPECT_TRUE(base_.SetInterval(begin, end));
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        EXPECT_TRUE(base_.GetTransactionIndex(first, last));
        std::vector<uint32_t> ids;
        for (auto ref = first; ref != last; ++ref) {
            EXPECT_EQ(ref->Index, base_.TransactionIndexes.at(ref->Id).get());
            ids.push_back(ref->Id);
        }
        return ids;
    }

    // By day, then by id, from the map itself.
    std::vector<uint32_t> ExpectedShown(TDateTime begin, TDateTime end)
    {
        std::vector<std::pair<int64_t, uint32_t>> days;
        for (const auto& [id, index] : base_.TransactionIndexes) {
            const int64_t day = DayOf(index->Body.Date);
            if (day >= DayOf(begin) && day <= DayOf(end))
                days.emplace_back(day, id);
        }
        std::sort(days.begin(), days.end());
        std::vector<uint32_t> ids;
        for (const auto& [day, id] : days)
            ids.push_back(id);
        return ids;
    }

    void ExpectShownAsTheMapSays(TDateTime begin, TDateTime end)
    {
        EXPECT_EQ(Shown(begin, end), ExpectedShown(begin, end));
    }

    // Balance and budget spent of every account, one transaction after the other in id order.
    std::map<uint32_t, std::pair<Currency, Currency>> SumsByWalking()
    {
        std::map<uint32_t, std::pair<Currency, Currency>> sums;
        const int64_t endDay = DayOf(base_.GetIntervalEnd());
        for (const auto& [id, index] : base_.TransactionIndexes) {
            const CTransactionRecord& body = index->Body;
            const int64_t day = DayOf(body.Date);
            if (day <= endDay) {
                sums[body.FromAccountId].first = SaturatingSub(sums[body.FromAccountId].first, body.FromAmount);
                sums[body.ToAccountId].first = SaturatingAdd(sums[body.ToAccountId].first, body.ToAmount);
            }
            const auto account = base_.AccountIndexes.find(body.FromAccountId);
            if (account == base_.AccountIndexes.end())
                continue;
            const CAccountRecord& budget = account->second->Body;
            if (budget.BudgetEnabled != 0 && static_cast<TDateTime>(day) >= budget.BudgetBegin &&
                static_cast<TDateTime>(day) <= budget.BudgetEnd)
                sums[body.FromAccountId].second = SaturatingAdd(sums[body.FromAccountId].second, body.FromAmount);
        }
        return sums;
    }

    void ExpectSumsAsAWalkGives()
    {
        auto expected = SumsByWalking();
        for (const CAccountItem& account : base_.GetAccountItems()) {
            SCOPED_TRACE(account.Name);
            EXPECT_EQ(account.Balance, expected[account.Id].first);
            EXPECT_EQ(account.BudgetSpent, expected[account.Id].second);
        }
    }

    void SetBudget(uint32_t accountId, TDateTime begin, TDateTime end)
    {
        CAccountItem account = base_.GetAccount(accountId);
        account.Body.BudgetEnabled = 1;
        account.Body.BudgetBegin = begin;
        account.Body.BudgetEnd = end;
        ASSERT_TRUE(base_.EditAccount(account));
    }

    uint32_t bank_ = 0;
    uint32_t card_ = 0;
};

}  // namespace

TEST_F(TransactionDaysTest, TheShownTransactionsFollowAddsEditsDeletesAndBookings)
{
    // Entered out of date order, some on one day, one with a time of day.
    const uint32_t late = AddTransaction(Day(2024, 2, 20), bank_, 0, Units(1));
    const uint32_t first = AddTransaction(Day(2024, 2, 1) + 0.75, bank_, 0, Units(2));
    AddTransaction(Day(2024, 2, 10), 0, bank_, Units(3));
    const uint32_t sameDay = AddTransaction(Day(2024, 2, 1), bank_, card_, Units(4));
    AddTransaction(Day(2024, 1, 31), card_, 0, Units(5));
    AddTransaction(Day(2024, 3, 1), card_, 0, Units(6));
    ExpectShownAsTheMapSays(Day(2024, 2, 1), Day(2024, 2, 29));
    EXPECT_EQ(Shown(Day(2024, 2, 1), Day(2024, 2, 1)), (std::vector<uint32_t>{first, sameDay}));
    EXPECT_TRUE(Shown(Day(2024, 2, 2), Day(2024, 2, 9)).empty());

    CTransactionItem moved = base_.GetTransaction(late);
    moved.Body.Date = Day(2024, 3, 2);
    ASSERT_TRUE(base_.EditTransaction(moved));
    ExpectShownAsTheMapSays(Day(2024, 2, 1), Day(2024, 2, 29));
    ExpectShownAsTheMapSays(Day(2024, 3, 1), Day(2024, 3, 31));

    ASSERT_TRUE(base_.DelTransaction(first));
    ExpectShownAsTheMapSays(Day(2024, 2, 1), Day(2024, 2, 29));
    AddTransaction(Day(2024, 2, 1), card_, 0, Units(7));  // takes the freed slot with a new id
    ExpectShownAsTheMapSays(Day(2024, 2, 1), Day(2024, 2, 29));

    // A daily plan due since the 11th is booked by the query itself (today is the 14th).
    CPlnTransactionItem daily;
    daily.Body.Schedule.PeriodKind = PeriodKind::EveryNDays;
    daily.Body.Schedule.PeriodCode = 1;
    daily.Body.Schedule.ReferenceDate = Day(2024, 2, 10);
    daily.Body.Template.FromAccountId = bank_;
    base_.AddPlnTransaction(daily);
    EXPECT_EQ(Shown(Day(2024, 2, 11), Day(2024, 2, 14)).size(), 4u);
    ExpectShownAsTheMapSays(Day(2024, 2, 1), Day(2024, 2, 29));

    const std::vector<uint32_t> before = Shown(Day(2024, 1, 1), Day(2024, 12, 31));
    Reopen();
    EXPECT_EQ(Shown(Day(2024, 1, 1), Day(2024, 12, 31)), before);
}

TEST_F(TransactionDaysTest, SumsFromTheDaysEqualAWalkOverEveryTransaction)
{
    // The begin date has a time of day: that day's transactions are outside the budget.
    SetBudget(bank_, Day(2024, 1, 10) + 0.5, Day(2024, 3, 20));
    SetBudget(card_, Day(2023, 12, 1), Day(2024, 1, 31));
    const uint32_t accounts[] = {0, 103, bank_, card_, 999};  // 999 names no account
    std::mt19937 random(7);
    const auto pick = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    const auto change = [&](CTransactionItem& item) {
        item.Body.Date = Day(2023, 11, 1) + pick(200) + (pick(4) == 0 ? 0.25 : 0.0);
        item.Body.FromAccountId = accounts[pick(5)];
        item.Body.ToAccountId = accounts[pick(5)];
        item.Body.FromAmount = Units(static_cast<int64_t>(pick(2000)) - 500);
        item.Body.ToAmount = Units(pick(3000));
    };
    std::vector<uint32_t> ids;
    for (int i = 0; i < 300; ++i) {
        CTransactionItem item;
        change(item);
        ids.push_back(base_.AddTransaction(item));
    }
    for (int i = 0; i < 80; ++i) {
        CTransactionItem item = base_.GetTransaction(ids[pick(300)]);
        if (item.Id == 0)
            continue;
        if (pick(3) == 0) {
            base_.DelTransaction(item.Id);
        } else {
            change(item);
            base_.EditTransaction(item);
        }
    }
    const std::pair<TDateTime, TDateTime> intervals[] = {{Day(2023, 11, 1), Day(2023, 11, 30)},
                                                         {Day(2024, 1, 1), Day(2024, 1, 31)},
                                                         {Day(2024, 2, 1), Day(2024, 2, 29)},
                                                         {Day(2025, 1, 1), Day(2025, 1, 31)},
                                                         {Day(2020, 1, 1), Day(2020, 1, 1)}};
    for (const auto& [begin, end] : intervals) {
        ASSERT_TRUE(base_.SetInterval(begin, end));
        ExpectSumsAsAWalkGives();
    }
    Reopen();
    ExpectSumsAsAWalkGives();
}

TEST_F(TransactionDaysTest, AmountsThatReachTheEndsOfTheRangeSaturateAsTheyAlwaysDid)
{
    const Currency huge = Currency::FromRaw(std::numeric_limits<int64_t>::max() - 5);
    const uint32_t first = AddTransaction(Day(2024, 2, 1), 0, bank_, huge);
    const uint32_t second = AddTransaction(Day(2024, 2, 2), 0, bank_, huge);
    AddTransaction(Day(2024, 2, 3), bank_, 0, Units(1));
    ExpectSumsAsAWalkGives();
    EXPECT_EQ(base_.GetAccountItems().front().Balance.Raw, std::numeric_limits<int64_t>::max() - 10000);

    // Once they are gone the sums are exact again, although they wrapped on the way.
    ASSERT_TRUE(base_.DelTransaction(first));
    ASSERT_TRUE(base_.DelTransaction(second));
    ExpectSumsAsAWalkGives();
    EXPECT_EQ(base_.GetAccount(bank_).Name, "Bank");
    EXPECT_EQ(base_.GetAccountItems().front().Balance, Units(-1));
}

namespace {

// Two day indexes over one map: one loaded in bulk, one kept in step change by change.
struct CTwoWays {
    TTransactionIndexes Map;
    CTransactionDays Loaded{Map};
    CTransactionDays Added{Map};

    void ExpectAlike(const std::vector<uint32_t>& accounts, const std::vector<int64_t>& days)
    {
        const auto ids = [](const TTransactionRefs& refs) {
            std::vector<std::pair<uint32_t, const CTransactionIndex*>> all;
            for (const CTransactionRef& ref : refs)
                all.emplace_back(ref.Id, ref.Index);
            return all;
        };
        constexpr int64_t kLow = std::numeric_limits<int64_t>::min();
        constexpr int64_t kHigh = std::numeric_limits<int64_t>::max();
        EXPECT_EQ(ids(Loaded.Interval(kLow, kHigh)), ids(Added.Interval(kLow, kHigh)));
        EXPECT_EQ(Loaded.Interval(kLow, kHigh).size(), Map.size());
        for (const int64_t from : days)
            for (const int64_t span : {0, 30, 4000}) {
                const int64_t to = from > kHigh - span ? kHigh : from + span;
                EXPECT_EQ(ids(Loaded.Interval(from, to)), ids(Added.Interval(from, to))) << from << " to " << to;
            }
        EXPECT_EQ(Loaded.SumsExact(), Added.SumsExact());
        for (const uint32_t account : accounts) {
            for (const int64_t day : days) {
                EXPECT_EQ(Loaded.Balance(account, day), Added.Balance(account, day)) << account << " on " << day;
                const auto date = static_cast<TDateTime>(day);
                EXPECT_EQ(Loaded.TakenBetween(account, date, date + 45), Added.TakenBetween(account, date, date + 45))
                    << account << " from " << day;
            }
        }
    }
};

}  // namespace

// A bulk load costs the same whatever order the transactions come in; whatever the order, and
// however the load is cut into parts and the parts taken over, it must give what keeping step
// with one add after the other gives: ids far from rising (slots reused under new ids), days in
// random order, more days and more accounts than the load's table holds, days far apart or
// garbage, and then the changes made after the load. The same whether the map puts the
// transactions in id order before the days are made (the days then follow it) or after.
class TransactionDaysLoadTest : public testing::TestWithParam<bool> {};

TEST_P(TransactionDaysLoadTest, ABulkLoadInAnyOrderGivesWhatAddingOneByOneGives)
{
    std::mt19937 random(11);
    const auto pick = [&](uint32_t bound) { return static_cast<uint32_t>(random() % bound); };
    constexpr uint32_t kCount = 60000;
    const double oddDates[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, -5.5, 0.0, 2958465.0};
    CTwoWays two;
    std::vector<std::pair<uint32_t, CTransactionRecord>> loaded;
    for (uint32_t i = 0; i < kCount; ++i) {
        CTransactionRecord body;
        body.Date = i % 997 == 0 ? oddDates[pick(std::size(oddDates))] : 40000.0 + pick(9000) + 0.25 * pick(4);
        body.FromAccountId = pick(3) == 0 ? 0 : 101 + pick(40);
        body.ToAccountId = pick(3) == 0 ? 0 : 101 + pick(40);
        body.FromAmount = Units(static_cast<int64_t>(pick(5000)) - 1000);
        body.ToAmount = Units(pick(7000));
        const uint32_t id = i % 10 == 3 ? 900000 - i : 1000 + i;  // a tenth under new ids, falling
        loaded.emplace_back(id, body);
    }

    // Parts of uneven sizes, each loaded into a map of its own and taken over last first, as the
    // load scan's decoders and taker do.
    struct CPart {
        TTransactionIndexes Map;
        CTransactionDays::CLoadPart Days;
    };
    std::vector<CPart> parts(7);
    for (size_t i = 0; i < loaded.size(); ++i) {
        CPart& part = parts[i * i % loaded.size() * parts.size() / loaded.size()];
        part.Map.Load(loaded[i].first, static_cast<uint32_t>(i * 76), loaded[i].second);
        part.Days.Load(loaded[i].second);
    }
    two.Loaded.Reserve(kCount);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        part->Days.FinishLoading();
        two.Map.Adopt(part->Map);
        two.Loaded.Adopt(part->Days);
    }
    const TRunParts backwards = [](unsigned count, const std::function<void(unsigned)>& work) {
        for (unsigned part = count; part-- > 0;)
            work(part);
    };
    if (GetParam()) {
        TLoadNumbers places;
        ASSERT_TRUE(two.Map.SortLoaded(places, 3, backwards));
        two.Loaded.FollowLoadedOrder(places, 3, backwards);
    }
    two.Loaded.FinishLoading(3, backwards);
    two.Map.FinishLoading([](uint32_t, const CTransactionIndex&) { FAIL() << "no id is loaded twice"; }, 3, backwards);
    ASSERT_EQ(two.Map.size(), loaded.size());
    for (const auto& [id, index] : two.Map) {
        ASSERT_EQ(index->Id, id);
        two.Added.Add(*index);
    }

    std::vector<uint32_t> accounts{0, 99, 999};
    for (uint32_t account = 101; account <= 140; ++account)
        accounts.push_back(account);
    const std::vector<int64_t> days{
        std::numeric_limits<int64_t>::min(), -6, -5, 0, 39999, 40000, 41234, 45000, 48999, 2958465,
        std::numeric_limits<int64_t>::max()};
    {
        SCOPED_TRACE("loaded");
        two.ExpectAlike(accounts, days);
    }

    // Changes after the load: moved to other days and accounts, removed, added.
    for (int i = 0; i < 2000; ++i) {
        auto& [id, body] = loaded[pick(kCount)];
        CTransactionRecord changed = body;
        changed.Date = pick(5) == 0 ? oddDates[pick(std::size(oddDates))] : 40000.0 + pick(9500);
        changed.FromAccountId = 101 + pick(45);
        CTransactionIndex& index = *two.Map.at(id);
        two.Loaded.Change(index, changed);
        two.Added.Change(index, changed);
        index.Body = changed;
        body = changed;
    }
    for (int i = 0; i < 500; ++i) {
        const uint32_t id = loaded[pick(kCount)].first;
        if (!two.Map.contains(id))
            continue;
        two.Loaded.Remove(*two.Map.at(id));
        two.Added.Remove(*two.Map.at(id));
        two.Map.erase(id);
    }
    for (uint32_t id = 2000000; id < 2000300; ++id) {
        CTransactionRecord body;
        body.Date = 40000.0 + pick(9000);
        body.ToAccountId = 101 + pick(40);
        body.ToAmount = Units(pick(100));
        CTransactionIndex& index = *two.Map.Emplace(id, 0, body);
        two.Loaded.Add(index);
        two.Added.Add(index);
    }
    {
        SCOPED_TRACE("changed");
        two.ExpectAlike(accounts, days);
    }
}

INSTANTIATE_TEST_SUITE_P(MapSortedFirst, TransactionDaysLoadTest, testing::Bool());
