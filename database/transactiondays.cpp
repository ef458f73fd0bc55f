#include "database/transactiondays.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <memory_resource>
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
    if (2 * (keys_.size() + 1) > slots_.size())
        Grow();
    for (size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
        const uint32_t number = slots_[slot];
        if (number == kNone) {
            slots_[slot] = static_cast<uint32_t>(keys_.size());
            keys_.push_back(key);
            return slots_[slot];
        }
        if (keys_[number] == key)
            return number;
    }
}

// Fibonacci hashing: the high bits of the product, which every bit of the key reaches.
size_t CKeyNumbers::SlotOf(int64_t key) const
{
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> shift_);
}

void CKeyNumbers::Grow()
{
    const size_t size = std::max<size_t>(64, 2 * slots_.size());
    shift_ = 64 - std::countr_zero(size);
    slots_.assign(size, kNone);
    for (uint32_t number = 0; number < keys_.size(); ++number) {
        size_t slot = SlotOf(keys_[number]);
        while (slots_[slot] != kNone)
            slot = (slot + 1) & (size - 1);
        slots_[slot] = number;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

// One piece, cut in turn into the lists a load makes until it is closed; every other request goes
// to the heap. What the lists give back of the piece stays in it until the days are cleared.
class CTransactionDays::CLoadedRoom final : public std::pmr::memory_resource {
public:
    explicit CLoadedRoom(size_t bytes) : start_(std::make_unique_for_overwrite<std::byte[]>(bytes)), size_(bytes) {}
    void Close() { used_ = size_; }

private:
    void* do_allocate(size_t bytes, size_t alignment) override
    {
        const size_t at = (used_ + alignment - 1) / alignment * alignment;
        if (at <= size_ && bytes <= size_ - at) {
            used_ = at + bytes;
            return start_.get() + at;
        }
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* place, size_t bytes, size_t alignment) override
    {
        const std::less<const void*> before;
        if (!before(place, start_.get()) && before(place, start_.get() + size_))
            return;
        std::pmr::new_delete_resource()->deallocate(place, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::unique_ptr<std::byte[]> start_;
    size_t size_ = 0;
    size_t used_ = 0;
};

CTransactionDays::CTransactionDays(const TTransactionIndexes& transactions) : transactions_(transactions) {}

CTransactionDays::~CTransactionDays() = default;

void CTransactionDays::CLoadPart::Reserve(size_t count)
{
    dayOfEach_.reserve(count);
    sides_.reserve(count);
    byDay_.reserve(count);
}

// Consecutive transactions of a file mostly share their day; any other day is found in the part's
// table of days, which holds no more than the days of the part.
void CTransactionDays::CLoadPart::Load(const CTransactionRecord& body)
{
    const int64_t day = DayOf(body.Date);
    if (day != lastDay_ || lastNumber_ == CKeyNumbers::kNone) {
        lastDay_ = day;
        lastNumber_ = numbers_.NumberOf(day);
    }
    dayOfEach_.push_back(lastNumber_);
    sides_.push_back({body.FromAccountId, body.ToAccountId, static_cast<uint64_t>(body.FromAmount.Raw),
                      static_cast<uint64_t>(body.ToAmount.Raw)});
    total_ += TWide{Magnitude(body.FromAmount)} + Magnitude(body.ToAmount);
}

// The transactions are put in order of their days by counting, and each day's are added up on
// their own, whatever order the days came in.
void CTransactionDays::CLoadPart::FinishLoading()
{
    const size_t days = numbers_.KeysByNumber().size();
    counts_.assign(days, 0);
    for (const uint32_t day : dayOfEach_)
        ++counts_[day];
    sumsStart_.resize(days + 1);  // first where each day's transactions go
    uint32_t start = 0;
    for (size_t day = 0; day < days; ++day) {
        sumsStart_[day] = start;
        start += counts_[day];
    }
    byDay_.resize(dayOfEach_.size());
    for (uint32_t i = 0; i < dayOfEach_.size(); ++i)
        byDay_[sumsStart_[dayOfEach_[i]]++] = i;  // sumsStart_[day] ends where the day ends
    auto position = byDay_.begin();
    for (uint32_t day = 0; day < days; ++day) {
        const auto end = byDay_.begin() + sumsStart_[day];
        const size_t first = sums_.size();
        sumsStart_[day] = static_cast<uint32_t>(first);
        const auto sumsOf = [&](uint32_t accountId) -> CSums& {
            for (size_t at = first; at < sums_.size(); ++at)
                if (sums_[at].AccountId == accountId)
                    return sums_[at];
            CSums& added = sums_.emplace_back();
            added.AccountId = accountId;
            return added;
        };
        for (; position != end; ++position) {
            const CSides& sides = sides_[*position];
            CSums& taken = sumsOf(sides.FromAccountId);
            taken.Net -= sides.FromAmount;
            taken.Taken += sides.FromAmount;
            ++taken.Sides;
            CSums& put = sumsOf(sides.ToAccountId);
            put.Net += sides.ToAmount;
            ++put.Sides;
        }
    }
    sumsStart_[days] = static_cast<uint32_t>(sums_.size());
    sides_.clear();
    byDay_.clear();
}

void CTransactionDays::CLoadPart::Clear()
{
    numbers_ = CKeyNumbers();
    dayOfEach_.clear();
    sides_.clear();
    byDay_.clear();
    counts_.clear();
    sums_.clear();
    sumsStart_.clear();
    total_ = 0;
    lastNumber_ = CKeyNumbers::kNone;
}

void CTransactionDays::Clear()
{
    days_.clear();
    loadedRoom_.reset();
    accounts_ = decltype(accounts_)();
    absoluteTotal_ = 0;
    loadingDays_ = CKeyNumbers();
    dayCounts_ = decltype(dayCounts_)();
    loadedDays_ = decltype(loadedDays_)();
    loadingAccounts_ = CKeyNumbers();
    table_ = decltype(table_)();
    mostTableRows_ = 0;
    apartSums_ = decltype(apartSums_)();
}

void CTransactionDays::Reserve(size_t count)
{
    loadedDays_.reserve(count);
    // A row for every 32 transactions: rows for all days once a household's days hold that many.
    mostTableRows_ = count / 32;
    table_.reserve(mostTableRows_ * kTableColumns);
    apartSums_.reserve(count);  // a day's sums stand apart for every other transaction at most, in a household
}

// The days are only noted, in the order the map takes the transactions over: the days' lists are
// made once every transaction is known (FinishLoading).
void CTransactionDays::Adopt(CLoadPart& part)
{
    const std::vector<int64_t>& days = part.numbers_.KeysByNumber();
    std::vector<uint32_t> loading(days.size());          // the part's day numbers to the whole's
    std::vector<uint32_t> cells(part.sums_.size());      // where each of the part's sums is added
    std::array<std::pair<uint32_t, uint32_t>, 64> memo;  // account ids met last, and their numbers
    memo.fill({0, CKeyNumbers::kNone});
    for (size_t number = 0; number < days.size(); ++number) {
        const uint32_t whole = loadingDays_.NumberOf(days[number]);
        if (whole == dayCounts_.size()) {
            dayCounts_.push_back(0);
            if (whole < mostTableRows_)
                table_.resize(table_.size() + kTableColumns);
        }
        dayCounts_[whole] += part.counts_[number];
        loading[number] = whole;
        for (size_t at = part.sumsStart_[number]; at < part.sumsStart_[number + 1]; ++at) {
            const uint32_t accountId = part.sums_[at].AccountId;
            auto& [memoId, account] = memo[accountId % memo.size()];
            if (memoId != accountId || account == CKeyNumbers::kNone) {
                memoId = accountId;
                account = loadingAccounts_.NumberOf(accountId);
            }
            if (account >= kTableColumns || (whole + 1) * size_t{kTableColumns} > table_.size()) {
                apartSums_.push_back({whole, account, part.sums_[at]});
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
            __builtin_prefetch(&table_[cells[at + kAhead]], 1);
        if (cells[at] == UINT32_MAX)
            continue;
        const CSums& sums = part.sums_[at];
        CSums& total = table_[cells[at]];
        total.Net += sums.Net;
        total.Taken += sums.Taken;
        total.Sides += sums.Sides;
    }
    for (const uint32_t number : part.dayOfEach_)
        loadedDays_.push_back(loading[number]);
    absoluteTotal_ += part.total_;
    part.Clear();
}

namespace {

constexpr size_t kLeastPerPart = 16384;  // a part costs a few small tables

unsigned PartsFor(size_t count, unsigned parts)
{
    return static_cast<unsigned>(std::clamp<size_t>(count / kLeastPerPart, 1, std::max(parts, 1u)));
}

}  // namespace

void CTransactionDays::FollowLoadedOrder(const TLoadNumbers& places, unsigned parts, const TRunParts& run)
{
    const size_t count = loadedDays_.size();
    if (places.size() != count)
        throw std::logic_error("The days were not loaded in step with the transactions");
    parts = PartsFor(count, parts);
    TLoadNumbers days(count);
    RunParts(parts, run, [&](unsigned part) {
        for (size_t i = count * part / parts; i < count * (part + 1) / parts; ++i)
            days[places[i]] = loadedDays_[i];
    });
    loadedDays_.swap(days);
}

void CTransactionDays::FinishLoading(unsigned parts, const TRunParts& run)
{
    parts = PartsFor(loadedDays_.size(), parts);
    const std::vector<int64_t>& days = loadingDays_.KeysByNumber();
    std::vector<uint32_t> byDay(days.size());  // day numbers in order of their days
    for (uint32_t number = 0; number < byDay.size(); ++number)
        byDay[number] = number;
    std::sort(byDay.begin(), byDay.end(), [&](uint32_t a, uint32_t b) { return days[a] < days[b]; });
    std::vector<uint32_t> rank(days.size());  // by day number: its place in day order
    for (uint32_t place = 0; place < byDay.size(); ++place)
        rank[byDay[place]] = place;
    PlaceIndexes(byDay, parts, run);
    FinishSums(byDay, rank);
    loadingDays_ = CKeyNumbers();
    dayCounts_ = decltype(dayCounts_)();
    loadingAccounts_ = CKeyNumbers();
    table_ = decltype(table_)();
    apartSums_ = decltype(apartSums_)();
}

// The days' lists are made at their full length and the map's index objects counted into them,
// each part of the loaded ones after the parts before, so that a day's objects stand in the order
// they were loaded: by id, unless slots were reused under new ids. Counting, each part also notes
// where its ids of a day fall out of order; those days keep their ids aside as they are filled,
// and are sorted by them.
void CTransactionDays::PlaceIndexes(const std::vector<uint32_t>& byDay, unsigned parts, const TRunParts& run)
{
    const std::span<const TTransactionIndexes::value_type> loaded = transactions_.Entries();
    if (loaded.size() != loadedDays_.size())
        throw std::logic_error("The days were not loaded in step with the transactions");
    const auto runParts = [&](const std::function<void(unsigned)>& work) { RunParts(parts, run, work); };
    const std::vector<int64_t>& days = loadingDays_.KeysByNumber();
    std::vector<TDay*> lists(days.size());  // by day number
    size_t listed = 0;
    for (const size_t count : dayCounts_)
        listed += count;
    loadedRoom_ = std::make_unique<CLoadedRoom>(listed * sizeof(CTransactionIndex*));
    const TDay::allocator_type room(loadedRoom_.get());
    for (const uint32_t number : byDay)
        lists[number] = &days_.emplace_hint(days_.end(), days[number], TDay(dayCounts_[number], room))->second;
    loadedRoom_->Close();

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
            CPlace& place = own[loadedDays_[i]];
            const uint32_t id = loaded[i].first;
            ++place.Next;
            if (id < place.Highest)
                place.Unsorted = true;
            place.Lowest = std::min(place.Lowest, id);
            place.Highest = std::max(place.Highest, id);
        }
    });
    std::vector<std::vector<uint32_t>> asideIds;          // of the days out of order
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
            const uint32_t number = loadedDays_[i];
            const size_t at = own[number].Next++;
            (*lists[number])[at] = loaded[i].second.get();
            if (aside[number] != nullptr)
                aside[number][at] = loaded[i].first;
        }
    });
    loadedDays_ = decltype(loadedDays_)();
    places = decltype(places)();

    std::vector<std::pair<TDay*, uint32_t*>> unsorted;
    for (size_t number = 0; number < lists.size(); ++number)
        if (aside[number] != nullptr)
            unsorted.emplace_back(lists[number], aside[number]);
    // Each id with its place in the day makes one integer: sorting those is sorting plain numbers,
    // and the places then say where each object comes from.
    runParts([&](unsigned part) {
        std::vector<uint64_t> keys;
        std::vector<CTransactionIndex*> objects;
        for (size_t i = unsorted.size() * part / parts; i < unsorted.size() * (part + 1) / parts; ++i) {
            TDay& day = *unsorted[i].first;
            const uint32_t* const ids = unsorted[i].second;
            keys.resize(day.size());
            for (size_t at = 0; at < day.size(); ++at)
                keys[at] = uint64_t{ids[at]} << 32 | at;
            std::sort(keys.begin(), keys.end());
            objects.assign(day.begin(), day.end());
            for (size_t at = 0; at < day.size(); ++at)
                day[at] = objects[static_cast<uint32_t>(keys[at])];
        }
    });
}

// Each account's sums of the days in order of the days. The table's rows are read in order of
// their days, and the sums kept apart are counted into that order beside them.
void CTransactionDays::FinishSums(const std::vector<uint32_t>& byDay, const std::vector<uint32_t>& rank)
{
    const std::vector<int64_t>& days = loadingDays_.KeysByNumber();
    const std::vector<int64_t>& accounts = loadingAccounts_.KeysByNumber();
    const size_t rows = table_.size() / kTableColumns;

    // Room for each account's days, taken in one go.
    std::vector<size_t> counts(accounts.size(), 0);
    for (size_t cell = 0; cell < table_.size(); ++cell)
        if (table_[cell].Sides != 0)
            ++counts[cell % kTableColumns];
    for (const CApartSums& sums : apartSums_)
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
    for (const CApartSums& sums : apartSums_)
        ++next[rank[sums.DayNumber] + 1];
    for (size_t place = 1; place <= days.size(); ++place)
        next[place] += next[place - 1];
    std::vector<uint32_t> apart(apartSums_.size());
    for (uint32_t at = 0; at < apartSums_.size(); ++at)
        apart[next[rank[apartSums_[at].DayNumber]]++] = at;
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
                const CSums& sums = table_[number * size_t{kTableColumns} + column];
                if (sums.Sides != 0)
                    add(*byNumber[column], days[number], sums);
            }
        for (; nextApart != apart.end() && apartSums_[*nextApart].DayNumber == number; ++nextApart)
            add(*byNumber[apartSums_[*nextApart].AccountNumber], days[number], apartSums_[*nextApart].Sums);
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
    TDay& indexes = days_[day];
    // After the objects of its id, which only a load can leave behind.
    const auto place =
        std::find_if(std::lower_bound(indexes.begin(), indexes.end(), index.Id, ByIdBelow), indexes.end(),
                     [&](const CTransactionIndex* other) { return other->Id != index.Id; });
    indexes.insert(place, &index);
    Count(body, day, +1);
}

void CTransactionDays::Remove(const CTransactionIndex& index)
{
    const int64_t day = DayOf(index.Body.Date);
    const auto found = days_.find(day);
    if (found == days_.end())
        return;
    TDay& indexes = found->second;
    auto position = std::lower_bound(indexes.begin(), indexes.end(), index.Id, ByIdBelow);
    while (position != indexes.end() && (*position)->Id == index.Id && *position != &index)
        ++position;
    if (position == indexes.end() || *position != &index)
        return;
    indexes.erase(position);
    if (indexes.empty())
        days_.erase(found);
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
    const auto first = days_.lower_bound(fromDay);
    const auto last = days_.upper_bound(toDay);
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
        absoluteTotal_ += magnitude;
        CDaySums& taken = SumsOf(body.FromAccountId, day);
        taken.Net -= from;
        taken.Taken += from;
        ++taken.Sides;
        CDaySums& put = SumsOf(body.ToAccountId, day);
        put.Net += to;
        ++put.Sides;
    } else {
        absoluteTotal_ -= magnitude;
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
    const auto account = std::lower_bound(accounts_.begin(), accounts_.end(), accountId,
                                          [](const CAccountDays& a, uint32_t key) { return a.AccountId < key; });
    if (account != accounts_.end() && account->AccountId == accountId)
        return *account;
    return *accounts_.insert(account, CAccountDays{accountId, {}});
}

const CTransactionDays::CAccountDays* CTransactionDays::FindAccount(uint32_t accountId) const
{
    const auto account = std::lower_bound(accounts_.begin(), accounts_.end(), accountId,
                                          [](const CAccountDays& a, uint32_t key) { return a.AccountId < key; });
    return account != accounts_.end() && account->AccountId == accountId ? &*account : nullptr;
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
    return absoluteTotal_ <= static_cast<TWide>(std::numeric_limits<int64_t>::max());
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
