#pragma once
// Maps from ids to values. The record ids and text ids of a base come from counters that only
// grow, so ids mostly arrive in rising order; a file whose freed slots were reused under new ids
// holds them in any order, and a load must cost the same then.
//
// TFlatIdMap keeps its entries in one vector sorted by id: an id above every other is appended,
// lookups bisect, and an erased entry stays behind as a hole (its value reset to TValue{}) until
// holes make up half of the vector. Iteration skips holes and runs in ascending id order. TValue{}
// marks a hole, so it is never a value of its own.
//
// TIndexMap<TIndex> is a TFlatIdMap of index objects that the map owns, allocated in blocks; an
// object keeps its address from its insertion to its erasure, and knows its id when it has an Id.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// Runs work(part) for every part below count, one after the other or on threads of their own at
// the same time, and returns once all of them have ended (throwing what one threw).
using TRunParts = std::function<void(unsigned count, const std::function<void(unsigned part)>& work)>;

// Runs the parts with run, or one after the other on this thread without it.
inline void RunParts(unsigned count, const TRunParts& run, const std::function<void(unsigned part)>& work)
{
    if (run && count > 1) {
        run(count, work);
        return;
    }
    for (unsigned part = 0; part < count; ++part)
        work(part);
}

// Leaves the elements that a size given to the constructor or to resize makes room for
// unconstructed, where a load writes each of them at once after, on the threads that move them:
// the pages are then touched once, by those threads. The elements (ids, pointers, pairs of them)
// are trivially copied and destroyed, so each lives as soon as it is written. An allocator takes
// this construct from here (with a using-declaration where its base has one of its own).
struct CUnconstructedElements {
    template <typename U>
    void construct(U* /*place*/) noexcept
    {
        static_assert(std::is_trivially_destructible_v<U>);
    }
    template <typename U, typename... TArgs>
    void construct(U* place, TArgs&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<TArgs>(args)...);
    }
};

template <typename T>
struct TUnconstructed : std::allocator<T>, CUnconstructedElements {
    template <typename U>
    struct rebind {
        using other = TUnconstructed<U>;
    };
};

// Numbers a load makes room for and then writes one each, on the threads that work them out.
using TLoadNumbers = std::vector<uint32_t, TUnconstructed<uint32_t>>;

template <typename TValue>
class TFlatIdMap {
public:
    using value_type = std::pair<uint32_t, TValue>;
    using size_type = size_t;

    // Ascending id order over the live entries.
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TFlatIdMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return *entry_; }
        pointer operator->() const { return entry_; }
        const_iterator& operator++()
        {
            do
                ++entry_;
            while (entry_ != end_ && IsHole(*entry_));
            return *this;
        }
        const_iterator operator++(int)
        {
            const const_iterator before = *this;
            ++*this;
            return before;
        }
        // As with every container, never below begin(): a live entry stops the walk.
        const_iterator& operator--()
        {
            do
                --entry_;
            while (IsHole(*entry_));
            return *this;
        }
        const_iterator operator--(int)
        {
            const const_iterator before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return entry_ == other.entry_; }

    private:
        friend class TFlatIdMap;
        const_iterator(const value_type* entry, const value_type* end) : entry_(entry), end_(end) {}
        const value_type* entry_ = nullptr;
        const value_type* end_ = nullptr;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    const_iterator begin() const
    {
        const value_type* entry = entries_.data();
        const value_type* const last = entry + entries_.size();
        while (entry != last && IsHole(*entry))
            ++entry;
        return {entry, last};
    }
    const_iterator end() const
    {
        const value_type* const last = entries_.data() + entries_.size();
        return {last, last};
    }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    size_t size() const { return entries_.size() - holes_; }
    bool empty() const { return size() == 0; }
    void reserve(size_t count) { entries_.reserve(count); }
    void clear()
    {
        entries_ = decltype(entries_)();
        holes_ = 0;
        unsorted_ = false;
    }

    const_iterator find(uint32_t id) const
    {
        const value_type* entry = Locate(id);
        return entry != nullptr ? const_iterator(entry, entries_.data() + entries_.size()) : end();
    }
    bool contains(uint32_t id) const { return Locate(id) != nullptr; }
    size_t count(uint32_t id) const { return contains(id) ? 1 : 0; }
    const TValue& at(uint32_t id) const
    {
        const value_type* entry = Locate(id);
        if (entry == nullptr)
            throw std::out_of_range("no entry with this id");
        return entry->second;
    }
    // The value of a live id, or null.
    const TValue* Find(uint32_t id) const
    {
        const value_type* entry = Locate(id);
        return entry != nullptr ? &entry->second : nullptr;
    }

    // Adds id with value; false (and nothing changes) when the id is there already. An id above
    // all others is appended; any other is put in its place, which moves the entries after it.
    bool Insert(uint32_t id, TValue value)
    {
        if (entries_.empty() || entries_.back().first < id) {
            entries_.emplace_back(id, std::move(value));
            return true;
        }
        const auto position = LowerBound(id);
        if (position->first == id) {
            if (!IsHole(*position))
                return false;
            position->second = std::move(value);
            --holes_;
            return true;
        }
        entries_.emplace(position, id, std::move(value));
        return true;
    }
    // Sets the value of id, adding the id when it is not there.
    void Assign(uint32_t id, TValue value)
    {
        const auto position = LowerBound(id);
        if (position != entries_.end() && position->first == id) {
            if (IsHole(*position))
                --holes_;
            position->second = std::move(value);
        } else {
            entries_.emplace(position, id, std::move(value));
        }
    }

    // Removes id; false when it is not there. Invalidates iterators.
    bool erase(uint32_t id)
    {
        const auto position = LowerBound(id);
        if (position == entries_.end() || position->first != id || IsHole(*position))
            return false;
        position->second = TValue{};
        if (++holes_ > entries_.size() / 2)
            Compact();
        return true;
    }
    void erase(const_iterator position) { erase(position->first); }

    // A bulk load in file order: every entry is appended as it comes, and FinishLoading puts them
    // in id order once, whatever order they came in, in parts that run may give to threads. Of
    // equal ids FinishLoading keeps the one loaded first, or the one loaded last, and calls
    // dropped(entry) for each of the others. The map answers no lookup until then.
    void Load(uint32_t id, TValue value)
    {
        if (!entries_.empty() && entries_.back().first >= id)
            unsorted_ = true;
        entries_.emplace_back(id, std::move(value));
    }
    // Loads what part loaded, in the order part loaded it, and leaves part empty, with its room
    // kept for the next load. Neither map may have finished loading yet.
    void LoadFrom(TFlatIdMap& part)
    {
        if (!part.entries_.empty()) {
            if (part.unsorted_ || (!entries_.empty() && entries_.back().first >= part.entries_.front().first))
                unsorted_ = true;
            entries_.insert(entries_.end(), std::make_move_iterator(part.entries_.begin()),
                            std::make_move_iterator(part.entries_.end()));
        }
        part.entries_.clear();
        part.unsorted_ = false;
    }
    // Every entry, holes included: while loading in the order they were loaded, once loaded in id
    // order (for a map that finds its entries its own way).
    std::span<const value_type> Entries() const { return entries_; }
    // While loading: puts the entries in id order at once when that drops none of them (no id is
    // there twice), so that what is made from them can follow id order, and gives where each
    // went: places[i] is the place of the entry loaded i-th. False, and nothing moved, when they
    // are in order already or FinishLoading has more to do than sort them.
    bool SortLoaded(TLoadNumbers& places, unsigned parts = 1, const TRunParts& run = {})
    {
        if (!unsorted_)
            return false;
        parts = PartsFor(parts);
        const auto [base, span] = IdSpan(parts, run);
        if (uint64_t{span} >= 64 * uint64_t{entries_.size()} || !SortByMarks(base, span, places, parts, run))
            return false;
        unsorted_ = false;
        return true;
    }

    enum class EKeep { First, Last };
    template <typename TDropped>
    void FinishLoading(EKeep keep, TDropped dropped, unsigned parts = 1, const TRunParts& run = {})
    {
        if (!unsorted_)
            return;
        unsorted_ = false;
        if (!SortById(parts, run))
            return;
        // Equal ids now stand in the order they were loaded.
        const auto twin =
            std::adjacent_find(entries_.begin(), entries_.end(),
                               [](const value_type& a, const value_type& b) { return a.first == b.first; });
        if (twin == entries_.end())
            return;
        auto kept = std::next(twin);
        for (auto entry = kept; entry != entries_.end(); ++entry) {
            if (kept != entries_.begin() && std::prev(kept)->first == entry->first) {
                if (keep == EKeep::Last)
                    std::swap(std::prev(kept)->second, entry->second);
                dropped(std::as_const(*entry));
                continue;
            }
            *kept++ = std::move(*entry);
        }
        entries_.erase(kept, entries_.end());
    }

protected:
    // The value of the live entry at position (from Entries), for a map that finds its entries its
    // own way; an id, and so every place, stays as it is.
    TValue& LiveValueAt(size_t position) { return entries_[position].second; }

private:
    static bool IsHole(const value_type& entry) { return entry.second == TValue{}; }

    auto LowerBound(uint32_t id) { return entries_.begin() + static_cast<ptrdiff_t>(LowerBoundIndex(id)); }
    const value_type* Locate(uint32_t id) const
    {
        const size_t position = LowerBoundIndex(id);
        return position != entries_.size() && entries_[position].first == id && !IsHole(entries_[position])
                   ? &entries_[position]
                   : nullptr;
    }
    // The place of the first entry not below id. The ids of a map come from a counter and stand
    // close together, so the place is guessed from the ids at both ends and then found by
    // galloping from the guess: a lookup touches a line or two of the entries wherever the id is,
    // where bisecting touches a dozen (a month of a base in random order is spread over them all).
    // Ids far apart cost no more than bisecting.
    size_t LowerBoundIndex(uint32_t id) const
    {
        const size_t count = entries_.size();
        if (count == 0 || id <= entries_.front().first)
            return 0;
        if (id > entries_.back().first)
            return count;
        // From here on the first entry is below id and the last one is not.
        const uint64_t low = entries_.front().first;
        const uint64_t high = entries_.back().first;
        auto guess = static_cast<size_t>((id - low) * (count - 1) / (high - low));
        // Freed ids leave the entries a little off the line from end to end; from a first guess
        // the line leads close to the place, as the ids between are few.
        for (int hop = 0; hop < 2; ++hop) {
            const uint32_t at = entries_[guess].first;
            if (at == id)
                return guess;
            const auto distance = static_cast<double>(static_cast<int64_t>(id) - at) * static_cast<double>(count - 1) /
                                  static_cast<double>(high - low);
            if (distance > -8.0 && distance < 8.0)
                break;
            guess = static_cast<size_t>(
                std::clamp(static_cast<double>(guess) + distance, 0.0, static_cast<double>(count - 1)));
        }
        size_t below = 0;     // an entry below id
        size_t notBelow = 0;  // an entry not below id, after it
        if (entries_[guess].first < id) {
            below = guess;
            for (size_t step = 1;; step *= 2) {
                notBelow = std::min(below + step, count - 1);
                if (entries_[notBelow].first >= id)
                    break;
                below = notBelow;
            }
        } else {
            notBelow = guess;
            for (size_t step = 1;; step *= 2) {
                below = notBelow >= step ? notBelow - step : 0;
                if (entries_[below].first < id)
                    break;
                notBelow = below;
            }
        }
        const auto first = entries_.begin() + static_cast<ptrdiff_t>(below) + 1;
        const auto last = entries_.begin() + static_cast<ptrdiff_t>(notBelow) + 1;
        return static_cast<size_t>(
            std::lower_bound(first, last, id, [](const value_type& entry, uint32_t key) { return entry.first < key; }) -
            entries_.begin());
    }

    static unsigned PartsFor(unsigned parts, size_t count)
    {
        constexpr size_t kLeastPerPart = 65536;
        return static_cast<unsigned>(std::clamp<size_t>(count / kLeastPerPart, 1, std::max(parts, 1u)));
    }
    unsigned PartsFor(unsigned parts) const { return PartsFor(parts, entries_.size()); }

    // The lowest id and the distance from it to the highest.
    std::pair<uint32_t, uint32_t> IdSpan(unsigned parts, const TRunParts& run) const
    {
        const size_t count = entries_.size();
        const auto first = [&](unsigned part) { return count * part / parts; };
        std::vector<std::pair<uint32_t, uint32_t>> bounds(parts, {UINT32_MAX, 0});  // lowest and highest id
        RunParts(parts, run, [&](unsigned part) {
            for (size_t i = first(part); i < first(part + 1); ++i) {
                bounds[part].first = std::min(bounds[part].first, entries_[i].first);
                bounds[part].second = std::max(bounds[part].second, entries_[i].first);
            }
        });
        uint32_t base = UINT32_MAX;
        uint32_t highest = 0;
        for (const auto& [low, high] : bounds) {
            base = std::min(base, low);
            highest = std::max(highest, high);
        }
        return {base, count > 0 ? highest - base : 0};
    }

    // Puts the entries in id order, in time linear in the entries however they were ordered; equal
    // ids keep the order they were loaded in. Each part of the entries is counted and moved on its
    // own. Returns false when no id is there twice.
    //
    // The ids of a file mostly lie close together and differ: a bit for each id of their span
    // marks them, and an id's place is the count of marks below it. Ids met twice, or too far
    // apart, are put in order by a stable radix sort, 11 bits a pass.
    bool SortById(unsigned parts, const TRunParts& run)
    {
        const size_t count = entries_.size();
        parts = PartsFor(parts);
        const auto first = [&](unsigned part) { return count * part / parts; };
        const std::pair<uint32_t, uint32_t> ids = IdSpan(parts, run);
        const uint32_t base = ids.first;
        const uint32_t span = ids.second;
        TLoadNumbers places;
        if (uint64_t{span} < 64 * uint64_t{count} && SortByMarks(base, span, places, parts, run))
            return false;
        constexpr unsigned kBits = 11;
        constexpr uint32_t kMask = (uint32_t{1} << kBits) - 1;
        decltype(entries_) sorted;
        std::vector<std::array<size_t, kMask + 1>> next(parts);
        for (unsigned shift = 0; shift < 32 && (span >> shift) != 0; shift += kBits) {
            const auto digit = [&](const value_type& entry) { return ((entry.first - base) >> shift) & kMask; };
            RunParts(parts, run, [&](unsigned part) {
                next[part].fill(0);
                for (size_t i = first(part); i < first(part + 1); ++i)
                    ++next[part][digit(entries_[i])];
            });
            size_t position = 0;
            for (uint32_t value = 0; value <= kMask; ++value)
                for (unsigned part = 0; part < parts; ++part)
                    position += std::exchange(next[part][value], position);
            sorted.resize(count);
            RunParts(parts, run, [&](unsigned part) {
                for (size_t i = first(part); i < first(part + 1); ++i)
                    sorted[next[part][digit(entries_[i])]++] = std::move(entries_[i]);
            });
            entries_.swap(sorted);
        }
        return true;
    }

    // False, and nothing moved, when an id is there twice.
    bool SortByMarks(uint32_t base, uint32_t span, TLoadNumbers& places, unsigned parts, const TRunParts& run)
    {
        const size_t count = entries_.size();
        const auto first = [&](unsigned part) { return count * part / parts; };
        std::vector<uint64_t> marks(uint64_t{span} / 64 + 1, 0);
        std::atomic<bool> twice = false;
        RunParts(parts, run, [&](unsigned part) {
            for (size_t i = first(part); i < first(part + 1); ++i) {
                const uint32_t at = entries_[i].first - base;
                const uint64_t bit = uint64_t{1} << at % 64;
                if ((std::atomic_ref<uint64_t>(marks[at / 64]).fetch_or(bit, std::memory_order_relaxed) & bit) != 0)
                    twice.store(true, std::memory_order_relaxed);
            }
        });
        if (twice)
            return false;
        std::vector<uint32_t> below(marks.size());  // marks in the words before
        uint32_t counted = 0;
        for (size_t word = 0; word < marks.size(); ++word) {
            below[word] = counted;
            counted += static_cast<uint32_t>(std::popcount(marks[word]));
        }
        const auto place = [&](uint32_t id) {
            const uint32_t at = id - base;
            return below[at / 64] +
                   static_cast<uint32_t>(std::popcount(marks[at / 64] & ((uint64_t{1} << at % 64) - 1)));
        };

        // Every entry's place, worked out on the threads: the moves below, one after the other,
        // then cost no more than the moves themselves.
        places.resize(count);
        std::vector<size_t> back(parts, 0);  // entries that move towards the end
        RunParts(parts, run, [&](unsigned part) {
            for (size_t i = first(part); i < first(part + 1); ++i) {
                places[i] = place(entries_[i].first);
                back[part] += places[i] > i ? 1 : 0;
            }
        });
        size_t aside = 0;
        for (const size_t moving : back)
            aside += moving;

        // A file in id order but for slots reused under new ids: the entries after such a slot move
        // towards the front, those of the new ids towards the end. The ones that move to the front
        // go straight to their places, one after the other, as each place has been left by then;
        // the others wait aside and go to the places left over.
        if (aside <= count / 8) {
            std::vector<std::pair<uint32_t, value_type>> waiting;
            waiting.reserve(aside);
            for (size_t i = 0; i < count; ++i) {
                const uint32_t to = places[i];
                if (to > i)
                    waiting.emplace_back(to, std::move(entries_[i]));
                else if (to < i)
                    entries_[to] = std::move(entries_[i]);
            }
            for (auto& [to, entry] : waiting)
                entries_[to] = std::move(entry);
            return true;
        }

        decltype(entries_) sorted(count);
        RunParts(parts, run, [&](unsigned part) {
            for (size_t i = first(part); i < first(part + 1); ++i)
                sorted[places[i]] = std::move(entries_[i]);
        });
        entries_.swap(sorted);
        return true;
    }

    void Compact()
    {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), IsHole), entries_.end());
        holes_ = 0;
    }

    std::vector<value_type, TUnconstructed<value_type>> entries_;
    size_t holes_ = 0;
    bool unsorted_ = false;  // while loading: an id came after one not below it
};

// How a TIndexMap hands out its objects: a pointer that reads like the std::unique_ptr the maps
// once held (get, ->, *), but owns nothing.
template <typename T>
class TIndexPtr {
public:
    TIndexPtr() = default;
    TIndexPtr(T* pointer) : pointer_(pointer) {}  // NOLINT: converts like a pointer
    T* get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    T& operator*() const { return *pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    bool operator==(const TIndexPtr&) const = default;

private:
    T* pointer_ = nullptr;
};

// A TFlatIdMap of index objects that the map owns. The objects are allocated in blocks and reused
// after an erase, so that loading a million records costs a thousand allocations, not a million.
template <typename TIndex>
class TIndexMap : public TFlatIdMap<TIndexPtr<TIndex>> {
    using TBase = TFlatIdMap<TIndexPtr<TIndex>>;
    static_assert(std::is_trivially_destructible_v<TIndex>, "blocks are freed without destructors");

public:
    using index_type = TIndex;

    TIndexMap() = default;
    TIndexMap(const TIndexMap&) = delete;
    TIndexMap& operator=(const TIndexMap&) = delete;

    // Creates the index object of id from the arguments; null (and nothing created) when the id
    // is there already.
    template <typename... TArgs>
    TIndex* Emplace(uint32_t id, TArgs&&... args)
    {
        TIndex* index = Create(id, std::forward<TArgs>(args)...);
        if (!TBase::Insert(id, index)) {
            spare_.push_back(index);
            return nullptr;
        }
        return index;
    }

    bool erase(uint32_t id)
    {
        const TIndexPtr<TIndex>* index = TBase::Find(id);
        if (index == nullptr)
            return false;
        spare_.push_back(index->get());
        return TBase::erase(id);
    }
    void erase(typename TBase::const_iterator position) { erase(position->first); }

    void clear()
    {
        TBase::clear();
        blocks_ = decltype(blocks_)();
        spare_ = decltype(spare_)();
        usedInLastBlock_ = kBlockSize;
    }

    // A bulk load, as TFlatIdMap::Load; FinishLoading keeps the first object of an id and calls
    // duplicate(id, object) for each of the others before it releases them.
    template <typename... TArgs>
    TIndex* Load(uint32_t id, TArgs&&... args)
    {
        TIndex* index = Create(id, std::forward<TArgs>(args)...);
        TBase::Load(id, index);
        return index;
    }
    // Takes over the objects that part loaded, as if they had been loaded here in the same order,
    // and leaves part empty (see LoadFrom). Neither map may have finished loading yet. The slots
    // that part's last block has left are reused first.
    void Adopt(TIndexMap& part)
    {
        TBase::LoadFrom(part);
        for (size_t slot = part.usedInLastBlock_; slot < kBlockSize; ++slot)
            spare_.push_back(reinterpret_cast<TIndex*>(part.blocks_.back()->Bytes + sizeof(TIndex) * slot));
        spare_.insert(spare_.end(), part.spare_.begin(), part.spare_.end());
        part.spare_.clear();
        // The last block stays last: it is the one that is being filled.
        blocks_.insert(blocks_.empty() ? blocks_.end() : std::prev(blocks_.end()),
                       std::make_move_iterator(part.blocks_.begin()), std::make_move_iterator(part.blocks_.end()));
        part.blocks_.clear();
        part.usedInLastBlock_ = kBlockSize;
    }
    template <typename TDuplicate>
    void FinishLoading(TDuplicate duplicate, unsigned parts = 1, const TRunParts& run = {})
    {
        TBase::FinishLoading(
            TBase::EKeep::First,
            [&](const typename TBase::value_type& entry) {
                duplicate(entry.first, std::as_const(*entry.second));
                spare_.push_back(entry.second.get());
            },
            parts, run);
    }

private:
    static constexpr size_t kBlockSize = 1024;
    struct CBlock {
        alignas(TIndex) std::byte Bytes[sizeof(TIndex) * kBlockSize];
    };

    template <typename... TArgs>
    TIndex* Create(uint32_t id, TArgs&&... args)
    {
        void* slot = nullptr;
        if (!spare_.empty()) {
            slot = spare_.back();
            spare_.pop_back();
        } else {
            if (usedInLastBlock_ == kBlockSize) {
                blocks_.push_back(std::make_unique_for_overwrite<CBlock>());
                usedInLastBlock_ = 0;
            }
            slot = blocks_.back()->Bytes + sizeof(TIndex) * usedInLastBlock_++;
        }
        TIndex* index = ::new (slot) TIndex(std::forward<TArgs>(args)...);
        if constexpr (requires { index->Id = id; })
            index->Id = id;
        return index;
    }

    std::vector<std::unique_ptr<CBlock>> blocks_;
    size_t usedInLastBlock_ = kBlockSize;
    std::vector<TIndex*> spare_;  // objects of erased entries, reused first
};
