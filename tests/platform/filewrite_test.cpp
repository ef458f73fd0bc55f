// Files written whole through a temporary file, and the beginning of files read with a limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files.h"
#include "support/testsupport.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Masks the mode down to its permission, set-id and sticky bits so the file-type bits do not spoil
// comparisons with 0600. A failed stat counts as a test failure, and the zeroed struct then yields
// 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The names in the folder besides the expected ones: a temporary file left behind.
std::vector<AnsiString> Names(const TempDir& dir)
{
    // Tests compare this with exactly the names they created, so a temporary file left behind
    // makes the comparison fail.
    return ListFiles(dir.Path(), "");
}

}  // namespace

TEST(WriteFileReplacing, NewFilesArePrivateAndReplacedOnesKeepTheirPermissions)
{
    TempDir dir;
    const std::string path = dir.File("export.csv");
    AnsiString error;
    ASSERT_TRUE(WriteFileReplacing(path, "one\r\n", error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "one\r\n");
    EXPECT_EQ(ModeOf(path), 0600u);

    // The mode is changed from outside, so the next replace must carry 0640 over instead of giving
    // the file the 0600 a new file gets.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileReplacing(path, "two", error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "two");
    EXPECT_EQ(ModeOf(path), 0640u);
    // Empty content is written as an empty file, not refused.
    ASSERT_TRUE(WriteFileReplacing(path, "", error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "");
    EXPECT_EQ(Names(dir), std::vector<AnsiString>{"export.csv"});

    // Through a link the file it points to is written; the link stays a link.
    const std::string link = dir.File("link.csv");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileReplacing(link, "three", error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "three");
    // lstat does not follow the link, so this catches a replace that turned link.csv into a plain
    // file.
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(WriteFileReplacing, WhatCannotBeWrittenIsToldAndLeftAsItWas)
{
    TempDir dir;
    AnsiString error;
    EXPECT_FALSE(WriteFileReplacing(dir.File("missing/export.csv"), "x", error));
    EXPECT_EQ(error, "No such file or directory");

    ASSERT_TRUE(CreateDir(dir.File("folder")));
    EXPECT_FALSE(WriteFileReplacing(dir.File("folder"), "x", error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_TRUE(DirectoryExists(dir.File("folder")));

    // /dev/null exists and accepts writes, so only a check of the file type can refuse it.
    EXPECT_FALSE(WriteFileReplacing("/dev/null", "x", error));
    EXPECT_EQ(error, "Not a plain file");

    if (::geteuid() != 0) {  // permissions do not bind the superuser
        const std::string kept = dir.File("kept.csv");
        WriteFileBytes(kept, "old");
        // With the file read-only, the write must fail and the old bytes must survive.
        ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
        EXPECT_FALSE(WriteFileReplacing(kept, "new", error));
        EXPECT_EQ(error, "Permission denied");
        EXPECT_EQ(ReadFileBytes(kept), "old");

        // A read-only folder blocks creating anything inside it; 0755 is restored right after.
        ASSERT_EQ(::chmod(dir.File("folder").c_str(), 0555), 0);
        EXPECT_FALSE(WriteFileReplacing(dir.File("folder/new.csv"), "new", error));
        EXPECT_EQ(error, "Permission denied");
        ASSERT_EQ(::chmod(dir.File("folder").c_str(), 0755), 0);
    }
    // "folder" is in neither list, so only files are compared. As root the kept.csv branch is
    // skipped and no file is expected.
    const std::vector<AnsiString> left =
        ::geteuid() != 0 ? std::vector<AnsiString>{"kept.csv"} : std::vector<AnsiString>{};
    EXPECT_EQ(Names(dir), left);  // no temporary file behind
}

TEST(ReadFileStart, ReadsUpToTheLimitAndTellsWhetherThatIsAll)
{
    TempDir dir;
    const std::string path = dir.File("data.csv");
    WriteFileBytes(path, "0123456789");
    struct Case {
        size_t limit;
        std::string bytes;
        bool complete;
    };
    // The file holds ten bytes. A limit of 10 already counts as complete, 9 does not, and 0 reads
    // nothing yet is incomplete because bytes remain.
    const Case cases[] = {{4, "0123", false},        {9, "012345678", false},        {10, "0123456789", true},
                          {100, "0123456789", true}, {SIZE_MAX, "0123456789", true}, {0, "", false}};
    for (const Case& c : cases) {
        std::string bytes;
        // The flag starts at the opposite of the expected value, so a call that never sets it
        // fails.
        bool complete = !c.complete;
        AnsiString error;
        ASSERT_TRUE(ReadFileStart(path, c.limit, bytes, complete, error)) << error;
        EXPECT_EQ(bytes, c.bytes) << c.limit;
        EXPECT_EQ(complete, c.complete) << c.limit;
    }
}

TEST(ReadFileStart, OnlyPlainFilesAreRead)
{
    TempDir dir;
    std::string bytes;
    bool complete = false;
    AnsiString error;
    EXPECT_FALSE(ReadFileStart(dir.File("missing.csv"), 100, bytes, complete, error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(ReadFileStart(dir.Path(), 100, bytes, complete, error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(ReadFileStart("/dev/zero", 100, bytes, complete, error));
    EXPECT_EQ(error, "Not a plain file");
    // A pipe with no writer would block a plain open for reading.
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReadFileStart(pipe, 100, bytes, complete, error));
    EXPECT_EQ(error, "Not a plain file");
}
