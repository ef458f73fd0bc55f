#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "basefixture.h"

using namespace testing_support;

namespace {

class StringStoreTest : public BaseFileTest {};

}  // namespace

TEST_F(StringStoreTest, TextTakesTheSlotClassOfItsLength)
{
    OpenBase();
    struct Case {
        size_t Length;
        uint8_t SlotClass;
        uint32_t SlotSize;
    };
    const Case cases[] = {{15, 1, 16}, {16, 2, 64}, {63, 2, 64}, {64, 3, 256}, {65535, 7, 65536}};
    uint32_t expectedId = 101;
    for (const auto& [length, slotClass, slotSize] : cases) {
        SCOPED_TRACE(length);
        const std::string text(length, 'a');
        const int64_t offset = FileSize();
        ASSERT_EQ(engine_.AddString(text), expectedId);
        const std::string bytes = Bytes();
        EXPECT_EQ(bytes.substr(offset, 12), U8(0) + U8(slotClass) + Zeros(2) + U32(expectedId) + U32(slotSize));
        EXPECT_EQ(bytes.size(), offset + 12 + slotSize);
        EXPECT_EQ(bytes.substr(offset + 12, length), text);
        EXPECT_EQ(bytes.substr(offset + 12 + length), Zeros(slotSize - length));  // terminator and tail
        EXPECT_EQ(U32At(bytes, 260), expectedId);
        EXPECT_EQ(engine_.GetString(expectedId), text);
        ++expectedId;
    }
}

TEST_F(StringStoreTest, TooLongTextIsRefusedAndNothingIsWritten)
{
    OpenBase();
    const std::string before = Bytes();
    EXPECT_EQ(engine_.AddString(std::string(65536, 'a')), 0u);
    EXPECT_EQ(engine_.AddString(""), 0u);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(engine_.LastString(), 100u);
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{3, "[AddString] String length > 1023"}}));
}

TEST_F(StringStoreTest, CounterReachesTheHeaderBeforeTheSlot)
{
    OpenBase();
    std::vector<uint32_t> counterWhileWritingSlot;
    faults_.BeforeWrite = [&](int64_t position, int64_t) {
        if (position >= static_cast<int64_t>(kHeaderSize))
            counterWhileWritingSlot.push_back(U32At(Bytes(), 260));
    };
    EXPECT_EQ(engine_.AddString("first"), 101u);
    ASSERT_FALSE(counterWhileWritingSlot.empty());
    for (const uint32_t counter : counterWhileWritingSlot)
        EXPECT_EQ(counter, 101u);
}

TEST_F(StringStoreTest, LookupsOfNoTextAndUnknownIds)
{
    OpenBase();
    const std::string before = Bytes();
    EXPECT_EQ(engine_.GetString(0), "");
    EXPECT_EQ(engine_.GetString(99), "");
    EXPECT_TRUE(engine_.DelString(0));
    EXPECT_TRUE(log_.Entries().empty());
    EXPECT_EQ(engine_.GetString(100), "");
    EXPECT_FALSE(engine_.DelString(150));
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{2, "[GetString] Can't find string ID: 100"},
                                                        {2, "[DelString] Can't find string ID: 150"}}));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(StringStoreTest, FreedSlotIsReusedOnlyAfterReopeningWithItsOldId)
{
    OpenBase();
    ASSERT_EQ(engine_.AddString("one"), 101u);
    ASSERT_EQ(engine_.AddString("two"), 102u);
    ASSERT_TRUE(engine_.DelString(101));
    EXPECT_EQ(U8At(Bytes(), 1024), 1);  // state free, the rest as it was
    EXPECT_EQ(Bytes().substr(1025, 11), U8(1) + Zeros(2) + U32(101) + U32(16));
    EXPECT_EQ(engine_.GetString(101), "");

    // While the base stays open the slot waits.
    const int64_t sizeBefore = FileSize();
    EXPECT_EQ(engine_.AddString("three"), 103u);
    EXPECT_EQ(FileSize(), sizeBefore + 28);

    Reopen();
    const int64_t sizeAfterReopen = FileSize();
    EXPECT_EQ(engine_.AddString("four"), 101u);
    EXPECT_EQ(FileSize(), sizeAfterReopen);
    EXPECT_EQ(Bytes().substr(1024, 12 + 5), U8(0) + U8(1) + Zeros(2) + U32(101) + U32(16) + "four" + Zeros(1));
    EXPECT_EQ(engine_.LastString(), 103u);
    EXPECT_EQ(U32At(Bytes(), 260), 103u);
    EXPECT_EQ(engine_.GetString(101), "four");
    EXPECT_EQ(engine_.GetString(102), "two");
}

TEST_F(StringStoreTest, FreeSlotNearestTheEndIsReusedFirst)
{
    const std::string records =
        StringRecord(1, 2, 101, "low") + StringRecord(0, 1, 102, "live") + StringRecord(1, 2, 103, "high");
    OpenBase(records, 100, 103);
    EXPECT_EQ(engine_.AddString(std::string(20, 'x')), 103u);
    EXPECT_EQ(engine_.AddString(std::string(20, 'y')), 101u);
    EXPECT_EQ(engine_.AddString(std::string(20, 'z')), 104u);  // list empty: appended
    EXPECT_EQ(engine_.GetString(102), "live");
}

TEST_F(StringStoreTest, EditStringFreesTheOldTextAndAddsTheNew)
{
    OpenBase();
    const uint32_t id = engine_.AddString("old");
    EXPECT_EQ(engine_.EditString(id, "new"), 102u);
    EXPECT_EQ(U8At(Bytes(), 1024), 1);
    EXPECT_EQ(engine_.GetString(102), "new");
    EXPECT_EQ(engine_.EditString(102, ""), 0u);  // an empty text only deletes
    EXPECT_EQ(U8At(Bytes(), 1024 + 28), 1);
    EXPECT_TRUE(log_.Entries().empty());

    EXPECT_EQ(engine_.EditString(0, "from nothing"), 103u);  // nothing to delete, nothing logged
    EXPECT_TRUE(log_.Entries().empty());
    EXPECT_EQ(engine_.EditString(777, "orphan"), 104u);
    EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"[DelString] Can't find string ID: 777",
                                                        "[EditString] Can't find string ID: 777. String Added."}));
}

TEST_F(StringStoreTest, EditStringWithTooLongTextKeepsTheOldText)
{
    OpenBase();
    const uint32_t id = engine_.AddString("keep me");
    const std::string before = Bytes();
    EXPECT_EQ(engine_.EditString(id, std::string(65536, 'a')), id);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(engine_.GetString(id), "keep me");
    EXPECT_TRUE(log_.Contains("[AddString] String length > 1023"));
}

TEST_F(StringStoreTest, TextWithZeroByteIsCutThereButClassedByItsFullLength)
{
    OpenBase();
    const std::string text = std::string("ab\0", 3) + std::string(17, 'c');
    ASSERT_EQ(engine_.AddString(text), 101u);
    EXPECT_EQ(U8At(Bytes(), 1025), 2);
    EXPECT_EQ(Bytes().substr(1036, 3), std::string("ab\0", 3));
    EXPECT_EQ(engine_.GetString(101), "ab");
}

TEST_F(StringStoreTest, DamagedSlotsNeverReadPastWhatWasRead)
{
    // A slot without any zero byte, a record that is not a string, and a slot cut off by the end
    // of the file (the index still points there: the file shrank behind the program's back).
    OpenBase(StringRecord(0, 1, 101, std::string(16, 'x')) + Record(0, 100, 102, 12, Zeros(12)) +
                 StringRecord(0, 2, 103, "cut"),
             100, 103);
    engine_.stringIndexes_.Set(102, 1024 + 28);
    ASSERT_EQ(engine_.stringIndexes_.size(), 3u);
    EXPECT_EQ(engine_.GetString(101), std::string(16, 'x'));
    EXPECT_EQ(engine_.GetString(102), "");
    std::filesystem::resize_file(path_, FileSize() - 10);
    EXPECT_EQ(engine_.GetString(103), "");
    const auto entries = log_.LeveledEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(3, std::string("[GetString] Unexpected String type: 100")));
    EXPECT_EQ(entries[1].first, 3);
    EXPECT_EQ(entries[1].second.rfind("[GetString] Can't read string ID: 103", 0), 0u);
}

TEST_F(StringStoreTest, FreeSlotWhoseIdIsLiveGetsANewId)
{
    // A damaged file: a free slot that carries the id of a live text.
    OpenBase(StringRecord(0, 1, 101, "live") + StringRecord(1, 1, 101, "stale"), 100, 101);
    EXPECT_EQ(engine_.AddString("new"), 102u);
    EXPECT_EQ(engine_.GetString(101), "live");
    EXPECT_EQ(engine_.GetString(102), "new");
    EXPECT_EQ(U32At(Bytes(), 1024 + 28 + 4), 102u);
    EXPECT_EQ(U32At(Bytes(), 260), 102u);
}

TEST_F(StringStoreTest, FailedCounterWriteGivesTheBaseUp)
{
    OpenBase();
    ASSERT_EQ(engine_.AddString("kept"), 101u);
    const std::string before = Bytes();
    faults_.FailWrites = true;
    EXPECT_EQ(engine_.AddString("lost"), 0u);
    EXPECT_FALSE(engine_.HasStream());
    EXPECT_EQ(log_.Count("[WriteCounters] Can't write counters, base closed. Stream write error"), 1);

    faults_.FailWrites = false;  // nothing may reach the file now, failing or not
    EXPECT_EQ(engine_.AddString("more"), 0u);
    EXPECT_FALSE(engine_.DelString(101));
    EXPECT_EQ(engine_.EditString(101, "other"), 0u);
    EXPECT_EQ(engine_.GetString(101), "");
    EXPECT_FALSE(engine_.CheckOpened("Probe"));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(StringStoreTest, ClosedBaseStoresNothing)
{
    EXPECT_EQ(engine_.AddString("text"), 0u);
    EXPECT_FALSE(engine_.DelString(101));
    EXPECT_EQ(engine_.EditString(101, "text"), 0u);
    EXPECT_EQ(engine_.GetString(101), "");
    EXPECT_FALSE(engine_.WriteCounters());
}

TEST_F(StringStoreTest, FailedAppendLeavesNoPartialRecord)
{
    OpenBase();
    const int64_t sizeBefore = FileSize();
    LimitRecordWrites(20);  // the slot write stops half-way
    EXPECT_EQ(engine_.AddString("half"), 0u);
    EXPECT_EQ(FileSize(), sizeBefore);
    EXPECT_TRUE(engine_.stringIndexes_.empty());
    EXPECT_TRUE(log_.Contains("[AddString] Can't write string: Stream write error"));
}

TEST_F(StringStoreTest, AShortTextIsReadFromTheFileOnceALongOneAtEveryLookup)
{
    OpenBase(StringRecord(0, 2, 101, "Old Town Bakery") + StringRecord(0, 3, 102, std::string(70, 'l')), 100, 102);
    for (const uint32_t id : {101u, 102u}) {
        SCOPED_TRACE(id);
        const int readsBefore = faults_.Reads;
        const std::string first = engine_.GetString(id);
        const int readsOfFirst = faults_.Reads - readsBefore;
        EXPECT_EQ(engine_.GetString(id), first);
        EXPECT_GT(readsOfFirst, 0);
        EXPECT_EQ(faults_.Reads - readsBefore, id == 101 ? readsOfFirst : 2 * readsOfFirst);
    }
    const int readsBefore = faults_.Reads;
    const uint32_t added = engine_.AddString("Milk");
    EXPECT_EQ(engine_.GetString(added), "Milk");  // stored, so known without reading
    EXPECT_EQ(faults_.Reads, readsBefore);
}

TEST_F(StringStoreTest, TextsHeldInMemoryFollowEditsDeletesAndReusedSlots)
{
    OpenBase();
    ASSERT_EQ(engine_.AddString("Bread"), 101u);
    ASSERT_EQ(engine_.GetString(101), "Bread");
    ASSERT_EQ(engine_.EditString(101, "Milk"), 102u);
    EXPECT_EQ(engine_.GetString(101), "");
    EXPECT_EQ(engine_.GetString(102), "Milk");
    ASSERT_TRUE(engine_.DelString(102));
    EXPECT_EQ(engine_.GetString(102), "");
    EXPECT_EQ(log_.Count("[GetString] Can't find string ID: 101"), 1);
    EXPECT_EQ(log_.Count("[GetString] Can't find string ID: 102"), 1);

    Reopen();  // the freed slot nearest the end, Milk's, is taken first and keeps its id
    EXPECT_EQ(engine_.AddString("Tea"), 102u);
    EXPECT_EQ(engine_.GetString(102), "Tea");
    EXPECT_EQ(engine_.AddString("Jam"), 101u);
    EXPECT_EQ(engine_.GetString(101), "Jam");
    Reopen();
    EXPECT_EQ(engine_.GetString(101), "Jam");
    EXPECT_EQ(engine_.GetString(102), "Tea");
}

// Texts fetched ahead of their lookups (a month about to be shown) are read in file order, slots
// near each other in one read, and held as a lookup holds them: the lookups then give the same
// texts without reading. A long text is still read at every lookup; ids without a text are left
// to the lookups to report.
TEST_F(StringStoreTest, TextsFetchedAheadAreTheOnesLookupsGiveWithoutReadingAgain)
{
    OpenBase(StringRecord(0, 1, 101, "Rent") + StringRecord(0, 3, 102, std::string(70, 'l')) +
                 StringRecord(0, 2, 103, std::string("ab\0cd", 5)) + StringRecord(0, 2, 104, "Old Town Bakery") +
                 StringRecord(0, 6, 105, std::string(5000, 'f')) + StringRecord(0, 1, 106, "Tea") +
                 StringRecord(0, 1, 107, "Jam"),
             100, 107);
    const int64_t readsBefore = faults_.Reads;
    engine_.HoldStrings({106, 104, 101, 102, 103, 101, 0, 99, 150, 106});
    EXPECT_EQ(faults_.Reads - readsBefore, 2);  // 101 to 104, then 106 past the long text
    EXPECT_TRUE(log_.Entries().empty());

    const int64_t readsAfter = faults_.Reads;
    EXPECT_EQ(engine_.GetString(101), "Rent");
    EXPECT_EQ(engine_.GetString(103), "ab");
    EXPECT_EQ(engine_.GetString(104), "Old Town Bakery");
    EXPECT_EQ(engine_.GetString(106), "Tea");
    EXPECT_EQ(faults_.Reads, readsAfter);
    EXPECT_EQ(engine_.GetString(102), std::string(70, 'l'));
    EXPECT_EQ(engine_.GetString(107), "Jam");  // not fetched ahead: read now
    EXPECT_EQ(faults_.Reads - readsAfter, 3);  // 102 in two reads: its head, then the rest of its slot
    EXPECT_EQ(engine_.GetString(150), "");
    EXPECT_EQ(log_.LeveledEntries(),
              (std::vector<std::pair<int, std::string>>{{2, "[GetString] Can't find string ID: 150"}}));
}

// Many texts far apart are read side by side where the stream allows it, and come out as when
// read one run after the other: each run read once, and a run whose read fails left to its lookups.
TEST_F(StringStoreTest, TextsFetchedAheadSideBySideAreTheSameAsOneAfterTheOther)
{
    constexpr uint32_t kTexts = 300;  // each a read of its own: a long text stands between two of them
    std::string records;
    std::vector<uint32_t> ids;
    for (uint32_t n = 0; n < kTexts; ++n) {
        records += StringRecord(0, 2, 101 + 2 * n, "Shop " + std::to_string(n)) +
                   StringRecord(0, 6, 102 + 2 * n, std::string(5000, 'f'));
        ids.push_back(101 + 2 * n);
    }
    std::reverse(ids.begin(), ids.end());
    OpenBase(records, 100, 100 + 2 * kTexts);
    for (const bool concurrent : {false, true})
        for (const bool failing : {false, true}) {
            SCOPED_TRACE(std::string(concurrent ? "side by side" : "one after the other") +
                         (failing ? ", reads failing" : ""));
            faults_.ConcurrentReads = concurrent;
            Reopen();
            log_.Clear();
            faults_.FailReads = failing;
            const int64_t readsBefore = faults_.Reads;
            engine_.HoldStrings(ids);
            EXPECT_EQ(faults_.Reads - readsBefore, kTexts);
            EXPECT_TRUE(log_.Entries().empty());
            faults_.FailReads = false;
            const int64_t readsAfter = faults_.Reads;
            for (uint32_t n = 0; n < kTexts; ++n)
                ASSERT_EQ(engine_.GetString(101 + 2 * n), "Shop " + std::to_string(n));
            EXPECT_EQ(faults_.Reads - readsAfter, failing ? kTexts : 0);
        }
}

// What cannot be fetched ahead (a damaged slot, a slot cut off by the end of the file, a read that
// fails) is left as it was: each lookup reads it then and reports it as it always did.
TEST_F(StringStoreTest, TextsThatCannotBeFetchedAheadAreLeftToTheirLookups)
{
    OpenBase(StringRecord(0, 1, 101, std::string(16, 'x')) + Record(0, 100, 102, 12, Zeros(12)) +
                 StringRecord(0, 2, 103, "cut") + StringRecord(0, 1, 104, "Bread"),
             100, 104);
    engine_.stringIndexes_.Set(102, 1024 + 28);
    faults_.FailReads = true;
    engine_.HoldStrings({101, 102, 103, 104});
    EXPECT_TRUE(log_.Entries().empty());
    EXPECT_EQ(engine_.GetString(104), "");
    EXPECT_EQ(log_.LeveledEntries(), (std::vector<std::pair<int, std::string>>{
                                         {3, "[GetString] Can't read string ID: 104. Stream read error"}}));
    faults_.FailReads = false;
    log_.Clear();

    std::filesystem::resize_file(path_, FileSize() - 30);  // into 103's slot
    engine_.HoldStrings({101, 102, 103, 104});
    EXPECT_TRUE(log_.Entries().empty());
    const int64_t readsBefore = faults_.Reads;
    EXPECT_EQ(engine_.GetString(101), std::string(16, 'x'));  // no zero byte: held as a lookup holds it
    EXPECT_EQ(faults_.Reads, readsBefore);
    EXPECT_EQ(engine_.GetString(102), "");
    EXPECT_EQ(engine_.GetString(103), "");
    EXPECT_EQ(engine_.GetString(104), "");
    const auto entries = log_.LeveledEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], std::make_pair(3, std::string("[GetString] Unexpected String type: 100")));
    EXPECT_EQ(entries[1].second.rfind("[GetString] Can't read string ID: 103", 0), 0u);
    EXPECT_EQ(entries[2].second.rfind("[GetString] Can't read string ID: 104", 0), 0u);
}
