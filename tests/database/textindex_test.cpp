/*
 * Tests CTextIndex, which maps uint32 ids to entries holding an offset and, optionally, a held
 * text, against a std::map model kept beside it. Each spread of ids is loaded in shuffled order
 * with Load and closed with FinishLoading; 4000 random Set, Keep and erase steps follow, then
 * erasing down to ten entries. ExpectSameTexts compares the two after loading, every 250 steps and
 * at the end. It probes every live id, the ids beside it, the ends of the range and random ids,
 * through Find, contains, HeldText and size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "database/textindex.h"

namespace {

// The model's value for one id: the offset given last and the text that must be held. Since an
// empty Held means "not held", every text this test holds is non-empty.
struct CExpected {
    uint32_t Offset;
    std::string Held;  // empty: not held
};

void ExpectSameTexts(const CTextIndex& index, const std::map<uint32_t, CExpected>& expected, std::mt19937& random)
{
    // The ends of the id range are always probed. For a live id of 0 or UINT32_MAX, the neighbours
    // below and above wrap around, which unsigned arithmetic defines.
    std::vector<uint32_t> probes = {0, 1, 100, UINT32_MAX - 1, UINT32_MAX};
    for (const auto& [id, value] : expected) {
        probes.push_back(id);
        probes.push_back(id - 1);
        probes.push_back(id + 1);
    }
    for (int i = 0; i < 300; ++i)
        probes.push_back(static_cast<uint32_t>(random()));
    for (const uint32_t probe : probes) {
        const auto wanted = expected.find(probe);
        const CTextEntry* entry = index.Find(probe);
        // Find and contains are checked separately, so the test fails if either one disagrees with
        // the model.
        ASSERT_EQ(entry != nullptr, wanted != expected.end()) << probe;
        ASSERT_EQ(index.contains(probe), wanted != expected.end()) << probe;
        if (entry == nullptr)
            continue;
        ASSERT_EQ(entry->Offset, wanted->second.Offset) << probe;
        ASSERT_EQ(entry->Held, !wanted->second.Held.empty()) << probe;
        if (entry->Held) {
            ASSERT_EQ(index.HeldText(*entry), wanted->second.Held) << probe;
        }
    }
    // The size is checked last, after every probe has found exactly the model's ids.
    ASSERT_EQ(index.size(), expected.size());
}

}  // namespace

// A lookup finds its place from fences that every change keeps: each live text must be found, and
// no other id, after a load in any order and after texts set above, below and between the others,
// far above them all, held, erased into holes and erased until the holes are dropped.
TEST(TextIndexTest, LookupsFindEveryTextThroughLoadsAndChanges)
{
    std::mt19937 random(11);
    struct CSpread {
        const char* Name;
        std::vector<uint32_t> Ids;
    };
    std::vector<CSpread> spreads = {{"nothing loaded", {}}, {"one text", {101}}};
    // About nine in ten of the ids from 101 to 29999, then 50 copies of ids already drawn, so Load
    // meets repeated ids.
    CSpread dense{"dense, a tenth freed and some ids twice", {}};
    for (uint32_t id = 101; id < 30000; ++id)
        if (random() % 10 != 0)
            dense.Ids.push_back(id);
    for (int i = 0; i < 50; ++i)
        dense.Ids.push_back(dense.Ids[random() % dense.Ids.size()]);
    spreads.push_back(dense);
    CSpread sparse{"far apart", {}};
    for (int i = 0; i < 3000; ++i)
        sparse.Ids.push_back(static_cast<uint32_t>(random() % 4000000000u) + 101);
    spreads.push_back(sparse);
    CSpread skewed{"dense, then one far above", {}};
    for (uint32_t id = 101; id < 5000; ++id)
        skewed.Ids.push_back(id);
    skewed.Ids.push_back(3000000000u);
    spreads.push_back(skewed);

    for (CSpread& spread : spreads) {
        SCOPED_TRACE(spread.Name);
        std::shuffle(spread.Ids.begin(), spread.Ids.end(), random);
        CTextIndex index;
        std::map<uint32_t, CExpected> expected;
        uint32_t nextOffset = 1024;
        for (const uint32_t id : spread.Ids) {
            index.Load(id, nextOffset);
            expected[id] = {nextOffset++, ""};  // of equal ids the one loaded last stays
        }
        // FinishLoading is given an empty callback of id and entry, so only the lookups are
        // checked here.
        index.FinishLoading([](uint32_t, const CTextEntry&) {});
        ExpectSameTexts(index, expected, random);

        // Draws a point between the lowest and highest live id in 64 bits, so highest - lowest + 1
        // cannot wrap even for the full range. lower_bound then returns the first live id at or
        // above it, which always exists because the highest id is live. The model must not be
        // empty here.
        const auto anyLive = [&] {
            const uint64_t lowest = expected.begin()->first;
            const uint64_t highest = expected.rbegin()->first;
            return expected.lower_bound(static_cast<uint32_t>(lowest + random() % (highest - lowest + 1)))->first;
        };
        for (int step = 0; step < 4000; ++step) {
            const uint32_t highest = expected.empty() ? 100 : expected.rbegin()->first;
            const unsigned kind = random() % 8;
            // Every 500th step adds an id 100000000 above the highest, e.g. 5000 gives 100005000.
            // The guard keeps room for this step and for later ones.
            if (step % 500 == 499 && highest < UINT32_MAX - 200000000u) {  // an id far above every other
                const uint32_t id = highest + 100000000u;
                index.Set(id, nextOffset);
                expected[id] = {nextOffset++, ""};
            } else if (kind == 0 || expected.empty() || highest > UINT32_MAX - 1000) {  // a new text anywhere
                const auto id = static_cast<uint32_t>(random() % (uint64_t{highest} + 1));
                if (!expected.contains(id)) {
                    index.Set(id, nextOffset);
                    expected[id] = {nextOffset++, ""};
                }
            } else if (kind <= 2) {  // the next text of the counter
                // One to three above the highest, so the counter leaves gaps of up to two ids. The
                // new text is held from the start.
                const uint32_t id = highest + 1 + random() % 3;
                index.Set(id, nextOffset, "new");
                expected[id] = {nextOffset++, "new"};
            } else if (kind == 3) {
                const uint32_t id = anyLive();
                const std::string text = "held " + std::to_string(id);
                // Keep is given the offset the model already has, and a text unique to the id, so
                // a held text read back for the wrong id fails.
                index.Keep(id, expected[id].Offset, text);
                expected[id].Held = text;
            } else {
                const uint32_t id = anyLive();
                // The second erase of the same id must report that nothing was there.
                EXPECT_TRUE(index.erase(id));
                expected.erase(id);
                EXPECT_FALSE(index.erase(id));
            }
            if (step % 250 == 0)
                ExpectSameTexts(index, expected, random);
        }
        ExpectSameTexts(index, expected, random);
        // Erasing nearly all drops the holes; what is left, and what comes after, is still found.
        while (expected.size() > 10) {
            const uint32_t id = anyLive();
            index.erase(id);
            expected.erase(id);
        }
        ExpectSameTexts(index, expected, random);
        // One id just above the highest that is left and one far below the rest, set after the
        // holes were dropped.
        const uint32_t above = (expected.empty() ? 100 : expected.rbegin()->first) + 1;
        index.Set(above, nextOffset);
        expected[above] = {nextOffset++, ""};
        index.Set(5, nextOffset);
        expected[5] = {nextOffset++, ""};
        ExpectSameTexts(index, expected, random);
    }
}
