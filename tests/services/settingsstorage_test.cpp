/*
 * Checks CSettingsStorage against a settings file in a fresh temporary directory, or against
 * in-memory storage when the second constructor argument is false. Each test builds a storage and
 * calls its getters and setters. It then checks the returned values, the exact bytes of the file
 * through ReadFileBytes, and the log lines caught by LogCapture. Scope helpers change process-wide
 * state for one test and restore it afterwards: FixedClock sets the clock, FormatScope sets the
 * separators and EnvironmentScope sets a variable. Nearly every test uses a new storage, so values
 * read back come from the file, not from the object that wrote them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/files.h"
#include "platform/inifile.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "support/testsupport.h"

using Settings::CSettingsStorage;
using Settings::TColumnKinds;
using testing_support::EnvironmentScope;
using testing_support::FixedClock;
using testing_support::FormatScope;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

class SettingsStorageTest : public ::testing::Test {
protected:
    SettingsStorageTest() { log_.Clear(); }  // past the log's own opening line

    // The settings file holding these lines under [Main].
    void Store(const std::string& lines) { WriteFileBytes(path_, "[Main]\n" + lines); }
    std::string Stored(const std::string& key) { return TIniFile(path_).ReadString("Main", key, "<none>"); }

    LogCapture log_;
    TempDir dir_;
    // Built from dir_, so it relies on dir_ being declared, and therefore constructed, before it.
    std::string path_ = dir_.File("tallybrook.ini");
};

}  // namespace

TEST_F(SettingsStorageTest, AMissingFileGivesEveryDefaultAndTheFirstSetterCreatesIt)
{
    CSettingsStorage settings(path_, true);
    EXPECT_EQ(settings.GetPositionX(10), 10);
    EXPECT_EQ(settings.GetPositionY(11), 11);
    EXPECT_EQ(settings.GetWindowWidth(800), 800);
    EXPECT_EQ(settings.GetWindowHeight(600), 600);
    EXPECT_TRUE(settings.GetWindowMaximized(true));
    EXPECT_FALSE(settings.GetWindowMaximized(false));
    for (bool planned : {false, true}) {
        // These getters take no default of their own; for both the main view and the planned view
        // they read false when nothing is stored.
        EXPECT_FALSE(settings.GetSectionsVisible(planned));
        EXPECT_FALSE(settings.GetMembersVisible(planned));
        EXPECT_FALSE(settings.GetGroupsVisible(planned));
    }
    // The types flag has opposite built-in defaults: true for the main view (false) and false for
    // the planned view (true).
    EXPECT_TRUE(settings.GetTypesVisible(false));
    EXPECT_FALSE(settings.GetTypesVisible(true));
    EXPECT_FALSE(settings.GetFullEditWindow());
    EXPECT_EQ(settings.GetLastOpened("../demo2.qbk"), "../demo2.qbk");
    EXPECT_EQ(settings.GetLocaleFileName("Lang/english.txt"), "Lang/english.txt");
    EXPECT_EQ(settings.GetMaximumQuickExpenses(30), 30);
    EXPECT_EQ(settings.GetColumnWidth(1, 150), 150);
    EXPECT_EQ(settings.GetLastUpdatesCheck(), 0);
    EXPECT_TRUE(settings.GetLastOpenedList().empty());
    // With nothing stored the order holds kind 0 and kinds 2 to 10; kind 1 is never listed.
    EXPECT_EQ(settings.GetColumnsOrder(), (TColumnKinds{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // No getter creates the file; only a setter writes it.
    EXPECT_FALSE(FileExists(path_));

    settings.SetPositionX(5);
    // The first write creates the file with just the [Main] header and the one key that was set.
    EXPECT_EQ(ReadFileBytes(path_), "[Main]\nPositionX=5\n");
}

// Keys appear in the file in the order the setters were first called, and flags are stored as 1 or
// 0. The planned-view setters write the same names prefixed with "Sheduler", and a column width is
// stored under "ColumnWidth_" plus its index.
TEST_F(SettingsStorageTest, TypedAccessorsUseTheirKeys)
{
    CSettingsStorage settings(path_, true);
    settings.SetPositionX(-20);
    settings.SetPositionY(30);
    settings.SetWindowWidth(1024);
    settings.SetWindowHeight(700);
    settings.SetWindowMaximized(true);
    settings.SetSectionsVisible(false, true);
    settings.SetMembersVisible(false, true);
    settings.SetTypesVisible(false, false);
    settings.SetGroupsVisible(false, true);
    settings.SetSectionsVisible(true, true);
    settings.SetMembersVisible(true, true);
    settings.SetTypesVisible(true, true);
    settings.SetGroupsVisible(true, true);
    settings.SetFullEditWindow(true);
    settings.SetLastOpened("../home.qbk");
    settings.SetLocaleFileName("Lang/german.txt");
    settings.SetMaximumQuickExpenses(16);
    settings.SetColumnWidth(3, 120);

    EXPECT_EQ(ReadFileBytes(path_), "[Main]\n"
                                    "PositionX=-20\n"
                                    "PositionY=30\n"
                                    "WindowWidth=1024\n"
                                    "WindowHeight=700\n"
                                    "WindowMaximized=1\n"
                                    "SectionsVisible=1\n"
                                    "MemberssVisible=1\n"
                                    "TypesVisible=0\n"
                                    "GroupsVisible=1\n"
                                    "ShedulerSectionsVisible=1\n"
                                    "ShedulerMemberssVisible=1\n"
                                    "ShedulerTypesVisible=1\n"
                                    "ShedulerGroupsVisible=1\n"
                                    "FullEditWindow=1\n"
                                    "LastOpened=../home.qbk\n"
                                    "LocaleFileName=Lang/german.txt\n"
                                    "MaximumQuickExpenses=16\n"
                                    "ColumnWidth_3=120\n");

    // A second storage over the same path proves that the values come from the file.
    CSettingsStorage reread(path_, true);
    EXPECT_EQ(reread.GetPositionX(0), -20);
    EXPECT_EQ(reread.GetPositionY(0), 30);
    EXPECT_EQ(reread.GetWindowWidth(0), 1024);
    EXPECT_EQ(reread.GetWindowHeight(0), 700);
    EXPECT_TRUE(reread.GetWindowMaximized(false));
    EXPECT_TRUE(reread.GetSectionsVisible(false));
    EXPECT_TRUE(reread.GetMembersVisible(false));
    EXPECT_FALSE(reread.GetTypesVisible(false));
    EXPECT_TRUE(reread.GetGroupsVisible(false));
    EXPECT_TRUE(reread.GetSectionsVisible(true));
    EXPECT_TRUE(reread.GetMembersVisible(true));
    EXPECT_TRUE(reread.GetTypesVisible(true));
    EXPECT_TRUE(reread.GetGroupsVisible(true));
    EXPECT_TRUE(reread.GetFullEditWindow());
    EXPECT_EQ(reread.GetLastOpened(""), "../home.qbk");
    EXPECT_EQ(reread.GetLocaleFileName(""), "Lang/german.txt");
    EXPECT_EQ(reread.GetMaximumQuickExpenses(0), 16);
    EXPECT_EQ(reread.GetColumnWidth(3, 0), 120);
    // A column whose width was never set gives back the caller's default.
    EXPECT_EQ(reread.GetColumnWidth(4, 100), 100);
}

TEST_F(SettingsStorageTest, StoredTextReadsAsNumbersAndFlags)
{
    // "left" is not a number, so it reads as the default. " 12 " reads as 12 despite its spaces.
    // Any nonzero number reads as true (5 gives true) and 0 as false. "x" gives the flag's
    // default.
    Store("PositionX=left\nWindowMaximized=5\nFullEditWindow=0\nTypesVisible=x\nPositionY= 12 \n");
    CSettingsStorage settings(path_, true);
    EXPECT_EQ(settings.GetPositionX(77), 77);
    EXPECT_EQ(settings.GetPositionY(0), 12);
    EXPECT_TRUE(settings.GetWindowMaximized(false));
    EXPECT_FALSE(settings.GetFullEditWindow());
    EXPECT_TRUE(settings.GetTypesVisible(false));  // not a number: the default
}

TEST_F(SettingsStorageTest, TheLastUpdateCheckKeepsOnlyTheWholeDay)
{
    CSettingsStorage settings(path_, true);
    // The time of day is dropped when storing: 45000.9 is written as "45000" and reads back as
    // 45000.0.
    settings.SetLastUpdatesCheck(45000.9);
    EXPECT_EQ(Stored("LastUpdatesCheck"), "45000");
    EXPECT_EQ(settings.GetLastUpdatesCheck(), 45000.0);
}

TEST_F(SettingsStorageTest, TheRecentListEndsAtTheFirstEmptyKeyAndSkipsDuplicates)
{
    // Traced case by case: an empty value at index 1 ends the list. A repeated "A" is kept once.
    // "a" and "A" differ, so both stay. Without LastOpened_0 the list is empty. No more than five
    // entries are read, so "6" at index 5 is ignored.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"LastOpened_0=A\nLastOpened_1=\nLastOpened_2=B\n", {"A"}},
        {"LastOpened_0=A\nLastOpened_1=B\nLastOpened_2=A\nLastOpened_3=C\n", {"A", "B", "C"}},
        {"LastOpened_0=a\nLastOpened_1=A\n", {"a", "A"}},
        {"LastOpened_1=B\n", {}},
        {"LastOpened_0=1\nLastOpened_1=2\nLastOpened_2=3\nLastOpened_3=4\nLastOpened_4=5\nLastOpened_5=6\n",
         {"1", "2", "3", "4", "5"}},
    };
    for (const auto& [lines, expected] : cases) {
        Store(lines);
        CSettingsStorage settings(path_, true);
        EXPECT_EQ(settings.GetLastOpenedList(), expected) << lines;
    }
}

TEST_F(SettingsStorageTest, AddLastOpenedPutsThePathFirst)
{
    const struct {
        std::string before;
        std::string path;
        std::string after;
    } cases[] = {
        // A path at the third place moves to the head; the first two shift down.
        {"LastOpened_0=A\nLastOpened_1=B\nLastOpened_2=C\nLastOpened_3=D\nLastOpened_4=E\n", "C",
         "LastOpened_0=C\nLastOpened_1=A\nLastOpened_2=B\nLastOpened_3=D\nLastOpened_4=E\n"},
        // Five stored and a new one: the oldest is dropped.
        {"LastOpened_0=A\nLastOpened_1=B\nLastOpened_2=C\nLastOpened_3=D\nLastOpened_4=E\n", "F",
         "LastOpened_0=F\nLastOpened_1=A\nLastOpened_2=B\nLastOpened_3=C\nLastOpened_4=D\n"},
        // Keys beyond the list keep their values.
        {"LastOpened_0=A\nLastOpened_1=\nLastOpened_2=B\n", "C", "LastOpened_0=C\nLastOpened_1=A\nLastOpened_2=B\n"},
        {"", "/home/me/Tallybrook Data/home.qbk", "LastOpened_0=/home/me/Tallybrook Data/home.qbk\n"},
        // An empty path would end the list and hide every older entry.
        {"LastOpened_0=A\nLastOpened_1=B\n", "", "LastOpened_0=A\nLastOpened_1=B\n"},
    };
    // Each case rewrites the file and opens a new storage, so no case sees the list left by the
    // one before.
    for (const auto& c : cases) {
        Store(c.before);
        CSettingsStorage settings(path_, true);
        settings.AddLastOpened(c.path);
        EXPECT_EQ(ReadFileBytes(path_), "[Main]\n" + c.after) << c.before << " + " << c.path;
    }
}

// A stored path that reaches the system's limit cannot name a file: it reads as the default, is
// logged without its value, and never goes on into the list of recent bases.
TEST_F(SettingsStorageTest, PathsBeyondTheSystemLimitAreIgnored)
{
    // One byte under PATH_MAX is still accepted; PATH_MAX bytes or more is rejected.
    const std::string longest(PATH_MAX - 1, 'p');
    const std::string tooLong(PATH_MAX, 'p');
    const std::string huge(10'000'000, 'p');
    Store("LastOpened=" + huge + "\nLocaleFileName=" + tooLong + "\nLastOpened_0=" + huge + "\nLastOpened_1=A\n" +
          "LastOpened_2=" + longest + "\n");
    CSettingsStorage settings(path_, true);
    // Cleared after construction, so only the warnings from the getters below are counted.
    log_.Clear();
    EXPECT_EQ(settings.GetLastOpened("../demo2.qbk"), "../demo2.qbk");
    EXPECT_EQ(settings.GetLocaleFileName("Lang/english.txt"), "Lang/english.txt");
    EXPECT_EQ(settings.GetPath("LastOpened_2", ""), longest);
    // The over-long LastOpened_0 is skipped rather than ending the list as an empty key would, so
    // "A" and the longest path still follow.
    EXPECT_EQ(settings.GetLastOpenedList(), (std::vector<std::string>{"A", longest}));
    const auto entries = log_.LeveledEntries();
    // Three warnings, for LastOpened, LocaleFileName and LastOpened_0. LastOpened_2 is within the
    // limit and logs nothing.
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& [level, text] : entries) {
        EXPECT_EQ(level, 2);
        // Under 200 bytes, which proves the over-long value itself is left out of the message.
        EXPECT_LT(text.size(), 200u);
    }
    // The message gives the key and the value's length in bytes instead of the value.
    EXPECT_NE(entries[0].second.find("LastOpened holds a path of 10000000 bytes"), std::string::npos)
        << entries[0].second;
    EXPECT_NE(entries[1].second.find("LocaleFileName"), std::string::npos) << entries[1].second;
    EXPECT_NE(entries[2].second.find("LastOpened_0"), std::string::npos) << entries[2].second;

    // A new head of the list writes over the ignored entry; a path too long is never added.
    settings.AddLastOpened("B");
    // The list [A, longest] becomes [B, A, longest]: B lands in LastOpened_0 over the ignored
    // value, and A moves to LastOpened_1.
    EXPECT_EQ(Stored("LastOpened_0"), "B");
    EXPECT_EQ(Stored("LastOpened_1"), "A");
    settings.AddLastOpened(tooLong);
    // Adding a path of PATH_MAX bytes leaves the list unchanged.
    EXPECT_EQ(settings.GetLastOpenedList(), (std::vector<std::string>{"B", "A", longest}));
}

TEST_F(SettingsStorageTest, ColumnsOrderListsEachShownKindOnceAfterTheNameColumn)
{
    // Slot i holds kind i unless "ColumnsOrder_i" is set. A value that is not a number keeps the
    // slot's own kind, while a number outside 0 to 10 drops the slot. Only the first appearance of
    // each kind counts, kind 1 is never listed, and a kind set to anything but 1 in
    // "ShowColumns_k" is left out. Traced on the second case: slot 5 holds 2, which already
    // appeared at slot 2, so kind 5 appears nowhere.
    const std::pair<std::string, TColumnKinds> cases[] = {
        {"ColumnsOrder_0=1\nColumnsOrder_3=4\nShowColumns_4=0\n", {2, 5, 6, 7, 8, 9, 10}},
        {"ColumnsOrder_5=2\n", {0, 2, 3, 4, 6, 7, 8, 9, 10}},
        // Kinds outside 0 to 10 (a damaged or hand-edited file) are skipped, not cut to 8 bits.
        {"ColumnsOrder_0=258\nColumnsOrder_2=-1\nColumnsOrder_3=11\nColumnsOrder_4=x\n", {4, 5, 6, 7, 8, 9, 10}},
        // Only a "ShowColumns_" value of exactly 1 shows a kind.
        {"ShowColumns_0=2\nShowColumns_10=0\n", {2, 3, 4, 5, 6, 7, 8, 9}},
        {"ColumnsOrder_0=10\nColumnsOrder_1=9\nColumnsOrder_2=8\n", {10, 9, 8, 3, 4, 5, 6, 7}},
    };
    // A new storage for each case, so nothing read earlier is reused.
    for (const auto& [lines, expected] : cases) {
        Store(lines);
        CSettingsStorage settings(path_, true);
        EXPECT_EQ(settings.GetColumnsOrder(), expected) << lines;
    }
}

TEST_F(SettingsStorageTest, SeparatorsComeFromTheUserLocale)
{
    const struct {
        std::string decimal, thousand;
        char expectedDecimal, expectedAlternative, expectedThousand;
    } cases[] = {
        {".", ",", '.', '.', ','},             // English: 1,000.00
        {",", ".", ',', ',', '.'},             // German: 1.000,00
        {",", " ", ',', '.', ' '},             // 1 000,00
        {",", "\xc2\xa0", ',', '.', ' '},      // a no-break space
        {",", "\xe2\x80\xaf", ',', '.', ' '},  // a narrow no-break space
        {".", "\xe2\x80\x99", '.', ',', ' '},  // an apostrophe sign
        {".", "'", '.', ',', '\''},            // an ASCII apostrophe
        {".", "", '.', ',', ' '},              // no grouping: 1000.00
        {",", "", ',', '.', ' '},
    };
    for (const auto& c : cases) {
        FormatScope format(c.decimal, c.thousand);
        // In-memory storage under an empty key: only the locale is consulted, and no file is
        // involved.
        CSettingsStorage settings("", false);
        EXPECT_EQ(settings.GetDecimalSeparator(), c.expectedDecimal) << c.decimal << c.thousand;
        EXPECT_EQ(settings.GetAltDecimalSeparator(), c.expectedAlternative) << c.decimal << c.thousand;
        EXPECT_EQ(settings.GetThousandSeparator(), c.expectedThousand) << c.decimal << c.thousand;
    }
}

TEST_F(SettingsStorageTest, TheWorkingDateStartsTodayAndIsNeverStored)
{
    // 45000.75 is a day and three quarters; the working date keeps only the whole day, 45000.0.
    FixedClock clock(45000.75);
    CSettingsStorage settings(path_, true);
    EXPECT_EQ(settings.GetWorkingDate(), 45000.0);
    settings.SetWorkingDate(44990.0);
    EXPECT_EQ(settings.GetWorkingDate(), 44990.0);
    // Setting the working date touches only memory: no file is created.
    EXPECT_FALSE(FileExists(path_));
}

TEST_F(SettingsStorageTest, RegistryModeKeepsValuesInMemory)
{
    CSettingsStorage settings("Software/Tallybrook", false);
    EXPECT_EQ(settings.GetString("LastOpened", "first"), "first");
    // Keys are matched regardless of case. The first get stored its default, so the second default
    // is not used.
    EXPECT_EQ(settings.GetString("LASTOPENED", "second"), "first");  // the first default was stored
    settings.SetInt("PositionX", 4);
    EXPECT_EQ(settings.GetPositionX(0), 4);
    settings.SetString("PositionY", "top");
    // A text value read as a number gives the default, 9, just as it does from a file.
    EXPECT_EQ(settings.GetPositionY(9), 9);
    EXPECT_EQ(settings.GetColumnsOrder(), (TColumnKinds{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Nothing is written at the key path when the second argument is false.
    EXPECT_FALSE(FileExists("Software/Tallybrook"));
}

TEST_F(SettingsStorageTest, AFailedReadGivesTheCallersDefault)
{
    // A directory at the settings path makes every read fail.
    ASSERT_TRUE(CreateDir(path_));  // a settings "file" that cannot be read
    CSettingsStorage settings(path_, true);
    EXPECT_EQ(settings.GetLastOpened("../demo2.qbk"), "../demo2.qbk");
    EXPECT_EQ(settings.GetPositionX(640), 640);
    // The built-in true for the main view comes back even though the read failed.
    EXPECT_TRUE(settings.GetTypesVisible(false));
    const auto entries = log_.LeveledEntries();
    ASSERT_EQ(entries.size(), 4u);
    // entries[0] is the constructor's initialization line. Each failed read then logs one level-3
    // error naming the getter and the key.
    EXPECT_EQ(entries[1].first, 3);
    EXPECT_EQ(entries[1].second.rfind("[SettingsStorage] GetString LastOpened Error: Cannot open file", 0), 0u)
        << entries[1].second;
    EXPECT_EQ(entries[2].second.rfind("[SettingsStorage] GetInt PositionX Error: Cannot open file", 0), 0u)
        << entries[2].second;
    EXPECT_EQ(entries[3].second.rfind("[SettingsStorage] GetInt TypesVisible Error: ", 0), 0u) << entries[3].second;
}

TEST_F(SettingsStorageTest, AFailedWriteIsLoggedAndLosesOnlyThatValue)
{
    Store("LastOpened=../demo2.qbk\n");
    CSettingsStorage settings(path_, true);
    // The write goes through a new file at the settings path plus ".tmp". A directory there makes
    // each setter fail while the old file is left as it was.
    ASSERT_TRUE(CreateDir(path_ + ".tmp"));  // the new file cannot be written
    settings.SetString("LastOpened", "../home.qbk");
    settings.SetInt("PositionX", 5);
    const auto entries = log_.Entries();
    // The initialization line, then one error for each failed setter.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].rfind("[SettingsStorage] SetString Key: LastOpened Value: ../home.qbkError: Cannot create", 0),
              0u)
        << entries[1];
    EXPECT_EQ(entries[2].rfind("[SettingsStorage] SetInt. Key: PositionX Value: 5 Error: Cannot create", 0), 0u)
        << entries[2];
    // The failed write leaves the earlier value in the file.
    EXPECT_EQ(settings.GetLastOpened(""), "../demo2.qbk");
}

TEST_F(SettingsStorageTest, AValueWithALineBreakCannotAddLines)
{
    Store("LastOpened=../demo2.qbk\n");
    CSettingsStorage settings(path_, true);
    // A value holding a line break is refused whole. The file keeps its old bytes, so no second
    // key can be injected, and a level-3 error is logged.
    settings.SetLastOpened("evil.qbk\nPositionX=1");
    EXPECT_EQ(ReadFileBytes(path_), "[Main]\nLastOpened=../demo2.qbk\n");
    EXPECT_EQ(log_.LeveledEntries().back().first, 3);
}

TEST_F(SettingsStorageTest, LogsItsLife)
{
    {
        CSettingsStorage settings(path_, true);
    }
    // The constructor and the destructor each log one level-1 line.
    EXPECT_EQ(log_.LeveledEntries(), (std::vector<std::pair<int, std::string>>{{1, "SettingsStorage v1.0 initialized"},
                                                                               {1, "SettingsStorage uninitialized"}}));
}

TEST_F(SettingsStorageTest, TheDataDirectoryFollowsTheDeviceDocuments)
{
    {
        EnvironmentScope documents("U3_DEVICE_DOCUMENT_PATH", "/media/stick/Documents");
        // When the variable is set, the data directory is a data folder inside it, ending with a
        // slash.
        EXPECT_EQ(CSettingsStorage::GetDataDirectory(), "/media/stick/Documents/Tallybrook Data/");
    }
    // Both an unset variable and an empty one fall back to the "Data/" folder under
    // ProgramFolder().
    for (const auto& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EnvironmentScope documents("U3_DEVICE_DOCUMENT_PATH", value);
        EXPECT_EQ(CSettingsStorage::GetDataDirectory(), ProgramFolder() + "Data/");
    }
}
