// The lists the print wizard prints: which rows, in which order, how they read and what they add up
// to, made from a real base without the form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/schedule.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/printlist.h"

using namespace testing_support;

namespace {

using TOptionsChange = std::function<void(TPrintListOptions&)>;

// A household's March 2024: a salary, groceries, rent, fuel paid by card in euros, a transfer to
// the card, a dinner; one transaction on each side of the month. They are stored out of date
// order, so that the order of the list is not the order of the ids.
class PrintListTest : public testing::Test {
protected:
    // Groceries is a sub-category of Food, so a Food filter also reaches Bread and apples. The
    // February and April bread lie one day outside the default March interval.
    PrintListTest()
    {
        card_ = base_.AddAccount("Card", kEuro);
        salary_ = base_.AddCategory(SubTypeRoot::Income, "Salary");
        food_ = base_.AddCategory(SubTypeRoot::Expense, "Food");
        groceries_ = base_.AddCategory(food_, "Groceries");
        rent_ = base_.AddCategory(SubTypeRoot::Expense, "Rent");
        car_ = base_.AddCategory(SubTypeRoot::Expense, "Car");
        home_ = base_.AddCategory(SubTypeRoot::Section, "Home");
        vehicle_ = base_.AddCategory(SubTypeRoot::Section, "Vehicle");
        anna_ = base_.AddCategory(SubTypeRoot::Member, "Anna");
        ben_ = base_.AddCategory(SubTypeRoot::Member, "Ben");

        Add(Day(2024, 3, 31), kCash, 0, 4500, 0, "Dinner", food_, anna_);
        Add(Day(2024, 3, 5), kCash, 0, 250, 0, "Bread", groceries_, ben_, home_, 2, "white");
        Add(Day(2024, 2, 29), kCash, 0, 100, 0, "February bread", groceries_);
        Add(Day(2024, 3, 1), 0, kCash, 0, 200000, "Salary March", salary_, anna_);
        // The transfer takes 100.00 out of cash in dollars and brings 90.00 onto the card in
        // euros; both amounts are stored.
        Add(Day(2024, 3, 20), kCash, card_, 10000, 9000, "To card");
        Add(Day(2024, 3, 10), kCash, 0, 80000, 0, "Rent March", rent_, 0, home_);
        Add(Day(2024, 4, 1), kCash, 0, 100, 0, "April bread", groceries_);
        Add(Day(2024, 3, 15), card_, 0, 6000, 0, "Fuel", car_, anna_, vehicle_, 30);
        Add(Day(2024, 3, 7), kCash, 0, 320, 0, "apples", groceries_, ben_, 0, 4);
    }

    // Amounts are given in cents. A zero account leaves that side of the transaction empty: the
    // salary has no account it comes from, and the expenses have no account they go to.
    void Add(TDateTime date, uint32_t from, uint32_t to, int64_t fromCents, int64_t toCents,
             const AnsiString& description, uint32_t category = 0, uint32_t member = 0, uint32_t section = 0,
             double quantity = 0, const AnsiString& comment = "")
    {
        CTransactionItem item;
        item.Body.Date = date;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.FromAmount = Cents(fromCents);
        item.Body.ToAmount = Cents(toCents);
        item.Body.CategoryId = category;
        item.Body.MemberId = member;
        item.Body.SectionId = section;
        item.Body.Quantity = quantity;
        item.Description = description;
        item.Comment = comment;
        // ASSERT_NE ends the helper at once if the base refuses the transaction and returns id 0;
        // the constructor then goes on, but the test is already marked failed.
        ASSERT_NE(base_->AddTransaction(item), 0u);
    }

    // March, every account, the descriptions only, unless changed.
    TPrintList List(const TOptionsChange& change = {})
    {
        TPrintListOptions options;
        options.Begin = Day(2024, 3, 1);
        options.End = Day(2024, 3, 31);
        options.Fields = {TPrintField::Description};
        // The change runs after the defaults have been set, so a case can override any of them or
        // leave them all alone.
        if (change)
            change(options);
        return BuildPrintList(base_.Base(), options);
    }

    static std::vector<AnsiString> FirstColumn(const TPrintList& list)
    {
        std::vector<AnsiString> texts;
        for (const auto& row : list.Rows)
            texts.push_back(row.at(0));
        return texts;
    }

    // The row whose description (first column) is that text.
    static std::vector<AnsiString> RowOf(const TPrintList& list, const AnsiString& description)
    {
        for (const auto& row : list.Rows)
            if (row.at(0) == description)
                return row;
        // ADD_FAILURE marks the test failed but lets it go on; the empty row returned then makes
        // the caller's comparison fail as well and show what was expected.
        ADD_FAILURE() << "no row " << description;
        return {};
    }

    const FixedClock clock_{EncodeDate(2024, 3, 1) + 0.5};
    BaseBuilder base_;
    uint32_t card_ = 0, salary_ = 0, food_ = 0, groceries_ = 0, rent_ = 0, car_ = 0, home_ = 0, vehicle_ = 0, anna_ = 0,
             ben_ = 0;
};

using Rows = std::vector<AnsiString>;

TEST_F(PrintListTest, RowsFollowTheAccountTheIntervalAndTheFilters)
{
    struct Case {
        const char* name;
        TOptionsChange change;
        Rows expected;
    };
    // With no change the list holds every March transaction in date order: February 29 and April 1
    // fall outside, and the ids, which follow the order of adding, do not decide the order.
    const Case cases[] = {
        {"every account, by date", {}, {"Salary March", "Bread", "apples", "Rent March", "Fuel", "To card", "Dinner"}},
        {"one account, with the transfer it gives",
         [](TPrintListOptions& o) { o.AccountId = kCash; },
         {"Salary March", "Bread", "apples", "Rent March", "To card", "Dinner"}},
        {"the account the transfer goes to", [&](TPrintListOptions& o) { o.AccountId = card_; }, {"Fuel", "To card"}},
        {"both ends of the interval belong to it",
         [](TPrintListOptions& o) {
             o.Begin = Day(2024, 3, 5);
             o.End = Day(2024, 3, 15);
         },
         {"Bread", "apples", "Rent March", "Fuel"}},
        {"a time of day does not cut the last day off",
         [](TPrintListOptions& o) {
             // Only the day counts: 0.75 into the 31st as the begin and 0.25 into it as the end
             // still keep Dinner, even though the end lies before the begin within that day.
             o.Begin = Day(2024, 3, 31) + 0.75;
             o.End = Day(2024, 3, 31) + 0.25;
         },
         {"Dinner"}},
        {"an end before the begin lists nothing",
         [](TPrintListOptions& o) {
             o.Begin = Day(2024, 3, 31);
             o.End = Day(2024, 3, 1);
         },
         {}},
        {"expenses",
         [](TPrintListOptions& o) { o.Kind = TPrintKind::Expense; },
         {"Bread", "apples", "Rent March", "Fuel", "Dinner"}},
        {"incomes", [](TPrintListOptions& o) { o.Kind = TPrintKind::Income; }, {"Salary March"}},
        {"transfers", [](TPrintListOptions& o) { o.Kind = TPrintKind::Transfer; }, {"To card"}},
        {"a category with its sub-category",
         [&](TPrintListOptions& o) { o.CategoryId = food_; },
         {"Bread", "apples", "Dinner"}},
        {"a category without sub-categories",
         [&](TPrintListOptions& o) { o.CategoryId = groceries_; },
         {"Bread", "apples"}},
        {"a section", [&](TPrintListOptions& o) { o.SectionId = home_; }, {"Bread", "Rent March"}},
        {"a family member", [&](TPrintListOptions& o) { o.MemberId = anna_; }, {"Salary March", "Fuel", "Dinner"}},
        {"every filter at once",
         [&](TPrintListOptions& o) {
             o.AccountId = kCash;
             o.Kind = TPrintKind::Expense;
             o.MemberId = ben_;
             o.CategoryId = food_;
         },
         {"Bread", "apples"}},
        {"filters that exclude each other",
         [&](TPrintListOptions& o) {
             o.MemberId = anna_;
             o.CategoryId = groceries_;
         },
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstColumn(List(c.change)), c.expected) << c.name;
}

TEST_F(PrintListTest, SortedByTheChosenFieldWithTiesInDateOrder)
{
    struct Case {
        std::optional<TPrintField> sortBy;
        Rows expected;
    };
    // All cases use the cash account. Ties keep date order, which is why the unsorted list and the
    // date order match.
    const Case cases[] = {
        {std::nullopt, {"Salary March", "Bread", "apples", "Rent March", "To card", "Dinner"}},
        {TPrintField::Date, {"Salary March", "Bread", "apples", "Rent March", "To card", "Dinner"}},
        // Case does not count.
        {TPrintField::Description, {"apples", "Bread", "Dinner", "Rent March", "Salary March", "To card"}},
        // Signed amounts: what leaves the account is below zero.
        {TPrintField::Sum, {"Rent March", "To card", "Dinner", "apples", "Bread", "Salary March"}},
        {TPrintField::Quantity, {"Salary March", "Rent March", "To card", "Dinner", "Bread", "apples"}},
        // Without a quantity there is no price: those rows come first.
        {TPrintField::Price, {"Salary March", "Rent March", "To card", "Dinner", "apples", "Bread"}},
        {TPrintField::Category, {"To card", "Dinner", "Bread", "apples", "Rent March", "Salary March"}},
        {TPrintField::Member, {"Rent March", "To card", "Salary March", "Dinner", "Bread", "apples"}},
        {TPrintField::Section, {"Salary March", "apples", "To card", "Dinner", "Bread", "Rent March"}},
        {TPrintField::Account, {"Salary March", "Bread", "apples", "Rent March", "Dinner", "To card"}},
    };
    for (const Case& c : cases) {
        const TPrintList list = List([&](TPrintListOptions& o) {
            o.AccountId = kCash;
            o.SortBy = c.sortBy;
        });
        EXPECT_EQ(FirstColumn(list), c.expected) << (c.sortBy ? PrintFieldName(*c.sortBy) : "no order");
    }
}

TEST_F(PrintListTest, CellsReadAsTheMainWindowShowsThem)
{
    // The ten fields in this order become the columns 0 to 9 that the row checks below index.
    const auto allFields = [](TPrintListOptions& o) {
        o.Fields = {TPrintField::Description, TPrintField::Date,   TPrintField::Quantity, TPrintField::Sum,
                    TPrintField::Price,       TPrintField::Notes,  TPrintField::Category, TPrintField::Member,
                    TPrintField::Section,     TPrintField::Account};
    };
    const TPrintList cash = List([&](TPrintListOptions& o) {
        allFields(o);
        o.AccountId = kCash;
    });
    std::vector<AnsiString> captions;
    for (const TPrintColumn& column : cash.Columns)
        captions.push_back(column.Caption);
    EXPECT_EQ(captions, (Rows{"Description", "Date", "Quantity", "Sum", "Price", "Notes", "Category", "Family member",
                              "Section", "Account"}));
    // Only the description and account columns read as text; the date and the sum count as
    // numeric.
    EXPECT_FALSE(cash.Columns[0].Numeric);
    EXPECT_TRUE(cash.Columns[1].Numeric);
    EXPECT_TRUE(cash.Columns[3].Numeric);
    EXPECT_FALSE(cash.Columns[9].Numeric);

    EXPECT_EQ(RowOf(cash, "Bread"),
              (Rows{"Bread", "05/03/2024", "2", "-2.50", "1.25", "white", "Groceries", "Ben", "Home", "Cash"}));
    EXPECT_EQ(RowOf(cash, "Salary March"),
              (Rows{"Salary March", "01/03/2024", "0", "2,000.00", "", "", "Salary", "Anna", "", "Cash"}));
    EXPECT_EQ(RowOf(cash, "To card"),
              (Rows{"To card", "20/03/2024", "0", "-100.00", "", "", "", "", "", "Cash \u2192 Card"}));

    // The card receives the transfer in its own currency.
    const TPrintList cardList = List([&](TPrintListOptions& o) {
        allFields(o);
        o.AccountId = card_;
    });
    // The card's list shows the 90.00 euros that arrived, not the 100.00 dollars that left; Fuel's
    // price is 60.00 / 30 = 2.00.
    EXPECT_EQ(RowOf(cardList, "To card")[3], "90.00");
    EXPECT_EQ(RowOf(cardList, "Fuel")[4], "2.00");

    // With every account each amount names its currency; a transfer is the amount that left.
    const TPrintList every = List(allFields);
    EXPECT_EQ(RowOf(every, "Bread")[3], "-2.50 $");
    EXPECT_EQ(RowOf(every, "Bread")[4], "1.25 $");
    EXPECT_EQ(RowOf(every, "Fuel")[3], "-60.00 \u20ac");
    // With every account the transfer is shown unsigned, as the 100.00 dollars that left cash,
    // since across the household it neither adds nor takes money.
    EXPECT_EQ(RowOf(every, "To card")[3], "100.00 $");
    EXPECT_EQ(RowOf(every, "Fuel")[9], "Card");

    // The scope changes the format settings until the end of the test, so the dates and sums built
    // afterwards use the dot and the comma the other way round.
    const FormatScope german([](TFormatSettings& f) {
        f.DecimalSeparator = ",";
        f.ThousandSeparator = ".";
        f.ShortDateFormat = "dd.MM.yyyy";
    });
    const TPrintList local = List([&](TPrintListOptions& o) {
        allFields(o);
        o.AccountId = kCash;
    });
    EXPECT_EQ(RowOf(local, "Salary March")[1], "01.03.2024");
    EXPECT_EQ(RowOf(local, "Salary March")[3], "2.000,00");
    EXPECT_EQ(RowOf(local, "Bread")[4], "1,25");
}

TEST_F(PrintListTest, HeadingNamesTheAccountTheIntervalTheFiltersAndTheOrder)
{
    const TPrintList plain = List([](TPrintListOptions& o) { o.AccountId = kCash; });
    EXPECT_EQ(plain.Title, "Transactions");
    EXPECT_EQ(plain.Heading, (Rows{"Account: Cash ($)", "Interval: 01/03/2024 - 31/03/2024"}));

    const TPrintList filtered = List([&](TPrintListOptions& o) {
        o.Kind = TPrintKind::Expense;
        o.CategoryId = food_;
        o.MemberId = ben_;
        o.SectionId = home_;
        o.SortBy = TPrintField::Sum;
        // Planned switches the title to the scheduler's. The heading then lists the kind,
        // category, member and section filters in that order, followed by the order of sorting.
        o.Planned = true;
    });
    EXPECT_EQ(filtered.Title, "Scheduler");
    EXPECT_EQ(filtered.Heading,
              (Rows{"Account: All accounts", "Interval: 01/03/2024 - 31/03/2024",
                    "Filter: Expenses; Category: Food and its sub-categories; Family member: Ben; Section: Home",
                    "Sorted by: Sum"}));
}

TEST_F(PrintListTest, TotalsAddUpEachKindAndTheChangeOfMoney)
{
    // In one account everything counts, the transfer too.
    EXPECT_EQ(List([](TPrintListOptions& o) { o.AccountId = kCash; }).Totals,
              (Rows{"Incomes (1): 2,000.00", "Expenses (4): -850.70", "Transfers (1): -100.00",
                    "Total (6): 1,049.30"}));
    // Across the household a transfer changes nothing; each currency is added up on its own.
    EXPECT_EQ(List().Totals, (Rows{"Incomes (1): 2,000.00 $", "Expenses (5): -850.70 $, -60.00 \u20ac",
                                   "Transfers (1): 100.00 $", "Total (6): 1,149.30 $, -60.00 \u20ac"}));
    EXPECT_EQ(List([](TPrintListOptions& o) { o.Kind = TPrintKind::Income; }).Totals,
              (Rows{"Incomes (1): 2,000.00 $", "Total (1): 2,000.00 $"}));
    // With the begin one day after the end nothing is listed, and the lone total shows no
    // currency.
    EXPECT_EQ(List([](TPrintListOptions& o) { o.Begin = o.End + 1; }).Totals, (Rows{"Total (0): 0.00"}));
}

// A deleted account leaves its records behind; the household's list has no place for them (they
// would be added up in a currency of none), but a transfer into a kept account is still its own.
TEST_F(PrintListTest, RecordsOfADeletedAccountAreLeftOut)
{
    const uint32_t old = base_.AddAccount("Old", kEuro);
    Add(Day(2024, 3, 12), old, 0, 7000, 0, "Old rent", rent_);
    Add(Day(2024, 3, 13), 0, old, 0, 9000, "Old salary", salary_);
    // From old takes 50.00 euros from the old account and brings 55.00 dollars into cash; only the
    // dollars that arrived in a kept account are counted.
    Add(Day(2024, 3, 14), old, kCash, 5000, 5500, "From old");
    ASSERT_TRUE(base_->DelAccount(old));

    const TPrintList all = List();
    for (const char* gone : {"Old rent", "Old salary"})
        EXPECT_EQ(std::count(all.Rows.begin(), all.Rows.end(), Rows{gone}), 0) << gone;
    EXPECT_EQ(std::count(all.Rows.begin(), all.Rows.end(), Rows{"From old"}), 1);
    // Worked: Transfers (2) adds the 100.00 that left cash for the card to the 55.00 that arrived
    // from the old account, 155.00 dollars; the income, expense and total lines stay as they were
    // without the old account.
    EXPECT_EQ(all.Totals, (Rows{"Incomes (1): 2,000.00 $", "Expenses (5): -850.70 $, -60.00 \u20ac",
                                "Transfers (2): 155.00 $", "Total (6): 1,149.30 $, -60.00 \u20ac"}));
    const TPrintList cash = List([](TPrintListOptions& o) { o.AccountId = kCash; });
    EXPECT_EQ(std::count(cash.Rows.begin(), cash.Rows.end(), Rows{"From old"}), 1);
}

TEST_F(PrintListTest, SchedulerListsTheOccurrencesStillToComeWithinTheInterval)
{
    // A plan from an account is a 10.00 expense in Food; a plan without a from account is a 10.00
    // income in Salary.
    const auto plan = [&](const AnsiString& description, const CPlnSchedule& rule, uint32_t from, uint32_t to) {
        CPlnTransactionItem item;
        item.Description = description;
        item.Body.Schedule = rule;
        item.Body.Template.FromAccountId = from;
        item.Body.Template.ToAccountId = to;
        item.Body.Template.FromAmount = from != 0 ? Cents(1000) : Currency();
        item.Body.Template.ToAmount = to != 0 ? Cents(1000) : Currency();
        item.Body.Template.CategoryId = from != 0 ? food_ : salary_;
        ASSERT_NE(base_->AddPlnTransaction(item), 0u);
    };
    CPlnSchedule weekly;
    weekly.PeriodKind = PeriodKind::EveryNDays;
    weekly.PeriodCode = 7;
    weekly.ReferenceDate = Day(2024, 3, 1);
    plan("Weekly market", weekly, kCash, 0);
    CPlnSchedule monthly;
    monthly.PeriodKind = PeriodKind::DayOfMonth;
    monthly.PeriodCode = MonthlyPeriodCode(1, 20);
    monthly.ReferenceDate = Day(2024, 3, 1);
    plan("Pocket money", monthly, 0, kCash);
    CPlnSchedule once;
    once.PeriodKind = PeriodKind::Once;
    once.OnceDate = Day(2024, 4, 2);
    once.ReferenceDate = Day(2024, 3, 1);
    plan("Next month", once, kCash, 0);
    // The copy keeps the weekly rule and moves only its reference date, so it has nothing left in
    // March after the 29th.
    CPlnSchedule booked = weekly;  // its occurrences up to the 29th are booked already
    booked.ReferenceDate = Day(2024, 3, 29);
    plan("Booked weekly", booked, kCash, 0);
    // A default schedule has no date, yet its plan is still listed, with an empty date cell.
    plan("No rule", CPlnSchedule{}, kCash, 0);
    plan("Other account", weekly, card_, 0);

    const TPrintList list = List([](TPrintListOptions& o) {
        o.Planned = true;
        o.AccountId = kCash;
        o.Begin = Day(2024, 3, 10);
        o.Fields = {TPrintField::Description, TPrintField::Date, TPrintField::Sum};
    });
    // Weekly from the 1st gives the 8th, 15th, 22nd and 29th; from the 10th on, the 15th, 22nd and
    // 29th remain, and pocket money falls on the 20th. Next month is in April, Booked weekly has
    // nothing left after its reference date, and Other account is on the card, so all three drop
    // out. The undated plan comes first.
    const std::vector<Rows> expected = {
        {"No rule", "", "-10.00"},
        {"Weekly market", "15/03/2024", "-10.00"},
        {"Pocket money", "20/03/2024", "10.00"},
        {"Weekly market", "22/03/2024", "-10.00"},
        {"Weekly market", "29/03/2024", "-10.00"},
    };
    EXPECT_EQ(list.Rows, expected);
    // Worked: four weekly payments of -10.00 and one income of +10.00 give -30.00 over 5 rows.
    EXPECT_EQ(list.Totals.back(), "Total (5): -30.00");

    // The filters and the order apply as to transactions.
    const TPrintList incomes = List([](TPrintListOptions& o) {
        o.Planned = true;
        o.Kind = TPrintKind::Income;
    });
    EXPECT_EQ(FirstColumn(incomes), (Rows{"Pocket money"}));
    const TPrintList sorted = List([](TPrintListOptions& o) {
        o.Planned = true;
        o.AccountId = kCash;
        o.SortBy = TPrintField::Sum;
        o.End = Day(2024, 3, 16);
    });
    // From the 1st to the 16th the weekly plan gives the 8th and 15th; the reference date itself
    // is not listed. Every sum is -10.00, so date order decides, with the undated plan first.
    EXPECT_EQ(FirstColumn(sorted), (Rows{"No rule", "Weekly market", "Weekly market"}));
}

TEST_F(PrintListTest, ParentsThatRunInACircleEndTheWalkUpTheTree)
{
    // Only a damaged file holds them: Food under Groceries under Food.
    CSubTypeItem item = base_->GetSubType(food_);
    // Groceries was under Food; making Food the child of Groceries closes the circle.
    item.Body.ParentId = groceries_;
    ASSERT_TRUE(base_->EditSubType(item));
    // The lists below must come out at all, unchanged by the circle, both for a category outside
    // it and for one inside it.
    EXPECT_EQ(FirstColumn(List([&](TPrintListOptions& o) { o.CategoryId = rent_; })), (Rows{"Rent March"}));
    EXPECT_EQ(FirstColumn(List([&](TPrintListOptions& o) { o.CategoryId = food_; })),
              (Rows{"Bread", "apples", "Dinner"}));
}

TEST_F(PrintListTest, AListTooLongToPrintIsRefusedWithoutBeingMade)
{
    CPlnSchedule daily;
    daily.PeriodKind = PeriodKind::EveryNDays;
    daily.PeriodCode = 1;
    daily.ReferenceDate = Day(2024, 3, 1);
    CPlnTransactionItem item;
    item.Description = "Coffee";
    item.Body.Schedule = daily;
    item.Body.Template.FromAccountId = kCash;
    item.Body.Template.FromAmount = Cents(300);
    ASSERT_NE(base_->AddPlnTransaction(item), 0u);

    // Each call lists the daily plan from 1 March 2024 up to 1 March of the year that lies count
    // years later.
    const auto years = [&](int count) {
        return List([&](TPrintListOptions& o) {
            o.Planned = true;
            o.End = Day(2024 + count, 3, 1);
        });
    };
    const TPrintList fits = years(100);
    EXPECT_FALSE(fits.TooLong);
    // One occurrence a day for 100 years is about 36,500 rows, still accepted.
    EXPECT_GT(fits.Rows.size(), 36000u);
    const TPrintList tooLong = years(400);
    EXPECT_TRUE(tooLong.TooLong);
    // At 400 years the list is refused and comes back without rows, so nothing is built or
    // printed.
    EXPECT_TRUE(tooLong.Rows.empty());
}

}  // namespace
