/*
 * Builds a TReport from a TReportRequest without drawing anything. MakeReport sets the currency
 * name and subtitle, then one fill function asks Reports for the figures of the request's
 * accounts, interval and currency. It fills the chart values and the table rows from those
 * figures. Category reports put each top category into Shares and its whole sub-tree into Table;
 * the month report fills Months, two series and one row per month; the balance report fills the
 * days, a total line and one line per account. Sums go through SaturatingAdd and SaturatingSub,
 * and Empty is set whenever there is nothing to draw.
 */
#include "ui/dialogs/reportcontent.h"

#include "database/reportfigures.h"
#include "platform/formatsettings.h"

namespace {

const char* const kNoCategory = "No category";
const char* const kOtherCategories = "Other categories";
// With more than 10 categories, the first 9 keep their own share and the rest are summed into a
// tenth, so a chart never has more than 10 shares.
constexpr size_t kChartShares = 10;  // slices or bars of a chart, the rest gathered in the last

// Yields an empty name when the id is not in the base's currency index, and ReportAmount then
// writes amounts without a suffix.
AnsiString CurrencyShortName(CDataBase& base, uint32_t id)
{
    return base.CurrencyIndexes.Find(id) ? base.GetCurrency(id).Name : AnsiString();
}

AnsiString CategoryName(const Reports::CCategorySum& sum)
{
    // Id 0 always gets the fixed "No category" label, whatever Name holds.
    return sum.CategoryId == 0 ? AnsiString(kNoCategory) : sum.Name;
}

AnsiString MonthLabel(const TReportRequest& request, int year, int month)
{
    // Expects month 1 to 12: month 3 reads MonthNames[2].
    return request.MonthNames[static_cast<size_t>(month - 1)] + " " + IntToStr(year);
}

// The first three letters of the month's name (whole UTF-8 characters) and the year's last two
// digits.
AnsiString ShortMonthLabel(const TReportRequest& request, int year, int month)
{
    const AnsiString& name = request.MonthNames[static_cast<size_t>(month - 1)];
    size_t end = 0;
    // Each pass takes one lead byte, then skips its continuation bytes (10xxxxxx), so a multi-byte
    // letter is never cut; a name shorter than three letters is taken whole.
    for (int letters = 0; end < name.size() && letters < 3; ++letters) {
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    // Adding 100 before the second modulo keeps the remainder in 0..99 even for a negative year;
    // 2005 gives 5, printed as "05".
    const int twoDigits = ((year % 100) + 100) % 100;
    return name.substr(0, end) + " " + (twoDigits < 10 ? "0" : "") + IntToStr(twoDigits);
}

TReportValue Share(const TReport& report, const AnsiString& label, Currency amount, Currency whole)
{
    // The label doubles as the short label; the chart value is the amount as a double, and the
    // percent is taken of `whole`.
    return {label, label, amount.ToDouble(), ReportAmount(amount, report.CurrencyName),
            ReportPercent(Reports::Percent(amount, whole))};
}

void AddCategoryRows(TReport& report, const Reports::CCategorySum& sum, Currency whole, int depth)
{
    // Every percent is taken of the report-wide `whole`, not of the parent category, so
    // sub-category shares are shares of the grand total too.
    const auto row = [&](const AnsiString& name, Currency amount, int level) {
        report.Table.push_back(
            {{name, ReportAmount(amount, report.CurrencyName), ReportPercent(Reports::Percent(amount, whole))},
             level,
             false});
    };
    // The category's row comes first, then its own bookings one level deeper, then each child in
    // turn, so the table reads depth-first with Depth growing by one per level.
    row(CategoryName(sum), sum.Total, depth);
    // What was booked on a category that has sub-categories shows beside them, under its own name.
    if (!sum.Children.empty() && sum.Own != Currency())
        row(CategoryName(sum), sum.Own, depth + 1);
    for (const Reports::CCategorySum& child : sum.Children)
        AddCategoryRows(report, child, whole, depth + 1);
}

void FillCategories(CDataBase& base, const TReportRequest& request, TReport& report)
{
    const bool incomes = request.Kind == TReportKind::Incomes;
    report.Title = incomes ? "Incomes by category" : "Expenses by category";
    const Reports::CCategoryReport sums =
        Reports::CategorySums(base, request.Accounts, request.Begin, request.End, incomes, request.CurrencyId);
    // A chart keeps its largest categories apart and the small rest together; the table lists all.
    Currency rest;
    const bool gathered = sums.Categories.size() > kChartShares;
    for (size_t i = 0; i < sums.Categories.size(); ++i) {
        const Reports::CCategorySum& sum = sums.Categories[i];
        // Indexes from 9 on go to the rest: with 12 categories, indexes 9, 10 and 11 are summed
        // into "Other categories".
        if (gathered && i + 1 >= kChartShares)
            rest = SaturatingAdd(rest, sum.Total);
        else
            report.Shares.push_back(Share(report, CategoryName(sum), sum.Total, sums.Total));
        // Every category gets its table rows, whether its share was gathered or not.
        AddCategoryRows(report, sum, sums.Total, 0);
    }
    if (gathered)
        report.Shares.push_back(Share(report, kOtherCategories, rest, sums.Total));
    report.TableHeader = {"Category", "Amount", "Share"};
    // The total row has no share cell and comes after all the category rows.
    report.Table.push_back({{"Total", ReportAmount(sums.Total, report.CurrencyName), ""}, 0, true});
    if (sums.Categories.empty())
        report.Empty = incomes ? "No incomes in this interval" : "No expenses in this interval";
}

void FillMonths(CDataBase& base, const TReportRequest& request, TReport& report)
{
    report.Title = "Incomes and expenses by month";
    const std::vector<Reports::CMonthFlow> months =
        Reports::MonthlyFlows(base, request.Accounts, request.Begin, request.End, request.CurrencyId);
    TReportSeries incomes{"Incomes", {}};
    TReportSeries expenses{"Expenses", {}};
    Currency totalIncomes, totalExpenses;
    bool any = false;
    report.TableHeader = {"Month", "Incomes", "Expenses", "Difference"};
    for (const Reports::CMonthFlow& month : months) {
        const AnsiString label = MonthLabel(request, month.Year, month.Month);
        // The difference may be negative; saturating subtraction keeps it within Currency's range.
        const Currency difference = SaturatingSub(month.Incomes, month.Expenses);
        // Each month's chart value is its difference, and its Percent stays empty because shares
        // make no sense here.
        report.Months.push_back({label, ShortMonthLabel(request, month.Year, month.Month), difference.ToDouble(),
                                 ReportAmount(difference, report.CurrencyName), ""});
        // One push per month into both series keeps them aligned by index with Months.
        incomes.Values.push_back(month.Incomes.ToDouble());
        expenses.Values.push_back(month.Expenses.ToDouble());
        report.Table.push_back(
            {{label, ReportAmount(month.Incomes, report.CurrencyName),
              ReportAmount(month.Expenses, report.CurrencyName), ReportAmount(difference, report.CurrencyName)},
             0,
             false});
        totalIncomes = SaturatingAdd(totalIncomes, month.Incomes);
        totalExpenses = SaturatingAdd(totalExpenses, month.Expenses);
        // A month with no flows still gets a row and a value; Empty is set only when every month
        // is zero.
        any = any || month.Incomes != Currency() || month.Expenses != Currency();
    }
    report.MonthSeries = {incomes, expenses};
    report.Table.push_back(
        {{"Total", ReportAmount(totalIncomes, report.CurrencyName), ReportAmount(totalExpenses, report.CurrencyName),
          ReportAmount(SaturatingSub(totalIncomes, totalExpenses), report.CurrencyName)},
         0,
         true});
    if (!any)
        report.Empty = "No incomes or expenses in this interval";
}

void FillBalance(CDataBase& base, const TReportRequest& request, TReport& report)
{
    report.Title = "Balance";
    const Reports::CBalanceReport balances =
        Reports::Balances(base, request.Accounts, request.Begin, request.End, request.CurrencyId);
    report.TotalLine.Name = "Total";
    // AccountLines follow balances.Accounts in order, so the i-th value of a point belongs to the
    // i-th line.
    for (const Reports::CAccountTurnover& account : balances.Accounts)
        report.AccountLines.push_back({base.GetAccount(account.AccountId).Name, {}});
    for (const Reports::CBalancePoint& point : balances.Points) {
        report.Days.push_back(point.Day);
        report.TotalLine.Values.push_back(point.Total.ToDouble());
        // Bounding by both sizes skips any extra per-point values instead of indexing past the
        // lines.
        for (size_t i = 0; i < point.Accounts.size() && i < report.AccountLines.size(); ++i)
            report.AccountLines[i].Values.push_back(point.Accounts[i].ToDouble());
    }

    report.TableHeader = {"Account", "Opening", "Incoming", "Outgoing", "Closing"};
    for (size_t i = 0; i < balances.Accounts.size(); ++i) {
        const Reports::CAccountTurnover& account = balances.Accounts[i];
        // Each account's amounts carry that account's own currency, while the total row below uses
        // the report's currency.
        const AnsiString currency = CurrencyShortName(base, account.CurrencyId);
        report.Table.push_back({{report.AccountLines[i].Name, ReportAmount(account.Opening, currency),
                                 ReportAmount(account.Incoming, currency), ReportAmount(account.Outgoing, currency),
                                 ReportAmount(account.Closing, currency)},
                                0,
                                false});
    }
    // The total row reads Points.front() and back(), so it is built only when there are accounts.
    if (balances.Accounts.empty()) {
        report.Empty = "Tick the accounts to show";
        return;
    }
    // Opening takes the first point's total and Closing the last point's; Incoming and Outgoing
    // stay blank.
    report.Table.push_back({{"Total", ReportAmount(balances.Points.front().Total, report.CurrencyName), "", "",
                             ReportAmount(balances.Points.back().Total, report.CurrencyName)},
                            0,
                            true});
}

}  // namespace

std::vector<AnsiString> ReportCaptions()
{
    // The order follows TReportKind values 0 to 3, so a kind cast to int indexes this list.
    return {"Expenses", "Incomes", "Incomes and expenses", "Balance"};
}

std::vector<TReportForm> ReportForms(TReportKind kind)
{
    switch (kind) {
    case TReportKind::Expenses:
    case TReportKind::Incomes:
        return {TReportForm::Pie, TReportForm::Bars};
    case TReportKind::Months:
        return {TReportForm::Bars, TReportForm::Lines};
    case TReportKind::Balance:
        return {TReportForm::Total, TReportForm::EachAccount};
    }
    // Reached only for a value outside the enum, and then no form is offered.
    return {};
}

AnsiString ReportFormCaption(TReportForm form)
{
    switch (form) {
    case TReportForm::Pie:
        return "Pie";
    case TReportForm::Bars:
        return "Bars";
    case TReportForm::Lines:
        return "Lines";
    case TReportForm::Total:
        return "Total";
    case TReportForm::EachAccount:
        return "Each account";
    }
    return "";
}

AnsiString ReportAmount(Currency value, const AnsiString& currency)
{
    // The currency name follows after a space; there is no suffix when the name is empty.
    const AnsiString text = CurrToStrF(value, TFloatFormat::Number, 2);
    return currency.empty() ? text : text + " " + currency;
}

AnsiString ReportPercent(double percent)
{
    // The percent goes through Currency, saturated at its bounds, then is printed with one
    // decimal: 64.04 gives "64.0%".
    return CurrToStrF(Currency::FromDoubleSaturated(percent), TFloatFormat::Number, 1) + "%";
}

TReport MakeReport(CDataBase& base, const TReportRequest& request)
{
    TReport report;
    report.Kind = request.Kind;
    // An unknown currency leaves the name empty and the subtitle as the interval alone.
    report.CurrencyName = CurrencyShortName(base, request.CurrencyId);
    report.Subtitle = request.IntervalLabel;
    if (base.CurrencyIndexes.Find(request.CurrencyId)) {
        const CCurrencyItem currency = base.GetCurrency(request.CurrencyId);
        report.Subtitle += ", in " + currency.FullName + " (" + currency.Name + ")";
    }
    switch (request.Kind) {
    case TReportKind::Expenses:
    case TReportKind::Incomes:
        FillCategories(base, request, report);
        break;
    case TReportKind::Months:
        FillMonths(base, request, report);
        break;
    case TReportKind::Balance:
        FillBalance(base, request, report);
        break;
    }
    // Runs after the fill functions, so for every kind this message replaces whatever Empty they
    // set.
    if (request.Accounts.empty())
        report.Empty = "Tick the accounts to show";
    return report;
}
