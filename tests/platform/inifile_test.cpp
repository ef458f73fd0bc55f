/*
 * Tests TIniFile against a file in a fresh temporary folder. Reads return the given default when
 * the file, section or key is missing. Each write replaces the whole file but changes only the
 * line it sets or adds, keeping every other byte, comment and line end. Section and key names
 * match without regard to case or surrounding blanks, and the first match wins. Text the format
 * cannot hold raises EIniFileError, and a file-system failure raises EFileError; in both cases the
 * old file stays as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/inifile.h"
#include "support/testsupport.h"

using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// Members are built in declaration order, so path_ can use dir_ and ini_ can use path_.
class IniFileTest : public ::testing::Test {
protected:
    TempDir dir_;
    std::string path_ = dir_.File("tallybrook.ini");
    TIniFile ini_{path_};
};

}  // namespace

TEST_F(IniFileTest, AMissingFileReadsAsDefaultsAndTheFirstWriteCreatesIt)
{
    EXPECT_EQ(ini_.ReadString("Main", "LastOpened", "../demo2.qbk"), "../demo2.qbk");
    EXPECT_EQ(ini_.ReadInteger("Main", "PositionX", 42), 42);
    EXPECT_FALSE(FileExists(path_));

    // The file is new and has no line end to copy, so "\n" is used. The second write lands in the
    // section the first one created.
    ini_.WriteString("Main", "LastOpened", "../home.qbk");
    ini_.WriteInteger("Main", "PositionX", -7);
    EXPECT_EQ(ReadFileBytes(path_), "[Main]\nLastOpened=../home.qbk\nPositionX=-7\n");
    EXPECT_EQ(ini_.ReadString("Main", "LastOpened", ""), "../home.qbk");
    EXPECT_EQ(ini_.ReadInteger("Main", "PositionX", 0), -7);
    // ".tmp" beside the file is where a write stages the new content (see
    // AWriteThatCannotFinishLeavesTheOldFile), so none may remain after a success.
    EXPECT_FALSE(FileExists(path_ + ".tmp"));
}

TEST_F(IniFileTest, WritesKeepEveryOtherByteOfTheFile)
{
    const std::string before = "; written by hand\r\n"
                               "[Other]\r\n"
                               "PositionX=1\r\n"
                               "\r\n"
                               "[Main]\r\n"
                               "LocaleFileName=Lang\\english.txt\r\n"
                               "; a comment inside\r\n"
                               "junk without an equals sign\r\n"
                               "PositionX = 10 \r\n"
                               "\r\n"
                               "[Last]\r\n"
                               "x=y";
    WriteFileBytes(path_, before);

    // "PositionX = 10 " is rewritten as "PositionX=20". WindowWidth is new and goes after the last
    // key line of [Main], ahead of the blank line.
    ini_.WriteInteger("Main", "PositionX", 20);
    ini_.WriteString("Main", "WindowWidth", "800");
    // "x=y" had no line end, so one is added before z=1. [New] does not exist yet and is appended
    // at the end of the file.
    ini_.WriteString("Last", "z", "1");
    ini_.WriteString("New", "a", "b");

    EXPECT_EQ(ReadFileBytes(path_), "; written by hand\r\n"
                                    "[Other]\r\n"
                                    "PositionX=1\r\n"
                                    "\r\n"
                                    "[Main]\r\n"
                                    "LocaleFileName=Lang\\english.txt\r\n"
                                    "; a comment inside\r\n"
                                    "junk without an equals sign\r\n"
                                    "PositionX=20\r\n"
                                    "WindowWidth=800\r\n"
                                    "\r\n"
                                    "[Last]\r\n"
                                    "x=y\r\n"
                                    "z=1\r\n"
                                    "[New]\r\n"
                                    "a=b\r\n");
    EXPECT_EQ(ini_.ReadString("Main", "LocaleFileName", ""), "Lang\\english.txt");
    EXPECT_EQ(ini_.ReadInteger("Other", "PositionX", 0), 1);
}

// Headers and keys are trimmed and compared without case, so "  [ main ]  " is Main. Only the
// first [Main] and its first PositionX line count.
TEST_F(IniFileTest, NamesCompareWithoutCaseAndTheFirstOccurrenceCounts)
{
    WriteFileBytes(path_, "  [ main ]  \n"
                          "  positionx =  5  \n"
                          "PositionX=6\n"
                          "; PositionY=9\n"
                          "=no key\n"
                          "[MAIN]\n"
                          "PositionY=8\n");
    EXPECT_EQ(ini_.ReadString("Main", "PositionX", ""), "5");
    EXPECT_EQ(ini_.ReadString("MAIN", "POSITIONX", ""), "5");
    EXPECT_EQ(ini_.ReadString("Main", "PositionY", "none"), "none");  // only in the second section
    EXPECT_EQ(ini_.ReadString("Main", "", "none"), "none");

    // Only the first match is rewritten, in the caller's spelling and without blanks. The
    // duplicate and the lowercase header stay as they were.
    ini_.WriteString("Main", "PositionX", "7");
    EXPECT_EQ(ReadFileBytes(path_), "  [ main ]  \n"
                                    "PositionX=7\n"
                                    "PositionX=6\n"
                                    "; PositionY=9\n"
                                    "=no key\n"
                                    "[MAIN]\n"
                                    "PositionY=8\n");
}

// The whole value must be a 32-bit integer. Trailing letters, an empty value or 99999999999 give
// the default. Blanks and a leading plus are accepted, and INT32_MIN still fits.
TEST_F(IniFileTest, IntegersThatAreNotNumbersReadAsTheDefault)
{
    WriteFileBytes(path_, "[Main]\nA=12abc\nB=\nC=99999999999\nD=-2147483648\nE= +3 \n");
    EXPECT_EQ(ini_.ReadInteger("Main", "A", 1), 1);
    EXPECT_EQ(ini_.ReadInteger("Main", "B", 2), 2);
    EXPECT_EQ(ini_.ReadInteger("Main", "C", 3), 3);
    EXPECT_EQ(ini_.ReadInteger("Main", "D", 4), INT32_MIN);
    EXPECT_EQ(ini_.ReadInteger("Main", "E", 5), 3);
}

TEST_F(IniFileTest, JunkIsReadWithoutHarmAndKeptOnWrite)
{
    // A length of 15 is given so the embedded NULs stay in the string. The file also gets a 1 <<
    // 20 = 1048576-byte line and a 100000-byte key.
    std::string junk("\x01\xff\xfe[\0\0binary\r\r\n", 15);
    junk += std::string(1 << 20, 'x') + "\n";                   // a very long line without "="
    junk += "[Main]\n" + std::string(100000, 'k') + "=long\n";  // a very long key
    junk += std::string("Value=a\0b\xc3\xa9", 11) + "\n";
    junk += "[unclosed\n\n\n";
    WriteFileBytes(path_, junk);

    EXPECT_EQ(ini_.ReadString("Main", "Value", ""), std::string("a\0b\xc3\xa9", 5));
    // The upper-case key still finds the lower-case one, so case folding holds even for a name
    // this long.
    EXPECT_EQ(ini_.ReadString("Main", std::string(100000, 'K'), ""), "long");
    EXPECT_EQ(ini_.ReadString("Main", "Other", "default"), "default");

    // "[unclosed" counts as the header of section unclosed even without its ']'. The expected
    // bytes put k=v right after it, ahead of the two trailing blank lines, and size - 2 drops
    // exactly those two "\n".
    ini_.WriteString("unclosed", "k", "v");
    // The first line end ("\r\n", after a stray CR) is the one new lines take.
    EXPECT_EQ(ReadFileBytes(path_), junk.substr(0, junk.size() - 2) + "k=v\r\n\n\n");
}

TEST_F(IniFileTest, TextTheFileCannotHoldIsRefusedAndNothingChanges)
{
    WriteFileBytes(path_, "[Main]\nA=1\n");
    // A line break or CR in a value, '=' or brackets in a key, an empty key, or ']' in a section
    // name each make the write throw before the file is touched.
    EXPECT_THROW(ini_.WriteString("Main", "A", "two\nlines"), EIniFileError);
    EXPECT_THROW(ini_.WriteString("Main", "A", "carriage\rreturn"), EIniFileError);
    EXPECT_THROW(ini_.WriteString("Main", "B=C", "1"), EIniFileError);
    EXPECT_THROW(ini_.WriteString("Main", "[B]", "1"), EIniFileError);
    EXPECT_THROW(ini_.WriteString("Main", "", "1"), EIniFileError);
    EXPECT_THROW(ini_.WriteString("Ma]in", "B", "1"), EIniFileError);
    EXPECT_EQ(ReadFileBytes(path_), "[Main]\nA=1\n");
}

TEST_F(IniFileTest, AWriteThatCannotFinishLeavesTheOldFile)
{
    WriteFileBytes(path_, "[Main]\nA=1\n");
    ASSERT_TRUE(CreateDir(path_ + ".tmp"));  // the temporary file cannot be made
    // The failure is an EFileError, and afterwards the object still reads the old value 1.
    EXPECT_THROW(ini_.WriteString("Main", "A", "2"), EFileError);
    EXPECT_EQ(ReadFileBytes(path_), "[Main]\nA=1\n");
    EXPECT_EQ(ini_.ReadString("Main", "A", ""), "1");
}

TEST_F(IniFileTest, AFileThatIsNotPlainFailsToReadAndToWrite)
{
    // A directory at the ini path fails both reading and writing. It is left in place, and no
    // staging file is left beside it.
    ASSERT_TRUE(CreateDir(path_));
    EXPECT_THROW(ini_.ReadString("Main", "A", ""), EFileError);
    EXPECT_THROW(ini_.WriteString("Main", "A", "1"), EFileError);
    EXPECT_TRUE(DirectoryExists(path_));
    EXPECT_FALSE(FileExists(path_ + ".tmp"));

    TIniFile pipe(dir_.File("pipe.ini"));
    ASSERT_EQ(::mkfifo(pipe.FileName().c_str(), 0600), 0);  // would block a reader that opened it
    EXPECT_THROW(pipe.ReadString("Main", "A", ""), EFileError);
}

TEST_F(IniFileTest, AReplacedFileKeepsItsPermissions)
{
    WriteFileBytes(path_, "[Main]\n");
    ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
    ini_.WriteString("Main", "A", "1");
    struct stat info {};
    ASSERT_EQ(::stat(path_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
