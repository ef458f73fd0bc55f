#include "database/transactiondays.h"

#include <algorithm>
#include <limits>

namespace {

uint64_t Magnitude(Currency amount)
{
    return amount.Raw < 0 ? 0 - static_cast<uint64_t>(amount.Raw) : static_cast<uint64_t>(amount.Raw);
}

}  // namespace

void CTransactionDays::Clear()
{
    Days.clear();
    Accounts = decltype(Accounts)();
    AbsoluteTotal = 0;
    LoadingDays = decltype(LoadingDays)();
}

// Consecutive transactions of a file mostly share their day, and the others were mostly entered
// a few days late: the last few days met stay at hand, so that a day's list is looked up, and the
// accounts' day sums are touched, about once per day.
void CTransactionDays::Load(uint32_t id, const CTransactionRecord& body)
{
    CLoadingDay& day = LoadingDayOf(DayOf(body.Date));
    std::vector<uint32_t>& ids = *day.Ids;
    if (ids.empty() || ids.back() < id)
        ids.push_back(id);
    else
        ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
    AbsoluteTotal += TWide{Magnitude(body.FromAmount)} + Magnitude(body.ToAmount);
    const auto sumsOf = [&day](uint32_t accountId) -> CDaySums& {
        for (auto& [account, sums] : day.Sums)
            if (account == accountId)
                return sums;
        return day.Sums.emplace_back(accountId, CDaySums{}).second;
    };
    CDaySums& taken = sumsOf(body.FromAccountId);
    taken.Net -= static_cast<uint64_t>(body.FromAmount.Raw);
    taken.Taken += static_cast<uint64_t>(body.FromAmount.Raw);
    ++taken.Sides;
    CDaySums& put = sumsOf(body.ToAccountId);
    put.Net += static_cast<uint64_t>(body.ToAmount.Raw);
    ++put.Sides;
}

// The days at hand stay sorted; most transactions fall on the last of them or a later day.
CTransactionDays::CLoadingDay& CTransactionDays::LoadingDayOf(int64_t day)
{
    constexpr size_t kDaysAtHand = 32;
    if (!LoadingDays.empty() && LoadingDays.back().Day == day)
        return LoadingDays.back();
    const auto position = std::lower_bound(LoadingDays.begin(), LoadingDays.end(), day,
                                           [](const CLoadingDay& loading, int64_t key) { return loading.Day < key; });
    if (position != LoadingDays.end() && position->Day == day)
        return *position;
    if (LoadingDays.size() < 2 * kDaysAtHand)
        return *LoadingDays.insert(position, CLoadingDay{day, &Days[day], {}});
    // Half the days at hand, the oldest, are left behind at once.
    const auto kept = LoadingDays.begin() + kDaysAtHand;
    std::for_each(LoadingDays.begin(), kept, [this](const CLoadingDay& old) { LeaveLoadingDay(old); });
    const bool older = position < kept;
    LoadingDays.erase(LoadingDays.begin(), kept);
    const auto at = older ? LoadingDays.begin()
                          : std::lower_bound(LoadingDays.begin(), LoadingDays.end(), day,
                                             [](const CLoadingDay& loading, int64_t key) { return loading.Day < key; });
    return *LoadingDays.insert(at, CLoadingDay{day, &Days[day], {}});
}

void CTransactionDays::LeaveLoadingDay(const CLoadingDay& day)
{
    for (const auto& [accountId, sums] : day.Sums)
        AddDaySums(accountId, day.Day, sums);
}

void CTransactionDays::AddDaySums(uint32_t accountId, int64_t day, const CDaySums& sums)
{
    CDaySums& total = SumsOf(accountId, day);
    total.Net += sums.Net;
    total.Taken += sums.Taken;
    total.Sides += sums.Sides;
}

void CTransactionDays::FinishLoading()
{
    for (const CLoadingDay& day : LoadingDays)  // oldest first: the accounts' day sums grow at their end
        LeaveLoadingDay(day);
    LoadingDays = decltype(LoadingDays)();
}

// The parts of a file mostly follow one another in time: most of a part's days are new here and
// move over as they are, and its day sums come after those taken over before and are appended.
void CTransactionDays::Adopt(CTransactionDays& part)
{
    Days.merge(part.Days);  // the days new here move over whole; part keeps the others
    for (auto& [day, partIds] : part.Days) {
        std::vector<uint32_t>& ids = Days.at(day);
        const auto middle = ids.insert(ids.end(), partIds.begin(), partIds.end());
        if (*std::prev(middle) > *middle)
            std::inplace_merge(ids.begin(), middle, ids.end());
    }
    for (const CAccountDays& account : part.Accounts)
        for (const CDaySums& sums : account.Days)
            AddDaySums(account.AccountId, sums.Day, sums);
    AbsoluteTotal += part.AbsoluteTotal;
    part.Clear();
}

void CTransactionDays::Add(uint32_t id, const CTransactionRecord& body)
{
    const int64_t day = DayOf(body.Date);
    std::vector<uint32_t>& ids = Days[day];
    ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
    Count(body, day, +1);
}

void CTransactionDays::Remove(uint32_t id, const CTransactionRecord& body)
{
    const int64_t day = DayOf(body.Date);
    const auto found = Days.find(day);
    if (found == Days.end())
        return;
    std::vector<uint32_t>& ids = found->second;
    const auto position = std::lower_bound(ids.begin(), ids.end(), id);
    if (position == ids.end() || *position != id)
        return;
    ids.erase(position);
    if (ids.empty())
        Days.erase(found);
    Count(body, day, -1);
}

void CTransactionDays::Change(uint32_t id, const CTransactionRecord& before, const CTransactionRecord& after)
{
    Remove(id, before);
    Add(id, after);
}

TTransactionRefs CTransactionDays::Interval(int64_t fromDay, int64_t toDay) const
{
    TTransactionRefs refs;
    if (fromDay > toDay)
        return refs;
    const auto first = Days.lower_bound(fromDay);
    const auto last = Days.upper_bound(toDay);
    size_t count = 0;
    for (auto day = first; day != last; ++day)
        count += day->second.size();
    refs.reserve(count);
    for (auto day = first; day != last; ++day)
        for (const uint32_t id : day->second)
            if (const TIndexPtr<CTransactionIndex>* index = Transactions.Find(id))
                refs.push_back({id, index->get()});
    return refs;
}

// ---------------------------------------------------------------------------------------------
// Day sums per account

void CTransactionDays::Count(const CTransactionRecord& body, int64_t day, int sign)
{
    const auto from = static_cast<uint64_t>(body.FromAmount.Raw);
    const auto to = static_cast<uint64_t>(body.ToAmount.Raw);
    const TWide magnitude = TWide{Magnitude(body.FromAmount)} + Magnitude(body.ToAmount);
    // Each reference is done with before the next lookup, which may move the sums.
    if (sign > 0) {
        AbsoluteTotal += magnitude;
        CDaySums& taken = SumsOf(body.FromAccountId, day);
        taken.Net -= from;
        taken.Taken += from;
        ++taken.Sides;
        CDaySums& put = SumsOf(body.ToAccountId, day);
        put.Net += to;
        ++put.Sides;
    } else {
        AbsoluteTotal -= magnitude;
        CDaySums& taken = SumsOf(body.FromAccountId, day);
        taken.Net += from;
        taken.Taken -= from;
        --taken.Sides;
        CDaySums& put = SumsOf(body.ToAccountId, day);
        put.Net -= to;
        --put.Sides;
        DropEmpty(body.FromAccountId, day);
        DropEmpty(body.ToAccountId, day);
    }
}

CTransactionDays::CAccountDays& CTransactionDays::AccountOf(uint32_t accountId)
{
    const auto account = std::lower_bound(Accounts.begin(), Accounts.end(), accountId,
                                          [](const CAccountDays& a, uint32_t key) { return a.AccountId < key; });
    if (account != Accounts.end() && account->AccountId == accountId)
        return *account;
    return *Accounts.insert(account, CAccountDays{accountId, {}});
}

const CTransactionDays::CAccountDays* CTransactionDays::FindAccount(uint32_t accountId) const
{
    const auto account = std::lower_bound(Accounts.begin(), Accounts.end(), accountId,
                                          [](const CAccountDays& a, uint32_t key) { return a.AccountId < key; });
    return account != Accounts.end() && account->AccountId == accountId ? &*account : nullptr;
}

CTransactionDays::CDaySums& CTransactionDays::SumsOf(uint32_t accountId, int64_t day)
{
    std::vector<CDaySums>& days = AccountOf(accountId).Days;
    if (!days.empty() && days.back().Day == day)  // the usual case: the latest day
        return days.back();
    if (days.empty() || days.back().Day < day) {
        days.push_back({day});
        return days.back();
    }
    const auto found = std::lower_bound(days.begin(), days.end(), day,
                                        [](const CDaySums& sums, int64_t key) { return sums.Day < key; });
    return found->Day == day ? *found : *days.insert(found, {day});
}

void CTransactionDays::DropEmpty(uint32_t accountId, int64_t day)
{
    std::vector<CDaySums>& days = AccountOf(accountId).Days;
    const auto found = std::lower_bound(days.begin(), days.end(), day,
                                        [](const CDaySums& sums, int64_t key) { return sums.Day < key; });
    if (found != days.end() && found->Day == day && found->Sides == 0)
        days.erase(found);
}

bool CTransactionDays::SumsExact() const
{
    return AbsoluteTotal <= static_cast<TWide>(std::numeric_limits<int64_t>::max());
}

Currency CTransactionDays::Balance(uint32_t accountId, int64_t lastDay) const
{
    uint64_t sum = 0;
    if (const CAccountDays* account = FindAccount(accountId))
        for (const CDaySums& sums : account->Days) {
            if (sums.Day > lastDay)
                break;
            sum += sums.Net;
        }
    return Currency::FromRaw(static_cast<int64_t>(sum));
}

Currency CTransactionDays::TakenBetween(uint32_t accountId, TDateTime begin, TDateTime end) const
{
    uint64_t sum = 0;
    if (const CAccountDays* account = FindAccount(accountId))
        for (const CDaySums& sums : account->Days) {
            const auto day = static_cast<TDateTime>(sums.Day);
            if (day >= begin && day <= end)
                sum += sums.Taken;
        }
    return Currency::FromRaw(static_cast<int64_t>(sum));
}
