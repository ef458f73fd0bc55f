#pragma once
// The figures of the graphical reports, read from the open base: what the chosen accounts spent and
// earned by category and by month within an interval, and how their balances went. Every amount
// of a report is in one currency, converted as the all-accounts summary converts: the base's rate
// taken to 4 decimals, each amount multiplied and cut toward zero.
//
// Incomes and expenses are what enters or leaves the household: a transfer between two accounts
// is neither, whichever of its accounts are chosen. Transfers move the balances, though, so the
// balance report counts them on each chosen side.
#include <cstdint>
#include <vector>

#include "database/plinqdb.h"
#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

namespace Reports {

// An amount of currency `from` in units of currency `to`.
Currency Convert(const CDataBase& base, Currency amount, uint32_t from, uint32_t to);

// part as a percentage of whole; 0 when whole is 0.
double Percent(Currency part, Currency whole);

// One category with everything booked on it and below it.
struct CCategorySum {
    uint32_t CategoryId = 0;  // 0: the transactions without a category, or whose category is gone
    AnsiString Name;
    Currency Own;                        // booked on the category itself
    Currency Total;                      // Own and the totals of the sub-categories
    std::vector<CCategorySum> Children;  // largest total first
};

struct CCategoryReport {
    std::vector<CCategorySum> Categories;  // the top categories, largest total first
    Currency Total;
};

// The expenses (or the incomes) of the accounts whose day lies from begin to end, by category. A
// sub-category adds up into its parent, up to a category that hangs from a root.
CCategoryReport CategorySums(CDataBase& base, const std::vector<uint32_t>& accounts, TDateTime begin, TDateTime end,
                             bool incomes, uint32_t currencyId);

// One calendar month of the interval (only its days within the interval).
struct CMonthFlow {
    int Year = 0;
    int Month = 0;  // 1 to 12
    Currency Incomes;
    Currency Expenses;  // as a positive sum
};

// Every month that the interval touches, first to last, also those without transactions.
std::vector<CMonthFlow> MonthlyFlows(CDataBase& base, const std::vector<uint32_t>& accounts, TDateTime begin,
                                     TDateTime end, uint32_t currencyId);

// One chosen account over the interval, in its own currency.
struct CAccountTurnover {
    uint32_t AccountId = 0;
    uint32_t CurrencyId = 0;
    Currency Opening;   // before the first day
    Currency Incoming;  // put in within the interval, transfers in included
    Currency Outgoing;  // taken out within the interval, transfers out included
    Currency Closing;   // after the last day
};

// The balances after one day, converted: in total and per account (in the order of the report's
// accounts).
struct CBalancePoint {
    TDateTime Day = 0.0;
    Currency Total;
    std::vector<Currency> Accounts;
};

// The first point holds the balances as the interval starts, at its first day; then one point
// after each day on which a chosen account changed, and one for the last day. Between two points
// the balances stay as the earlier one gives them.
struct CBalanceReport {
    std::vector<CAccountTurnover> Accounts;  // in the order asked for; unknown accounts left out
    std::vector<CBalancePoint> Points;
};

CBalanceReport Balances(CDataBase& base, const std::vector<uint32_t>& accounts, TDateTime begin, TDateTime end,
                        uint32_t currencyId);

}  // namespace Reports
