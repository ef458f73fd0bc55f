/*
 * Builds the figures of the graphical reports by scanning every transaction of the open base once
 * per report. CategorySums and MonthlyFlows take each transaction's income or expense side through
 * FlowOf, convert it from its account's currency (cached by CCurrencies) with Convert, and add it
 * up with SaturatingAdd. CategorySums then climbs CCategoryTree to build nested nodes, which
 * Collect copies out and SortLargestFirst orders. Balances instead counts both sides of every
 * transaction up to the last day, folds earlier days into the openings and replays the daily
 * changes into converted balance points.
 */
#include "database/reportfigures.h"

#include <algorithm>
#include <map>
#include <set>

namespace Reports {

namespace {

// Besides marking a missing parent, this id keys the bucket of transactions without a usable
// category.
constexpr uint32_t kNoCategory = 0;

bool Chosen(const std::vector<uint32_t>& accounts, uint32_t id)
{
    // An id that IsRecordId rejects is never chosen, even when it appears in accounts; the search
    // is linear in the list.
    return IsRecordId(id) && std::find(accounts.begin(), accounts.end(), id) != accounts.end();
}

bool IsTransfer(const CTransactionRecord& body)
{
    // With a record id on both sides the transaction moves money between accounts, so FlowOf drops
    // it from incomes and expenses alike.
    return IsRecordId(body.FromAccountId) && IsRecordId(body.ToAccountId);
}

// The amount a transaction adds to the incomes (or the expenses) of the chosen accounts, in the
// account's own currency, with that account; nothing for a transfer or another account's.
bool FlowOf(const CTransactionRecord& body, const std::vector<uint32_t>& accounts, bool incomes, Currency& amount,
            uint32_t& account)
{
    if (IsTransfer(body))
        return false;
    // Incomes read the receiving side and expenses the paying side, so a purchase with only
    // FromAccountId set yields FromAmount as an expense when that account is chosen.
    account = incomes ? body.ToAccountId : body.FromAccountId;
    if (!Chosen(accounts, account))
        return false;
    amount = incomes ? body.ToAmount : body.FromAmount;
    return true;
}

// The accounts' currencies, looked up once per report.
class CCurrencies {
public:
    explicit CCurrencies(CDataBase& base) : base_(base) {}
    // The first call for an account reads the index and later calls hit the cache; an account the
    // index lacks maps to currency 0, which is cached as well.
    uint32_t Of(uint32_t account)
    {
        const auto found = cache_.find(account);
        if (found != cache_.end())
            return found->second;
        const auto* index = base_.AccountIndexes.Find(account);
        const uint32_t currency = index ? (*index)->Body.CurrencyId : 0;
        cache_.emplace(account, currency);
        return currency;
    }

private:
    CDataBase& base_;
    std::map<uint32_t, uint32_t> cache_;
};

// The category tree as far as a report needs it: the parent of a category, or none for a category
// that hangs from a root. A parent that is gone, and every member of a loop that a damaged file
// may hold, count as hanging from a root.
class CCategoryTree {
public:
    explicit CCategoryTree(const CDataBase& base) : base_(base) {}

    bool Exists(uint32_t id) const { return IsRecordId(id) && base_.SubTypeIndexes.Find(id) != nullptr; }

    // StoredParent already drops self-parents and missing parents; InLoop also cuts loose every
    // category on a cycle, so with A under B and B under A both become tops.
    uint32_t ParentOf(uint32_t id)
    {
        const uint32_t parent = StoredParent(id);
        return parent != kNoCategory && !InLoop(id) ? parent : kNoCategory;
    }

private:
    uint32_t StoredParent(uint32_t id) const
    {
        const auto* index = base_.SubTypeIndexes.Find(id);
        if (!index)
            return kNoCategory;
        const uint32_t parent = (*index)->Body.ParentId;
        return parent != id && Exists(parent) ? parent : kNoCategory;
    }

    // Follows stored parents upward and reports a loop only when the walk comes back to id itself;
    // seen stops a walk that enters some other cycle. With C under A, A under B, B under A, the
    // walk from C meets A twice and answers false, so C stays under A, which is a top. Answers are
    // memoised in loops_.
    bool InLoop(uint32_t id)
    {
        const auto known = loops_.find(id);
        if (known != loops_.end())
            return known->second;
        std::set<uint32_t> seen{id};
        bool loop = false;
        for (uint32_t up = StoredParent(id); up != kNoCategory; up = StoredParent(up)) {
            if (up == id) {
                loop = true;
                break;
            }
            if (!seen.insert(up).second)
                break;  // a loop further up, which id only hangs from
        }
        loops_.emplace(id, loop);
        return loop;
    }

    const CDataBase& base_;
    std::map<uint32_t, bool> loops_;
};

// Own holds what was booked on the category itself, Total that plus every descendant's Own, and
// Children the ids met while climbing, in first-met order until sorted.
struct CNode {
    Currency Own;
    Currency Total;
    std::vector<uint32_t> Children;
};

// Every id reached here was created in nodes during the climb, so at() finds it; the no-category
// node keeps an empty Name.
CCategorySum Collect(CDataBase& base, const std::map<uint32_t, CNode>& nodes, uint32_t id)
{
    const CNode& node = nodes.at(id);
    CCategorySum sum;
    sum.CategoryId = id;
    if (id != kNoCategory)
        sum.Name = base.GetSubType(id).Name;
    sum.Own = node.Own;
    sum.Total = node.Total;
    for (const uint32_t child : node.Children)
        sum.Children.push_back(Collect(base, nodes, child));
    return sum;
}

void SortLargestFirst(std::vector<CCategorySum>& sums)
{
    // Larger totals come first; ties fall back to name, then id, so equal totals still get one
    // fixed order.
    std::sort(sums.begin(), sums.end(), [](const CCategorySum& a, const CCategorySum& b) {
        if (a.Total != b.Total)
            return a.Total > b.Total;
        if (a.Name != b.Name)
            return a.Name < b.Name;
        return a.CategoryId < b.CategoryId;
    });
    for (CCategorySum& sum : sums)
        SortLargestFirst(sum.Children);
}

bool InInterval(const CTransactionRecord& body, int64_t first, int64_t last)
{
    // Compares whole days with both ends included, so any time on the end's day counts.
    const int64_t day = DayOf(body.Date);
    return day >= first && day <= last;
}

}  // namespace

Currency Convert(const CDataBase& base, Currency amount, uint32_t from, uint32_t to)
{
    // The rate is turned into a Currency value, saturating when it does not fit, and the raw
    // values are multiplied then divided by Currency::Scale, cut toward zero: with 4 decimals,
    // 12.3456 at a rate of 1.5 gives 18.5184, while 0.0001 at 0.5 gives 0.
    const Currency rate = Currency::FromDoubleSaturated(base.GetExchangeRate(from, to));
    return Currency::FromRaw(MulDivTrunc(amount.Raw, rate.Raw, Currency::Scale));
}

double Percent(Currency part, Currency whole)
{
    if (whole == Currency())
        return 0.0;
    // Negative parts or wholes give negative percentages; nothing limits the result to 0 to 100.
    return part.ToDouble() / whole.ToDouble() * 100.0;
}

CCategoryReport CategorySums(CDataBase& base, const std::vector<uint32_t>& accounts, TDateTime begin, TDateTime end,
                             bool incomes, uint32_t currencyId)
{
    CCategoryReport report;
    // A base that is not open gives an empty report with a zero total.
    if (!base.CheckBaseOpen("CategorySums"))
        return report;
    const int64_t first = DayOf(begin);
    const int64_t last = DayOf(end);
    CCurrencies currencies(base);
    CCategoryTree tree(base);

    // One sum per category that received any flow in the interval; flows on unknown categories are
    // gathered under kNoCategory.
    std::map<uint32_t, Currency> own;
    for (const auto& entry : base.TransactionIndexes) {
        const CTransactionRecord& body = entry.second->Body;
        Currency amount;
        uint32_t account = 0;
        if (!InInterval(body, first, last) || !FlowOf(body, accounts, incomes, amount, account))
            continue;
        const uint32_t category = tree.Exists(body.CategoryId) ? body.CategoryId : kNoCategory;
        Currency& sum = own[category];
        sum = SaturatingAdd(sum, Convert(base, amount, currencies.Of(account), currencyId));
    }

    // Each sum climbs to its top category; the nodes on the way are made as they are met.
    std::map<uint32_t, CNode> nodes;
    std::vector<uint32_t> tops;
    // The own map iterates by id. With Food holding 10 and its child Bread 5, Bread's pass adds 5
    // to Bread and Food and puts Bread among Food's children; Food's pass adds 10, leaving
    // Food.Total at 15 and Food in tops once.
    for (const auto& [category, sum] : own) {
        // The node may already exist as an ancestor of an earlier category; only Own is set, so
        // its Total and Children stay.
        nodes[category].Own = sum;
        uint32_t id = category;
        while (true) {
            CNode& node = nodes[id];
            node.Total = SaturatingAdd(node.Total, sum);
            // The no-category bucket never climbs and always becomes a top of its own.
            const uint32_t parent = id == kNoCategory ? kNoCategory : tree.ParentOf(id);
            if (parent == kNoCategory) {
                if (std::find(tops.begin(), tops.end(), id) == tops.end())
                    tops.push_back(id);
                break;
            }
            std::vector<uint32_t>& siblings = nodes[parent].Children;
            if (std::find(siblings.begin(), siblings.end(), id) == siblings.end())
                siblings.push_back(id);
            id = parent;
        }
    }
    for (const uint32_t top : tops) {
        report.Categories.push_back(Collect(base, nodes, top));
        // Only the tops are added, so every amount enters the report total once.
        report.Total = SaturatingAdd(report.Total, nodes[top].Total);
    }
    SortLargestFirst(report.Categories);
    return report;
}

std::vector<CMonthFlow> MonthlyFlows(CDataBase& base, const std::vector<uint32_t>& accounts, TDateTime begin,
                                     TDateTime end, uint32_t currencyId)
{
    std::vector<CMonthFlow> months;
    int firstYear = 0, firstMonth = 0, day = 0;
    int lastYear = 0, lastMonth = 0;
    // The report is empty when the base is not open, begin lies after end, or either date does not
    // decode.
    if (!base.CheckBaseOpen("MonthlyFlows") || DayOf(begin) > DayOf(end) ||
        !DecodeDate(begin, firstYear, firstMonth, day) || !DecodeDate(end, lastYear, lastMonth, day))
        return months;
    // One entry per calendar month from begin's month to end's month, both included; an interval
    // from the end of month 1 to the start of month 3 gives three entries.
    for (int year = firstYear, month = firstMonth; year < lastYear || (year == lastYear && month <= lastMonth);) {
        months.push_back(CMonthFlow{year, month, {}, {}});
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }

    const int64_t first = DayOf(begin);
    const int64_t last = DayOf(end);
    CCurrencies currencies(base);
    for (const auto& entry : base.TransactionIndexes) {
        const CTransactionRecord& body = entry.second->Body;
        if (!InInterval(body, first, last))
            continue;
        int year = 0, month = 0;
        if (!DecodeDate(static_cast<TDateTime>(DayOf(body.Date)), year, month, day))
            continue;
        // Months since the first month: starting at month 11, a transaction in month 2 of the next
        // year lands at 12 + 2 - 11 = 3, the fourth entry.
        const int64_t place = (static_cast<int64_t>(year) - firstYear) * 12 + month - firstMonth;
        if (place < 0 || static_cast<size_t>(place) >= months.size())
            continue;
        CMonthFlow& flow = months[static_cast<size_t>(place)];
        // One transaction can feed both sums of a month, its receiving side as income and its
        // paying side as expense, each only when that side's account is chosen.
        for (const bool incomes : {true, false}) {
            Currency amount;
            uint32_t account = 0;
            if (!FlowOf(body, accounts, incomes, amount, account))
                continue;
            Currency& sum = incomes ? flow.Incomes : flow.Expenses;
            sum = SaturatingAdd(sum, Convert(base, amount, currencies.Of(account), currencyId));
        }
    }
    return months;
}

CBalanceReport Balances(CDataBase& base, const std::vector<uint32_t>& accounts, TDateTime begin, TDateTime end,
                        uint32_t currencyId)
{
    CBalanceReport report;
    const int64_t first = DayOf(begin);
    const int64_t last = DayOf(end);
    // The report is empty when the base is not open or the interval runs backward.
    if (!base.CheckBaseOpen("Balances") || first > last)
        return report;
    std::map<uint32_t, size_t> position;  // account id to its place in the report
    for (const uint32_t id : accounts) {
        const auto* index = base.AccountIndexes.Find(id);
        // Accounts the index lacks and repeated ids are skipped, so each kept id owns one slot in
        // report.Accounts and in every balance vector.
        if (!index || position.count(id) != 0)
            continue;
        position.emplace(id, report.Accounts.size());
        CAccountTurnover account;
        account.AccountId = id;
        account.CurrencyId = (*index)->Body.CurrencyId;
        report.Accounts.push_back(account);
    }

    // What each account gained on each day of the interval; everything earlier opens it.
    std::map<int64_t, std::vector<Currency>> changes;
    // Books one side of a transaction: the paying side negative, the receiving side positive. Days
    // before the first go into Opening only; later days add the plain amount to Incoming or
    // Outgoing and the signed amount to that day's changes, so a transfer between two chosen
    // accounts counts on both.
    const auto count = [&](uint32_t id, Currency amount, int64_t day, bool incoming) {
        const auto found = position.find(id);
        if (!IsRecordId(id) || found == position.end())
            return;
        CAccountTurnover& account = report.Accounts[found->second];
        const Currency signed_ = incoming ? amount : -amount;
        if (day < first) {
            account.Opening = SaturatingAdd(account.Opening, signed_);
            return;
        }
        Currency& turnover = incoming ? account.Incoming : account.Outgoing;
        turnover = SaturatingAdd(turnover, amount);
        std::vector<Currency>& dayChanges = changes[day];
        // report.Accounts no longer grows here, so every day's vector reaches full length, new
        // slots holding a default Currency.
        dayChanges.resize(report.Accounts.size());
        dayChanges[found->second] = SaturatingAdd(dayChanges[found->second], signed_);
    };
    for (const auto& entry : base.TransactionIndexes) {
        const CTransactionRecord& body = entry.second->Body;
        const int64_t day = DayOf(body.Date);
        // Only later days are skipped; earlier transactions still build the openings.
        if (day > last)
            continue;
        count(body.FromAccountId, body.FromAmount, day, false);
        count(body.ToAccountId, body.ToAmount, day, true);
    }

    std::vector<Currency> balances;
    for (const CAccountTurnover& account : report.Accounts)
        balances.push_back(account.Opening);
    const auto point = [&](int64_t day) {
        CBalancePoint converted;
        converted.Day = static_cast<TDateTime>(day);
        for (size_t i = 0; i < balances.size(); ++i) {
            // Each balance is converted afresh from its account's currency at the base's rate.
            const Currency value = Convert(base, balances[i], report.Accounts[i].CurrencyId, currencyId);
            converted.Accounts.push_back(value);
            converted.Total = SaturatingAdd(converted.Total, value);
        }
        report.Points.push_back(std::move(converted));
    };
    // This point holds the openings alone; changes on the first day appear in the following point,
    // which carries the same Day.
    point(first);
    for (const auto& [day, dayChanges] : changes) {
        for (size_t i = 0; i < dayChanges.size(); ++i)
            balances[i] = SaturatingAdd(balances[i], dayChanges[i]);
        point(day);
    }
    // Adds the last day when no change fell on it, and always when no changes came at all, so the
    // report holds at least two points.
    if (report.Points.back().Day != static_cast<TDateTime>(last) || report.Points.size() == 1)
        point(last);
    for (size_t i = 0; i < report.Accounts.size(); ++i)
        report.Accounts[i].Closing = balances[i];
    return report;
}

}  // namespace Reports
