/*
 * Tests TFaultyStream, which forwards to a real TFileStream and numbers each write, size changes
 * included; from FailFrom on it either cuts writes off or refuses growth past the file's end. It
 * counts writes and syncs into the TWriteFaults it is given. The last tests check TFileStream's
 * IsAtPath and SyncFolderOf.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "platform/filestream.h"
#include "support/faultystream.h"
#include "support/testsupport.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::TFaultyStream;
using testing_support::TWriteFaults;
using testing_support::WriteFileBytes;

namespace {

class FaultyStreamTest : public ::testing::Test {
protected:
    // Each test starts from the ten bytes 0123456789.
    FaultyStreamTest() { WriteFileBytes(path_, "0123456789"); }

    std::unique_ptr<TStream> Open()
    {
        // The wrapper counts into the fixture's faults_, which the tests read after using the
        // stream.
        return std::make_unique<TFaultyStream>(std::make_unique<TFileStream>(path_, TFileMode::OpenReadWrite), faults_);
    }

    TempDir dir_;
    std::string path_ = dir_.File("base.qbk");
    TWriteFaults faults_;
};

}  // namespace

TEST_F(FaultyStreamTest, ACutLetsEarlierWritesThroughTearsItsOwnAndStopsEverythingAfter)
{
    faults_.Kind = TWriteFaults::TKind::Cut;
    faults_.FailFrom = 3;
    faults_.TornBytes = 2;
    const auto stream = Open();
    stream->WriteBuffer("ab", 2);
    stream->SetSize(12);  // write 2
    stream->Sync();
    stream->SetPosition(4);
    // "ab" was write 1 and SetSize write 2, so this is write 3; with TornBytes 2 only "XY" reaches
    // offsets 4 and 5 before the throw.
    EXPECT_THROW(stream->WriteBuffer("XYZW", 4), EWriteError);  // write 3: two bytes land
    stream->SetPosition(0);
    EXPECT_EQ(stream->Write("Q", 1), 0);  // write 4: nothing
    EXPECT_THROW(stream->SetSize(20), EWriteError);
    // Once cut, a sync throws and is not counted, so Syncs stays at the one before the cut.
    EXPECT_THROW(stream->Sync(), EWriteError);
    char read[2] = {};
    stream->SetPosition(0);
    stream->ReadBuffer(read, 2);  // reads still pass
    EXPECT_EQ(std::string(read, 2), "ab");

    EXPECT_EQ(faults_.Writes, 5);
    EXPECT_EQ(faults_.Syncs, 1);
    // "ab" over offsets 0 and 1, "XY" over 4 and 5, and two zero bytes from growing to 12 make the
    // twelve bytes.
    EXPECT_EQ(ReadFileBytes(path_), std::string("ab23XY6789") + std::string(2, '\0'));
}

TEST_F(FaultyStreamTest, AFullDiskKeepsWritesWithinTheFileAndCutsTheRestAtItsEnd)
{
    faults_.Kind = TWriteFaults::TKind::DiskFull;
    faults_.FailFrom = 1;
    const auto stream = Open();
    stream->SetPosition(2);
    stream->WriteBuffer("ab", 2);  // within the file
    stream->SetPosition(8);
    // Offsets 8 and 9 lie inside the ten-byte file and are written; 10 and 11 need room, so 2
    // comes back.
    EXPECT_EQ(stream->Write("wxyz", 4), 2);  // no room past the end
    EXPECT_THROW(stream->SetSize(11), EWriteError);
    // Cutting to 9 leaves only the "w" of "wx".
    stream->SetSize(9);  // shrinking needs no room
    stream->Sync();

    EXPECT_EQ(faults_.Writes, 4);
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(ReadFileBytes(path_), "01ab4567w");
}

TEST_F(FaultyStreamTest, WithoutAFaultEverythingPassesAndIsCounted)
{
    faults_.PassSyncs = false;
    const auto stream = Open();
    stream->SetPosition(10);
    stream->WriteBuffer("!", 1);
    stream->Sync();
    EXPECT_EQ(faults_.Writes, 1);
    EXPECT_EQ(faults_.Syncs, 1);
    EXPECT_EQ(ReadFileBytes(path_), "0123456789!");
}

TEST(FileStreamName, AFileIsAtItsPathUntilItIsDeletedMovedOrReplaced)
{
    TempDir dir;
    const std::string path = dir.File("base.qbk");
    const std::string moved = dir.File("moved.qbk");

    WriteFileBytes(path, "x");
    {
        TFileStream stream(path, TFileMode::OpenReadWrite);
        EXPECT_TRUE(stream.IsAtPath());
        ASSERT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
        // A new file under the old name does not count: the check is on the open file itself, not
        // its name.
        EXPECT_FALSE(stream.IsAtPath());
        WriteFileBytes(path, "another file of the same name");
        EXPECT_FALSE(stream.IsAtPath());
    }
    TFileStream movedStream(moved, TFileMode::OpenReadWrite);
    EXPECT_TRUE(movedStream.IsAtPath());
    ASSERT_EQ(::unlink(moved.c_str()), 0);
    EXPECT_FALSE(movedStream.IsAtPath());
}

TEST(FileStreamName, TheFolderOfAFileCanBeSynced)
{
    TempDir dir;
    WriteFileBytes(dir.File("a.qbk"), "x");
    EXPECT_TRUE(SyncFolderOf(dir.File("a.qbk")));
    EXPECT_TRUE(SyncFolderOf("/"));
    // A path whose folder is missing has no folder to sync.
    EXPECT_FALSE(SyncFolderOf(dir.File("missing/a.qbk")));
}
