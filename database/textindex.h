#pragma once
// The text store's index: for each live text id the file offset of its string record, and, once
// the text has been looked up or stored, the text itself when it is short (up to 64 bytes), so
// that it is not read from the file again.
//
// A lookup finds its place from fences: for each run of ids (64 of them, more where ids lie far
// apart) the place of the first entry of the run. The texts of a month stand anywhere in the map
// when the records are in random order, and freed and reused ids leave the entries off any line
// drawn through them; with the fences a lookup touches one line of the entries wherever it looks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "database/idmap.h"

// Where a live text is: its string record, and the text itself when it is held in memory.
struct CTextEntry {
    uint32_t Offset = 0;     // of the string record; 0 only in a hole of the map
    uint32_t HeldStart = 0;  // where the held text stands in the index's text blocks
    uint8_t HeldLength = 0;
    bool Held = false;
    bool operator==(const CTextEntry&) const = default;
};

// Text id to its entry; live texts only.
class CTextIndex : public TFlatIdMap<CTextEntry> {
    using TBase = TFlatIdMap<CTextEntry>;

public:
    static constexpr size_t kHeldLimit = 64;  // bytes: the texts of the two smallest slot classes

    // Sets where the text of id is; text is what its slot holds up to the first zero byte, held
    // when it is short enough. Without a text its slot is read when it is looked up.
    void Set(uint32_t id, uint32_t offset, std::string_view text) { Place(id, Hold(offset, text)); }
    void Set(uint32_t id, uint32_t offset) { Place(id, CTextEntry{offset}); }
    // Holds the text just read from the slot of a live entry, when it is short enough.
    void Keep(uint32_t id, uint32_t offset, std::string_view text)
    {
        if (text.size() <= kHeldLimit)
            Place(id, Hold(offset, text));
    }
    // The place of a live id's entry, or kNowhere: its text can be held there (KeepAt) for as long
    // as no id is added or erased.
    static constexpr size_t kNowhere = SIZE_MAX;
    size_t LivePlace(uint32_t id) const
    {
        const auto entries = Entries();
        const size_t position = PlaceOf(id);
        return position != entries.size() && entries[position].first == id && entries[position].second != CTextEntry{}
                   ? position
                   : kNowhere;
    }
    const CTextEntry& EntryAt(size_t place) const { return Entries()[place].second; }
    void KeepAt(size_t place, uint32_t offset, std::string_view text)
    {
        if (text.size() <= kHeldLimit)
            LiveValueAt(place) = Hold(offset, text);
    }
    // A bulk load: see TFlatIdMap::Load. Of equal ids the one loaded last stays; dropped(id, entry)
    // is called for each of the others.
    void Load(uint32_t id, uint32_t offset) { TFlatIdMap::Load(id, CTextEntry{offset}); }
    template <typename TDropped>
    void FinishLoading(TDropped dropped, unsigned parts = 1, const TRunParts& run = {})
    {
        TFlatIdMap::FinishLoading(
            EKeep::Last, [&](const value_type& entry) { dropped(entry.first, entry.second); }, parts, run);
        Fence();
    }

    // The entry of a live id, or null.
    const CTextEntry* Find(uint32_t id) const
    {
        const size_t position = LivePlace(id);
        return position != kNowhere ? &EntryAt(position) : nullptr;
    }
    bool contains(uint32_t id) const { return Find(id) != nullptr; }
    // Fetches the line that a lookup of id reads first into the processor's cache: lookups of ids
    // known ahead then wait for memory together, not one after the other.
    void Prefetch(uint32_t id) const
    {
        const auto entries = Entries();
        if (!entries.empty())
            __builtin_prefetch(&entries[Bounds(id).Guess]);
    }
    bool erase(uint32_t id)
    {
        const size_t before = Entries().size();
        const bool erased = TBase::erase(id);
        if (Entries().size() != before)  // the holes were dropped: every place may have moved
            Fence();
        return erased;
    }

    std::string_view HeldText(const CTextEntry& entry) const
    {
        return {blocks_[entry.HeldStart / kBlockSize].get() + entry.HeldStart % kBlockSize, entry.HeldLength};
    }
    void clear()
    {
        TFlatIdMap::clear();
        blocks_ = decltype(blocks_)();
        usedInLastBlock_ = kBlockSize;
        fences_ = decltype(fences_)();
    }

private:
    // Every change of the entries goes through Place and erase, which keep the fences.
    using TBase::Assign;
    using TBase::Insert;
    using TBase::LoadFrom;

    // Held texts stand back to back in blocks that never move; a text never straddles two.
    static constexpr uint32_t kBlockSize = 1 << 16;
    static constexpr unsigned kLeastFenceShift = 6;  // 64 ids to a fence
    // Fences take at most a byte for every two entries.
    static size_t MostFences(size_t entries) { return entries / 8 + 1; }

    // The bytes of a text that is erased or replaced stay in their block until the base is closed.
    CTextEntry Hold(uint32_t offset, std::string_view text)
    {
        if (text.size() > kHeldLimit)
            return CTextEntry{offset};
        if (blocks_.empty() || usedInLastBlock_ + text.size() > kBlockSize) {  // an empty text needs a block too
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            usedInLastBlock_ = 0;
        }
        const auto start = static_cast<uint32_t>((blocks_.size() - 1) * kBlockSize + usedInLastBlock_);
        std::copy(text.begin(), text.end(), blocks_.back().get() + usedInLastBlock_);
        usedInLastBlock_ += static_cast<uint32_t>(text.size());
        return CTextEntry{offset, start, static_cast<uint8_t>(text.size()), true};
    }

    void Place(uint32_t id, const CTextEntry& entry)
    {
        // A live id is found from the fences, as a lookup finds it, and changed in its place.
        if (const size_t live = LivePlace(id); live != kNowhere) {
            LiveValueAt(live) = entry;
            return;
        }
        const size_t before = Entries().size();
        Assign(id, entry);
        if (Entries().size() != before)
            Inserted(id);
    }

    // The entries after a new id have moved up one place.
    void Inserted(uint32_t id)
    {
        if (fences_.empty() || id < fenceBase_) {
            Fence();
            return;
        }
        const uint64_t fence = (uint64_t{id} - fenceBase_) >> fenceShift_;
        if (fence < fences_.size()) {
            for (size_t later = fence + 1; later < fences_.size(); ++later)
                ++fences_[later];
            return;
        }
        // Above every fence, so above every other id: the new fences up to it all stand at its place.
        if (fence >= 2 * std::max(fences_.size(), MostFences(Entries().size()))) {
            Fence();
            return;
        }
        fences_.resize(fence + 1, static_cast<uint32_t>(Entries().size() - 1));
    }

    // Sets every fence anew.
    void Fence()
    {
        fences_.clear();
        const auto entries = Entries();
        if (entries.empty())
            return;
        fenceBase_ = entries.front().first;
        const uint64_t span = entries.back().first - fenceBase_;
        fenceShift_ = kLeastFenceShift;
        while ((span >> fenceShift_) + 1 > MostFences(entries.size()))
            ++fenceShift_;
        fences_.resize((span >> fenceShift_) + 1);
        size_t position = 0;
        for (size_t fence = 0; fence < fences_.size(); ++fence) {
            const uint64_t first = fenceBase_ + (uint64_t{fence} << fenceShift_);
            while (entries[position].first < first)  // the last entry is not below any fence
                ++position;
            fences_[fence] = static_cast<uint32_t>(position);
        }
    }

    // Where the place of id lies: from Low to High (both possible), best guessed at Guess.
    struct CBounds {
        size_t Low;
        size_t High;
        size_t Guess;
    };
    CBounds Bounds(uint32_t id) const
    {
        const size_t count = Entries().size();
        if (fences_.empty() || count == 0)
            return {0, count, 0};
        if (id < fenceBase_)
            return {0, 0, 0};
        const uint64_t fence = (uint64_t{id} - fenceBase_) >> fenceShift_;
        if (fence >= fences_.size())
            return {count, count, count - 1};
        const size_t low = fences_[fence];
        const size_t high = fence + 1 < fences_.size() ? fences_[fence + 1] : count;
        const uint64_t within = (uint64_t{id} - fenceBase_) & ((uint64_t{1} << fenceShift_) - 1);
        const size_t guess = low + static_cast<size_t>(((high - low) * within) >> fenceShift_);
        return {low, high, std::min(guess, count - 1)};
    }
    // The place of the first entry not below id.
    size_t PlaceOf(uint32_t id) const
    {
        const auto entries = Entries();
        const CBounds bounds = Bounds(id);
        if (bounds.Low == bounds.High)
            return bounds.Low;
        const auto placeIn = [&](size_t from, size_t to) {
            return static_cast<size_t>(
                std::lower_bound(entries.begin() + static_cast<ptrdiff_t>(from),
                                 entries.begin() + static_cast<ptrdiff_t>(to), id,
                                 [](const value_type& entry, uint32_t key) { return entry.first < key; }) -
                entries.begin());
        };
        // Galloping from the guess, within the bounds.
        if (entries[bounds.Guess].first < id) {
            size_t below = bounds.Guess;
            for (size_t step = 1;; step *= 2) {
                const size_t next = below + step;
                if (next >= bounds.High)
                    return placeIn(below + 1, bounds.High);
                if (entries[next].first >= id)
                    return placeIn(below + 1, next);
                below = next;
            }
        }
        size_t notBelow = bounds.Guess;
        for (size_t step = 1;; step *= 2) {
            if (notBelow - bounds.Low < step)
                return placeIn(bounds.Low, notBelow);
            const size_t next = notBelow - step;
            if (entries[next].first < id)
                return placeIn(next + 1, notBelow);
            notBelow = next;
        }
    }

    std::vector<std::unique_ptr<char[]>> blocks_;
    uint32_t usedInLastBlock_ = kBlockSize;
    // fences_[n]: the place of the first entry not below fenceBase_ + (n << fenceShift_). Empty
    // only while the map is, or while it is being loaded.
    std::vector<uint32_t> fences_;
    uint32_t fenceBase_ = 0;
    unsigned fenceShift_ = kLeastFenceShift;
};
