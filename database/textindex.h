#pragma once
// The text store's index: for each live text id the file offset of its string record, and, once
// the text has been looked up or stored, the text itself when it is short (up to 64 bytes), so
// that it is not read from the file again.
#include <algorithm>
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
public:
    static constexpr size_t kHeldLimit = 64;  // bytes: the texts of the two smallest slot classes

    // Sets where the text of id is; text is what its slot holds up to the first zero byte, held
    // when it is short enough. Without a text its slot is read when it is looked up.
    void Set(uint32_t id, uint32_t offset, std::string_view text) { Assign(id, Hold(offset, text)); }
    void Set(uint32_t id, uint32_t offset) { Assign(id, CTextEntry{offset}); }
    // Holds the text just read from the slot of a live entry, when it is short enough.
    void Keep(uint32_t id, uint32_t offset, std::string_view text)
    {
        if (text.size() <= kHeldLimit)
            Assign(id, Hold(offset, text));
    }
    // A bulk load: see TFlatIdMap::Load. Of equal ids the one loaded last stays; dropped(id, entry)
    // is called for each of the others.
    void Load(uint32_t id, uint32_t offset) { TFlatIdMap::Load(id, CTextEntry{offset}); }
    template <typename TDropped>
    void FinishLoading(TDropped dropped, unsigned parts = 1, const TRunParts& run = {})
    {
        TFlatIdMap::FinishLoading(
            EKeep::Last, [&](const value_type& entry) { dropped(entry.first, entry.second); }, parts, run);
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
    }

private:
    // Held texts stand back to back in blocks that never move; a text never straddles two.
    static constexpr uint32_t kBlockSize = 1 << 16;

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

    std::vector<std::unique_ptr<char[]>> blocks_;
    uint32_t usedInLastBlock_ = kBlockSize;
};
