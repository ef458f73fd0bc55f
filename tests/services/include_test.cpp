/*
 * Tests the shared service functions: money parsing and tidying under several locales,
 * VersionToStr, GetEnv, and the lifetime of the process-wide settings store and localisation kit
 * behind GetSettings and Translate. Money cases run in MoneyTest, which installs a number format
 * and then builds a settings store so the store takes that format's separators. The other tests
 * build their own ServicesScope, LogCapture and TempDir, so no store, kit or file outlives them.
 * The expected Raw values show that a Currency keeps four places: "12.345" read with two places is
 * 12.34, held as 123400.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/files.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "servicescopes.h"
#include "support/testsupport.h"

using testing_support::EnvironmentScope;
using testing_support::FormatScope;
using testing_support::LogCapture;
using testing_support::ReadFileBytes;
using testing_support::ServicesScope;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

// One expectation: text read with decimals places must give raw as Currency::Raw and the error
// code StrToMoney reports, which in these cases is 0 on success, 254 for empty text and 255 for
// other rejected text.
struct MoneyCase {
    std::string text;
    int32_t decimals;
    int64_t raw;
    uint8_t error;
};

void ExpectMoney(const std::vector<MoneyCase>& cases)
{
    for (const auto& c : cases) {
        // None of the cases expects this starting value, so a call that leaves error unset fails.
        uint8_t error = 77;
        const Currency value = StrToMoney(c.text, error, c.decimals);
        EXPECT_EQ(value.Raw, c.raw) << '"' << c.text << "\" with " << c.decimals << " decimals";
        EXPECT_EQ(error, c.error) << '"' << c.text << "\" with " << c.decimals << " decimals";
    }
}

// The store, and with it the separators, made under the given locale.
class MoneyTest : public ::testing::Test {
protected:
    // emplace first destroys the earlier FormatScope, which restores the format it replaced, and
    // then installs the new one; the store is made afterwards so that it is created under the new
    // separators.
    void UseLocale(const std::string& decimal, const std::string& thousand)
    {
        format_.emplace(decimal, thousand);
        CreateSettings("", false);
    }

private:
    // Declared before format_, so it is destroyed last: the format is restored first, and then the
    // store and kit are deleted.
    ServicesScope services_;
    std::optional<FormatScope> format_;
};

}  // namespace

TEST_F(MoneyTest, ParsesWithEnglishSeparators)
{
    UseLocale(".", ",");
    // On error, the digits read so far still count, so "-5" gives 5.00 with 255 while "" gives 0
    // with 254; leading zeros fall away, and ".5" needs no integer digit.
    ExpectMoney({
        {"1,234.56", 2, 12345600, 0},
        {"12.345", 2, 123400, 0},  // digits beyond the places are cut, not rounded
        {"-5", 2, 50000, 255},
        {"1 000", 2, 10000000, 0},
        {"", 2, 0, 254},
        {"3.x5", 2, 30500, 255},
        {"7.", 2, 70000, 0},
        {"12.99", 0, 120000, 0},
        {".5", 2, 5000, 0},
        {"12a", 2, 120000, 255},
        {"1.2.3", 2, 12000, 255},  // a second separator within the places is an error
        {"1.23.4", 2, 12300, 0},   // beyond the places nothing is examined
        {"1.5 ", 2, 15000, 255},
        {"$ 12", 2, 120000, 255},
        {"1,2", 2, 120000, 255},  // the comma groups thousands: "1,2" is no number of this locale
        {"0.0001", 4, 1, 0},
        {"000000000000000000000000012.5", 2, 125000, 0},
    });
}

TEST_F(MoneyTest, ParsesWithGermanSeparators)
{
    UseLocale(",", ".");
    ExpectMoney({
        {"1.234,5", 2, 12345000, 0},
        {"1.234.567,89", 2, 12345678900, 0},
        {"12,3456", 4, 123456, 0},
    });
}

TEST_F(MoneyTest, EitherSeparatorEndsTheIntegerPartWhereBlanksGroup)
{
    UseLocale(",", "\xc2\xa0");  // 1 000,00 with a no-break space
    // With blanks grouping, both "," and "." end the integer part. Each literal is split after its
    // escape so the zeros are not read as more hex digits of it. A lone first byte of the two-byte
    // separator gives 255, but the digits still read as 1000.
    ExpectMoney({
        {"1 000,5", 2, 10005000, 0},
        {"1 000.5", 2, 10005000, 0},
        {"1\xc2\xa0"
         "000,5",
         2, 10005000, 0},  // the grouping the program itself writes
        {"1\xc2"
         "000",
         2, 10000000, 255},  // a stray half of it is not
    });
}

TEST_F(MoneyTest, GroupingThatIsNotInThousandsIsAnErrorReadAsIfItWereNotThere)
{
    // A group that is not exactly three digits, or a separator at the start, at the end or
    // doubled, gives 255 while the digits read as if it were absent: "1,234,56" becomes 123456.00,
    // raw 1234560000. Blanks group thousands even where the locale has no separator of its own.
    const struct {
        const char* Region;
        std::string Decimal;
        std::string Thousand;
        std::vector<MoneyCase> Cases;
    } regions[] = {
        {"English",
         ".",
         ",",
         {
             {"12,50", 2, 12500000, 255},
             {"1,234,567.89", 2, 12345678900, 0},
             {"1,234,56", 2, 1234560000, 255},
             {"1234,567", 2, 12345670000, 255},  // a first group of more than three digits
             {"12,5000", 2, 1250000000, 255},
             {",500", 2, 5000000, 255},
             {"500,", 2, 5000000, 255},
             {"1,,000", 2, 10000000, 255},
             {"1, 000", 2, 10000000, 255},
             {"12 50", 2, 12500000, 255},
             {"1 000 000", 2, 10000000000, 0},
             {" 12.50", 2, 125000, 0},  // blanks around the number group nothing
             {"12 ", 2, 120000, 0},
             {"12,50.5", 2, 12505000, 255},
             {"1,234.5,6", 2, 12345000, 255},  // a comma among the places is no digit
         }},
        {"German",
         ",",
         ".",
         {
             {"12.50", 2, 12500000, 255},
             {"1.234,5", 2, 12345000, 0},
             {"12,50", 2, 125000, 0},
         }},
        {"Russian: a no-break space groups",
         ",",
         "\xC2\xA0",
         {
             {"1\xC2\xA0"
              "000,5",
              2, 10005000, 0},
             {"12\xC2\xA0"
              "50",
              2, 12500000, 255},
             {"12 50", 2, 12500000, 255},
             {"1 000.5", 2, 10005000, 0},
         }},
        {"Swiss: an apostrophe groups",
         ".",
         "\xE2\x80\x99",
         {
             {"1\xE2\x80\x99"
              "234.5",
              2, 12345000, 0},
             {"1\xE2\x80\x99"
              "23.5",
              2, 1235000, 255},
         }},
        {"no grouping", ".", "", {{"1 000", 2, 10000000, 0}, {"1 00", 2, 1000000, 255}}},
    };
    for (const auto& region : regions) {
        // All regions share the same checks, so this labels a failure with the region it came
        // from.
        SCOPED_TRACE(region.Region);
        UseLocale(region.Decimal, region.Thousand);
        ExpectMoney(region.Cases);
    }
}

TEST_F(MoneyTest, TidyTextShowsWhatIsRead)
{
    // Characters removed before the cursor move it left: in "1,20.00" with the cursor at 4, the
    // comma at 1 goes and the cursor lands at 3.
    const struct {
        const char* Text;
        int32_t Decimals;
        size_t Cursor;
        const char* Tidy;
        size_t TidyCursor;
    } cases[] = {
        {"12,50", 2, 5, "1250", 4},
        {"1,20.00", 2, 4, "120.00", 3},     // a digit deleted inside a grouped sum
        {"1,234.50", 2, 8, "1,234.50", 8},  // grouped in thousands: kept
        {"12.345", 2, 6, "12.34", 5},       // a third place is cut off
        {"12.3", 2, 4, "12.3", 4},
        {"7.", 2, 2, "7.", 2},
        {"1.23456", 3, 7, "1.234", 5},
        {"1,2.3456", 4, 3, "12.3456", 2},
        {"12,", 2, 3, "12", 2},
        {" 1 2", 2, 4, "12", 2},
        {"", 2, 0, "", 0},
        {"ab,c", 2, 4, "abc", 3},  // nothing else is touched
    };
    UseLocale(".", ",");
    for (const auto& c : cases) {
        size_t cursor = c.Cursor;
        EXPECT_EQ(TidyMoneyText(c.Text, c.Decimals, &cursor), c.Tidy) << '"' << c.Text << '"';
        EXPECT_EQ(cursor, c.TidyCursor) << '"' << c.Text << '"';
        // Only the amounts are compared: tidying may turn a rejected text into an accepted one,
        // but it must not change what the text reads as.
        uint8_t before = 0;
        uint8_t after = 0;
        const Currency read = StrToMoney(c.Text, before, c.Decimals);
        EXPECT_EQ(StrToMoney(c.Tidy, after, c.Decimals), read) << '"' << c.Text << '"';
    }
}

TEST_F(MoneyTest, ClampsThePlacesToWhatCurrencyHolds)
{
    // A negative count reads no places, and a count above four reads four, so "1.23456789" with
    // nine gives 1.2345, raw 12345.
    UseLocale(".", ",");
    ExpectMoney({
        {"1.23456789", 9, 12345, 0},  // a fifth place and beyond are cut
        {"1.99", -3, 10000, 0},       // no places
        {"1.2", 30, 12000, 0},
    });
}

TEST_F(MoneyTest, ANumberTooLargeForCurrencyGivesZeroAndAnError)
{
    // The largest accepted text is exactly INT64_MAX in ten-thousandths; one unit more gives 0
    // with 255 rather than a wrapped value.
    UseLocale(".", ",");
    ExpectMoney({
        {"922337203685477.5807", 4, INT64_MAX, 0},
        {"922337203685477.5808", 4, 0, 255},
        {"922337203685478", 2, 0, 255},
        {"99999999999999999999999999999", 2, 0, 255},
    });
}

TEST(SharedFunctions, VersionToStr)
{
    // The number counts hundredths, and the sign goes before the whole part; INT32_MIN, whose
    // magnitude does not fit in int32_t, must still print in full.
    const std::pair<int32_t, std::string> cases[] = {
        {240, "2.40"}, {205, "2.05"},   {7, "0.07"},
        {210, "2.10"}, {200, "2.00"},   {0, "0.00"},
        {-5, "-0.05"}, {-240, "-2.40"}, {INT32_MIN, "-21474836.48"},
    };
    for (const auto& [version, text] : cases)
        EXPECT_EQ(VersionToStr(version), text) << version;
}

TEST(SharedFunctions, GetEnvGivesOnlyValuesThatFitItsBuffer)
{
    // An unset variable and an empty one both give "". Values of up to 4095 bytes come back whole,
    // while 4096 bytes give "" rather than a cut value.
    const std::string name = "TALLYBROOK_TEST_VARIABLE";
    {
        EnvironmentScope unset(name, std::nullopt);
        EXPECT_EQ(GetEnv(name), "");
    }
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/media/drive", "/media/drive"},
        {std::string(4095, 'v'), std::string(4095, 'v')},
        {std::string(4096, 'v'), ""},
    };
    for (const auto& [value, expected] : cases) {
        EnvironmentScope set(name, value);
        EXPECT_EQ(GetEnv(name), expected) << value.size() << " bytes";
    }
}

TEST(SharedFunctions, GetSettingsWithoutAStoreMakesOneAndLogsItOnce)
{
    LogCapture log;
    // With no store, the first GetSettings call builds an in-memory fallback and logs at level 3;
    // a later call returns the same store and does not log again.
    ServicesScope services;
    Settings::CSettingsStorage* store = GetSettings();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(GetSettings(), store);
    EXPECT_EQ(log.Count("Settings not initialized!"), 1);
    EXPECT_EQ(log.LeveledEntries().back(), std::make_pair(3, std::string("Settings not initialized!")));

    // The fallback keeps its values in memory for the run.
    store->SetInt("PositionX", 12);
    EXPECT_EQ(GetSettings()->GetPositionX(0), 12);

    // DestroySettings deletes the fallback as well and logs its removal.
    DestroySettings();
    EXPECT_TRUE(log.Contains("SettingsStorage uninitialized"));
}

TEST(SharedFunctions, CreateSettingsMakesTheIniStoreProcessWide)
{
    LogCapture log;
    ServicesScope services;
    TempDir dir;
    // With a path and true, the store is backed by the ini file, and a setter reaches the file
    // with no separate save call.
    CreateSettings(dir.File("tallybrook.ini"), true);
    GetSettings()->SetPositionX(3);
    EXPECT_EQ(ReadFileBytes(dir.File("tallybrook.ini")), "[Main]\nPositionX=3\n");
    EXPECT_FALSE(log.Contains("Settings not initialized!"));
}

TEST(SharedFunctions, TranslateFollowsTheLifeOfTheKit)
{
    LogCapture log;
    ServicesScope services;
    TempDir dir;
    // Before any kit exists, Translate gives back the default.
    EXPECT_EQ(Translate(5, "Delete"), "Delete");
    DoneLocalization(dir.File("nothing.txt"));  // no kit: nothing happens
    EXPECT_FALSE(FileExists(dir.File("nothing.txt")));

    WriteFileBytes(dir.File("german.txt"), "5 = \"L\xc3\xb6schen\"\n");
    InitLocalization(dir.File("german.txt"));
    EXPECT_EQ(Translate(5, "Delete"), "L\xc3\xb6schen");
    EXPECT_EQ(Translate(9, "Name"), "Name");

    // A new kit starts its record of missing texts afresh.
    InitLocalization(dir.File("german.txt"));
    EXPECT_EQ(Translate(8, "Close"), "Close");
    // This writes the current kit's missing texts and then removes the kit: only 8 is saved, not
    // 9, which the first kit recorded, and afterwards Translate falls back to defaults.
    DoneLocalization(dir.File("missing.txt"));
    EXPECT_EQ(ReadFileBytes(dir.File("missing.txt")), "8 = \"Close\"\r\n");
    EXPECT_EQ(Translate(5, "Delete"), "Delete");

    const auto entries = log.Entries();
    // The second InitLocalization removed the first kit, and DoneLocalization removed the second,
    // so each banner appears twice.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "LocalizationKit v1.0 initialized"), 2);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "LocalizationKit uninitialized"), 2);
}
