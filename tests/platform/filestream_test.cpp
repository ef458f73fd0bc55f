#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/filestream.h"
#include "support/testsupport.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

TEST(FileStream, WritesReadsSeeksAndResizes)
{
    TempDir dir;
    const auto path = dir.File("a.bin");
    {
        TFileStream s(path, TFileMode::Create);
        s.WriteBuffer("hello world", 11);
        EXPECT_EQ(s.Position(), 11);
        EXPECT_EQ(s.Size(), 11);
        s.SetPosition(6);
        char buf[5];
        s.ReadBuffer(buf, 5);
        EXPECT_EQ(std::string(buf, 5), "world");
        s.SetSize(1024);
        EXPECT_EQ(s.Size(), 1024);
        s.Seek(-2, TSeekOrigin::End);
        EXPECT_EQ(s.Position(), 1022);
        char tail[4];
        EXPECT_EQ(s.Read(tail, 4), 2);  // a read at the end comes back short
        s.SetPosition(1020);
        EXPECT_THROW(s.ReadBuffer(tail, 8), EReadError);
        EXPECT_THROW(s.Seek(-1, TSeekOrigin::Beginning), EFileError);
    }
    EXPECT_EQ(ReadFileBytes(path).substr(0, 11), "hello world");
}

TEST(FileStream, SecondWriterIsRefusedAndLeavesTheFileAlone)
{
    TempDir dir;
    const auto path = dir.File("base.qbk");
    WriteFileBytes(path, "precious");
    TFileStream first(path, TFileMode::OpenReadWrite);
    EXPECT_THROW(TFileStream(path, TFileMode::OpenReadWrite), EFOpenError);
    EXPECT_THROW(TFileStream(path, TFileMode::Create), EFCreateError);
    EXPECT_EQ(ReadFileBytes(path), "precious");
    TFileStream reader(path, TFileMode::OpenRead);  // readers are not locked out
    EXPECT_EQ(reader.Size(), 8);
}

TEST(FileStream, OpenErrors)
{
    TempDir dir;
    EXPECT_THROW(TFileStream(dir.File("missing"), TFileMode::OpenReadWrite), EFOpenError);
    EXPECT_THROW(TFileStream(dir.File("no/such/folder/x"), TFileMode::Create), EFCreateError);
    EXPECT_THROW(TFileStream(dir.Path(), TFileMode::OpenReadWrite), EFOpenError);
}

TEST(FileStream, OpenerCanBeReplaced)
{
    TempDir dir;
    int opened = 0;
    SetStreamOpener([&](const AnsiString& path, TFileMode mode) {
        ++opened;
        return std::make_unique<TFileStream>(path, mode);
    });
    OpenFileStream(dir.File("x"), TFileMode::Create);
    SetStreamOpener({});
    OpenFileStream(dir.File("y"), TFileMode::Create);
    EXPECT_EQ(opened, 1);
}

TEST(Files, CopyWithoutOverwriteAndPathHelpers)
{
    TempDir dir;
    WriteFileBytes(dir.File("a.qbk"), "A");
    WriteFileBytes(dir.File("b.qbk"), "B");
    EXPECT_FALSE(CopyFile(dir.File("a.qbk"), dir.File("b.qbk"), true));
    EXPECT_EQ(ReadFileBytes(dir.File("b.qbk")), "B");
    EXPECT_TRUE(CopyFile(dir.File("a.qbk"), dir.File("b.qbk"), false));
    EXPECT_EQ(ReadFileBytes(dir.File("b.qbk")), "A");
    EXPECT_TRUE(CopyFile(dir.File("a.qbk"), dir.File("c.qbk"), true));
    EXPECT_FALSE(CopyFile(dir.File("missing"), dir.File("d.qbk"), true));
    EXPECT_FALSE(FileExists(dir.File("d.qbk")));
    EXPECT_EQ(ListFiles(dir.Path(), ".qbk"), (std::vector<AnsiString>{"a.qbk", "b.qbk", "c.qbk"}));

    EXPECT_EQ(ExtractFileName("/x/y/base.qbk"), "base.qbk");
    EXPECT_EQ(ExtractFileExt("/x.d/base"), "");
    EXPECT_EQ(ExtractFileExt("budget.QBK"), ".QBK");
    EXPECT_EQ(ChangeFileExt("/opt/tallybrook", ".ini"), "/opt/tallybrook.ini");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
}
