// The graphical reports on a small household in two currencies: what each report holds, the
// charts drawn from it, the interval panel, ticking the account cards, saving a report as a
// picture or a PDF, and the main window's command that opens the form.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/gui/convert.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/reportcharts.h"
#include "ui/dialogs/reportcontent.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitreports.h"
#include "ui/main/accounticons.h"
#include "ui/main/interval.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

using TRows = std::vector<std::vector<AnsiString>>;

TRows CellsOf(const TReport& report)
{
    TRows rows;
    for (const TReportTableRow& row : report.Table)
        rows.push_back(row.Cells);
    return rows;
}

// A household: Card and Cash in dollars, Travel in euros at 1.25 dollars, a category with a
// sub-category, February and March 2025.
class ReportsTest : public testing::Test {
public:
    ReportsTest()
    {
        EXPECT_TRUE(base->SetExchangeRate(kEuro, kDollar, 1.25));
        card = base.AddAccount("Card", kDollar, 1, "Paid off every month");
        travel = base.AddAccount("Travel", kEuro);
        food = base.AddCategory(SubTypeRoot::Expense, "Food");
        groceries = base.AddCategory(food, "Groceries");
        rent = base.AddCategory(SubTypeRoot::Expense, "Rent");
        salary = base.AddCategory(SubTypeRoot::Income, "Salary");

        Book(Day(2025, 2, 1), 0, card, 250000, 250000, salary);
        Book(Day(2025, 2, 5), card, 0, 80000, 80000, rent);
        Book(Day(2025, 3, 1), 0, card, 250000, 250000, salary);
        Book(Day(2025, 3, 3), card, 0, 12000, 12000, groceries);
        Book(Day(2025, 3, 5), card, 0, 80000, 80000, rent);
        Book(Day(2025, 3, 10), travel, 0, 4000, 4000, food);      // 50.00 $
        Book(Day(2025, 3, 12), kCash, 0, 3000, 3000, 0);          // no category
        Book(Day(2025, 3, 15), card, travel, 10000, 8000, food);  // a transfer: no expense
        Book(Day(2025, 4, 2), card, 0, 99900, 99900, rent);       // after March
    }

    void Book(TDateTime date, uint32_t from, uint32_t to, int64_t fromCents, int64_t toCents, uint32_t category)
    {
        CTransactionItem item;
        item.Body.Date = date;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.FromAmount = Cents(fromCents);
        item.Body.ToAmount = Cents(toCents);
        item.Body.CategoryId = category;
        ASSERT_NE(base->AddTransaction(item), 0u);
    }

    TReport Make(TReportKind kind, TDateTime begin, TDateTime end, std::vector<uint32_t> accounts,
                 uint32_t currency = kDollar)
    {
        TReportRequest request;
        request.Kind = kind;
        request.Begin = begin;
        request.End = end;
        request.Accounts = std::move(accounts);
        request.CurrencyId = currency;
        request.IntervalLabel = IntervalLabel(begin, end, months);
        request.MonthNames = months;
        return MakeReport(base.Base(), request);
    }

    // Runs the form on the base while `use` acts on it; the form is shown (offscreen) meanwhile.
    void RunForm(TDateTime begin, TDateTime end, const std::vector<uint32_t>& ticked,
                 const std::function<void(TFormReports&)>& use, uint32_t currency = kDollar)
    {
        UiScript script;
        script.OnForm<TFormReports>([&](TFormReports& form) {
            use(form);
            CloseBox(form);
        });
        TFormReports form;
        form.Execute(&base.Base(), begin, end, ticked, currency, &skin, &bar, &icons);
        EXPECT_TRUE(script.Done());
    }

    std::vector<uint32_t> All() const { return {card, kCash, travel}; }

    BaseBuilder base;
    uint32_t card = 0;
    uint32_t travel = 0;
    uint32_t food = 0;
    uint32_t groceries = 0;
    uint32_t rent = 0;
    uint32_t salary = 0;
    std::array<AnsiString, 12> months = FormatSettings().LongMonthNames;
    QPixmap skin = CreateImgLines();
    QPixmap bar = CreateGradientLine();
    TImageList icons = CreateAccountIcons();
};

// ---- What the reports hold --------------------------------------------------------------------------

// March's expenses in dollars: Rent 800, Food 120 of groceries and 40 euros (50 dollars) on the
// category itself, 30 without a category; the transfer to the euro account is no expense.
TEST_F(ReportsTest, EachReportHoldsItsFiguresAsRowsWithAmountsAndShares)
{
    struct TCase {
        const char* What;
        TReportKind Kind;
        TDateTime Begin;
        std::vector<uint32_t> Accounts;
        uint32_t Currency;
        TRows Rows;
    };
    const std::vector<TCase> cases = {
        {"expenses",
         TReportKind::Expenses,
         Day(2025, 3, 1),
         All(),
         kDollar,
         {{"Rent", "800.00 $", "80.0%"},
          {"Food", "170.00 $", "17.0%"},
          {"Food", "50.00 $", "5.0%"},
          {"Groceries", "120.00 $", "12.0%"},
          {"No category", "30.00 $", "3.0%"},
          {"Total", "1,000.00 $", ""}}},
        {"expenses in euros",
         TReportKind::Expenses,
         Day(2025, 3, 1),
         {travel, kCash},
         kEuro,
         {{"Food", "40.00 €", "62.5%"}, {"No category", "24.00 €", "37.5%"}, {"Total", "64.00 €", ""}}},
        {"incomes",
         TReportKind::Incomes,
         Day(2025, 2, 1),
         All(),
         kDollar,
         {{"Salary", "5,000.00 $", "100.0%"}, {"Total", "5,000.00 $", ""}}},
        {"months",
         TReportKind::Months,
         Day(2025, 2, 1),
         All(),
         kDollar,
         {{"February 2025", "2,500.00 $", "800.00 $", "1,700.00 $"},
          {"March 2025", "2,500.00 $", "1,000.00 $", "1,500.00 $"},
          {"Total", "5,000.00 $", "1,800.00 $", "3,200.00 $"}}},
        // Each account in its own currency; the total converted. The transfer moves 100 dollars
        // out of the card and 80 euros into the travel account.
        {"balance",
         TReportKind::Balance,
         Day(2025, 3, 1),
         All(),
         kDollar,
         {{"Card", "1,700.00 $", "2,500.00 $", "1,020.00 $", "3,180.00 $"},
          {"Cash", "0.00 $", "0.00 $", "30.00 $", "-30.00 $"},
          {"Travel", "0.00 €", "80.00 €", "40.00 €", "40.00 €"},
          {"Total", "1,700.00 $", "", "", "3,200.00 $"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TReport report = Make(c.Kind, c.Begin, Day(2025, 3, 31), c.Accounts, c.Currency);
        EXPECT_EQ(CellsOf(report), c.Rows);
        EXPECT_TRUE(report.Empty.empty()) << report.Empty;
    }

    const TReport expenses = Make(TReportKind::Expenses, Day(2025, 3, 1), Day(2025, 3, 31), All());
    EXPECT_EQ(expenses.Title, "Expenses by category");
    EXPECT_EQ(expenses.Subtitle, "March, 2025, in Dollar ($)");
    ASSERT_EQ(expenses.Table.size(), 6u);
    EXPECT_EQ(expenses.Table[3].Depth, 1);  // Groceries below Food
    EXPECT_TRUE(expenses.Table[5].Total);
    ASSERT_EQ(expenses.Shares.size(), 3u);  // the top categories only
    EXPECT_EQ(expenses.Shares[1].Label, "Food");
    EXPECT_DOUBLE_EQ(expenses.Shares[1].Value, 170.0);
    EXPECT_EQ(expenses.Shares[1].Percent, "17.0%");
}

TEST_F(ReportsTest, AReportWithNothingToShowSaysWhy)
{
    const struct {
        TReportKind Kind;
        std::vector<uint32_t> Accounts;
        const char* Empty;
    } cases[] = {
        {TReportKind::Expenses, All(), "No expenses in this interval"},
        {TReportKind::Incomes, All(), "No incomes in this interval"},
        {TReportKind::Months, All(), "No incomes or expenses in this interval"},
        {TReportKind::Expenses, {}, "Tick the accounts to show"},
        {TReportKind::Balance, {}, "Tick the accounts to show"},
    };
    for (const auto& c : cases) {
        const TReport report = Make(c.Kind, Day(2024, 6, 1), Day(2024, 6, 30), c.Accounts);
        EXPECT_EQ(report.Empty, c.Empty);
    }
    // A balance without transactions in the interval still has its line.
    EXPECT_TRUE(Make(TReportKind::Balance, Day(2024, 6, 1), Day(2024, 6, 30), All()).Empty.empty());
}

// More categories than a chart can tell apart: the small rest is one slice, the table has them all.
TEST_F(ReportsTest, ChartsGatherTheSmallestCategoriesTheTableListsEvery)
{
    for (int i = 0; i < 12; ++i) {
        const uint32_t category = base.AddCategory(SubTypeRoot::Expense, "Extra " + IntToStr(i));
        Book(Day(2024, 7, 1), kCash, 0, 1000 * (i + 1), 1000 * (i + 1), category);
    }
    const TReport report = Make(TReportKind::Expenses, Day(2024, 7, 1), Day(2024, 7, 31), All());
    ASSERT_EQ(report.Shares.size(), 10u);
    EXPECT_EQ(report.Shares.front().Label, "Extra 11");
    EXPECT_EQ(report.Shares.back().Label, "Other categories");
    EXPECT_EQ(report.Shares.back().Amount, "60.00 $");  // 10 + 20 + 30
    EXPECT_EQ(report.Table.size(), 13u);
}

// ---- The charts --------------------------------------------------------------------------------------

TEST_F(ReportsTest, ChartsDrawTheReportsValuesInEachForm)
{
    const TReport expenses = Make(TReportKind::Expenses, Day(2025, 3, 1), Day(2025, 3, 31), All());
    {
        const std::unique_ptr<QChart> chart(CreateReportChart(expenses, TReportForm::Pie));
        ASSERT_EQ(chart->series().size(), 1);
        auto* pie = qobject_cast<QPieSeries*>(chart->series().front());
        ASSERT_NE(pie, nullptr);
        ASSERT_EQ(pie->count(), 3);
        EXPECT_DOUBLE_EQ(pie->slices()[0]->value(), 800.0);
        EXPECT_EQ(pie->slices()[0]->label(), "80.0%");
        const QList<QLegendMarker*> markers = chart->legend()->markers(pie);
        ASSERT_EQ(markers.size(), 3);
        EXPECT_EQ(markers[2]->label(), "No category  30.00 $  (3.0%)");
        EXPECT_TRUE(chart->title().contains("Expenses by category"));
    }
    {
        const std::unique_ptr<QChart> chart(CreateReportChart(expenses, TReportForm::Bars));
        const auto* bars = qobject_cast<QHorizontalBarSeries*>(chart->series().front());
        ASSERT_NE(bars, nullptr);
        const QBarSet* set = bars->barSets().front();
        ASSERT_EQ(set->count(), 3);
        EXPECT_DOUBLE_EQ(set->at(2), 800.0);  // the largest at the top
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Vertical).front());
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->categories().back(), "Rent  800.00 $  (80.0%)");
    }

    const TReport flows = Make(TReportKind::Months, Day(2025, 2, 1), Day(2025, 3, 31), All());
    {
        const std::unique_ptr<QChart> chart(CreateReportChart(flows, TReportForm::Bars));
        const auto* bars = qobject_cast<QBarSeries*>(chart->series().front());
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->count(), 2);
        EXPECT_EQ(bars->barSets()[0]->label(), "Incomes");
        EXPECT_DOUBLE_EQ(bars->barSets()[1]->at(1), 1000.0);
        auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).front());
        EXPECT_EQ(axis->categories(), QStringList({"February 2025", "March 2025"}));
    }
    {
        const std::unique_ptr<QChart> chart(CreateReportChart(flows, TReportForm::Lines));
        ASSERT_EQ(chart->series().size(), 2);
        const auto* expensesLine = qobject_cast<QLineSeries*>(chart->series()[1]);
        ASSERT_NE(expensesLine, nullptr);
        EXPECT_EQ(expensesLine->points(), QList<QPointF>({{0, 800}, {1, 1000}}));
    }

    // The balance holds between its points: the total is drawn as steps, each account on its own.
    const TReport balance = Make(TReportKind::Balance, Day(2025, 3, 1), Day(2025, 3, 31), All());
    {
        const std::unique_ptr<QChart> chart(CreateReportChart(balance, TReportForm::Total));
        ASSERT_EQ(chart->series().size(), 1);
        const auto* line = qobject_cast<QLineSeries*>(chart->series().front());
        ASSERT_NE(line, nullptr);
        std::vector<double> values;
        for (const QPointF& point : line->points())
            values.push_back(point.y());
        // 1 March opens at 1,700 and gains the salary, 3 and 5 March the groceries and the rent,
        // 10 and 12 March the euro expense and the cash, 15 March the transfer (100 $ out, 100 $ in).
        const std::vector<double> expected{1700, 1700, 4200, 4200, 4080, 4080, 3280, 3280,
                                           3230, 3230, 3200, 3200, 3200, 3200, 3200};
        EXPECT_EQ(values, expected);
        EXPECT_FALSE(chart->legend()->isVisible());
    }
    {
        const std::unique_ptr<QChart> chart(CreateReportChart(balance, TReportForm::EachAccount));
        ASSERT_EQ(chart->series().size(), 3);
        EXPECT_EQ(chart->series()[2]->name(), "Travel");
    }

    // Nothing to draw: the chart keeps its titles only.
    const std::unique_ptr<QChart> empty(
        CreateReportChart(Make(TReportKind::Expenses, Day(2024, 6, 1), Day(2024, 6, 30), All()), TReportForm::Pie));
    EXPECT_TRUE(empty->series().isEmpty());
}

// ---- The form ----------------------------------------------------------------------------------------

TEST_F(ReportsTest, TabsChooseTheReportAndItsFormEachReportKeepingItsOwnForm)
{
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), All(), [&](TFormReports& f) {
        ASSERT_EQ(f.TabControl1->TabCount(), 4);
        EXPECT_EQ(f.TabControl1->TabBar()->tabText(2), "Incomes and expenses");
        EXPECT_EQ(f.Report().Kind, TReportKind::Expenses);
        EXPECT_EQ(f.Form(), TReportForm::Pie);
        EXPECT_EQ(f.TabControl2->TabBar()->tabText(1), "Bars");
        EXPECT_TRUE(qobject_cast<QPieSeries*>(f.ReportChart->chart()->series().front()));

        ClickTab(*f.TabControl2, 1);
        EXPECT_EQ(f.Form(), TReportForm::Bars);
        EXPECT_TRUE(qobject_cast<QHorizontalBarSeries*>(f.ReportChart->chart()->series().front()));

        ClickTab(*f.TabControl1, 3);
        EXPECT_EQ(f.Report().Kind, TReportKind::Balance);
        EXPECT_EQ(f.TabControl2->TabBar()->tabText(0), "Total");
        EXPECT_EQ(f.TabControl2->TabBar()->tabText(1), "Each account");
        EXPECT_EQ(f.Form(), TReportForm::Total);
        ClickTab(*f.TabControl2, 1);
        EXPECT_EQ(f.ReportChart->chart()->series().size(), 3);

        ClickTab(*f.TabControl1, 0);
        EXPECT_EQ(f.TabControl2->TabIndex(), 1);
        EXPECT_EQ(f.Form(), TReportForm::Bars);
        EXPECT_FALSE(f.LbNothing->isVisible());
    });
}

// The month buttons move the interval as the main window's do; the picker's interval stays as
// picked. Each move shows its label and draws the report and the cards anew.
TEST_F(ReportsTest, TheIntervalMovesByMonthsOrAsPicked)
{
    struct TCase {
        const char* What;
        TDateTime Begin;
        TDateTime End;
        std::function<void(TFormReports&)> Act;
        TDateTime NewBegin;
        TDateTime NewEnd;
        const char* Label;
    };
    const auto previous = [](TFormReports& f) { Click(f.BtPrevMonth); };
    const auto next = [](TFormReports& f) { Click(f.BtNextMonth); };
    const auto pick = [](QDate from, QDate to, bool confirm) {
        return [=](TFormReports& f) {
            UiScript script;
            script.OnForm<TFormCalendar>([=, &script](TFormCalendar& calendar) {
                calendar.CalendarBegin->setSelectedDate(from);
                calendar.CalendarEnd->setSelectedDate(to);
                if (confirm && to < from)
                    script.OnMessage(mrOk);  // OK is refused; the picker is then closed unconfirmed
                Click(confirm ? calendar.BtOk : calendar.BtCancel);
            });
            Click(f.BtCalendar);
        };
    };
    const std::vector<TCase> cases = {
        {"a month back", Day(2025, 3, 1), Day(2025, 3, 31), previous, Day(2025, 2, 1), Day(2025, 2, 28),
         "February, 2025"},
        {"into the year before", Day(2025, 1, 1), Day(2025, 1, 31), previous, Day(2024, 12, 1), Day(2024, 12, 31),
         "December, 2024"},
        {"into the next year", Day(2024, 12, 1), Day(2024, 12, 31), next, Day(2025, 1, 1), Day(2025, 1, 31),
         "January, 2025"},
        {"part of a month keeps its days", Day(2025, 3, 15), Day(2025, 3, 31), previous, Day(2025, 2, 15),
         Day(2025, 2, 28), "15/02/2025 - 28/02/2025"},
        {"whole months stay whole", Day(2025, 1, 1), Day(2025, 3, 31), next, Day(2025, 2, 1), Day(2025, 4, 30),
         "01/02/2025 - 30/04/2025"},
        {"a picked part of a month", Day(2025, 3, 1), Day(2025, 3, 31),
         pick(QDate(2025, 3, 3), QDate(2025, 3, 9), true), Day(2025, 3, 3), Day(2025, 3, 9), "03/03/2025 - 09/03/2025"},
        {"a picked whole month", Day(2025, 1, 10), Day(2025, 1, 20), pick(QDate(2025, 2, 1), QDate(2025, 2, 28), true),
         Day(2025, 2, 1), Day(2025, 2, 28), "February, 2025"},
        {"a cancelled pick", Day(2025, 3, 1), Day(2025, 3, 31), pick(QDate(2025, 1, 1), QDate(2025, 1, 2), false),
         Day(2025, 3, 1), Day(2025, 3, 31), "March, 2025"},
        {"a pick that ends before it begins", Day(2025, 3, 1), Day(2025, 3, 31),
         pick(QDate(2025, 1, 5), QDate(2025, 1, 2), true), Day(2025, 3, 1), Day(2025, 3, 31), "March, 2025"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        RunForm(c.Begin, c.End, All(), [&](TFormReports& f) {
            ClickTab(*f.TabControl1, 2);
            c.Act(f);
            EXPECT_EQ(f.IntervalBegin, c.NewBegin);
            EXPECT_EQ(f.IntervalEnd, c.NewEnd);
            EXPECT_EQ(f.LbCurrentDate->Caption(), c.Label);
            // The report follows: its subtitle names the interval, its months are those touched.
            EXPECT_EQ(f.Report().Subtitle, AnsiString(c.Label) + ", in Dollar ($)");
            const TReport expected = Make(TReportKind::Months, c.NewBegin, c.NewEnd, All());
            EXPECT_EQ(CellsOf(f.Report()), CellsOf(expected));
        });
    }
}

// A click on a card, or Space on the focused one, ticks it; the report covers the ticked
// accounts only, and a ticked card is drawn as a chosen one.
TEST_F(ReportsTest, TickingCardsChoosesTheAccountsOfTheReport)
{
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), {card}, [&](TFormReports& f) {
        ASSERT_EQ(f.AccountsList->Count(), 3);  // Card, Cash, Travel
        EXPECT_EQ(f.AccountsList->visualItemRect(f.AccountsList->item(0)).height(), 140);
        EXPECT_EQ(f.TickedAccounts(), std::vector<uint32_t>{card});
        EXPECT_EQ(f.Report().Table.back().Cells[1], "920.00 $");  // rent and groceries

        ClickRow(f.AccountsList, 2);
        EXPECT_EQ(f.TickedAccounts(), (std::vector<uint32_t>{card, travel}));
        EXPECT_EQ(f.Report().Table.back().Cells[1], "970.00 $");

        ClickRow(f.AccountsList, 0);
        EXPECT_EQ(f.TickedAccounts(), std::vector<uint32_t>{travel});
        DoubleClickRow(f.AccountsList, 1);  // two clicks: ticked and unticked again
        EXPECT_EQ(f.TickedAccounts(), std::vector<uint32_t>{travel});
        f.AccountsList->setFocus();
        f.AccountsList->SetItemIndex(1);
        QTest::keyClick(f.AccountsList, Qt::Key_Space);
        EXPECT_EQ(f.TickedAccounts(), (std::vector<uint32_t>{kCash, travel}));
        QTest::keyClick(f.AccountsList, Qt::Key_Space);
        EXPECT_EQ(f.TickedAccounts(), std::vector<uint32_t>{travel});

        f.SetTicked(2, false);
        EXPECT_EQ(f.Report().Empty, "Tick the accounts to show");
        EXPECT_TRUE(f.LbNothing->isVisible());
        EXPECT_EQ(f.LbNothing->Caption(), "Tick the accounts to show");
    });
}

// Each card shows its account at the end of the report's interval: the balance then, and what went
// in and out within the interval, transfers included, in the account's own currency.
TEST_F(ReportsTest, CardsShowTheBalanceAndTheFlowsOfTheReportsInterval)
{
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), {travel}, [&](TFormReports& f) {
        const QRect row(0, 0, 236, 140);
        const auto paint = [&](int index) {
            auto device = std::make_unique<PaintRecorder>(QSize(236, 140));
            QPainter painter(device.get());
            f.AccountsListDrawItem(painter, index, row, 0);
            return device;
        };
        const auto first = paint(0);
        ASSERT_NE(first->TextOf("Card"), nullptr);
        EXPECT_NE(first->TextOf("3,180.00 $"), nullptr);
        EXPECT_NE(first->TextOf("Paid off every month"), nullptr);
        EXPECT_NE(first->TextOf("Interval"), nullptr);
        EXPECT_NE(first->TextOf("2,500.00 $"), nullptr);      // in
        EXPECT_NE(first->TextOf("1,020.00 $"), nullptr);      // out
        EXPECT_NE(first->TextOf("1,480.00 $"), nullptr);      // the net
        EXPECT_EQ(first->TextOf("Card")->Colour, Qt::black);  // not ticked

        const auto travelCard = paint(2);
        EXPECT_NE(travelCard->TextOf("40.00 €"), nullptr);
        EXPECT_EQ(travelCard->TextOf("Travel")->Colour, Qt::white);  // ticked: drawn as chosen

        Click(f.BtPrevMonth);
        const auto february = paint(0);
        EXPECT_NE(february->TextOf("1,700.00 $"), nullptr);
        EXPECT_NE(february->TextOf("800.00 $"), nullptr);
    });
}

// A card is as wide as the list, whatever the length of its account's name: its balance stays in
// sight and the list never scrolls sideways.
TEST_F(ReportsTest, CardsFitTheListWhateverTheirNames)
{
    base->EditAccount([&] {
        CAccountItem account = base->GetAccount(card);
        account.Name = "Visa card with a name much longer than the list of accounts is wide";
        return account;
    }());
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), All(), [&](TFormReports& f) {
        TListBox& list = *f.AccountsList;
        ASSERT_EQ(list.count(), 3);
        list.doItemsLayout();  // as a paint would
        const int width = list.viewport()->width();
        for (int row = 0; row < list.count(); ++row)
            EXPECT_LE(list.visualItemRect(list.item(row)).right(), width) << row;
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    });
}

// ---- Saving ----------------------------------------------------------------------------------------------

int PermissionsOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

QString PdfText(const std::string& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(path), "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) could not read " << path;
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ReportsTest, AReportIsSavedAsAPictureOrAPdf)
{
    const testing_support::TempDir dir;
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), All(), [&](TFormReports& f) {
        // A picture of the chart as the form shows it.
        {
            UiScript script;
            script.OnMenu("PNG image...").OnFileDialog(dir.File("march.png"));
            Click(f.BtSave);
            ASSERT_TRUE(script.Done());
            ASSERT_EQ(script.FileDialogs().size(), 1u);
            EXPECT_EQ(script.FileDialogs()[0].Kind, TFileDialogKind::Save);
            EXPECT_EQ(script.FileDialogs()[0].Filter, "PNG image (*.png)|*.png");
            EXPECT_EQ(script.FileDialogs()[0].FileName, "Expenses by category.png");
        }
        const QImage image(QString::fromStdString(dir.File("march.png")));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(PermissionsOf(dir.File("march.png")), 0600);  // a household's figures
        EXPECT_EQ(image.size(), f.ReportBox->size());
        // The largest slice is there in its colour.
        int blue = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                blue += image.pixelColor(x, y) == QColor(0x3b7dd8) ? 1 : 0;
        EXPECT_GT(blue, 200);

        // A PDF of the months, chosen in the menu; a bare name takes the format's extension.
        ClickTab(*f.TabControl1, 2);
        {
            UiScript script;
            script.OnMenu("PDF document...").OnFileDialog(dir.File("months"));
            Click(f.BtSave);
            ASSERT_TRUE(script.Done());
            EXPECT_EQ(script.FileDialogs()[0].FileName, "Incomes and expenses by month.pdf");
        }
        ASSERT_TRUE(FileExists(dir.File("months.pdf")));
        EXPECT_EQ(PermissionsOf(dir.File("months.pdf")), 0600);
        const QString text = PdfText(dir.File("months.pdf"));
        for (const char* expected : {"Incomes and expenses by month", "March, 2025, in Dollar ($)", "Month",
                                     "Difference", "March 2025", "2,500.00 $", "1,000.00 $", "1,500.00 $"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        EXPECT_TRUE(QFile(QString::fromStdString(dir.File("months.pdf"))).open(QIODevice::ReadOnly));

        // The extension typed decides over the menu's choice.
        {
            UiScript script;
            script.OnMenu("PNG image...").OnFileDialog(dir.File("typed.PDF"));
            Click(f.BtSave);
        }
        EXPECT_TRUE(testing_support::ReadFileBytes(dir.File("typed.PDF")).rfind("%PDF", 0) == 0);
        EXPECT_FALSE(FileExists(dir.File("typed.PDF.png")));

        // Cancelled dialogs and a dismissed menu save nothing.
        {
            UiScript script;
            script.OnMenu("").OnMenu("PDF document...").OnFileDialog(std::nullopt);
            Click(f.BtSave);
            Click(f.BtSave);
        }
        EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(), 3);
    });
}

// The dialog asks about the name as typed; the name completed with the extension is asked about
// here. A file that cannot be written is told, and what was there stays.
TEST_F(ReportsTest, SavingAsksBeforeReplacingACompletedNameAndTellsAFailure)
{
    const testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir.File("kept.png"), "old");
    QDir().mkdir(QString::fromStdString(dir.File("folder.pdf")));
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), All(), [&](TFormReports& f) {
        {
            UiScript script;
            script.OnMenu("PNG image...").OnFileDialog(dir.File("kept")).OnMessage(mrNo);
            Click(f.BtSave);
            ASSERT_TRUE(script.Done());
            EXPECT_EQ(script.MessageTexts(),
                      std::vector<AnsiString>{dir.File("kept.png") + " already exists. Replace it?"});
        }
        EXPECT_EQ(testing_support::ReadFileBytes(dir.File("kept.png")), "old");
        {
            UiScript script;
            script.OnMenu("PNG image...").OnFileDialog(dir.File("kept")).OnMessage(mrYes);
            Click(f.BtSave);
        }
        EXPECT_FALSE(QImage(QString::fromStdString(dir.File("kept.png"))).isNull());

        // The message says why.
        const std::pair<std::string, std::string> failures[] = {
            {dir.File("missing/report.pdf"), "No such file or directory"},
            {dir.File("folder.pdf"), "Is a directory"},
        };
        for (const auto& [path, cause] : failures) {
            UiScript script;
            script.OnMenu("PDF document...").OnFileDialog(path).OnMessage(mrOk);
            Click(f.BtSave);
            ASSERT_TRUE(script.Done());
            EXPECT_EQ(script.MessageTexts(),
                      std::vector<AnsiString>{"Can't save the report to " + path + "\n" + cause});
        }
        EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.File("folder.pdf"))).isDir());
        EXPECT_EQ(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files), QStringList{"kept.png"});
    });
}

// A report is never saved over a base that is open, whatever name leads to it: the base would go on
// being written under no name.
TEST_F(ReportsTest, TheOpenBaseIsNeverSavedOver)
{
    const testing_support::TempDir dir;
    const std::string before = testing_support::ReadFileBytes(base.Path());
    for (const char* name : {"march.png", "march.pdf"})
        ASSERT_EQ(::symlink(base.Path().c_str(), dir.File(name).c_str()), 0);
    RunForm(Day(2025, 3, 1), Day(2025, 3, 31), All(), [&](TFormReports& f) {
        for (const char* name : {"march.png", "march.pdf"}) {
            UiScript script;
            script.OnMenu("PNG image...").OnFileDialog(dir.File(name)).OnMessage(mrOk);
            Click(f.BtSave);
            ASSERT_TRUE(script.Done()) << name;
            EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"Can't save the report to " + dir.File(name) +
                                                                     "\nThe file is a base that is open."});
        }
    });
    EXPECT_EQ(testing_support::ReadFileBytes(base.Path()), before);
    EXPECT_TRUE(base->CheckOpened("probe"));
}

TEST_F(ReportsTest, WithoutABaseOrPicturesTheFormShowsNothing)
{
    UiScript nothing;  // the form is not shown
    TFormReports form;
    form.Execute(nullptr, Day(2025, 3, 1), Day(2025, 3, 31), All(), kDollar, &skin, &bar, &icons);
    form.Execute(&base.Base(), Day(2025, 3, 1), Day(2025, 3, 31), All(), kDollar, nullptr, &bar, &icons);
    Click(form.BtPrevMonth);
    Click(form.BtCalendar);
    Click(form.BtSave);
    EXPECT_EQ(form.AccountsList->Count(), 0);
}

// ---- From the main window ------------------------------------------------------------------------------

class ReportsCommandTest : public MainWindowFixture {};

// On the accounts tab the reports open on the shown account in its currency; on the summary tab on
// every account in the chosen currency; both on the window's interval.
TEST_F(ReportsCommandTest, ReportsOpenOnTheWindowsIntervalAndAccounts)
{
    BaseBuilder base;
    const uint32_t bank = base.AddAccount("Bank", kEuro);
    base.AddTransaction(Day(2025, 3, 2), bank, 0, Cents(1000));
    auto window = MakeWindow();
    EXPECT_FALSE(window->BtReports->isEnabled());
    Show(*window, base);
    TFormMain& w = *window;
    EXPECT_TRUE(w.BtReports->isEnabled());
    ASSERT_EQ(w.AccountList.size(), 2u);  // Bank, Cash
    ASSERT_EQ(w.SelectedAccountRow, 0);

    {
        UiScript script;
        script.OnForm<TFormReports>([&](TFormReports& f) {
            EXPECT_EQ(f.IntervalBegin, Day(2025, 3, 1));
            EXPECT_EQ(f.IntervalEnd, Day(2025, 3, 31));
            EXPECT_EQ(f.LbCurrentDate->Caption(), "March, 2025");
            EXPECT_EQ(f.TickedAccounts(), std::vector<uint32_t>{bank});
            EXPECT_EQ(f.Report().Subtitle, "March, 2025, in Euro (€)");
            EXPECT_EQ(f.Report().Table.back().Cells[1], "10.00 €");
            Click(f.BtPrevMonth);  // the form's own interval
            CloseBox(f);
        });
        Click(w.BtReports);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(w.DataBase->GetIntervalBegin(), Day(2025, 3, 1));

    w.AccountsPageControl->SetActivePageIndex(1);
    w.AccountsPageControlChange();
    w.CurrenciesList->SetItemIndex(0);  // Dollar, by full name
    w.CurrenciesListClick();
    w.BtNextMonthClick();
    {
        UiScript script;
        script.OnForm<TFormReports>([&](TFormReports& f) {
            EXPECT_EQ(f.LbCurrentDate->Caption(), "April, 2025");
            EXPECT_EQ(f.TickedAccounts(), (std::vector<uint32_t>{bank, kCash}));
            EXPECT_EQ(f.Report().Subtitle, "April, 2025, in Dollar ($)");
            CloseBox(f);
        });
        Click(w.BtReports);
        EXPECT_TRUE(script.Done());
    }
}

}  // namespace
