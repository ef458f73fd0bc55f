#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "database/idmap.h"

namespace {

template <typename TMap>
std::vector<uint32_t> IdsOf(const TMap& map)
{
    std::vector<uint32_t> ids;
    for (const auto& [id, value] : map)
        ids.push_back(id);
    return ids;
}

template <typename TMap>
std::vector<uint32_t> IdsBackwards(const TMap& map)
{
    std::vector<uint32_t> ids;
    for (auto entry = map.rbegin(); entry != map.rend(); ++entry)
        ids.push_back(entry->first);
    return ids;
}

struct CValue {
    int Number = 0;
    bool operator==(const CValue&) const = default;
};

}  // namespace

TEST(FlatIdMapTest, KeepsIdsInOrderWhateverOrderTheyArriveIn)
{
    TFlatIdMap<CValue> map;
    EXPECT_TRUE(map.Insert(10, {1}));
    EXPECT_TRUE(map.Insert(30, {3}));
    EXPECT_TRUE(map.Insert(20, {2}));  // into the middle
    EXPECT_TRUE(map.Insert(5, {4}));   // before all
    EXPECT_FALSE(map.Insert(20, {9}));
    EXPECT_EQ(map.at(20).Number, 2);
    EXPECT_EQ(IdsOf(map), (std::vector<uint32_t>{5, 10, 20, 30}));
    EXPECT_EQ(IdsBackwards(map), (std::vector<uint32_t>{30, 20, 10, 5}));
    EXPECT_EQ(map.size(), 4u);
    EXPECT_TRUE(map.contains(30));
    EXPECT_EQ(map.count(31), 0u);
    EXPECT_EQ(map.find(31), map.end());
    EXPECT_EQ(map.Find(31), nullptr);
    EXPECT_THROW(static_cast<void>(map.at(31)), std::out_of_range);
}

TEST(FlatIdMapTest, ErasedIdsLeaveNoTraceAndCanComeBack)
{
    TFlatIdMap<CValue> map;
    for (uint32_t id = 1; id <= 10; ++id)
        map.Insert(id, {static_cast<int>(id)});
    EXPECT_TRUE(map.erase(1));
    EXPECT_TRUE(map.erase(5));
    EXPECT_TRUE(map.erase(10));
    EXPECT_FALSE(map.erase(5));
    EXPECT_EQ(IdsOf(map), (std::vector<uint32_t>{2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(IdsBackwards(map), (std::vector<uint32_t>{9, 8, 7, 6, 4, 3, 2}));
    EXPECT_EQ(map.size(), 7u);
    EXPECT_FALSE(map.contains(5));
    EXPECT_EQ(map.begin()->first, 2u);

    EXPECT_TRUE(map.Insert(5, {50}));  // the hole is filled again
    map.Assign(7, {70});
    map.Assign(11, {110});
    EXPECT_EQ(map.at(5).Number, 50);
    EXPECT_EQ(map.at(7).Number, 70);
    EXPECT_EQ(IdsOf(map), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 11}));

    // Erasing most of them compacts the map; what is left stays in order.
    for (uint32_t id : {2u, 3u, 4u, 6u, 8u, 9u, 11u})
        EXPECT_TRUE(map.erase(id));
    EXPECT_EQ(IdsOf(map), (std::vector<uint32_t>{5, 7}));
    EXPECT_EQ(IdsBackwards(map), (std::vector<uint32_t>{7, 5}));
    map.erase(5);
    map.erase(7);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), map.end());
    EXPECT_EQ(map.rbegin(), map.rend());
}

TEST(FlatIdMapTest, ALoadMergesLateIdsAndKeepsTheFirstOrTheLastOfEqualIds)
{
    // Ids mostly rising, some late, some twice: as a file whose slots were reused holds them.
    const std::vector<std::pair<uint32_t, int>> loaded = {{4, 1}, {8, 2}, {6, 3}, {9, 4},
                                                          {2, 5}, {8, 6}, {6, 7}, {12, 8}};
    for (const auto keep : {TFlatIdMap<CValue>::EKeep::First, TFlatIdMap<CValue>::EKeep::Last}) {
        TFlatIdMap<CValue> map;
        for (const auto& [id, number] : loaded)
            map.Load(id, {number});
        std::vector<std::pair<uint32_t, int>> dropped;
        map.FinishLoading(keep, [&](const auto& entry) { dropped.emplace_back(entry.first, entry.second.Number); });
        EXPECT_EQ(IdsOf(map), (std::vector<uint32_t>{2, 4, 6, 8, 9, 12}));
        if (keep == TFlatIdMap<CValue>::EKeep::First) {
            EXPECT_EQ(map.at(6).Number, 3);
            EXPECT_EQ(map.at(8).Number, 2);
            EXPECT_EQ(dropped, (std::vector<std::pair<uint32_t, int>>{{6, 7}, {8, 6}}));
        } else {
            EXPECT_EQ(map.at(6).Number, 7);
            EXPECT_EQ(map.at(8).Number, 6);
            EXPECT_EQ(dropped, (std::vector<std::pair<uint32_t, int>>{{6, 3}, {8, 2}}));
        }
        EXPECT_TRUE(map.Insert(13, {9}));  // an ordinary map again
        EXPECT_EQ(map.size(), 7u);
    }
}

TEST(IndexMapTest, ObjectsKeepTheirAddressesAndErasedOnesAreReused)
{
    struct CIndex {
        uint32_t Offset = 0;
    };
    TIndexMap<CIndex> map;
    std::vector<CIndex*> objects;
    for (uint32_t id = 1; id <= 3000; ++id)  // several blocks
        objects.push_back(map.Emplace(id, CIndex{id * 10}));
    EXPECT_EQ(map.Emplace(5, CIndex{1}), nullptr);
    EXPECT_EQ(map.at(5)->Offset, 50u);
    EXPECT_EQ(map.at(5).get(), objects[4]);

    for (uint32_t id = 1; id <= 2000; ++id)  // enough to compact the entries
        map.erase(id);
    EXPECT_EQ(map.size(), 1000u);
    EXPECT_EQ(map.at(2500).get(), objects[2499]);
    EXPECT_EQ(map.at(2500)->Offset, 25000u);

    CIndex* reused = map.Emplace(4000, CIndex{7});
    EXPECT_EQ(reused, objects[1999]);  // the object erased last
    EXPECT_EQ(map.at(4000)->Offset, 7u);

    std::set<uint32_t> duplicates;
    TIndexMap<CIndex> loaded;
    loaded.Load(3, CIndex{1});
    loaded.Load(1, CIndex{2});
    loaded.Load(3, CIndex{3});
    loaded.FinishLoading([&](uint32_t id, const CIndex& index) { duplicates.insert(id * 100 + index.Offset); });
    EXPECT_EQ(duplicates, (std::set<uint32_t>{303}));
    EXPECT_EQ(loaded.at(3)->Offset, 1u);
    EXPECT_EQ(loaded.at(1)->Offset, 2u);
}

// A load split into parts, each loaded apart and taken over in order, as the load scan's decoders
// do: the map must end as if one map had loaded everything, whatever the cut, also where equal or
// late ids lie in different parts.
TEST(IndexMapTest, PartsTakenOverInOrderLoadAsOneMap)
{
    struct CIndex {
        uint32_t Offset = 0;
    };
    // Rising ids, late ones, and ids met twice, one of them in another part.
    const std::vector<uint32_t> ids = {4, 8, 6, 9, 2, 8, 10, 11, 3, 11, 12, 4};
    const auto load = [&](const std::vector<size_t>& cuts) {
        TIndexMap<CIndex> whole;
        std::vector<std::pair<uint32_t, uint32_t>> dropped;
        size_t begin = 0;
        for (size_t cut : cuts) {
            TIndexMap<CIndex> part;
            for (size_t i = begin; i < cut; ++i)
                part.Load(ids[i], CIndex{static_cast<uint32_t>(i)});
            whole.Adopt(part);
            EXPECT_TRUE(part.empty());
            begin = cut;
        }
        whole.FinishLoading([&](uint32_t id, const CIndex& index) { dropped.emplace_back(id, index.Offset); });
        std::vector<std::pair<uint32_t, uint32_t>> kept;
        for (const auto& [id, index] : whole)
            kept.emplace_back(id, index->Offset);
        // Objects taken over and their spare slots serve as any other.
        for (uint32_t id = 100; id < 1200; ++id)
            EXPECT_NE(whole.Emplace(id, CIndex{id}), nullptr);
        EXPECT_EQ(whole.at(1199)->Offset, 1199u);
        EXPECT_EQ(whole.at(12)->Offset, 10u);
        return std::pair(kept, dropped);
    };
    const auto expected = load({ids.size()});
    EXPECT_EQ(expected.first.size(), 9u);
    EXPECT_EQ(expected.second, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 11}, {8, 5}, {11, 9}}));
    for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{{1, 12},
                                                                            {4, 12},
                                                                            {5, 9, 12},
                                                                            {0, 6, 6, 12},
                                                                            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}})
        EXPECT_EQ(load(cuts), expected) << "parts ending at " << ::testing::PrintToString(cuts);
}

// A load sorted on several threads must end as one sorted on a single one, whatever the parts'
// order: ids from the whole 32-bit range (several passes of the sort), ids met twice and three
// times, long runs out of order as slots reused under new ids leave them.
TEST(FlatIdMapTest, ALoadSortedInPartsKeepsTheFirstOfEqualIdsWhateverThePartsOrder)
{
    std::vector<uint32_t> ids;
    uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (uint32_t i = 0; i < 200000; ++i)
        ids.push_back(i % 10 == 0 ? 5000000 + next() % 100000 : 100 + i);  // a tenth high, in any order
    for (uint32_t i = 0; i < 1000; ++i)
        ids.push_back(next());  // anywhere in the range
    ids.push_back(0);
    ids.push_back(UINT32_MAX);
    ids.push_back(151);  // twice
    ids.push_back(UINT32_MAX);

    std::map<uint32_t, int> firsts;  // what a map loading one after the other keeps
    std::vector<std::pair<uint32_t, int>> expectedDropped;
    for (size_t i = 0; i < ids.size(); ++i)
        if (!firsts.emplace(ids[i], static_cast<int>(i)).second)
            expectedDropped.emplace_back(ids[i], static_cast<int>(i));
    std::sort(expectedDropped.begin(), expectedDropped.end());

    const TRunParts backwards = [](unsigned count, const std::function<void(unsigned)>& work) {
        for (unsigned part = count; part-- > 0;)
            work(part);
    };
    for (const unsigned parts : {1u, 3u, 7u}) {
        SCOPED_TRACE(parts);
        TFlatIdMap<CValue> map;
        map.reserve(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            map.Load(ids[i], {static_cast<int>(i) + 1});  // 0 would be a hole
        std::vector<std::pair<uint32_t, int>> dropped;
        map.FinishLoading(
            TFlatIdMap<CValue>::EKeep::First,
            [&](const auto& entry) { dropped.emplace_back(entry.first, entry.second.Number - 1); }, parts, backwards);
        std::sort(dropped.begin(), dropped.end());
        EXPECT_EQ(dropped, expectedDropped);
        ASSERT_EQ(map.size(), firsts.size());
        auto expected = firsts.begin();
        for (const auto& [id, value] : map) {
            ASSERT_EQ(id, expected->first);
            ASSERT_EQ(value.Number - 1, expected->second);
            ++expected;
        }
        EXPECT_EQ(map.at(151).Number, 52);
        EXPECT_EQ(map.at(UINT32_MAX).Number, static_cast<int>(ids.size()) - 2);
    }
}

// Lookups guess an id's place from the ids at both ends: they must find every id, and no other,
// however the ids are spread: dense runs, gaps, a few ids far from all others, holes.
TEST(FlatIdMapTest, LookupsFindEveryIdHoweverTheIdsAreSpread)
{
    std::mt19937 random(5);
    const std::vector<std::vector<uint32_t>> spreads = {
        {7},
        {1, UINT32_MAX},
        {100, 101, 102, 104, 108, 116, 132, 164, 228, 356, 612},
    };
    std::vector<std::vector<uint32_t>> all = spreads;
    std::vector<uint32_t> skewed;  // dense, then a lone id at the very end, and one at 0
    for (uint32_t id = 1000; id < 60000; ++id)
        if (random() % 4 != 0)
            skewed.push_back(id);
    skewed.push_back(0);
    skewed.push_back(4000000000u);
    all.push_back(skewed);
    std::vector<uint32_t> scattered;
    for (int i = 0; i < 3000; ++i)
        scattered.push_back(static_cast<uint32_t>(random()));
    all.push_back(scattered);

    for (std::vector<uint32_t>& ids : all) {
        SCOPED_TRACE(ids.size());
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        TFlatIdMap<CValue> map;
        std::set<uint32_t> expected;
        for (const uint32_t id : ids) {
            map.Insert(id, {1});
            expected.insert(id);
        }
        for (size_t i = 0; i < ids.size(); i += 3) {  // holes, fewer than half
            map.erase(ids[i]);
            expected.erase(ids[i]);
        }
        std::vector<uint32_t> probes = ids;
        for (const uint32_t id : ids) {
            probes.push_back(id - 1);
            probes.push_back(id + 1);
        }
        for (int i = 0; i < 2000; ++i)
            probes.push_back(static_cast<uint32_t>(random()));
        for (const uint32_t probe : probes)
            ASSERT_EQ(map.contains(probe), expected.contains(probe)) << probe;
        EXPECT_EQ(IdsOf(map), std::vector<uint32_t>(expected.begin(), expected.end()));
        // Ids put back into their holes and new ones in between land in their places.
        for (size_t i = 0; i < ids.size(); i += 3) {
            EXPECT_TRUE(map.Insert(ids[i], {2}));
            expected.insert(ids[i]);
            if (ids[i] > 0 && !expected.contains(ids[i] - 1)) {
                EXPECT_TRUE(map.Insert(ids[i] - 1, {3}));
                expected.insert(ids[i] - 1);
            }
        }
        EXPECT_EQ(IdsOf(map), std::vector<uint32_t>(expected.begin(), expected.end()));
        for (const uint32_t probe : probes)
            ASSERT_EQ(map.contains(probe), expected.contains(probe)) << probe;
    }
}

// Ids that differ and lie close together, as a file's do, are put in order by marking them; a
// part's entries land in their places whatever the parts' order, and a single id met twice still
// keeps the first.
TEST(FlatIdMapTest, ALoadOfDifferentIdsInAnyOrderEndsInOrder)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 500; id < 160500; ++id)
        if (id % 7 != 0)  // gaps, as freed ids leave
            ids.push_back(id);
    std::mt19937 random(3);
    std::shuffle(ids.begin(), ids.end(), random);
    const TRunParts backwards = [](unsigned count, const std::function<void(unsigned)>& work) {
        for (unsigned part = count; part-- > 0;)
            work(part);
    };
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice);
        TFlatIdMap<CValue> map;
        for (size_t i = 0; i < ids.size(); ++i)
            map.Load(ids[i], {static_cast<int>(ids[i]) * 2});
        if (twice)
            map.Load(ids.front(), {1});
        std::vector<uint32_t> dropped;
        map.FinishLoading(
            TFlatIdMap<CValue>::EKeep::First, [&](const auto& entry) { dropped.push_back(entry.first); }, 4, backwards);
        EXPECT_EQ(dropped, twice ? std::vector<uint32_t>{ids.front()} : std::vector<uint32_t>{});
        std::vector<uint32_t> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(IdsOf(map), sorted);
        for (const uint32_t id : ids)
            ASSERT_EQ(map.at(id).Number, static_cast<int>(id) * 2);
    }
}

// Sorting a load early, so that what is made from it can follow id order, happens only when it
// drops nothing and says where each entry went; otherwise nothing moves and FinishLoading does
// what it always did.
TEST(FlatIdMapTest, ALoadSortedEarlySaysWhereEachEntryWentOrLeavesItAll)
{
    std::vector<uint32_t> shuffled;
    for (uint32_t id = 100; id < 90100; ++id)
        if (id % 5 != 0)
            shuffled.push_back(id);
    std::mt19937 random(5);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<uint32_t> rising = shuffled;
    std::sort(rising.begin(), rising.end());
    std::vector<uint32_t> twice = shuffled;
    twice.push_back(shuffled[17]);
    const std::vector<uint32_t> farApart{5, 4000000000u, 7, 3000000000u, 6};
    const struct {
        const char* Name;
        const std::vector<uint32_t>& Ids;
        bool Sorted;
    } cases[] = {
        {"shuffled", shuffled, true},
        {"already rising", rising, false},
        {"an id twice", twice, false},
        {"ids far apart", farApart, false},
    };
    const TRunParts backwards = [](unsigned count, const std::function<void(unsigned)>& work) {
        for (unsigned part = count; part-- > 0;)
            work(part);
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        TFlatIdMap<CValue> map;
        for (size_t i = 0; i < test.Ids.size(); ++i)
            map.Load(test.Ids[i], {static_cast<int>(i) + 1});
        TLoadNumbers places;
        ASSERT_EQ(map.SortLoaded(places, 4, backwards), test.Sorted);
        const auto entries = map.Entries();
        ASSERT_EQ(entries.size(), test.Ids.size());
        if (test.Sorted) {
            ASSERT_EQ(places.size(), test.Ids.size());
            for (size_t i = 0; i < test.Ids.size(); ++i) {
                ASSERT_EQ(entries[places[i]].first, test.Ids[i]);
                ASSERT_EQ(entries[places[i]].second.Number, static_cast<int>(i) + 1);
            }
        } else {
            for (size_t i = 0; i < test.Ids.size(); ++i)
                ASSERT_EQ(entries[i].first, test.Ids[i]);
        }
        std::vector<uint32_t> dropped;
        map.FinishLoading(
            TFlatIdMap<CValue>::EKeep::First, [&](const auto& entry) { dropped.push_back(entry.first); }, 4, backwards);
        std::vector<uint32_t> kept(test.Ids.begin(), test.Ids.end());
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        EXPECT_EQ(IdsOf(map), kept);
        EXPECT_EQ(dropped.size(), test.Ids.size() - kept.size());
    }
}
