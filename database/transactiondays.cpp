#include "database/transactiondays.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <span>
#include <stdexcept>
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
    DayOfEach.reserve(count);
    Sides.reserve(count);
    ByDay.reserve(count);
}

// Consecutive transactions of a file mostly share their day; any other day is found in the part's
// table of days, which holds no more than the days of the part.
void CTransactionDays::CLoadPart::Load(const CTransactionRecord& body)
{
    const int64_t day = DayOf(body.Date);
    if (day != LastDay || LastNumber == CKeyNumbers::kNone) {
        LastDay = day;
        LastNumber = Numbers.NumberOf(day);
    }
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
    LoadedDays = decltype(LoadedDays)();
    LoadingAccounts = CKeyNumbers();
    Table = decltype(Table)();
    MostTableRows = 0;
    ApartSums = decltype(ApartSums)();
}

void CTransactionDays::Reserve(size_t count)
{
    LoadedDays.reserve(count);
    // A row for every 32 transactions: rows for all days once a household's days hold that many.
    MostTableRows = count / 32;
    Table.reserve(MostTableRows * kTableColumns);
    ApartSums.reserve(count);  // a day's sums stand apart for every other transaction at most, in a household
}

// The days are only noted, in the order the map takes the transactions over: the days' lists are
// made once every transaction is known (FinishLoading).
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
            if (whole < MostTableRows)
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
                ApartSums.push_back({whole, account, part.Sums[at]});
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
    for (const uint32_t number : part.DayOfEach)
        LoadedDays.push_back(loading[number]);
    AbsoluteTotal += part.Total;
    part.Clear();
}

void CTransactionDays::FinishLoading(unsigned parts, const TRunParts& run)
{
    constexpr size_t kLeastPerPart = 16384;  // a part costs a few small tables
    parts = static_cast<unsigned>(std::clamp<size_t>(LoadedDays.size() / kLeastPerPart, 1, std::max(parts, 1u)));
    const std::vector<int64_t>& days = LoadingDays.KeysByNumber();
    std::vector<uint32_t> byDay(days.size());  // day numbers in order of their days
    for (uint32_t number = 0; number < byDay.size(); ++number)
        byDay[number] = number;
    std::sort(byDay.begin(), byDay.end(), [&](uint32_t a, uint32_t b) { return days[a] < days[b]; });
    std::vector<uint32_t> rank(days.size());  // by day number: its place in day order
    for (uint32_t place = 0; place < byDay.size(); ++place)
        rank[byDay[place]] = place;
    PlaceIndexes(byDay, parts, run);
    FinishSums(byDay, rank);
    LoadingDays = CKeyNumbers();
    DayCounts = decltype(DayCounts)();
    LoadingAccounts = CKeyNumbers();
    Table = decltype(Table)();
    ApartSums = decltype(ApartSums)();
}

// The days' lists are made at their full length and the map's index objects counted into them,
// each part of the loaded ones after the parts before, so that a day's objects stand in the order
// they were loaded: by id, unless slots were reused under new ids. Counting, each part also notes
// where its ids of a day fall out of order; those days keep their ids aside as they are filled,
// and are sorted by them.
void CTransactionDays::PlaceIndexes(const std::vector<uint32_t>& byDay, unsigned parts, const TRunParts& run)
{
    const std::span<const TTransactionIndexes::value_type> loaded = Transactions.LoadingEntries();
    if (loaded.size() != LoadedDays.size())
        throw std::logic_error("The days were not loaded in step with the transactions");
    const auto runParts = [&](const std::function<void(unsigned)>& work) { RunParts(parts, run, work); };
    const std::vector<int64_t>& days = LoadingDays.KeysByNumber();
    std::vector<TDay*> lists(days.size());  // by day number
    for (const uint32_t number : byDay)
        lists[number] = &Days.emplace_hint(Days.end(), days[number], TDay(DayCounts[number]))->second;

    // What each part writes of each day: first how many, then where; and the lowest and the
    // highest id of them, or that they fell out of order.
    struct CPlace {
        size_t Next = 0;
        uint32_t Lowest = UINT32_MAX;
        uint32_t Highest = 0;
        bool Unsorted = false;
    };
    const size_t count = loaded.size();
    const auto first = [&](unsigned part) { return count * part / parts; };
    std::vector<std::vector<CPlace>> places(parts, std::vector<CPlace>(lists.size()));
    runParts([&](unsigned part) {
        std::vector<CPlace>& own = places[part];
        for (size_t i = first(part); i < first(part + 1); ++i) {
            CPlace& place = own[LoadedDays[i]];
            const uint32_t id = loaded[i].first;
            ++place.Next;
            if (id < place.Highest)
                place.Unsorted = true;
            place.Lowest = std::min(place.Lowest, id);
            place.Highest = std::max(place.Highest, id);
        }
    });
    std::vector<std::vector<uint32_t>> asideIds;  // of the days out of order
    std::vector<uint32_t*> aside(lists.size(), nullptr);  // by day number
    for (size_t number = 0; number < lists.size(); ++number) {
        size_t place = 0;
        uint32_t highest = 0;
        bool sorted = true;
        for (unsigned part = 0; part < parts; ++part) {
            CPlace& own = places[part][number];
            if (own.Lowest != UINT32_MAX) {  // the part has some of the day
                sorted = sorted && !own.Unsorted && own.Lowest >= highest;
                highest = own.Highest;
            }
            place += std::exchange(own.Next, place);
        }
        if (!sorted)
            aside[number] = asideIds.emplace_back(lists[number]->size()).data();
    }
    runParts([&](unsigned part) {
        std::vector<CPlace>& own = places[part];
        for (size_t i = first(part); i < first(part + 1); ++i) {
            const uint32_t number = LoadedDays[i];
            const size_t at = own[number].Next++;
            (*lists[number])[at] = loaded[i].second.get();
            if (aside[number] != nullptr)
                aside[number][at] = loaded[i].first;
        }
    });
    LoadedDays = decltype(LoadedDays)();
    places = decltype(places)();

    std::vector<std::pair<TDay*, uint32_t*>> unsorted;
    for (size_t number = 0; number < lists.size(); ++number)
        if (aside[number] != nullptr)
            unsorted.emplace_back(lists[number], aside[number]);
    runParts([&](unsigned part) {
        std::vector<std::pair<uint32_t, CTransactionIndex*>> byId;
        for (size_t i = unsorted.size() * part / parts; i < unsorted.size() * (part + 1) / parts; ++i) {
            TDay& day = *unsorted[i].first;
            byId.clear();
            for (size_t at = 0; at < day.size(); ++at)
                byId.emplace_back(unsorted[i].second[at], day[at]);
            std::sort(byId.begin(), byId.end());
            for (size_t at = 0; at < day.size(); ++at)
                day[at] = byId[at].second;
        }
    });
}

// Each account's sums of the days in order of the days. The table's rows are read in order of
// their days, and the sums kept apart are counted into that order beside them.
void CTransactionDays::FinishSums(const std::vector<uint32_t>& byDay, const std::vector<uint32_t>& rank)
{
    const std::vector<int64_t>& days = LoadingDays.KeysByNumber();
    const std::vector<int64_t>& accounts = LoadingAccounts.KeysByNumber();
    const size_t rows = Table.size() / kTableColumns;

    // Room for each account's days, taken in one go.
    std::vector<size_t> counts(accounts.size(), 0);
    for (size_t cell = 0; cell < Table.size(); ++cell)
        if (Table[cell].Sides != 0)
            ++counts[cell % kTableColumns];
    for (const CApartSums& sums : ApartSums)
        ++counts[sums.AccountNumber];
    for (size_t number = 0; number < accounts.size(); ++number)
        if (counts[number] != 0)
            AccountOf(static_cast<uint32_t>(accounts[number]));
    std::vector<std::vector<CDaySums>*> byNumber(accounts.size(), nullptr);
    for (size_t number = 0; number < accounts.size(); ++number)
        if (counts[number] != 0) {
            byNumber[number] = &AccountOf(static_cast<uint32_t>(accounts[number])).Days;
            byNumber[number]->reserve(counts[number]);
        }

    // The sums kept apart, in order of their days.
    std::vector<size_t> next(days.size() + 1, 0);
    for (const CApartSums& sums : ApartSums)
        ++next[rank[sums.DayNumber] + 1];
    for (size_t place = 1; place <= days.size(); ++place)
        next[place] += next[place - 1];
    std::vector<uint32_t> apart(ApartSums.size());
    for (uint32_t at = 0; at < ApartSums.size(); ++at)
        apart[next[rank[ApartSums[at].DayNumber]]++] = at;
    next = decltype(next)();

    // A day's sums of an account stand in the table or apart, and apart maybe more than once.
    const auto add = [&](std::vector<CDaySums>& to, int64_t day, const CSums& sums) {
        if (to.empty() || to.back().Day != day)
            to.push_back({day});
        to.back().Net += sums.Net;
        to.back().Taken += sums.Taken;
        to.back().Sides += sums.Sides;
    };
    auto nextApart = apart.begin();
    for (const uint32_t number : byDay) {
        if (number < rows)
            for (uint32_t column = 0; column < kTableColumns; ++column) {
                const CSums& sums = Table[number * size_t{kTableColumns} + column];
                if (sums.Sides != 0)
                    add(*byNumber[column], days[number], sums);
            }
        for (; nextApart != apart.end() && ApartSums[*nextApart].DayNumber == number; ++nextApart)
            add(*byNumber[ApartSums[*nextApart].AccountNumber], days[number], ApartSums[*nextApart].Sums);
    }
}

// ---------------------------------------------------------------------------------------------
// Changes

namespace {

bool ByIdBelow(const CTransactionIndex* index, uint32_t id)
{
    return index->Id < id;
}

}  // namespace

void CTransactionDays::Add(CTransactionIndex& index)
{
    Insert(index, index.Body);
}

void CTransactionDays::Insert(CTransactionIndex& index, const CTransactionRecord& body)
{
    const int64_t day = DayOf(body.Date);
    TDay& indexes = Days[day];
    // After the objects of its id, which only a load can leave behind.
    const auto place = std::find_if(std::lower_bound(indexes.begin(), indexes.end(), index.Id, ByIdBelow), indexes.end(),
                                    [&](const CTransactionIndex* other) { return other->Id != index.Id; });
    indexes.insert(place, &index);
    Count(body, day, +1);
}

void CTransactionDays::Remove(const CTransactionIndex& index)
{
    const int64_t day = DayOf(index.Body.Date);
    const auto found = Days.find(day);
    if (found == Days.end())
        return;
    TDay& indexes = found->second;
    auto position = std::lower_bound(indexes.begin(), indexes.end(), index.Id, ByIdBelow);
    while (position != indexes.end() && (*position)->Id == index.Id && *position != &index)
        ++position;
    if (position == indexes.end() || *position != &index)
        return;
    indexes.erase(position);
    if (indexes.empty())
        Days.erase(found);
    Count(index.Body, day, -1);
}

void CTransactionDays::Change(CTransactionIndex& index, const CTransactionRecord& after)
{
    Remove(index);
    Insert(index, after);
}

// In a base in random order the objects of an interval lie anywhere in memory: each is asked for
// a little before its id is read.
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
        for (CTransactionIndex* index : day->second)
            refs.push_back({0, index});
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (i + kAhead < refs.size())
            __builtin_prefetch(refs[i + kAhead].Index);
        refs[i].Id = refs[i].Index->Id;
    }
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
