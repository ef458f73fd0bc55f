/*
 * Tests the platform file layer: TFileStream's reads, seeks, resizes and lock against a second
 * writer; the replaceable opener behind OpenFileStream; CopyFile and the path helpers; the modes
 * given to files the program makes; the TFileFailure reason carried by file errors and its text;
 * and how copies and SameFile treat open bases, links and differently written paths. Tests that
 * change the umask or the stream opener set it back before they end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/filestream.h"
#include "platform/inifile.h"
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
        // Growing to 1024 extends past the text, and a Seek from End then counts back from that
        // size.
        s.SetSize(1024);
        EXPECT_EQ(s.Size(), 1024);
        s.Seek(-2, TSeekOrigin::End);
        EXPECT_EQ(s.Position(), 1022);
        char tail[4];
        EXPECT_EQ(s.Read(tail, 4), 2);  // a read at the end comes back short
        s.SetPosition(1020);
        // With 4 bytes left at 1020, ReadBuffer of 8 throws where Read would return short.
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
    // The second writer is refused, and Create does not truncate the locked file first, as the
    // unchanged contents show.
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
    // Only this call goes through the counting opener; an empty opener then puts the default back,
    // so the second open is not counted.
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
    // With failIfExists true an existing target is refused and kept; with false it is overwritten.
    EXPECT_FALSE(CopyFile(dir.File("a.qbk"), dir.File("b.qbk"), true));
    EXPECT_EQ(ReadFileBytes(dir.File("b.qbk")), "B");
    EXPECT_TRUE(CopyFile(dir.File("a.qbk"), dir.File("b.qbk"), false));
    EXPECT_EQ(ReadFileBytes(dir.File("b.qbk")), "A");
    EXPECT_TRUE(CopyFile(dir.File("a.qbk"), dir.File("c.qbk"), true));
    // A missing source fails without creating the target.
    EXPECT_FALSE(CopyFile(dir.File("missing"), dir.File("d.qbk"), true));
    EXPECT_FALSE(FileExists(dir.File("d.qbk")));
    // Names come back without their folder, in the order the test expects.
    EXPECT_EQ(ListFiles(dir.Path(), ".qbk"), (std::vector<AnsiString>{"a.qbk", "b.qbk", "c.qbk"}));

    EXPECT_EQ(ExtractFileName("/x/y/base.qbk"), "base.qbk");
    // A dot in a folder name is no extension, and an extension keeps its case.
    EXPECT_EQ(ExtractFileExt("/x.d/base"), "");
    EXPECT_EQ(ExtractFileExt("budget.QBK"), ".QBK");
    EXPECT_EQ(ChangeFileExt("/opt/tallybrook", ".ini"), "/opt/tallybrook.ini");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
}

namespace {

// The permission bits of a file; -1 when it cannot be found.
int PermissionsOf(const std::string& path)
{
    struct stat info {};
    // Masking with 07777 keeps the set-id and sticky bits as well as the read, write and execute
    // bits.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A umask of the usual kind, so that what the code asks for shows in the mode.
class UmaskScope {
public:
    // umask returns the mask it replaces, which the destructor puts back; copying is deleted so it
    // is restored only once.
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous_;
};

// A file that cannot be opened for writing, for the superuser as well.
std::optional<std::string> UnwritableFile(const TempDir& dir)
{
    // The superuser may open a file whatever its mode, so a 0444 file only blocks other users.
    if (::geteuid() != 0) {
        const std::string path = dir.File("read-only");
        WriteFileBytes(path, "x");
        ::chmod(path.c_str(), 0444);
        return path;
    }
    if (::access("/sys/kernel/notes", F_OK) == 0)
        return std::string("/sys/kernel/notes");  // sysfs refuses even the superuser
    // With no such file the caller skips its check.
    return std::nullopt;
}

}  // namespace

// Files made new, replaced or copied by the program hold a household's records: only their owner
// may read them, whatever the umask lets through.
TEST(FileStream, FilesTheProgramCreatesAreForTheirOwnerOnly)
{
    // Under umask 022 a request for 0666 would give 0644, so 0600 in the mode shows the code asked
    // for it.
    const UmaskScope umask(022);
    TempDir dir;
    struct Case {
        const char* Name;
        std::function<void(const std::string& path)> Make;
        int Mode;
    };
    const Case cases[] = {
        {"created", [](const std::string& path) { TFileStream(path, TFileMode::Create); }, 0600},
        {"replacing a file open to all",
         [](const std::string& path) {
             WriteFileBytes(path, "old");
             ::chmod(path.c_str(), 0664);
             // Create on an existing file also resets its mode to 0600 rather than keeping 0664.
             TFileStream(path, TFileMode::Create);
         },
         0600},
        {"shared on request", [](const std::string& path) { TFileStream(path, TFileMode::Create, 0644); }, 0644},
        {"a copy",
         [&](const std::string& path) {
             WriteFileBytes(dir.File("source"), "S");
             ::chmod(dir.File("source").c_str(), 0644);
             // The source's 0644 is not carried over to the copy.
             ASSERT_TRUE(CopyFile(dir.File("source"), path, true));
         },
         0600},
        {"a copy over a file open to all",
         [&](const std::string& path) {
             WriteFileBytes(path, "old");
             ::chmod(path.c_str(), 0644);
             // This case copies the source made by the case before it, so the cases must stay in
             // this order.
             ASSERT_TRUE(CopyFile(dir.File("source"), path, false));
         },
         0600},
        {"an ini file written first", [](const std::string& path) { TIniFile(path).WriteString("A", "b", "c"); }, 0600},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a fresh file, file1 to file6.
        const std::string path = dir.File("file" + std::to_string(++n));
        c.Make(path);
        EXPECT_EQ(PermissionsOf(path), c.Mode);
    }
}

TEST(FileStream, FailuresSayWhyAsFarAsTheSystemTells)
{
    TempDir dir;
    const std::string path = dir.File("base.qbk");
    WriteFileBytes(path, "precious");
    // Returns the reason carried by the EFileError that use throws; when nothing is thrown the
    // test fails and Unknown is returned.
    const auto failureOf = [](const std::function<void()>& use) {
        try {
            use();
        } catch (const EFileError& e) {
            return e.Failure();
        }
        ADD_FAILURE() << "no failure";
        return TFileFailure::Unknown;
    };
    {
        const TFileStream holder(path, TFileMode::OpenReadWrite);
        EXPECT_EQ(failureOf([&] { TFileStream(path, TFileMode::OpenReadWrite); }), TFileFailure::InUse);
        EXPECT_EQ(failureOf([&] { TFileStream(path, TFileMode::Create); }), TFileFailure::InUse);
    }
    EXPECT_EQ(failureOf([&] { TFileStream(dir.File("missing"), TFileMode::OpenReadWrite); }), TFileFailure::Gone);
    // A folder that is not there is no file that went away.
    EXPECT_EQ(failureOf([&] { TFileStream(dir.File("no/such/folder/x"), TFileMode::Create); }), TFileFailure::Unknown);
    EXPECT_EQ(failureOf([&] {
                  // /dev/full opens, but each write to it fails for lack of room, which must come
                  // back as DiskFull.
                  TFileStream full("/dev/full", TFileMode::OpenReadWrite);
                  full.WriteBuffer("x", 1);
              }),
              TFileFailure::DiskFull);
    // Skipped for a superuser with no sysfs file to try.
    if (const auto unwritable = UnwritableFile(dir)) {
        EXPECT_EQ(failureOf([&] { TFileStream(*unwritable, TFileMode::OpenReadWrite); }), TFileFailure::ReadOnly);
    }

    EXPECT_EQ(FileFailureText(TFileFailure::InUse), "The base is open in another program.");
    EXPECT_EQ(FileFailureText(TFileFailure::DiskFull), "The disk is full.");
    EXPECT_EQ(FileFailureText(TFileFailure::Gone), "The file is no longer there.");
    // Unknown has no text, so nothing is added to a message for it.
    EXPECT_EQ(FileFailureText(TFileFailure::Unknown), "");
}

// A copy is written under a scratch name of its own: files whose names are made from the target's
// (a file of the user's, a link to another base) are left as they are.
TEST(Files, ACopyLeavesFilesNamedAfterItsTargetAlone)
{
    TempDir dir;
    WriteFileBytes(dir.File("source.qbk"), "copy");
    WriteFileBytes(dir.File("other.qbk"), "other base");
    struct Case {
        const char* Target;
        bool FailIfExists;
        bool Link;  // the file beside is a link to the other base
    };
    const Case cases[] = {
        {"new.qbk", true, false},
        {"replaced.qbk", false, false},
        {"new-beside-link.qbk", true, true},
        {"replaced-beside-link.qbk", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target);
        const std::string target = dir.File(c.Target);
        const std::string beside = target + ".part";
        // The file beside the target is either a plain file or a link to other.qbk; after the copy
        // it must be unchanged and of the same kind.
        if (c.Link)
            ASSERT_EQ(::symlink(dir.File("other.qbk").c_str(), beside.c_str()), 0);
        else
            WriteFileBytes(beside, "kept");
        if (!c.FailIfExists)
            WriteFileBytes(target, "old");
        ASSERT_TRUE(CopyFile(dir.File("source.qbk"), target, c.FailIfExists));
        EXPECT_EQ(ReadFileBytes(target), "copy");
        EXPECT_EQ(ReadFileBytes(beside), c.Link ? "other base" : "kept");
        struct stat info {};
        ASSERT_EQ(::lstat(beside.c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), c.Link);
    }
    // Writing through the link would have changed the other base.
    EXPECT_EQ(ReadFileBytes(dir.File("other.qbk")), "other base");
}

// A base that a program has open keeps its file: a copy does not take its name, and files are
// told apart by what they are, not by how their names are written.
TEST(Files, ACopyNeverReplacesABaseThatIsOpenAndFilesAreComparedByIdentity)
{
    TempDir dir;
    const std::string base = dir.File("base.qbk");
    WriteFileBytes(base, "precious");
    WriteFileBytes(dir.File("other.qbk"), "other");
    EXPECT_FALSE(FileInUse(base));
    {
        TFileStream open(base, TFileMode::OpenReadWrite);
        EXPECT_TRUE(FileInUse(base));
        TFileFailure failure = TFileFailure::Unknown;
        // The copy is refused with the reason InUse and leaves no .part file behind.
        EXPECT_FALSE(CopyFile(dir.File("other.qbk"), base, false, &failure));
        EXPECT_EQ(failure, TFileFailure::InUse);
        EXPECT_TRUE(open.IsAtPath());
        EXPECT_FALSE(FileExists(base + ".part"));
        AnsiString error;
        // Writing a whole file by replacement is refused too, with this text in error.
        EXPECT_FALSE(WriteFileReplacing(base, "exported text", error));
        EXPECT_EQ(error, "The file is a base that is open.");
        // The path still names the open file, so nothing was moved over it.
        EXPECT_TRUE(open.IsAtPath());
    }
    EXPECT_EQ(ReadFileBytes(base), "precious");
    EXPECT_FALSE(FileInUse(base));
    EXPECT_FALSE(FileInUse(dir.File("missing.qbk")));

    ASSERT_EQ(::symlink(base.c_str(), dir.File("link.qbk").c_str()), 0);
    ASSERT_EQ(::link(base.c_str(), dir.File("hard.qbk").c_str()), 0);
    ASSERT_TRUE(CreateDir(dir.File("sub")));
    struct Case {
        std::string Other;
        bool Same;
    };
    const Case cases[] = {
        {base, true},
        {dir.File("sub/../base.qbk"), true},
        {dir.File("./base.qbk"), true},
        {dir.File("link.qbk"), true},
        {dir.File("hard.qbk"), true},
        {dir.File("other.qbk"), false},
        {dir.File("missing.qbk"), false},
        {"", false},
    };
    // Differently spelled paths, a symbolic link and a hard link all name the same file; a
    // different, missing or empty path does not.
    for (const Case& c : cases)
        EXPECT_EQ(SameFile(base, c.Other), c.Same) << c.Other;
    // A missing file matches nothing, itself included.
    EXPECT_FALSE(SameFile(dir.File("missing.qbk"), dir.File("missing.qbk")));
}
