#pragma once
// What each graphical report shows, worked out from the base's figures (database/reportfigures.h)
// without any drawing: its titles, the values its chart draws with their labels, and the table of
// its figures that a saved PDF prints below the chart.
#include <array>
#include <cstdint>
#include <vector>

#include "database/plinqdb.h"
#include "platform/ansistring.h"
#include "platform/datetime.h"

enum class TReportKind : int {
    Expenses = 0,  // expenses by category
    Incomes = 1,   // incomes by category
    Months = 2,    // incomes against expenses, month by month
    Balance = 3,   // the balance of the chosen accounts over the interval
};
constexpr int kReportKinds = 4;

// How a report is drawn: the tabs of its forms, in order (ReportForms).
enum class TReportForm : int {
    Pie,
    Bars,
    Lines,
    Total,        // the chosen accounts' balance together
    EachAccount,  // a line per account
};

struct TReportRequest {
    TReportKind Kind = TReportKind::Expenses;
    TDateTime Begin = 0.0;
    TDateTime End = 0.0;
    std::vector<uint32_t> Accounts;         // the ticked accounts
    uint32_t CurrencyId = 0;                // every amount in this currency
    AnsiString IntervalLabel;               // as the form shows the interval
    std::array<AnsiString, 12> MonthNames;  // January first
};

// The captions of the reports, in the order of TReportKind.
std::vector<AnsiString> ReportCaptions();
// The forms a report may take, first the one it starts with; their captions.
std::vector<TReportForm> ReportForms(TReportKind kind);
AnsiString ReportFormCaption(TReportForm form);

// One value of a chart: a slice, a bar, a month.
struct TReportValue {
    AnsiString Label;       // what the value stands for ("Food", "March 2024")
    AnsiString ShortLabel;  // where room is short ("Mar 24"); the label elsewhere
    double Value = 0.0;
    AnsiString Amount;   // the amount with the currency: "1,234.50 $"
    AnsiString Percent;  // the share of the whole: "64.0%"; empty where shares make no sense
};

// A named row of values (incomes and expenses per month), or a line of a balance over the days.
struct TReportSeries {
    AnsiString Name;
    std::vector<double> Values;
};

struct TReportTableRow {
    std::vector<AnsiString> Cells;
    int Depth = 0;       // sub-category levels below the top
    bool Total = false;  // the closing sum
};

struct TReport {
    TReportKind Kind = TReportKind::Expenses;
    AnsiString Title;         // "Expenses by category"
    AnsiString Subtitle;      // the interval and the currency
    AnsiString Empty;         // why there is nothing to draw; empty when there is
    AnsiString CurrencyName;  // short name of the report's currency

    // Expenses and incomes: the top categories, largest first.
    std::vector<TReportValue> Shares;
    // Months: one label per month, the incomes and the expenses.
    std::vector<TReportValue> Months;
    std::vector<TReportSeries> MonthSeries;
    // Balance: the days of the points, the total, and one line per account.
    std::vector<TDateTime> Days;
    TReportSeries TotalLine;
    std::vector<TReportSeries> AccountLines;

    std::vector<AnsiString> TableHeader;
    std::vector<TReportTableRow> Table;
};

// An amount as the report writes it: with separators, 2 decimals and the currency's short name.
AnsiString ReportAmount(Currency value, const AnsiString& currency);
// A share as the report writes it: one decimal and "%".
AnsiString ReportPercent(double percent);

TReport MakeReport(CDataBase& base, const TReportRequest& request);
