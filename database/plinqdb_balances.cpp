// The account list: every account with its balance at the end of the shown interval, the planned
// amounts still to come within the interval, and what it has spent against its budget.
#include "database/plinqdb.h"

#include "database/functors.h"
#include "database/itemorder.h"

namespace {

// The budget period of one account and what was taken from the account within it.
struct CAccountBudget {
    TDateTime Begin = 0.0;
    TDateTime End = 0.0;
    Currency Spent;
    bool Enabled = false;
};

}  // namespace

const TAccountItems& CDataBase::GetAccountItems()
{
    accountItems_ = TAccountItems();
    if (!CheckBaseOpen("GetAccountItems"))
        return accountItems_;
    const CIndexToItem toItem(this);
    for (const auto& entry : AccountIndexes)
        accountItems_.push_back(toItem(entry));
    if (TransactionDays.SumsExact())
        SumAccountsByDays();
    else
        SumAccountsByTransactions();

    TPlnSummaries forecast;
    CalcPlnTransactions(true, intervalBegin_, intervalEnd_, forecast);
    for (CAccountItem& item : accountItems_) {
        item.PlannedIncoming = forecast[item.Id].Incoming;
        item.PlannedOutgoing = forecast[item.Id].Outgoing;
    }
    SortByName(accountItems_, [](const CAccountItem& item) -> const AnsiString& { return item.Name; });
    return accountItems_;
}

// Balances count every transaction up to the interval end, however old: the interval begin plays
// no part, and a budget period may lie outside the interval. The stored budget dates are compared
// as they are, so a time of day on the begin date leaves that day out.
void CDataBase::SumAccountsByDays()
{
    const int64_t endDay = DayOf(intervalEnd_);
    for (CAccountItem& item : accountItems_) {
        item.Balance = TransactionDays.Balance(item.Id, endDay);
        if (item.Body.BudgetEnabled != 0)
            item.BudgetSpent = TransactionDays.TakenBetween(item.Id, item.Body.BudgetBegin, item.Body.BudgetEnd);
    }
}

// The same sums, one transaction after the other in id order with saturating arithmetic: what
// the day sums cannot give once amounts are so large that a running total may reach the ends of
// the Currency range (only a damaged file holds such amounts).
void CDataBase::SumAccountsByTransactions()
{
    std::map<uint32_t, Currency> balances;
    std::map<uint32_t, CAccountBudget> budgets;
    for (const CAccountItem& item : accountItems_)
        budgets[item.Id] = {item.Body.BudgetBegin, item.Body.BudgetEnd, Currency(), item.Body.BudgetEnabled != 0};
    const int64_t endDay = DayOf(intervalEnd_);
    for (const auto& [id, index] : TransactionIndexes) {
        const CTransactionRecord& transaction = index->Body;
        const int64_t day = DayOf(transaction.Date);
        if (day <= endDay) {
            Currency& from = balances[transaction.FromAccountId];
            from = SaturatingSub(from, transaction.FromAmount);
            Currency& to = balances[transaction.ToAccountId];
            to = SaturatingAdd(to, transaction.ToAmount);
        }
        const auto budget = budgets.find(transaction.FromAccountId);
        if (budget != budgets.end() && budget->second.Enabled && static_cast<TDateTime>(day) >= budget->second.Begin &&
            static_cast<TDateTime>(day) <= budget->second.End)
            budget->second.Spent = SaturatingAdd(budget->second.Spent, transaction.FromAmount);
    }
    for (CAccountItem& item : accountItems_) {
        item.Balance = balances[item.Id];
        item.BudgetSpent = budgets[item.Id].Spent;
    }
}
