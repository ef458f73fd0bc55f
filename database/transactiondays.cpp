#include "database/transactiondays.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

namespace {

uint64_t Magnitude(Currency amount)
{
    return amount.Raw < 0 ? 0 - static_cast<uint64_t>(amount.Raw) : static_cast<uint64_t>(amount.Raw);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key numbers

uint32_t CKeyNumbers::NumberOf(int64_t key)
{
    if (2 * (Keys.size() + 1) > Slots.size())
        Grow();
    for (size_t slot = SlotOf(key);; slot = (slot + 1) & (Slots.size() - 1)) {
        const uint32_t number = Slots[slot];
        if (number == kNone) {
            Slots[slot] = static_cast<uint32_t>(Keys.size());
            Keys.push_back(key);
            return Slots[slot];
        }
        if (Keys[number] == key)
            return number;
    }
}

// Fibonacci hashing: the high bits of the product, which every bit of the key reaches.
size_t CKeyNumbers::SlotOf(int64_t key) const
{
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> Shift);
}

void CKeyNumbers::Grow()
{
    const size_t size = std::max<size_t>(64, 2 * Slots.size());
    Shift = 64 - std::countr_zero(size);
    Slots.assign(size, kNone);
    for (uint32_t number = 0; number < Keys.size(); ++number) {
        size_t slot = SlotOf(Keys[number]);
        while (Slots[slot] != kNone)
            slot = (slot + 1) & (size - 1);
        Slots[slot] = number;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void CTransactionDays::CLoadPart::Reserve(size_t count)
{
    Ids.reserve(count);
    DayOfEach.reserve(count);
    Sides.reserve(count);
    ByDay.reserve(count);
}

// Consecutive transactions of a file mostly share their day; any other day is found in the part's
// table of days, which holds no more than the days of the part.
void CTransactionDays::CLoadPart::Load(uint32_t id, const CTransactionRecord& body)
{
    const int64_t day = DayOf(body.Date);
    if (day != LastDay || LastNumber == CKeyNumbers::kNone) {
        LastDay = day;
        LastNumber = Numbers.NumberOf(day);
    }
    Ids.push_back(id);
    DayOfEach.push_back(LastNumber);
    Sides.push_back({body.FromAccountId, body.ToAccountId, static_cast<uint64_t>(body.FromAmount.Raw),
                     static_cast<uint64_t>(body.ToAmount.Raw)});
    Total += TWide{Magnitude(body.FromAmount)} + Magnitude(body.ToAmount);
}

// The transactions are put in order of their days by counting, and each day's are added up on
// their own, whatever order the days came in.
void CTransactionDays::CLoadPart::FinishLoading()
{
    const size_t days = Numbers.KeysByNumber().size();
    Counts.assign(days, 0);
    for (const uint32_t day : DayOfEach)
        ++Counts[day];
    SumsStart.resize(days + 1);  // first where each day's transactions go
    uint32_t start = 0;
    for (size_t day = 0; day < days; ++day) {
        SumsStart[day] = start;
        start += Counts[day];
    }
    ByDay.resize(DayOfEach.size());
    for (uint32_t i = 0; i < DayOfEach.size(); ++i)
        ByDay[SumsStart[DayOfEach[i]]++] = i;  // SumsStart[day] ends where the day ends
    auto position = ByDay.begin();
    for (uint32_t day = 0; day < days; ++day) {
        const auto end = ByDay.begin() + SumsStart[day];
        const size_t first = Sums.size();
        SumsStart[day] = static_cast<uint32_t>(first);
        const auto sumsOf = [&](uint32_t accountId) -> CSums& {
            for (size_t at = first; at < Sums.size(); ++at)
                if (Sums[at].AccountId == accountId)
                    return Sums[at];
            CSums& added = Sums.emplace_back();
            added.AccountId = accountId;
            return added;
        };
        for (; position != end; ++position) {
            const CSides& sides = Sides[*position];
            CSums& taken = sumsOf(sides.FromAccountId);
            taken.Net -= sides.FromAmount;
            taken.Taken += sides.FromAmount;
            ++taken.Sides;
            CSums& put = sumsOf(sides.ToAccountId);
            put.Net += sides.ToAmount;
            ++put.Sides;
        }
    }
    SumsStart[days] = static_cast<uint32_t>(Sums.size());
    Sides.clear();
    ByDay.clear();
}

void CTransactionDays::CLoadPart::Clear()
{
    Numbers = CKeyNumbers();
    Ids.clear();
    DayOfEach.clear();
    Sides.clear();
    ByDay.clear();
    Counts.clear();
    Sums.clear();
    SumsStart.clear();
    Total = 0;
    LastNumber = CKeyNumbers::kNone;
}

void CTransactionDays::Clear()
{
    Days.clear();
    Accounts = decltype(Accounts)();
    AbsoluteTotal = 0;
    LoadingDays = CKeyNumbers();
    DayCounts = decltype(DayCounts)();
    LoadedIds = decltype(LoadedIds)();
    LoadedDays = decltype(LoadedDays)();
    LoadingAccounts = CKeyNumbers();
    Table = decltype(Table)();
    MostTableRows = 0;
    ApartSums = decltype(ApartSums)();
}

void CTransactionDays::Reserve(size_t count)
{
    LoadedIds.reserve(count);
    LoadedDays.reserve(count);
    // A row per day for as many days as a sixteenth of the transactions, a household's days many
    // times over; only the rows of the days met are touched.
    MostTableRows = std::max<size_t>(count / 16, 4096);
}

// The ids are only noted, in the order they come, with their days: the days' lists are made once
// every transaction is known (FinishLoading).
void CTransactionDays::Adopt(CLoadPart& part)
{
    const std::vector<int64_t>& days = part.Numbers.KeysByNumber();
    std::vector<uint32_t> loading(days.size());  // the part's day numbers to the whole's
    std::vector<uint32_t> cells(part.Sums.size());  // where each of the part's sums is added
    std::array<std::pair<uint32_t, uint32_t>, 64> memo;  // account ids met last, and their numbers
    memo.fill({0, CKeyNumbers::kNone});
    for (size_t number = 0; number < days.size(); ++number) {
        const uint32_t whole = LoadingDays.NumberOf(days[number]);
        if (whole == DayCounts.size()) {
            DayCounts.push_back(0);
            if (whole < std::max<size_t>(MostTableRows, 4096))
                Table.resize(Table.size() + kTableColumns);
        }
        DayCounts[whole] += part.Counts[number];
        loading[number] = whole;
        for (size_t at = part.SumsStart[number]; at < part.SumsStart[number + 1]; ++at) {
            const uint32_t accountId = part.Sums[at].AccountId;
            auto& [memoId, account] = memo[accountId % memo.size()];
            if (memoId != accountId || account == CKeyNumbers::kNone) {
                memoId = accountId;
                account = LoadingAccounts.NumberOf(accountId);
            }
            if (account >= kTableColumns || (whole + 1) * size_t{kTableColumns} > Table.size()) {
                ApartSums.push_back({whole, part.Sums[at]});
                cells[at] = UINT32_MAX;
            } else {
                cells[at] = whole * kTableColumns + account;
            }
        }
    }
    // The table's rows are met in any order: they are asked for well before they are added to.
    constexpr size_t kAhead = 16;
    for (size_t at = 0; at < cells.size(); ++at) {
        if (at + kAhead < cells.size() && cells[at + kAhead] != UINT32_MAX)
            __builtin_prefetch(&Table[cells[at + kAhead]], 1);
        if (cells[at] == UINT32_MAX)
            continue;
        const CSums& sums = part.Sums[at];
        CSums& total = Table[cells[at]];
        total.Net += sums.Net;
        total.Taken += sums.Taken;
        total.Sides += sums.Sides;
    }
    LoadedIds.insert(LoadedIds.end(), part.Ids.begin(), part.Ids.end());
    for (const uint32_t number : part.DayOfEach)
        LoadedDays.push_back(loading[number]);
    AbsoluteTotal += part.Total;
    part.Clear();
}

void CTransactionDays::FinishLoading(unsigned parts, const TRunParts& run)
{
    constexpr size_t kLeastPerPart = 16384;  // a part costs a few small tables
    parts = static_cast<unsigned>(std::clamp<size_t>(LoadedIds.size() / kLeastPerPart, 1, std::max(parts, 1u)));
    PlaceIds(parts, run);
    FinishSums();
    LoadingDays = CKeyNumbers();
    DayCounts = decltype(DayCounts)();
    LoadingAccounts = CKeyNumbers();
    Table = decltype(Table)();
    ApartSums = decltype(ApartSums)();
}

// The days' lists are made at their full length and the ids counted into them, each part of the
// loaded ids after the parts before, so that a day's ids stand in the order they were loaded:
// rising, unless slots were reused under new ids; those days are sorted.
void CTransactionDays::PlaceIds(unsigned parts, const TRunParts& run)
{
    const auto runParts = [&](const std::function<void(unsigned)>& work) { RunParts(parts, run, work); };
    const std::vector<int64_t>& days = LoadingDays.KeysByNumber();
    std::vector<uint32_t> order(days.size());  // day numbers by day
    for (uint32_t number = 0; number < order.size(); ++number)
        order[number] = number;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return days[a] < days[b]; });
    std::vector<std::vector<uint32_t>*> lists(days.size());  // by day number
    for (const uint32_t number : order)
        lists[number] = &Days.emplace_hint(Days.end(), days[number], std::vector<uint32_t>(DayCounts[number]))->second;

    // Each part's count of each day, which then becomes where the part writes its ids of the day.
    const size_t count = LoadedIds.size();
    const auto first = [&](unsigned part) { return count * part / parts; };
    std::vector<std::vector<size_t>> next(parts, std::vector<size_t>(lists.size()));
    runParts([&](unsigned part) {
        for (size_t i = first(part); i < first(part + 1); ++i)
            ++next[part][LoadedDays[i]];
    });
    for (size_t number = 0; number < lists.size(); ++number) {
        size_t place = 0;
        for (unsigned part = 0; part < parts; ++part)
            place += std::exchange(next[part][number], place);
    }
    runParts([&](unsigned part) {
        std::vector<size_t>& places = next[part];
        for (size_t i = first(part); i < first(part + 1); ++i) {
            const uint32_t number = LoadedDays[i];
            (*lists[number])[places[number]++] = LoadedIds[i];
        }
    });
    LoadedIds = decltype(LoadedIds)();
    LoadedDays = decltype(LoadedDays)();
    runParts([&](unsigned part) {
        for (size_t number = lists.size() * part / parts; number < lists.size() * (part + 1) / parts; ++number)
            if (!std::is_sorted(lists[number]->begin(), lists[number]->end()))
                std::sort(lists[number]->begin(), lists[number]->end());
    });
}

// Each account's sums of the days in order of the days, from the table and from those kept apart.
void CTransactionDays::FinishSums()
{
    const std::vector<int64_t>& days = LoadingDays.KeysByNumber();
    const std::vector<int64_t>& accounts = LoadingAccounts.KeysByNumber();
    std::vector<uint32_t> rows(Table.size() / kTableColumns);  // day numbers by day
    for (uint32_t number = 0; number < rows.size(); ++number)
        rows[number] = number;
    std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return days[a] < days[b]; });
    for (const uint32_t row : rows)
        for (uint32_t column = 0; column < kTableColumns; ++column) {
            const CSums& sums = Table[row * size_t{kTableColumns} + column];
            if (sums.Sides != 0)
                AccountOf(static_cast<uint32_t>(accounts[column]))
                    .Days.push_back({days[row], sums.Net, sums.Taken, sums.Sides});
        }
    if (ApartSums.empty())
        return;
    std::sort(ApartSums.begin(), ApartSums.end(), [&](const CApartSums& a, const CApartSums& b) {
        return std::pair(a.Sums.AccountId, days[a.DayNumber]) < std::pair(b.Sums.AccountId, days[b.DayNumber]);
    });
    // A day's sums of an account stand either in the table or apart: the two runs merge.
    for (auto apart = ApartSums.begin(); apart != ApartSums.end();) {
        const uint32_t accountId = apart->Sums.AccountId;
        std::vector<CDaySums>& account = AccountOf(accountId).Days;
        const auto middle = static_cast<ptrdiff_t>(account.size());
        while (apart != ApartSums.end() && apart->Sums.AccountId == accountId) {
            CDaySums sum{days[apart->DayNumber]};
            for (; apart != ApartSums.end() && apart->Sums.AccountId == accountId && days[apart->DayNumber] == sum.Day;
                 ++apart) {
                sum.Net += apart->Sums.Net;
                sum.Taken += apart->Sums.Taken;
                sum.Sides += apart->Sums.Sides;
            }
            account.push_back(sum);
        }
        std::inplace_merge(account.begin(), account.begin() + middle, account.end(),
                           [](const CDaySums& a, const CDaySums& b) { return a.Day < b.Day; });
    }
}

// ---------------------------------------------------------------------------------------------
// Changes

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
