// Rows and fields of text files, and the dates and amounts in them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "services/csv.h"
#include "support/builders.h"
#include "support/testsupport.h"

using namespace Csv;

namespace {

using Rows = std::vector<TRow>;
using testing_support::Day;

}  // namespace

// A field is quoted only if it holds the separator, a quote, CR or LF, or starts or ends with a
// blank; inner quotes are doubled. The separator may be several bytes, and non-ASCII text alone is
// never quoted.
TEST(CsvWriteTest, FieldsAreQuotedWhenTheyMustBe)
{
    struct Case {
        AnsiString field;
        AnsiString separator;
        AnsiString written;
    };
    const Case cases[] = {
        {"plain", ";", "plain"},
        {"", ";", ""},
        {"a;b", ";", "\"a;b\""},
        {"a;b", ",", "a;b"},
        {"a,b", ",", "\"a,b\""},
        {"tab\there", "\t", "\"tab\there\""},
        {"say \"hi\"", ",", "\"say \"\"hi\"\"\""},
        {"two\nlines", ",", "\"two\nlines\""},
        {"cr\rlf", ",", "\"cr\rlf\""},
        {" padded", ",", "\" padded\""},
        {"padded ", ",", "\"padded \""},
        {"in the middle", ",", "in the middle"},
        {"x§y", "§", "\"x§y\""},
        {"Müller", ",", "Müller"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteField(c.field, c.separator), c.written) << c.field;
    // Fields are joined with the separator and the row ends in CRLF, so an empty last field leaves
    // a trailing separator.
    EXPECT_EQ(FormatRow({"a", "b;c", ""}, ";"), "a;\"b;c\";\r\n");
}

// A base written on Windows may hold texts that are not UTF-8; one such byte in a file would make
// a reader take the whole file for Windows-1252 and misread every other text in it.
TEST(CsvWriteTest, RowsAreUtf8EvenWhereAFieldIsNot)
{
    struct Case {
        AnsiString field;
        AnsiString written;
    };
    const Case cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},                                    // é of Windows-1252
        {"\x80 5", "\xE2\x82\xAC 5"},                                  // its euro sign
        {"M\xC3\xBCller \xE6\x97\xA5", "M\xC3\xBCller \xE6\x97\xA5"},  // UTF-8 stays
        {"\xC3", "\xC3\x83"},                                          // a character cut short
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},              // a surrogate is no character
    };
    for (const Case& c : cases) {
        // Valid UTF-8 is kept. Otherwise every byte of the field is converted as Windows-1252, as
        // the cut-short and surrogate cases show.
        EXPECT_EQ(Utf8Text(c.field), c.written);
        // The second field stays as it is whatever happens to the first, so conversion is decided
        // for each field, not for the whole row.
        EXPECT_EQ(FormatRow({c.field, "\xC3\xA9"}, ";"), c.written + ";\xC3\xA9\r\n");
        // Decoding a written row gives back the same bytes, so every row FormatRow writes reads as
        // UTF-8.
        EXPECT_EQ(DecodeText(FormatRow({c.field, "\xC3\xA9"}, ";")), c.written + ";\xC3\xA9\r\n");
    }
}

TEST(CsvWriteTest, FormulasAreGuardedAndGivenBackExactly)
{
    struct Case {
        AnsiString text;
        AnsiString guarded;
    };
    // An apostrophe goes before text starting with =, +, - or @, and before an apostrophe already
    // followed by one of those. UnguardText removes exactly one, so "'=x" and "''=x" stay distinct
    // after a round trip.
    const Case cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-5% off", "'-5% off"},
        {"@home", "'@home"},
        {"'=x", "''=x"},
        {"'quoted'", "'quoted'"},
        {"a=b", "a=b"},
        {"", ""},
        {"'", "'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GuardText(c.text), c.guarded) << c.text;
        EXPECT_EQ(UnguardText(GuardText(c.text)), c.text) << c.text;
    }
}

TEST(CsvWriteTest, DatesAmountsAndNumbers)
{
    // Dates are written as ISO dates with a four-digit year, and NaN gives an empty string.
    EXPECT_EQ(FormatDate(Day(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(FormatDate(Day(1, 1, 1)), "0001-01-01");
    EXPECT_EQ(FormatDate(std::nan("")), "");

    struct AmountCase {
        int64_t raw;
        bool negative;
        AnsiString written;
    };
    // Raw values count ten-thousandths: 12345000 / 10000 = 1234.5 is written as 1234.50 with at
    // least two decimals, and 1250 keeps all four as 0.1250. The Negative flag alone turns 0 into
    // -0.00, and INT64_MIN is printed without overflow.
    const AmountCase amounts[] = {
        {12345000, false, "1234.50"}, {-12345000, true, "-1234.50"},
        {1250, false, "0.1250"},      {1, false, "0.0001"},
        {0, false, "0.00"},           {0, true, "-0.00"},
        {-10000, false, "-1.00"},     {INT64_MIN, true, "-922337203685477.5808"},
        {-11250, true, "-1.1250"},
    };
    for (const AmountCase& c : amounts)
        EXPECT_EQ(FormatAmount({Currency::FromRaw(c.raw), c.negative}), c.written) << c.raw;

    // Numbers are written without an exponent and without trailing zeros, so 1e20 becomes 21
    // digits; infinity gives an empty string.
    EXPECT_EQ(FormatNumber(1.0), "1");
    EXPECT_EQ(FormatNumber(2.5), "2.5");
    EXPECT_EQ(FormatNumber(0.001), "0.001");
    EXPECT_EQ(FormatNumber(1e20), "100000000000000000000");
    EXPECT_EQ(FormatNumber(INFINITY), "");
}

TEST(CsvReadTest, RowsAndFields)
{
    struct Case {
        const char* name;
        std::string text;
        AnsiString separator;
        Rows rows;
    };
    // clang-format off
    const Case cases[] = {
        {"plain", "a;b;c\n1;2;3\n", ";", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"no line end at the end", "a,b\n1,2", ",", {{"a", "b"}, {"1", "2"}}},
        {"CR LF", "a,b\r\n1,2\r\n", ",", {{"a", "b"}, {"1", "2"}}},
        {"CR alone", "a,b\r1,2\r", ",", {{"a", "b"}, {"1", "2"}}},
        {"tab", "a\tb c\t d \n", "\t", {{"a", "b c", "d"}}},
        {"quoted separator", "\"a;b\";c\n", ";", {{"a;b", "c"}}},
        {"quoted line breaks", "\"one\r\ntwo\nthree\",x\r\nnext,row\r\n", ",",
         {{"one\r\ntwo\nthree", "x"}, {"next", "row"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", ",", {{"say \"hi\"", "\""}}},
        {"quote inside an unquoted field", "5\" screen,x\n", ",", {{"5\" screen", "x"}}},
        {"blanks around quotes", "  \"a, b\"  ,c\n", ",", {{"a, b", "c"}}},
        {"text after the closing quote", "\"a\"b,c\n", ",", {{"ab", "c"}}},
        {"empty fields", ",,\n;\n", ",", {{"", "", ""}, {";"}}},
        {"empty line in between", "a\n\nb\n", ",", {{"a"}, {""}, {"b"}}},
        {"a quote left open runs to the end", "\"open,x\nmore\n", ",", {{"open,x\nmore\n"}}},
        {"separator of two bytes", "a§b§\"c§d\"\n", "§", {{"a", "b", "c§d"}}},
        {"space separates", "a b  c\n", " ", {{"a", "b", "", "c"}}},
        {"nothing", "", ",", {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Rows end at LF, CRLF or a lone CR. Blanks around unquoted fields are trimmed unless the
        // separator is itself a blank, and an empty line is a row with one empty field. Text after
        // a closing quote is appended, and a quote left open runs to the end of the input.
        const TParsedRows parsed = ParseRows(c.text, c.separator);
        EXPECT_EQ(parsed.Rows, c.rows) << c.name;
        EXPECT_FALSE(parsed.Truncated) << c.name;
    }
}

TEST(CsvReadTest, LimitsBoundWhatIsRead)
{
    // Given a row limit of 2, Truncated is set only when a third row exists. The limit of 256 cuts
    // 1000 commas, which make 1001 fields, down to 256. An empty separator gives no rows at all.
    const TParsedRows first = ParseRows("1\n2\n3\n", ",", 2);
    EXPECT_EQ(first.Rows, (Rows{{"1"}, {"2"}}));
    EXPECT_TRUE(first.Truncated);
    EXPECT_FALSE(ParseRows("1\n2\n", ",", 2).Truncated);

    const TParsedRows wide = ParseRows(std::string(1000, ',') + "\n", ",", SIZE_MAX, 256);
    ASSERT_EQ(wide.Rows.size(), 1u);
    EXPECT_EQ(wide.Rows[0].size(), 256u);

    EXPECT_TRUE(ParseRows("a,b\n", "").Rows.empty());
}

// A byte-order mark selects UTF-8 or UTF-16 and is dropped. Without one, the input is UTF-8 only
// if all of it is valid; otherwise every byte is read as Windows-1252. cutShort means the input
// stopped at a read limit, so a partial character at its end is dropped instead of converted.
TEST(CsvReadTest, BytesBecomeUtf8)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool cutShort;
        AnsiString text;
    };
    // clang-format off
    const Case cases[] = {
        {"UTF-8", "M\xC3\xBCller \xE2\x82\xAC", false, "M\xC3\xBCller \xE2\x82\xAC"},
        {"byte-order mark", "\xEF\xBB\xBF" "Date;Sum", false, "Date;Sum"},
        {"Windows-1252", "M\xFCller \x80 \x93quoted\x94", false,
         "M\xC3\xBCller \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"a code Windows-1252 leaves out", "\x81", false, "\xC2\x81"},
        {"one bad byte makes the whole file Windows-1252", "\xC3\xBC and \xFC", false,
         "\xC3\x83\xC2\xBC and \xC3\xBC"},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF", false, "\xC3\x80\xC2\xAF"},
        {"a character cut at the end of a preview", "ab\xE2\x82", true, "ab"},
        {"cut at the end of a whole file", "ab\xE2\x82", false, "ab\xC3\xA2\xE2\x80\x9A"},
        {"binary", std::string("\x00\x01\xFF", 3), false, std::string("\x00\x01\xC3\xBF", 4)},
        // Spreadsheets save "Unicode text" as UTF-16 with a byte-order mark.
        {"UTF-16 little-endian", std::string("\xFF\xFE" "1\0;\0\xFC\0\xAC\x20\r\0\n\0", 14), false,
         "1;\xC3\xBC\xE2\x82\xAC\r\n"},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0a\x20\xAC", 6), false, "a\xE2\x82\xAC"},
        {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), false, "\xF0\x9F\x98\x80"},
        {"UTF-16 half surrogates", std::string("\xFF\xFE\x00\xDE" "a\0\x3D\xD8", 8), false,
         "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
        {"UTF-16 with an odd byte", std::string("\xFF\xFE" "a\0b", 5), false, "a\xEF\xBF\xBD"},
        {"UTF-16 cut in a pair at the end of a preview", std::string("\xFF\xFE" "a\0\x3D\xD8\x00", 7), true, "a"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(DecodeText(c.bytes, c.cutShort), c.text) << c.name;
}

// The values decide first: a first field above 12 means day-month and a second above 12 means
// month-day, with the majority winning when they disagree. Unproven dotted dates lean day-month.
// Year-first dates and non-dates give no vote, which leaves the locale's order.
TEST(CsvDateTest, OrderIsDecidedByTheColumnsOwnValues)
{
    using enum TDateOrder;
    struct Case {
        const char* name;
        std::vector<AnsiString> values;
        TDateOrder locale;
        TDateOrder order;
    };
    const Case cases[] = {
        {"a day above 12 first", {"01/02/2024", "13/02/2024"}, MonthDay, DayMonth},
        {"a day above 12 second", {"01/02/2024", "02/13/2024"}, DayMonth, MonthDay},
        {"ambiguous: the locale", {"01/02/2024", "03/04/2024"}, MonthDay, MonthDay},
        {"ambiguous: the locale again", {"01/02/2024"}, DayMonth, DayMonth},
        {"ambiguous with dots: day first", {"01.02.2024", "03.04.2024"}, MonthDay, DayMonth},
        {"dots that prove month first", {"01.02.2024", "12.31.2024"}, DayMonth, MonthDay},
        {"year first says nothing", {"2024-01-02", "2024-12-31"}, MonthDay, MonthDay},
        {"mostly day first", {"13/01/2024", "14/01/2024", "01/13/2024"}, MonthDay, DayMonth},
        {"no dates", {"x", ""}, DayMonth, DayMonth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideDateOrder(c.values, c.locale), c.order) << c.name;
}

TEST(CsvDateTest, DatesInTheCommonOrders)
{
    // Two-digit years are read against this fixed day: with it, 44 gives 2044 and 45 gives 1945.
    testing_support::FixedClock clock(Day(2024, 6, 1));
    using enum TDateOrder;
    struct Case {
        AnsiString text;
        TDateOrder order;
        std::optional<TDateTime> date;
    };
    // Year-first dates are always year-month-day, whatever the order argument. A time after T or a
    // blank is allowed, but any other trailing text, mixed separators, an eight-digit run, a month
    // name, year 0, a five-digit year or an impossible day gives nullopt.
    const Case cases[] = {
        {"2024-03-05", DayMonth, Day(2024, 3, 5)},
        {"2024/3/5", MonthDay, Day(2024, 3, 5)},
        {"2024.03.05", DayMonth, Day(2024, 3, 5)},
        {"5.3.2024", DayMonth, Day(2024, 3, 5)},
        {"05/03/2024", DayMonth, Day(2024, 3, 5)},
        {"03/05/2024", MonthDay, Day(2024, 3, 5)},
        {"3-5-2024", MonthDay, Day(2024, 3, 5)},
        {" 2024-03-05 ", DayMonth, Day(2024, 3, 5)},
        {"2024-03-05T10:30:00", DayMonth, Day(2024, 3, 5)},
        {"05.03.2024 10:30", DayMonth, Day(2024, 3, 5)},
        {"29.02.2024", DayMonth, Day(2024, 2, 29)},
        {"05/03/24", DayMonth, Day(2024, 3, 5)},
        {"05/03/44", DayMonth, Day(2044, 3, 5)},
        {"05/03/45", DayMonth, Day(1945, 3, 5)},
        {"29.02.2023", DayMonth, std::nullopt},
        {"13/13/2024", DayMonth, std::nullopt},
        {"2024-13-01", DayMonth, std::nullopt},
        {"2024-03/05", DayMonth, std::nullopt},
        {"20240305", DayMonth, std::nullopt},
        {"5 March 2024", DayMonth, std::nullopt},
        {"2024-03-05x", DayMonth, std::nullopt},
        {"05/03/2024 and more", DayMonth, std::nullopt},
        {"0000-01-01", DayMonth, std::nullopt},
        {"", DayMonth, std::nullopt},
        {"12345-01-01", DayMonth, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDate(c.text, c.order), c.date) << c.text;
}

TEST(CsvAmountTest, DecimalMarkIsDecidedByTheColumnsOwnValues)
{
    struct Case {
        const char* name;
        std::vector<AnsiString> values;
        char locale;
        char mark;
    };
    // When a value has both marks, the last one is decimal; a mark that repeats is grouping. One
    // mark followed by exactly three digits is ambiguous unless it follows a lone zero or another
    // value decides. Whole numbers follow the locale, and a locale mark that is neither '.' nor
    // ',' falls back to '.'. Currency text, including an abbreviation ending in a dot, is skipped.
    const Case cases[] = {
        {"decimal commas", {"12,50", "-3,99"}, '.', ','},
        {"decimal points", {"12.50", "-3.99"}, ',', '.'},
        {"both marks: the last is decimal", {"1.234,56"}, '.', ','},
        {"both marks the other way", {"1,234.56"}, ',', '.'},
        {"a mark twice groups", {"1.234.567"}, '.', ','},
        {"three digits after one mark tell nothing", {"1,234"}, ',', ','},
        {"three digits after one mark tell nothing either way", {"1,234"}, '.', '.'},
        {"but the others do", {"1,234", "5,5"}, '.', ','},
        {"a zero before the mark", {"0,500"}, '.', ','},
        {"whole numbers: the locale", {"12", "-3"}, ',', ','},
        {"a locale without either mark", {"12"}, '\'', '.'},
        {"currency signs around", {"\xE2\x82\xAC 12,50", "1.000,00 \xE2\x82\xAC"}, '.', ','},
        {"the dot of a currency's short name is no mark", {"12,50 kr.", "kr. 3,00"}, '.', ','},
        {"a mark at either end", {"12.", ".5"}, ',', '.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideDecimalMark(c.values, c.locale), c.mark) << c.name;
    // What the values show without the locale: nothing where they tell nothing.
    EXPECT_EQ(ShownDecimalMark({"1,234", "5,5"}), ',');
    // 40.125 alone is the ambiguous three-digit case and "2" has no mark, so nothing is shown.
    EXPECT_EQ(ShownDecimalMark({"40.125", "2"}), std::nullopt);
    EXPECT_EQ(ShownDecimalMark({}), std::nullopt);
}

// Raw values count ten-thousandths, so "12.50" is 125000 and "1,234,567" is 12345670000. Negative
// markers are a minus before or after, parentheses, a Unicode minus, or DR as a word of its own;
// CR marks a positive amount. Two sign markers together, a fifth nonzero decimal, a magnitude
// above INT64_MAX, and grouping not in threes are all rejected.
TEST(CsvAmountTest, Amounts)
{
    struct Case {
        AnsiString text;
        char mark;
        std::optional<int64_t> raw;  // nothing: not an amount
        bool negative;
    };
    // clang-format off
    const Case cases[] = {
        {"12.50", '.', 125000, false},
        {"12,50", ',', 125000, false},
        {"-12.50", '.', -125000, true},
        {"12.50-", '.', -125000, true},
        {"(12.50)", '.', -125000, true},
        {"+12.50", '.', 125000, false},
        {"\xE2\x88\x92" "12.50", '.', -125000, true},
        {"1,234.56", '.', 12345600, false},
        {"1.234,56", ',', 12345600, false},
        {"1 234,56", ',', 12345600, false},
        {"1\xC2\xA0" "234,56", ',', 12345600, false},
        {"1\xE2\x80\xAF" "234,56", ',', 12345600, false},
        {"1'234.56", '.', 12345600, false},
        {"1\xE2\x80\x99" "234.56", '.', 12345600, false},
        {"1,234,567", '.', 12345670000, false},
        {"$12.50", '.', 125000, false},
        {"-$12.50", '.', -125000, true},
        {"$-12.50", '.', -125000, true},
        {"12,50 \xE2\x82\xAC", ',', 125000, false},
        {"EUR 12,50", ',', 125000, false},
        {"12.50 USD", '.', 125000, false},
        {"12,50 kr.", ',', 125000, false},
        {"kr. -12,50", ',', -125000, true},
        {"Fr. 1'234.50", '.', 12345000, false},
        // Debit and credit as statements mark them.
        {"12,50 DR", ',', -125000, true},
        {"12.50 Dr.", '.', -125000, true},
        {"DR 12.50", '.', -125000, true},
        {"12.50 CR", '.', 125000, false},
        {"12.50cr", '.', 125000, false},
        {"USD 12.50 DR", '.', -125000, true},
        {"12.50 DRY", '.', 125000, false},  // a word of its own only
        {"-12.50 CR", '.', std::nullopt, false},
        {"12.50 DR CR", '.', std::nullopt, false},
        {"(12.50) DR", '.', std::nullopt, false},
        {"-0.00", '.', 0, true},
        {"0", '.', 0, false},
        {".5", '.', 5000, false},
        {"12.", '.', 120000, false},
        {"0.1234", '.', 1234, false},
        {"0.123400", '.', 1234, false},
        {"  7 ", '.', 70000, false},
        {"922337203685477.5807", '.', INT64_MAX, false},
        {"922337203685477.5808", '.', std::nullopt, false},
        {"0.12345", '.', std::nullopt, false},
        {"", '.', std::nullopt, false},
        {"-", '.', std::nullopt, false},
        {"abc", '.', std::nullopt, false},
        {"12.50.3", '.', std::nullopt, false},
        {"1,5", '.', std::nullopt, false},
        {"1,23,456", '.', std::nullopt, false},
        {"12a34", '.', std::nullopt, false},
        {"--12", '.', std::nullopt, false},
        {"-12-", '.', std::nullopt, false},
        {"(-12)", '.', std::nullopt, false},
        {"(12", '.', std::nullopt, false},
        {"1 2", '.', std::nullopt, false},
        {"12,50", '.', std::nullopt, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::optional<TAmount> amount = ParseAmount(c.text, c.mark);
        // Presence must match before the fields are compared. Negative is checked apart from the
        // raw sign, so "-0.00" keeps its sign at raw 0.
        ASSERT_EQ(amount.has_value(), c.raw.has_value()) << c.text;
        if (amount) {
            EXPECT_EQ(amount->Value.Raw, *c.raw) << c.text;
            EXPECT_EQ(amount->Negative, c.negative) << c.text;
        }
    }
}

TEST(CsvAmountTest, WrittenValuesReadBackTheSame)
{
    // INT64_MIN is left out because its digits, 922337203685477.5808, are more than ParseAmount
    // accepts.
    const std::vector<int64_t> raws = {0, 1, -1, 125000, -99999999, 1234567891234, INT64_MAX, INT64_MIN + 1};
    for (const int64_t raw : raws) {
        for (const bool negative : {false, true}) {
            // A positive raw with the negative flag is skipped. Zero is tried both ways, so -0.00
            // must come back still flagged negative.
            if (raw > 0 && negative)
                continue;
            const TAmount written{Currency::FromRaw(raw), negative || raw < 0};
            const std::optional<TAmount> read = ParseAmount(FormatAmount(written), '.');
            ASSERT_TRUE(read) << FormatAmount(written);
            EXPECT_EQ(read->Value.Raw, raw);
            EXPECT_EQ(read->Negative, written.Negative);
        }
    }
    // The values must come back exactly equal, so values like 1/3 and 1e-7 must be written with
    // enough digits to survive the round trip.
    for (const double quantity : {1.0, 2.5, 0.001, 1.0 / 3.0, 123456.789, -4.0, 1e-7, 1e20}) {
        const std::optional<double> read = ParseNumber(FormatNumber(quantity), '.');
        ASSERT_TRUE(read) << FormatNumber(quantity);
        EXPECT_EQ(*read, quantity) << FormatNumber(quantity);
    }
}

TEST(CsvAmountTest, Numbers)
{
    // The given decimal mark and grouping are honoured, but unlike ParseAmount a currency sign
    // makes the text no number.
    EXPECT_EQ(ParseNumber("2,5", ','), 2.5);
    EXPECT_EQ(ParseNumber("1.000,25", ','), 1000.25);
    EXPECT_EQ(ParseNumber("-3", '.'), -3.0);
    EXPECT_EQ(ParseNumber("$3", '.'), std::nullopt);
    EXPECT_EQ(ParseNumber("x", '.'), std::nullopt);
    EXPECT_EQ(ParseNumber("", '.'), std::nullopt);
}
