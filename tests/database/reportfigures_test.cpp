// The figures of the graphical reports against sums the tests work out on their own: by hand for a
// small household, and by brute force over every transaction for a generated one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "database/reportfigures.h"
#include "financefixture.h"

using namespace testing_support;

namespace {

// What the tests know of every transaction they add, to sum it up their own way.
struct CBooked {
    // Date is the booking day; an expense has To 0 and an income has From 0, and only a record
    // with a record id on both sides is taken for a transfer by the brute-force sums below.
    TDateTime Date = 0.0;
    uint32_t From = 0;
    uint32_t To = 0;
    Currency FromAmount;
    Currency ToAmount;
    uint32_t Category = 0;
};

class ReportFiguresTest : public FinanceTest {
protected:
    // The rates make one euro 1.25 dollars and one yen 0.0067 dollars; the generated test's
    // inDollars repeats them as 12500 and 67 over 10000, so the two must change together.
    void SetUp() override
    {
        NewBase();
        yen_ = AddCurrencyNamed("Y", "Yen");
        ASSERT_TRUE(base_.SetExchangeRate(Euro, Dollar, 1.25));
        ASSERT_TRUE(base_.SetExchangeRate(yen_, Dollar, 0.0067));
    }

    uint32_t AddCurrencyNamed(const AnsiString& name, const AnsiString& fullName)
    {
        CCurrencyItem currency;
        currency.Name = name;
        currency.FullName = fullName;
        return base_.AddCurrency(currency);
    }

    // Hides the fixture's AddCategory so that every category these tests make also lands in
    // parents_, which lets TopOf and Below climb the tree without asking the report code.
    uint32_t AddCategory(uint32_t parent, const AnsiString& name)
    {
        const uint32_t id = FinanceTest::AddCategory(parent, name);
        parents_[id] = parent;
        return id;
    }

    // The record goes into booked_ before the base sees it, so booked_ keeps every booking in call
    // order and the brute-force sums cover exactly what was added.
    uint32_t Book(TDateTime date, uint32_t from, uint32_t to, Currency fromAmount, Currency toAmount,
                  uint32_t category = 0)
    {
        CTransactionItem item;
        item.Body.Date = date;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.FromAmount = fromAmount;
        item.Body.ToAmount = toAmount;
        item.Body.CategoryId = category;
        booked_.push_back({date, from, to, fromAmount, toAmount, category});
        return base_.AddTransaction(item);
    }
    // An expense leaves the target as 0 and books the same amount on both sides; Income mirrors it
    // with the source as 0.
    uint32_t Expense(TDateTime date, uint32_t account, Currency amount, uint32_t category = 0)
    {
        return Book(date, account, 0, amount, amount, category);
    }
    uint32_t Income(TDateTime date, uint32_t account, Currency amount, uint32_t category = 0)
    {
        return Book(date, 0, account, amount, amount, category);
    }

    // The top category of a category as the tests built the tree.
    uint32_t TopOf(uint32_t category) const
    {
        // The climb stops at the first category whose recorded parent is not a record id, so a
        // category just below a root is its own top; category 0 and unknown ids come back
        // unchanged because parents_ has no entry for them.
        while (parents_.count(category) != 0 && IsRecordId(parents_.at(category)))
            category = parents_.at(category);
        return category;
    }
    bool Below(uint32_t category, uint32_t ancestor) const
    {
        // The category itself counts as below itself, so Below(fastFood, food) walks fastFood,
        // restaurants, food and is true, and Below(food, food) is true too; the walk ends at the
        // first id with no recorded parent.
        for (uint32_t id = category; parents_.count(id) != 0; id = parents_.at(id))
            if (id == ancestor)
                return true;
        return false;
    }

    // Fixed ids; Cash is an account in dollars, as the generated test's currencyOf table assumes.
    static constexpr uint32_t Dollar = 101;
    static constexpr uint32_t Euro = 102;
    static constexpr uint32_t Cash = 103;
    uint32_t yen_ = 0;
    // Child category to the parent it was added under, filled only through AddCategory above.
    std::map<uint32_t, uint32_t> parents_;
    std::vector<CBooked> booked_;
};

// Looks only at the given level, not at children, and gives nullptr when no sum has the id; the
// pointer lives as long as the vector.
const Reports::CCategorySum* Find(const std::vector<Reports::CCategorySum>& sums, uint32_t id)
{
    for (const Reports::CCategorySum& sum : sums)
        if (sum.CategoryId == id)
            return &sum;
    return nullptr;
}

}  // namespace

// A household of three accounts in two currencies and one account left out of the report.
TEST_F(ReportFiguresTest, CategorySumsRollSubCategoriesUpAndLeaveTransfersAndOtherAccountsOut)
{
    const uint32_t card = AddAccount("Card", Dollar);
    const uint32_t euros = AddAccount("Euros", Euro);
    const uint32_t other = AddAccount("Other", Dollar);
    const uint32_t food = AddCategory(SubTypeRoot::Expense, "Food");
    const uint32_t groceries = AddCategory(food, "Groceries");
    const uint32_t restaurants = AddCategory(food, "Restaurants");
    const uint32_t fastFood = AddCategory(restaurants, "Fast food");
    const uint32_t transport = AddCategory(SubTypeRoot::Expense, "Transport");
    const uint32_t salary = AddCategory(SubTypeRoot::Income, "Salary");
    const uint32_t gifts = AddCategory(SubTypeRoot::Income, "Gifts");

    // Euro amounts turn into dollars at 1.25, so the 1000 euro cents under fast food count as 1250
    // dollar cents in every figure below.
    Expense(Day(2024, 3, 2), Cash, Cents(2000), groceries);
    Expense(Day(2024, 3, 5), card, Cents(3550), restaurants);
    Expense(Day(2024, 3, 8), euros, Cents(1000), fastFood);  // 12.50 $
    Expense(Day(2024, 3, 9), Cash, Cents(1200), food);       // on the parent itself
    Expense(Day(2024, 3, 10), card, Cents(4000), transport);
    Expense(Day(2024, 3, 11), Cash, Cents(500));                               // no category
    Expense(Day(2024, 3, 12), other, Cents(10000), food);                      // an account left out
    Book(Day(2024, 3, 15), Cash, euros, Cents(5000), Cents(4000), transport);  // a transfer
    Expense(Day(2024, 2, 29), Cash, Cents(700), food);                         // before the interval
    Expense(Day(2024, 4, 1), Cash, Cents(900), food);                          // after it
    Income(Day(2024, 3, 1), card, Cents(100000), salary);
    Income(Day(2024, 3, 20), euros, Cents(2000), gifts);  // 25.00 $

    const std::vector<uint32_t> chosen{Cash, card, euros};
    const Reports::CCategoryReport expenses =
        Reports::CategorySums(base_, chosen, Day(2024, 3, 1), Day(2024, 3, 31), false, Dollar);
    // Six expenses add up to 12500; the other account's 10000, the transfer and the two expenses
    // outside March are missing from the sum.
    EXPECT_EQ(expenses.Total, Cents(2000 + 3550 + 1250 + 1200 + 4000 + 500));
    ASSERT_EQ(expenses.Categories.size(), 3u);
    const Reports::CCategorySum& foodSum = expenses.Categories[0];  // largest first
    EXPECT_EQ(foodSum.CategoryId, food);
    EXPECT_EQ(foodSum.Name, "Food");
    EXPECT_EQ(foodSum.Own, Cents(1200));
    EXPECT_EQ(foodSum.Total, Cents(2000 + 3550 + 1250 + 1200));
    ASSERT_EQ(foodSum.Children.size(), 2u);
    // Children are sorted by total as well: restaurants at 4800 comes before groceries at 2000.
    EXPECT_EQ(foodSum.Children[0].CategoryId, restaurants);
    EXPECT_EQ(foodSum.Children[0].Own, Cents(3550));
    EXPECT_EQ(foodSum.Children[0].Total, Cents(3550 + 1250));
    ASSERT_EQ(foodSum.Children[0].Children.size(), 1u);
    EXPECT_EQ(foodSum.Children[0].Children[0].Total, Cents(1250));
    EXPECT_EQ(foodSum.Children[1].CategoryId, groceries);
    EXPECT_EQ(foodSum.Children[1].Total, Cents(2000));
    EXPECT_EQ(expenses.Categories[1].CategoryId, transport);
    EXPECT_EQ(expenses.Categories[1].Total, Cents(4000));  // the transfer's category does not count
    // Expenses without a category form a top-level entry of their own with id 0.
    EXPECT_EQ(expenses.Categories[2].CategoryId, 0u);
    EXPECT_EQ(expenses.Categories[2].Total, Cents(500));
    // 8000 of 12500 is 64 percent.
    EXPECT_DOUBLE_EQ(Reports::Percent(foodSum.Total, expenses.Total), 8000.0 / 12500.0 * 100.0);

    const Reports::CCategoryReport incomes =
        Reports::CategorySums(base_, chosen, Day(2024, 3, 1), Day(2024, 3, 31), true, Dollar);
    // 100000 for the salary plus 2000 euro cents at 1.25, which is 2500.
    EXPECT_EQ(incomes.Total, Cents(100000 + 2500));
    ASSERT_EQ(incomes.Categories.size(), 2u);
    EXPECT_EQ(incomes.Categories[0].CategoryId, salary);
    EXPECT_EQ(incomes.Categories[1].CategoryId, gifts);
    EXPECT_EQ(incomes.Categories[1].Total, Cents(2500));

    // The same expenses in euros: dollars at 1 / 1.25 = 0.8, euros as they are.
    const Reports::CCategoryReport inEuros =
        Reports::CategorySums(base_, chosen, Day(2024, 3, 1), Day(2024, 3, 31), false, Euro);
    // The dollar expenses add up to 11250, which is 9000 at 0.8, plus the 1000 euro cents left as
    // they are, for 10000.
    EXPECT_EQ(inEuros.Total, Cents((2000 + 3550 + 1200 + 4000 + 500) * 8 / 10 + 1000));

    // Only the euro account: a single category with its parents above it.
    const Reports::CCategoryReport single =
        Reports::CategorySums(base_, {euros}, Day(2024, 3, 1), Day(2024, 3, 31), false, Euro);
    ASSERT_EQ(single.Categories.size(), 1u);
    EXPECT_EQ(single.Categories[0].CategoryId, food);
    // Food has nothing of its own in this account, yet it still heads the tree because its
    // grandchild fast food carries the 1000.
    EXPECT_EQ(single.Categories[0].Own, Currency());
    EXPECT_EQ(single.Categories[0].Total, Cents(1000));
    EXPECT_EQ(single.Categories[0].Children.at(0).Children.at(0).CategoryId, fastFood);

    // With no accounts chosen nothing is summed.
    EXPECT_TRUE(Reports::CategorySums(base_, {}, Day(2024, 3, 1), Day(2024, 3, 31), false, Dollar).Categories.empty());
}

TEST_F(ReportFiguresTest, MonthlyFlowsCoverEveryMonthTheIntervalTouchesAndOnlyItsDays)
{
    const uint32_t euros = AddAccount("Euros", Euro);
    Income(Day(2024, 2, 14), Cash, Cents(10000));  // the day before the interval
    Income(Day(2024, 2, 15), Cash, Cents(20000));
    // 800 euro cents at 1.25 is 1000 dollar cents, the February expenses.
    Expense(Day(2024, 2, 29), euros, Cents(800));                  // 10.00 $
    Book(Day(2024, 3, 3), Cash, euros, Cents(5000), Cents(4000));  // a transfer: neither
    Expense(Day(2024, 5, 10), Cash, Cents(300));
    Expense(Day(2024, 5, 11), Cash, Cents(300));  // the day after

    const std::vector<Reports::CMonthFlow> months =
        Reports::MonthlyFlows(base_, {Cash, euros}, Day(2024, 2, 15), Day(2024, 5, 10), Dollar);
    // February to May, with April listed though nothing was booked in it.
    ASSERT_EQ(months.size(), 4u);
    const std::vector<std::pair<int, int>> expected{{2024, 2}, {2024, 3}, {2024, 4}, {2024, 5}};
    for (size_t i = 0; i < months.size(); ++i) {
        EXPECT_EQ(std::make_pair(months[i].Year, months[i].Month), expected[i]);
    }
    EXPECT_EQ(months[0].Incomes, Cents(20000));
    EXPECT_EQ(months[0].Expenses, Cents(1000));
    // March holds only the transfer, which counts as neither side, so both figures are zero.
    EXPECT_EQ(months[1].Incomes, Currency());
    EXPECT_EQ(months[1].Expenses, Currency());
    EXPECT_EQ(months[3].Expenses, Cents(300));

    // Across a new year.
    const std::vector<Reports::CMonthFlow> turn =
        Reports::MonthlyFlows(base_, {Cash}, Day(2023, 11, 20), Day(2024, 1, 5), Dollar);
    // 20 November to 5 January touches November, December and January.
    ASSERT_EQ(turn.size(), 3u);
    EXPECT_EQ(turn[0].Month, 11);
    EXPECT_EQ(turn[2].Year, 2024);
    EXPECT_EQ(turn[2].Month, 1);
    // An end before the begin gives no months at all.
    EXPECT_TRUE(Reports::MonthlyFlows(base_, {Cash}, Day(2024, 2, 2), Day(2024, 2, 1), Dollar).empty());
}

TEST_F(ReportFiguresTest, BalancesStartFromEverythingBeforeTheIntervalAndCountTransfersOnEachChosenSide)
{
    const uint32_t euros = AddAccount("Euros", Euro);
    Income(Day(2020, 1, 1), Cash, Cents(50000));
    Income(Day(2024, 2, 29), euros, Cents(8000));  // 100.00 $
    Expense(Day(2024, 3, 5), Cash, Cents(2000));
    Book(Day(2024, 3, 10), Cash, euros, Cents(10000), Cents(8000));  // 100.00 $ out, 80.00 EUR in
    Expense(Day(2024, 3, 10), euros, Cents(400));
    Expense(Day(2024, 4, 1), Cash, Cents(99900));  // after the interval

    const Reports::CBalanceReport both =
        Reports::Balances(base_, {Cash, euros}, Day(2024, 3, 1), Day(2024, 3, 31), Dollar);
    ASSERT_EQ(both.Accounts.size(), 2u);
    // Account rows are in each account's own currency: the cash opening is the 2020 income, and
    // the April expense lies past the closing.
    EXPECT_EQ(both.Accounts[0].Opening, Cents(50000));
    // 2000 spent plus the 10000 sent away in the transfer.
    EXPECT_EQ(both.Accounts[0].Outgoing, Cents(12000));
    EXPECT_EQ(both.Accounts[0].Incoming, Currency());
    EXPECT_EQ(both.Accounts[0].Closing, Cents(38000));
    // The euro account shows euro cents: 8000 opening, 8000 from the transfer, 400 spent, 15600
    // closing.
    EXPECT_EQ(both.Accounts[1].Opening, Cents(8000));
    EXPECT_EQ(both.Accounts[1].Incoming, Cents(8000));
    EXPECT_EQ(both.Accounts[1].Outgoing, Cents(400));
    EXPECT_EQ(both.Accounts[1].Closing, Cents(15600));

    // Opening, the two days with changes, the last day.
    ASSERT_EQ(both.Points.size(), 4u);
    // Points, unlike account rows, are in the report currency: 8000 euro cents count as 10000 and
    // 15600 as 19500.
    const std::vector<TDateTime> days{Day(2024, 3, 1), Day(2024, 3, 5), Day(2024, 3, 10), Day(2024, 3, 31)};
    const std::vector<Currency> totals{Cents(50000 + 10000), Cents(48000 + 10000), Cents(38000 + 19500),
                                       Cents(38000 + 19500)};
    for (size_t i = 0; i < days.size(); ++i) {
        EXPECT_EQ(both.Points[i].Day, days[i]) << i;
        EXPECT_EQ(both.Points[i].Total, totals[i]) << i;
        ASSERT_EQ(both.Points[i].Accounts.size(), 2u);
        // Each point's per-account figures add up to its total.
        EXPECT_EQ(SaturatingAdd(both.Points[i].Accounts[0], both.Points[i].Accounts[1]), totals[i]);
    }

    // Only the cash account: the transfer is money gone.
    const Reports::CBalanceReport cash = Reports::Balances(base_, {Cash}, Day(2024, 3, 1), Day(2024, 3, 31), Dollar);
    // The transfer only leaves cash here, so the point on 10 March holds cash alone, 38000.
    ASSERT_EQ(cash.Points.size(), 4u);
    EXPECT_EQ(cash.Points[2].Total, Cents(38000));

    // An unknown account and a repeated one are left out; a one-day interval has its two ends.
    const Reports::CBalanceReport day =
        Reports::Balances(base_, {euros, 999, euros}, Day(2024, 3, 2), Day(2024, 3, 2), Euro);
    // The unknown id 999 and the second euros give no rows, so one account remains.
    ASSERT_EQ(day.Accounts.size(), 1u);
    ASSERT_EQ(day.Points.size(), 2u);
    // The report currency is euros, so the euro balance needs no converting, and nothing changes
    // on 2 March, so both ends hold 8000.
    EXPECT_EQ(day.Points[0].Total, Cents(8000));
    EXPECT_EQ(day.Points[1].Total, Cents(8000));
}

// Loops in a damaged category tree and categories that are gone end the climb instead of hanging.
TEST_F(ReportFiguresTest, CategoryLoopsAndLostCategoriesStopTheClimb)
{
    const uint32_t a = AddCategory(SubTypeRoot::Expense, "A");
    const uint32_t b = AddCategory(a, "B");
    const uint32_t c = AddCategory(b, "C");
    // A below B below A, as a damaged file may load it.
    (*base_.SubTypeIndexes.Find(a))->Body.ParentId = b;
    const uint32_t gone = AddCategory(SubTypeRoot::Expense, "Gone");
    Expense(Day(2024, 3, 1), Cash, Cents(100), a);
    Expense(Day(2024, 3, 2), Cash, Cents(200), b);
    Expense(Day(2024, 3, 3), Cash, Cents(400), c);
    Expense(Day(2024, 3, 4), Cash, Cents(800), gone);
    // Gone leaves the tree while its 800 expense stays booked.
    ASSERT_TRUE(base_.DelSubType(gone, true));

    const Reports::CCategoryReport report =
        Reports::CategorySums(base_, {Cash}, Day(2024, 3, 1), Day(2024, 3, 31), false, Dollar);
    // 100 + 200 + 400 + 800: each expense counted once, loop or not.
    EXPECT_EQ(report.Total, Cents(1500));
    Currency tops;
    for (const Reports::CCategorySum& sum : report.Categories)
        tops = SaturatingAdd(tops, sum.Total);
    EXPECT_EQ(tops, Cents(1500));
    ASSERT_NE(Find(report.Categories, 0), nullptr);
    // The expense of the deleted category is summed with the uncategorised ones under id 0.
    EXPECT_EQ(Find(report.Categories, 0)->Total, Cents(800));
}

// A generated household: every figure against a sum over all transactions worked out the
// straightforward way.
TEST_F(ReportFiguresTest, GeneratedBaseAgreesWithBruteForceSums)
{
    // A fixed seed gives the same household on every run, so a failure can be reproduced.
    std::mt19937 random(20240315);
    // Gives a number from 0 to count minus one.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    // The fourth account is never chosen below, so its bookings must vanish from every figure
    // except as the other side of a transfer.
    const std::vector<uint32_t> accounts{Cash, AddAccount("Euros", Euro), AddAccount("Yen", yen_),
                                         AddAccount("Left out", Dollar)};
    const std::map<uint32_t, uint32_t> currencyOf{{accounts[0], Dollar},
                                                  {accounts[1], Euro},
                                                  {accounts[2], yen_},
                                                  {accounts[3], Dollar}};
    // Per root, three tops, each with two sub-categories that each have one leaf: 15 categories
    // per root, 30 in all.
    std::vector<uint32_t> categories;
    for (const uint32_t root : {SubTypeRoot::Income, SubTypeRoot::Expense}) {
        for (int top = 0; top < 3; ++top) {
            const uint32_t parent = AddCategory(root, "T" + IntToStr(root) + IntToStr(top));
            categories.push_back(parent);
            for (int sub = 0; sub < 2; ++sub) {
                const uint32_t child = AddCategory(parent, "S" + IntToStr(parent) + IntToStr(sub));
                categories.push_back(child);
                categories.push_back(AddCategory(child, "L" + IntToStr(child)));
            }
        }
    }
    for (int i = 0; i < 400; ++i) {
        // Dates spread over 240 days from 1 October 2023, reaching before and after the interval
        // checked below.
        const TDateTime date = Day(2023, 10, 1) + pick(240);
        const uint32_t from = accounts[static_cast<size_t>(pick(4))];
        const uint32_t to = accounts[static_cast<size_t>(pick(4))];
        // About one booking in eight has no category.
        const uint32_t category =
            pick(8) == 0 ? 0 : categories[static_cast<size_t>(pick(static_cast<int>(categories.size())))];
        const Currency amount = Cents(1 + pick(90000));
        switch (pick(3)) {
        case 0:
            Expense(date, from, amount, category);
            break;
        case 1:
            Income(date, to, amount, category);
            break;
        default:
            // A transfer draws its two amounts independently, and source and target may be the
            // same account.
            Book(date, from, to, amount, Cents(1 + pick(90000)), category);
            break;
        }
    }
    // booked_ survives the reopening, so it still describes every transaction in the file.
    Reopen();  // what the file holds

    const std::vector<uint32_t> chosen(accounts.begin(), accounts.begin() + 3);
    const auto isChosen = [&](uint32_t id) { return std::find(chosen.begin(), chosen.end(), id) != chosen.end(); };
    const auto inDollars = [&](uint32_t account, Currency amount) {
        // Integer division truncates: 12345 yen cents give 12345 * 67 / 10000 = 82; the report
        // must round the same way to match.
        const int64_t rate = currencyOf.at(account) == Euro ? 12500 : currencyOf.at(account) == yen_ ? 67 : 10000;
        return Currency::FromRaw(amount.Raw * rate / 10000);
    };
    // Both ends fall inside a month, so the first and last months are cut short.
    const TDateTime begin = Day(2023, 11, 17);
    const TDateTime end = Day(2024, 3, 9);

    for (const bool incomes : {false, true}) {
        const Reports::CCategoryReport report = Reports::CategorySums(base_, chosen, begin, end, incomes, Dollar);
        std::map<uint32_t, Currency> expectedTop;
        std::map<uint32_t, Currency> expectedSubtree;
        Currency expectedTotal;
        for (const CBooked& t : booked_) {
            const bool transfer = IsRecordId(t.From) && IsRecordId(t.To);
            // Incomes are summed on the receiving side, expenses on the paying side.
            const uint32_t account = incomes ? t.To : t.From;
            if (transfer || !isChosen(account) || t.Date < begin || t.Date > end)
                continue;
            const Currency converted = inDollars(account, incomes ? t.ToAmount : t.FromAmount);
            expectedTotal = SaturatingAdd(expectedTotal, converted);
            // Uncategorised bookings go under key 0, since TopOf(0) is 0.
            expectedTop[TopOf(t.Category)] = SaturatingAdd(expectedTop[TopOf(t.Category)], converted);
            // Every category on the path from the booked category up to its top receives the
            // amount.
            for (const uint32_t category : categories)
                if (Below(t.Category, category))
                    expectedSubtree[category] = SaturatingAdd(expectedSubtree[category], converted);
        }
        EXPECT_EQ(report.Total, expectedTotal) << incomes;
        // Equal counts plus a match for every expected top mean the report holds exactly the tops
        // that received money.
        ASSERT_EQ(report.Categories.size(), expectedTop.size()) << incomes;
        for (const auto& [top, sum] : expectedTop) {
            const Reports::CCategorySum* found = Find(report.Categories, top);
            ASSERT_NE(found, nullptr) << top;
            EXPECT_EQ(found->Total, sum) << top;
        }
        // Top-level sums are sorted from largest to smallest.
        for (size_t i = 1; i < report.Categories.size(); ++i)
            EXPECT_GE(report.Categories[i - 1].Total, report.Categories[i].Total);
        // Every sub-category of the report holds its whole subtree.
        std::vector<const Reports::CCategorySum*> walk;
        // A depth-first walk over the whole report tree with an explicit stack; the pointers stay
        // valid because report is not changed while walking.
        for (const Reports::CCategorySum& sum : report.Categories)
            walk.push_back(&sum);
        while (!walk.empty()) {
            const Reports::CCategorySum* sum = walk.back();
            walk.pop_back();
            // Category 0 never appears in categories, so only its own-plus-children rule is
            // checked.
            if (sum->CategoryId != 0) {
                EXPECT_EQ(sum->Total, expectedSubtree[sum->CategoryId]) << sum->CategoryId;
            }
            Currency children;
            for (const Reports::CCategorySum& child : sum->Children) {
                children = SaturatingAdd(children, child.Total);
                walk.push_back(&child);
            }
            EXPECT_EQ(SaturatingAdd(children, sum->Own), sum->Total);
        }
    }

    const std::vector<Reports::CMonthFlow> months = Reports::MonthlyFlows(base_, chosen, begin, end, Dollar);
    // 17 November to 9 March touches November through March.
    ASSERT_EQ(months.size(), 5u);  // November to March
    for (const Reports::CMonthFlow& month : months) {
        Currency incomes, expenses;
        for (const CBooked& t : booked_) {
            int year = 0, number = 0, day = 0;
            DecodeDate(t.Date, year, number, day);
            // Transfers are dropped first; what remains has a record id on one side only, so each
            // booking adds to at most one of the two sums.
            if (IsRecordId(t.From) && IsRecordId(t.To))
                continue;
            if (year != month.Year || number != month.Month || t.Date < begin || t.Date > end)
                continue;
            if (isChosen(t.To))
                incomes = SaturatingAdd(incomes, inDollars(t.To, t.ToAmount));
            if (isChosen(t.From))
                expenses = SaturatingAdd(expenses, inDollars(t.From, t.FromAmount));
        }
        EXPECT_EQ(month.Incomes, incomes) << month.Year << "-" << month.Month;
        EXPECT_EQ(month.Expenses, expenses) << month.Year << "-" << month.Month;
    }

    const Reports::CBalanceReport balances = Reports::Balances(base_, chosen, begin, end, Dollar);
    ASSERT_EQ(balances.Accounts.size(), 3u);
    for (const Reports::CBalancePoint& point : balances.Points) {
        Currency total;
        for (size_t i = 0; i < chosen.size(); ++i) {
            Currency balance;
            for (const CBooked& t : booked_) {
                // Whole days are compared: the first point is the opening and leaves out its own
                // day, while every later point includes its day, so the last point holds
                // everything up to the end.
                const bool before = DayOf(t.Date) < DayOf(point.Day) ||
                                    (DayOf(t.Date) == DayOf(point.Day) && &point != &balances.Points.front());
                if (!before)
                    continue;
                // Transfers count on both sides here, against any account including the one left
                // out, and each balance is converted once in total rather than per booking.
                if (t.To == chosen[i])
                    balance = SaturatingAdd(balance, t.ToAmount);
                if (t.From == chosen[i])
                    balance = SaturatingSub(balance, t.FromAmount);
            }
            EXPECT_EQ(point.Accounts[i], inDollars(chosen[i], balance));
            total = SaturatingAdd(total, inDollars(chosen[i], balance));
        }
        EXPECT_EQ(point.Total, total);
    }
    // Points start on the interval's first day and end on its last.
    EXPECT_EQ(balances.Points.front().Day, begin);
    EXPECT_EQ(balances.Points.back().Day, end);
}
