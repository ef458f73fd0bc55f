// The English language file that the build writes beside the program and that the program ships:
// every text in it is one a user may see, so none may be a stand-in for the real one.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "platform/files.h"
#include "services/settingsstorage.h"
#include "support/testsupport.h"

namespace {

// The entries of a language file: id = "text", one a line.
std::map<uint32_t, std::string> Entries(const std::string& content)
{
    std::map<uint32_t, std::string> entries;
    static const std::regex line(R"re(^(\d+) = "(.*)"\r?$)re");
    size_t begin = 0;
    while (begin < content.size()) {
        size_t end = content.find('\n', begin);
        if (end == std::string::npos)
            end = content.size();
        std::smatch match;
        const std::string text = content.substr(begin, end - begin);
        if (std::regex_match(text, match, line))
            entries[static_cast<uint32_t>(std::stoul(match[1]))] = match[2];
        else
            ADD_FAILURE() << "not an entry: " << text;
        begin = end + 1;
    }
    return entries;
}

// Texts that stand for a text instead of being one: a control's or a variable's name ("LbName",
// "WeekDay_3", "Label1"), a bare number, a numbered column, a note to the developer.
bool LooksLikePlaceholder(const std::string& text)
{
    static const std::regex patterns[] = {
        std::regex(R"(^[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*$)"),
        std::regex(R"(^[A-Za-z]+[0-9]+$)"),
        std::regex(R"(^(Lb|Bt|Ed|Cb|CB|Rb|RB|Gb|GB|T[A-Z])[A-Za-z]*[A-Z][A-Za-z0-9]*$)"),
        std::regex(R"(^#?[0-9]+$)"),
        std::regex(R"(^Column #)"),
        std::regex(R"(TODO|FIXME|XXX|[Pp]laceholder)"),
    };
    if (text.empty())
        return true;
    for (const std::regex& pattern : patterns)
        if (std::regex_search(text, pattern))
            return true;
    return false;
}

}  // namespace

TEST(LanguageFileTest, PlaceholderPatternsTellStandInsFromWords)
{
    for (const char* text :
         {"WeekDay_0", "Label1", "LbTranslatorName", "TFormMain", "#1052", "1052", "Column #4", "TODO: wording", ""})
        EXPECT_TRUE(LooksLikePlaceholder(text)) << text;
    for (const char* text : {"Monday", "Name", "OK", "%", "<none>", "AddSub...", "Currency #1", "DataBase Manager...",
                             "Show\\Hide Sections", "Can't open file"})
        EXPECT_FALSE(LooksLikePlaceholder(text)) << text;
}

TEST(LanguageFileTest, TheShippedEnglishFileHoldsOnlyRealTexts)
{
    const std::string path = IncludeTrailingPathDelimiter(ProgramFolder()) + Settings::DefaultLocaleFileName;
    ASSERT_TRUE(FileExists(path)) << path;
    const std::map<uint32_t, std::string> entries = Entries(testing_support::ReadFileBytes(path));
    ASSERT_GT(entries.size(), 100u);
    for (const auto& [id, text] : entries) {
        EXPECT_FALSE(LooksLikePlaceholder(text)) << id << " = \"" << text << "\"";
        // Menus give their captions mnemonics when they show them; a file that held them would
        // fix the English letters on every translation made from it.
        EXPECT_EQ(text.find('&'), std::string::npos) << id << " = \"" << text << "\"";
    }

    const std::pair<uint32_t, const char*> words[] = {
        {200, "Monday"}, {201, "Tuesday"},  {202, "Wednesday"}, {203, "Thursday"},
        {204, "Friday"}, {205, "Saturday"}, {206, "Sunday"},
    };
    for (const auto& [id, word] : words)
        EXPECT_EQ(entries.count(id) ? entries.at(id) : "", word) << id;
    // The about box's translator line names the translation's author; its form's default only
    // stands for one.
    ASSERT_TRUE(entries.count(10003));
    EXPECT_NE(entries.at(10003), "Name");
}
