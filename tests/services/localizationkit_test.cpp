/*
 * Tests CLocalizationKit, which reads id-and-text lines from a language file in its constructor
 * and answers GetString with the loaded text or else with the caller's default. It records each
 * nonempty default it gives out, and SaveMissing writes them to a file. Each test writes its file
 * through Load and reads the kit's log lines from a LogCapture to see which lines were rejected.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "services/localizationkit.h"
#include "support/testsupport.h"

using Localization::CLocalizationKit;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

class LocalizationKitTest : public ::testing::Test {
protected:
    LocalizationKitTest() { log_.Clear(); }  // past the log's own opening line

    // A kit loaded from a file of these bytes.
    std::unique_ptr<CLocalizationKit> Load(const std::string& bytes)
    {
        WriteFileBytes(path_, bytes);
        return std::make_unique<CLocalizationKit>(path_);
    }

    LogCapture log_;
    TempDir dir_;
    // Declared after dir_, so the folder exists before this name is made in it; each Load
    // overwrites this one file.
    std::string path_ = dir_.File("english.txt");
};

}  // namespace

TEST_F(LocalizationKitTest, LoadsTheFileAndLogsDuplicateAndBadLines)
{
    auto kit = Load("; Tallybrook English\n"
                    "\n"
                    "5 = \"Edit\"\n"
                    "5 = \"Delete\"\n"
                    "x = \"Wrong\"\n");
    // The later of two lines with the same id wins. The duplicate and the line without a numeric
    // id are each logged at level 3, with lines counted from 1, comments and blanks included.
    EXPECT_EQ(kit->GetString(5, "Remove"), "Delete");
    EXPECT_EQ(log_.Entries(),
              (std::vector<std::string>{"LocalizationKit v1.0 initialized", "[LocKit] Dublicate ID = 5 in string 4",
                                        "[LocKit] Error in string 5"}));
    EXPECT_EQ(log_.LeveledEntries()[1].first, 3);
    EXPECT_EQ(log_.LeveledEntries()[2].first, 3);
    kit.reset();
    EXPECT_EQ(log_.Entries().back(), "LocalizationKit uninitialized");
}

TEST_F(LocalizationKitTest, TakesTextsAsTheTokenRulesCutThem)
{
    const struct {
        std::string line;
        uint32_t id;
        std::string text;
    } cases[] = {
        {"2 = \"Cancel\"", 2, "Cancel"},
        {"7 = \"\"", 7, ""},
        {"8=\"Name\"", 8, ""},  // the equals sign ends the id, so the quoted word is the discarded token
        {"9 = \"Close\" and further words", 9, "Close"},
        {"10", 10, ""},
        {"11 = no quotes", 11, ""},
        {"12   =   \"  spaced  \"", 12, "  spaced  "},
        {"13 = \"caf\xc3\xa9 \xff\"", 13, "caf\xc3\xa9 \xff"},
        {"-1 = \"All bits\"", 0xFFFFFFFFu, "All bits"},
        {"\t14 = \"Tab\"", 14, "Tab"},
    };
    // Each case is a one-line file: the first token is the id, the next one is skipped, and the
    // text lies between the following quotes, or is empty when there are none; "-1" wraps to
    // 0xFFFFFFFF.
    for (const auto& c : cases) {
        auto kit = Load(c.line + "\n");
        EXPECT_EQ(kit->GetString(c.id, "default"), c.text) << c.line;
    }
    // Every file here has one line, so a rejected case would have logged string 1.
    EXPECT_EQ(log_.Count("[LocKit] Error in string 1"), 0);
}

TEST_F(LocalizationKitTest, LinesWithoutAWholeNumberIdAreErrors)
{
    // A line of only blanks, a missing or quoted id, trailing letters, a value past 32 bits and a
    // decimal id are each rejected, while the valid line before them still loads.
    const std::string lines[] = {"   ", "= \"x\"", "\"5\" = \"x\"", "5x = \"x\"", "99999999999 = \"x\"", "5.0 = \"x\""};
    for (const auto& line : lines) {
        log_.Clear();
        auto kit = Load("1 = \"One\"\n" + line + "\n");
        EXPECT_EQ(log_.Count("[LocKit] Error in string 2"), 1) << line;
        EXPECT_EQ(kit->GetString(1, ""), "One");
    }
}

TEST_F(LocalizationKitTest, CrLfLineEndsLoadLikeLf)
{
    auto kit = Load("; comment\r\n\r\n5 = \"Edit\"\r\n6 = \"Copy\" \r\n7\r\n");
    EXPECT_EQ(kit->GetString(5, ""), "Edit");
    EXPECT_EQ(kit->GetString(6, ""), "Copy");
    EXPECT_EQ(kit->GetString(7, "x"), "");
    // The CR at each line end becomes part of neither the id nor the text.
    EXPECT_EQ(log_.Entries().size(), 1u);  // only the banner: no error lines
}

TEST_F(LocalizationKitTest, ALineLongerThanTheLimitEndsTheLoad)
{
    // The six characters are the "3 = " prefix and the two quotes, which makes the line exactly
    // MaxLineLength long before the rest relies on that.
    const std::string longest = "3 = \"" + std::string(CLocalizationKit::MaxLineLength - 6, 'a') + "\"";
    ASSERT_EQ(longest.size(), CLocalizationKit::MaxLineLength);
    // A line at the limit loads even when a CR follows it, but one character more stops loading
    // there, so id 4 is never read.
    auto kit = Load("1 = \"One\"\n" + longest + "\r\n" + longest + "b\n" + "4 = \"Four\"\n");
    EXPECT_EQ(kit->GetString(1, ""), "One");
    EXPECT_EQ(kit->GetString(3, "").size(), CLocalizationKit::MaxLineLength - 6);
    EXPECT_EQ(kit->GetString(4, "not loaded"), "not loaded");

    auto last = Load("1 = \"One\"\n" + longest);  // the last line needs no line end
    EXPECT_EQ(last->GetString(3, "").size(), CLocalizationKit::MaxLineLength - 6);
}

TEST_F(LocalizationKitTest, AFileThatCannotBeOpenedGivesAnEmptyKit)
{
    const std::string pipe = dir_.File("pipe.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // would block a reader that opened it
    // A missing file, a directory and a FIFO each fail to open; the kit logs the path and answers
    // with the default.
    for (const std::string& name : {dir_.File("missing.txt"), dir_.Path(), pipe}) {
        log_.Clear();
        CLocalizationKit kit(name);
        EXPECT_TRUE(log_.Contains("[LocKit] Can't open file: " + name));
        EXPECT_EQ(kit.GetString(1, "OK"), "OK");
    }
}

TEST_F(LocalizationKitTest, BinaryJunkLoadsWithoutHarm)
{
    std::string junk;
    // The values cover every byte, since 7919 is odd; the test only needs loading to finish and
    // lookups to keep working.
    for (int i = 0; i < 5000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    auto kit = Load(junk + "\n5 = \"still\"\n");
    EXPECT_EQ(kit->GetString(1, "OK"), "OK");
}

TEST_F(LocalizationKitTest, RecordsMissingIdsAndSavesThemInAscendingOrder)
{
    auto kit = Load("1 = \"OK\"\n");
    EXPECT_EQ(kit->GetString(3000, "Name"), "Name");
    EXPECT_EQ(kit->GetString(3000, "Title"), "Title");  // the latest default wins
    EXPECT_EQ(kit->GetString(20, "Twenty"), "Twenty");
    EXPECT_EQ(kit->GetString(3, "Three"), "Three");
    EXPECT_EQ(kit->GetString(4, ""), "");  // an empty default is not recorded
    EXPECT_EQ(kit->GetString(0x80000000u, "High"), "High");
    EXPECT_EQ(kit->GetString(1, "Okay"), "OK");

    const std::string dump = dir_.File("missing.txt");
    kit->SaveMissing(dump);
    // The ids are in unsigned order, so 0x80000000 comes last, yet it is written signed; the
    // loader wraps it back, as the reload shows.
    EXPECT_EQ(ReadFileBytes(dump),
              "3 = \"Three\"\r\n20 = \"Twenty\"\r\n3000 = \"Title\"\r\n-2147483648 = \"High\"\r\n");

    // The dump loads again as a language file.
    CLocalizationKit reloaded(dump);
    EXPECT_EQ(reloaded.GetString(3000, ""), "Title");
    EXPECT_EQ(reloaded.GetString(0x80000000u, ""), "High");
}

TEST_F(LocalizationKitTest, SaveMissingWritesNothingWithoutMissingTexts)
{
    auto kit = Load("1 = \"OK\"\n");
    // A found id and an empty default add nothing, so no file is created.
    kit->GetString(1, "OK");
    kit->GetString(2, "");
    kit->SaveMissing(dir_.File("missing.txt"));
    EXPECT_FALSE(FileExists(dir_.File("missing.txt")));
}

TEST_F(LocalizationKitTest, ADumpThatCannotBeCreatedIsLogged)
{
    auto kit = Load("");
    kit->GetString(2, "Cancel");
    const std::string dump = dir_.File("no-folder/missing.txt");
    EXPECT_NO_THROW(kit->SaveMissing(dump));
    const auto entries = log_.LeveledEntries();
    EXPECT_EQ(entries.back().first, 3);
    // rfind at position 0 tests for a prefix: the level-3 entry must start with this text and must
    // name the path.
    EXPECT_EQ(entries.back().second.rfind("[LocKit] Can't save missing texts: ", 0), 0u) << entries.back().second;
    EXPECT_NE(entries.back().second.find(dump), std::string::npos);
}
