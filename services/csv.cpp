/*
 * Writes rows of fields as CSV text and reads them back, together with the dates, amounts and
 * numbers those fields hold. On the way in, DecodeText turns file bytes into UTF-8 from UTF-16,
 * UTF-8 or Windows-1252. ParseRows then splits that text into rows of trimmed fields.
 * DecideDateOrder and DecideDecimalMark look at a whole column to settle how its values are
 * written, and ParseDate, ParseAmount and ParseNumber read single values under that choice through
 * SplitDate and SplitNumber. On the way out, FormatRow passes every field through Utf8Text and
 * QuoteField, while GuardText, FormatDate and FormatAmount produce texts that UnguardText,
 * ParseDate and ParseAmount read back; no function keeps state between calls.
 */
#include "services/csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

namespace Csv {

namespace {

// Removed by DecodeText, and only when it stands at offset 0.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// ASCII only; the callers that also accept letters of other scripts test the high bit of a byte on
// their own.
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the word is `upper` in any case.
bool SameLetters(std::string_view word, std::string_view upper)
{
    if (word.size() != upper.size())
        return false;
    // Clearing bit 0x20 folds an ASCII lower-case letter onto its capital, so "dr", "Dr" and "DR"
    // all match "DR"; `upper` must already be in capitals.
    for (size_t i = 0; i < word.size(); ++i)
        if ((word[i] & ~0x20) != upper[i])
            return false;
    return true;
}

bool StartsWith(std::string_view text, size_t at, std::string_view prefix)
{
    // The length test comes first, so compare is only asked for a prefix that fits in what remains
    // after `at`.
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

// ---- Blanks and signs, as UTF-8 -----------------------------------------------------------------

// Spaces that separate groups of digits or pad a field: the blank, the no-break space, the narrow
// no-break space and the thin space.
constexpr std::array<std::string_view, 4> kSpaces = {" ", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89"};
// Apostrophes that group thousands (de_CH): the typewriter one and the right single quote.
constexpr std::array<std::string_view, 2> kApostrophes = {"'", "\xE2\x80\x99"};
// The signs that SplitNumber counts as a minus, in front of or behind the number.
constexpr std::array<std::string_view, 2> kMinus = {"-", "\xE2\x88\x92"};

// The length of the item of the list that the text has at `at`; 0 for none.
template <size_t N>
size_t MatchAt(std::string_view text, size_t at, const std::array<std::string_view, N>& items)
{
    // Returns the first item that matches; no item in these lists is a prefix of another, so the
    // order of the items does not change the result, and 0 can only mean no match.
    for (const std::string_view item : items)
        if (StartsWith(text, at, item))
            return item.size();
    return 0;
}

// The same, for an item that ends just before `end`.
template <size_t N>
size_t MatchBefore(std::string_view text, size_t end, const std::array<std::string_view, N>& items)
{
    // `end >= item.size()` keeps end - item.size() from wrapping below zero.
    for (const std::string_view item : items)
        if (end >= item.size() && text.compare(end - item.size(), item.size(), item) == 0)
            return item.size();
    return 0;
}

std::string_view TrimSpaces(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end) {
        const size_t n = MatchAt(text, begin, kSpaces);
        // Tabs are not in kSpaces, so they are stripped one byte at a time; a multi-byte space is
        // stepped over whole, so the view never splits a UTF-8 character.
        if (n == 0 && text[begin] != '\t')
            break;
        begin += n == 0 ? 1 : n;
    }
    // The back loop stops at begin, so an all-blank text ends empty instead of crossing over.
    while (end > begin) {
        const size_t n = MatchBefore(text, end, kSpaces);
        if (n == 0 && text[end - 1] != '\t')
            break;
        end -= n == 0 ? 1 : n;
    }
    return text.substr(begin, end - begin);
}

// ---- UTF-8 and Windows-1252 -------------------------------------------------------------------

// The length of the well-formed UTF-8 character at `at`; 0 when it is not one. `cut` is set when
// the text ends inside a character that is well-formed as far as it goes.
size_t Utf8CharLength(std::string_view text, size_t at, bool& cut)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    cut = false;
    // An ASCII byte is one character on its own and is never cut.
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF reach the else branch and give 0: they are
    // continuation bytes, would start overlong forms, or would start code points past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte has a narrowed range: after 0xE0 and 0xF0 it excludes overlong
        // forms, after 0xED it excludes surrogates, and after 0xF4 it excludes code points above
        // U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        // Running out of bytes before any byte has failed sets cut; a bad byte seen earlier
        // returns 0 with cut left false.
        if (at + i >= text.size()) {
            cut = true;
            return 0;
        }
        const unsigned char next = byte(at + i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max)
            return 0;
    }
    return length;
}

void AppendUtf8(AnsiString& out, char32_t code)
{
    // Picks one to four bytes by the size of the code point; for example 0xE9 gives 0xC3 0xA9. The
    // callers pass values below 0x110000, and FromUtf16 replaces lone surrogates with U+FFFD
    // before they get here.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

// UTF-16 after its byte-order mark. A half surrogate stands as U+FFFD; with cutShort, a unit or a
// pair cut at the end is dropped.
AnsiString FromUtf16(std::string_view bytes, bool bigEndian, bool cutShort)
{
    // Builds one 16-bit unit from two bytes in the file's byte order; the callers make sure at + 1
    // is inside bytes.
    const auto unit = [&](size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    AnsiString text;
    text.reserve(bytes.size());
    size_t at = 0;
    // The loop stops while one odd byte can still be left; that byte is handled after the loop.
    for (; at + 1 < bytes.size(); at += 2) {
        const char16_t code = unit(at);
        // A high surrogate combines with the low one that follows: 0x10000 + ((high - 0xD800) <<
        // 10) + (low - 0xDC00). For example 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF) {
            // No full unit follows. With cutShort the pair was split by the end of a partial file,
            // so the text stops here and drops any odd byte after it; otherwise U+FFFD is written
            // and the loop runs on.
            if (at + 3 >= bytes.size()) {
                if (cutShort)
                    return text;
                AppendUtf8(text, kReplacement);
                continue;
            }
            const char16_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(text, 0x10000 + ((static_cast<char32_t>(code) - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
            // A high surrogate without a low one becomes U+FFFD; the unit after it is read on its
            // own in the next pass.
            AppendUtf8(text, kReplacement);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            AppendUtf8(text, kReplacement);
        } else {
            AppendUtf8(text, code);
        }
    }
    if (at < bytes.size() && !cutShort)
        AppendUtf8(text, kReplacement);  // an odd byte at the end
    return text;
}

// Windows-1252 from 0x80 to 0x9F; the five codes it leaves out stand for the C1 controls, as
// Windows itself reads them.
constexpr std::array<char16_t, 32> kWindows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes one code point: 0x80 to 0x9F through the table, and every other byte as the
// code point with the same number, so no byte is ever refused.
AnsiString FromWindows1252(std::string_view bytes)
{
    AnsiString text;
    // The extra quarter leaves room for bytes at or above 0x80, which take two or three bytes in
    // UTF-8.
    text.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte <= 0x9F)
            AppendUtf8(text, kWindows1252High[byte - 0x80]);
        else
            AppendUtf8(text, byte);
    }
    return text;
}

// ---- Fields ---------------------------------------------------------------------------------------

// Where the field that starts at `at` ends: at the separator, a line break or the end of the text.
size_t FieldEnd(std::string_view text, size_t at, std::string_view separator)
{
    // The first byte is compared before the full separator, so most bytes cost one comparison. The
    // separator must not be empty; ParseRows returns early for an empty one. ParseRows calls this
    // only after any closing quote, so a separator inside quotes is never seen here.
    for (size_t i = at; i < text.size(); ++i)
        if (IsLineBreak(text[i]) || (text[i] == separator[0] && StartsWith(text, i, separator)))
            return i;
    return text.size();
}

// ---- Dates ----------------------------------------------------------------------------------------

// A date as written: three numbers and the character between them.
struct TDateFields {
    int First = 0;
    int Second = 0;
    int Third = 0;
    // The digit counts decide where the year stands (YearFirst, YearLast); the count of the middle
    // number is not kept.
    size_t FirstDigits = 0;
    size_t ThirdDigits = 0;
    // '-', '/' or '.', the same character between both pairs of numbers.
    char Separator = 0;
};

// Reads up to maxDigits digits at `at`; false without any.
bool ReadNumber(std::string_view text, size_t& at, size_t maxDigits, int& value, size_t& digits)
{
    value = 0;
    digits = 0;
    while (at < text.size() && IsDigit(text[at]) && digits < maxDigits) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    // Fails when the digits run on past maxDigits, so "12345-1-1" is refused instead of being read
    // as 1234.
    return digits > 0 && (at == text.size() || !IsDigit(text[at]));
}

std::optional<TDateFields> SplitDate(const AnsiString& written)
{
    // Blanks and tabs around the date are dropped first, so a padded field still reads.
    const std::string_view text = TrimSpaces(written);
    TDateFields date;
    size_t at = 0;
    size_t digits = 0;
    // The first number needs something after it, the separator, or the date is only one number.
    if (!ReadNumber(text, at, 4, date.First, date.FirstDigits) || at == text.size())
        return std::nullopt;
    // `at++` consumes the separator before it is checked.
    date.Separator = text[at++];
    if (date.Separator != '-' && date.Separator != '/' && date.Separator != '.')
        return std::nullopt;
    // The middle number has at most two digits and must be followed by the same separator, so
    // "2024-03/05" fails.
    if (!ReadNumber(text, at, 2, date.Second, digits) || at == text.size() || text[at++] != date.Separator)
        return std::nullopt;
    // The third number may have up to four digits; which end holds the year is left to YearFirst
    // and YearLast.
    if (!ReadNumber(text, at, 4, date.Third, date.ThirdDigits))
        return std::nullopt;
    // A time may follow: "2024-03-05T10:30" or "05.03.2024 10:30:00".
    if (at < text.size() && !((text[at] == ' ' || text[at] == 'T') && at + 1 < text.size() && IsDigit(text[at + 1])))
        return std::nullopt;
    // Only the shape is checked here; whether the day exists is left to DateOf.
    return date;
}

bool YearFirst(const TDateFields& date)
{
    // "2024-3-5" fits. "2024-03-2024" has four digits at both ends and fits neither this nor
    // YearLast.
    return date.FirstDigits == 4 && date.ThirdDigits <= 2;
}

bool YearLast(const TDateFields& date)
{
    // A three-digit year such as "5/3/202" fits neither form, and the date is refused.
    return date.FirstDigits <= 2 && (date.ThirdDigits == 4 || date.ThirdDigits == 2);
}

int FullYear(const TDateFields& date)
{
    // A two-digit year goes into the current century and moves back one century when that lands
    // more than 20 years ahead. If today's year were 2024, "30" would give 2030, while "45" would
    // give 2045 > 2044 and so 1945.
    if (date.ThirdDigits == 4)
        return date.Third;
    int year = 0, month = 0, day = 0;
    // Reads today's date, so the same text can give another year when run in another century.
    DecodeDate(Date(), year, month, day);
    int full = year / 100 * 100 + date.Third;
    if (full > year + 20)
        full -= 100;
    return full;
}

std::optional<TDateTime> DateOf(int year, int month, int day)
{
    TDateTime value = 0;
    // TryEncodeDate refuses a day that does not exist, which is how "31.04.2024" gives nothing.
    if (!TryEncodeDate(year, month, day, value))
        return std::nullopt;
    return value;
}

std::optional<TDateTime> DateInOrder(const TDateFields& date, TDateOrder order)
{
    // Year-first dates ignore the order. For year-last dates the order picks the day: "05/03/2024"
    // gives 5 March under DayMonth and 3 May under MonthDay.
    if (YearFirst(date))
        return DateOf(date.First, date.Second, date.Third);
    if (!YearLast(date))
        return std::nullopt;
    const int year = FullYear(date);
    return order == TDateOrder::DayMonth ? DateOf(year, date.Second, date.First)
                                         : DateOf(year, date.First, date.Second);
}

// ---- Numbers --------------------------------------------------------------------------------------

// A number as written, taken apart: its sign, the digits of the whole part without the group
// separators, and the digits of the fraction.
struct TNumberParts {
    bool Negative = false;
    // Digits only, with the group separators removed; empty for ".5".
    std::string Whole;
    // The digits after the decimal mark, trailing zeros kept.
    std::string Fraction;
};

// Splits the text around the number: what stands before and after it may be blanks, signs,
// parentheses and (with currency) any other character but digits and marks.
std::optional<TNumberParts> SplitNumber(const AnsiString& written, char decimalMark, bool currency)
{
    const std::string_view text = written;
    // Counts of signs and parentheses found on both sides, checked together once the bounds of the
    // number are known.
    int minus = 0;
    int plus = 0;
    int open = 0;
    int close = 0;
    const auto isMark = [](char c) { return c == '.' || c == ','; };
    // The dot that ends a currency's short name ("kr.", "Fr.", "Dr."), which follows a letter.
    const auto abbreviation = [&](size_t dot) {
        // With currency, a dot right after an ASCII letter or a byte of a multi-byte character
        // belongs to the currency name and is not a mark, so "kr. 12" trims to "12".
        return currency && dot > 0 && text[dot] == '.' &&
               (IsAsciiLetter(text[dot - 1]) || (static_cast<unsigned char>(text[dot - 1]) & 0x80));
    };
    size_t begin = 0;
    // Walks from the front over everything that is neither a digit nor a mark; the first digit or
    // mark begins the number.
    while (begin < text.size() && ((!IsDigit(text[begin]) && !isMark(text[begin])) || abbreviation(begin))) {
        // Spaces are tried first, so a multi-byte space is skipped whole.
        if (const size_t n = MatchAt(text, begin, kSpaces)) {
            begin += n;
        } else if (const size_t m = MatchAt(text, begin, kMinus)) {
            ++minus;
            begin += m;
        } else if (text[begin] == '+') {
            ++plus;
            ++begin;
        } else if (text[begin] == '(') {
            ++open;
            ++begin;
        } else if (text[begin] == '\t' || (currency && text[begin] != ')')) {
            ++begin;  // a tab, or a currency sign or code byte by byte
        } else {
            return std::nullopt;
        }
    }
    size_t end = text.size();
    // The same from the back; end never passes begin, so no byte is looked at from both sides.
    while (end > begin && ((!IsDigit(text[end - 1]) && !isMark(text[end - 1])) || abbreviation(end - 1))) {
        if (const size_t n = MatchBefore(text, end, kSpaces)) {
            end -= n;
        } else if (const size_t m = MatchBefore(text, end, kMinus)) {
            ++minus;
            end -= m;
        } else if (text[end - 1] == '+') {
            ++plus;
            --end;
        } else if (text[end - 1] == ')') {
            ++close;
            --end;
        } else if (text[end - 1] == '\t' || (currency && text[end - 1] != '(')) {
            --end;
        } else {
            return std::nullopt;
        }
    }
    // Only the text outside the number is searched, and each run of ASCII letters is one word, so
    // "12.00 DR" counts as a minus while "DRAFT" or "CRC" counts as nothing.
    if (currency) {
        // "DR" and "CR" around the number say debit and credit, as a minus and a plus would.
        for (const std::string_view around : {text.substr(0, begin), text.substr(end)}) {
            for (size_t at = 0; at < around.size();) {
                size_t letters = 0;
                while (at + letters < around.size() && IsAsciiLetter(around[at + letters]))
                    ++letters;
                if (letters == 0) {
                    ++at;
                    continue;
                }
                const std::string_view word = around.substr(at, letters);
                if (SameLetters(word, "DR"))
                    ++minus;
                else if (SameLetters(word, "CR"))
                    ++plus;
                at += letters;
            }
        }
    }
    // At most one sign in all, whether a mark or a word. Parentheses are allowed only as one
    // balanced pair with no sign, so "(12)" is negative while "-(12)" and "((12))" are refused.
    // begin >= end means no digit or mark was found.
    if (begin >= end || minus + plus > 1 || open != close || open > 1 || (open == 1 && minus + plus > 0))
        return std::nullopt;

    TNumberParts parts;
    // A plus or CR leaves the number positive.
    parts.Negative = minus == 1 || open == 1;
    const std::string_view core = text.substr(begin, end - begin);
    // The last decimal mark splits the whole part from the fraction. A second one refuses the
    // text, so with ',' as the decimal mark "1,234,56" fails.
    const size_t decimal = core.rfind(decimalMark);
    if (decimal != std::string_view::npos && core.find(decimalMark) != decimal)
        return std::nullopt;  // the decimal mark twice
    const std::string_view whole = core.substr(0, decimal);
    const std::string_view fraction = decimal == std::string_view::npos ? std::string_view() : core.substr(decimal + 1);
    // No grouping is allowed after the mark, so with '.' the text "1.234 567" fails.
    for (const char c : fraction) {
        if (!IsDigit(c))
            return std::nullopt;
        parts.Fraction += c;
    }
    // The whole part: digits, grouped by three after each group separator.
    const char groupMark = decimalMark == '.' ? ',' : '.';
    // The first group may have any length. Once a separator is seen, each group after it must have
    // exactly three digits up to the decimal mark. With ',' as the decimal mark, "1.234.567" gives
    // 1234567, while "12.34" and "1..234" fail.
    size_t groupDigits = 0;
    bool grouped = false;
    for (size_t i = 0; i < whole.size();) {
        if (IsDigit(whole[i])) {
            parts.Whole += whole[i++];
            ++groupDigits;
            continue;
        }
        // The group mark is the other of '.' and ','; blanks and apostrophes group too, whatever
        // the decimal mark.
        size_t n = whole[i] == groupMark ? 1 : MatchAt(whole, i, kSpaces);
        if (n == 0)
            n = MatchAt(whole, i, kApostrophes);
        if (n == 0 || groupDigits == 0 || (grouped && groupDigits != 3))
            return std::nullopt;
        grouped = true;
        groupDigits = 0;
        i += n;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    // A lone mark such as "." has neither part and is refused; "5." and ".5" are accepted.
    if (parts.Whole.empty() && parts.Fraction.empty())
        return std::nullopt;
    return parts;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------------------------

AnsiString QuoteField(const AnsiString& field, const AnsiString& separator)
{
    // Blanks or tabs at an end force quotes, because ParseRows trims them from unquoted fields;
    // inside quotes they survive a read back.
    const bool padded = !field.empty() &&
                        (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' || field.back() == '\t');
    // An empty separator only skips the separator test; quotes and line breaks still force
    // quoting.
    const bool quote = padded || field.find_first_of("\"\r\n") != AnsiString::npos ||
                       (!separator.empty() && field.find(separator) != AnsiString::npos);
    if (!quote)
        return field;
    AnsiString quoted = "\"";
    // Each quote is doubled: a"b becomes "a""b".
    for (const char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

AnsiString FormatRow(const TRow& fields, const AnsiString& separator)
{
    AnsiString row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += separator;
        // Each field passes through Utf8Text before quoting, so QuoteField sees the bytes that
        // will be written.
        row += QuoteField(Utf8Text(fields[i]), separator);
    }
    return row + kLineEnd;
}

AnsiString Utf8Text(std::string_view bytes)
{
    AnsiString text;
    size_t at = 0;
    while (at < bytes.size()) {
        bool cut = false;
        const size_t length = Utf8CharLength(bytes, at, cut);
        // A byte that starts no well-formed character is converted alone, so the well-formed
        // characters around it keep their bytes. Unlike DecodeText, one stray byte does not turn
        // the whole text into Windows-1252.
        if (length == 0) {
            text += FromWindows1252(bytes.substr(at, 1));
            ++at;
            continue;
        }
        text.append(bytes.substr(at, length));
        at += length;
    }
    return text;
}

namespace {

bool LooksLikeFormula(const AnsiString& text)
{
    // Looks past any leading apostrophes, so "'=1" also counts; an empty text, or one of
    // apostrophes only, does not.
    const size_t first = text.find_first_not_of('\'');
    return first != AnsiString::npos && std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

}  // namespace

AnsiString GuardText(const AnsiString& text)
{
    // "=SUM(A1)" becomes "'=SUM(A1)", and "'=x" becomes "''=x", which UnguardText turns back into
    // "'=x".
    return LooksLikeFormula(text) ? "'" + text : text;
}

AnsiString UnguardText(const AnsiString& text)
{
    // Removes one apostrophe, and only when what is left still looks like a formula, so a plain
    // "'abc", which GuardText left alone, comes back unchanged.
    return !text.empty() && text.front() == '\'' && LooksLikeFormula(text) ? text.substr(1) : text;
}

AnsiString FormatDate(TDateTime date)
{
    int year = 0, month = 0, day = 0;
    // A date that DecodeDate cannot take gives an empty text.
    if (!DecodeDate(date, year, month, day))
        return "";
    char text[16];
    // The zero-padded year-first form is the one ParseDate reads whatever order it is given.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

AnsiString FormatAmount(const TAmount& amount)
{
    // Works on the raw integer, the value times Currency::Scale, so no floating-point rounding
    // takes place.
    const int64_t raw = amount.Value.Raw;
    // The magnitude is taken in unsigned arithmetic, which is defined for every raw value, the
    // most negative one included.
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    const auto scale = static_cast<uint64_t>(Currency::Scale);
    // Adding scale before converting keeps leading zeros. With the four-digit scale, 0.05 has a
    // raw value of 500; 500 + 10000 gives "10500", and dropping the first character leaves "0500".
    AnsiString fraction = std::to_string(magnitude % scale + scale).substr(1);  // four digits
    // Trailing zeros go, but never below two digits: "0500" becomes "05", and "1250" becomes
    // "125".
    while (fraction.size() > 2 && fraction.back() == '0')
        fraction.pop_back();
    // "1.125" could be read as 1125 where the point groups thousands; "1.1250" cannot.
    if (fraction.size() == 3)
        fraction += '0';
    // A raw zero with Negative set still gets its minus, so a written "-0.00" reads back the same.
    const bool negative = raw < 0 || (raw == 0 && amount.Negative);
    return (negative ? "-" : "") + std::to_string(magnitude / scale) + "." + fraction;
}

AnsiString FormatNumber(double value)
{
    // value - value is NaN for an infinity or NaN, and a comparison of NaN with 0 is false.
    if (!(value - value == 0.0))
        return "";  // infinite or not a number
    // In fixed notation the largest doubles take over 300 digits, so the buffer covers the whole
    // range.
    char text[400];
    // to_chars without a precision gives the shortest digits that read back as the same double.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? AnsiString(text, result.ptr) : AnsiString();
}

// ---- Reading ------------------------------------------------------------------------------------

AnsiString DecodeText(std::string_view bytes, bool cutShort)
{
    // A UTF-16 mark decides alone; its first byte tells the byte order, and the mark is cut off
    // before FromUtf16.
    if (StartsWith(bytes, 0, kUtf16LittleEndianMark) || StartsWith(bytes, 0, kUtf16BigEndianMark))
        return FromUtf16(bytes.substr(2), bytes[0] == kUtf16BigEndianMark[0], cutShort);
    if (StartsWith(bytes, 0, kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    // The whole text is checked as UTF-8 first; only when every character is well-formed is it
    // returned as it is.
    size_t at = 0;
    while (at < bytes.size()) {
        bool cut = false;
        const size_t length = Utf8CharLength(bytes, at, cut);
        // A single bad byte makes the whole text Windows-1252 (after any UTF-8 mark), so a file is
        // never a mix of both readings. With cutShort, a character cut by the end of the bytes
        // ends the text just before it instead.
        if (length == 0) {
            if (cut && cutShort)
                return AnsiString(bytes.substr(0, at));
            return FromWindows1252(bytes);
        }
        at += length;
    }
    return AnsiString(bytes);
}

TParsedRows ParseRows(std::string_view text, const AnsiString& separator, size_t maxRows, size_t maxFields)
{
    TParsedRows result;
    // An empty separator gives no rows at all.
    if (separator.empty())
        return result;
    const bool spaceSeparates = separator == " ";
    const bool tabSeparates = separator == "\t";
    // Blanks and tabs pad fields, except the one that is the separator, so with a blank separator
    // "a b" stays two fields.
    const auto isPadding = [&](char c) { return (c == ' ' && !spaceSeparates) || (c == '\t' && !tabSeparates); };
    const auto trimmed = [&](std::string_view field) {
        while (!field.empty() && isPadding(field.front()))
            field.remove_prefix(1);
        while (!field.empty() && isPadding(field.back()))
            field.remove_suffix(1);
        return field;
    };

    size_t at = 0;
    while (at < text.size()) {
        // The limit is tested before each new row, so Truncated is set only when text remains
        // after maxRows rows.
        if (result.Rows.size() >= maxRows) {
            result.Truncated = true;
            break;
        }
        // Each line starts a row, even an empty line, which then gets one empty field.
        TRow& row = result.Rows.emplace_back();
        for (;;) {
            AnsiString field;
            size_t start = at;
            // Padding before a quote is skipped, so a field written as a blank followed by "a,b"
            // is still read as quoted.
            while (start < text.size() && isPadding(text[start]))
                ++start;
            if (start < text.size() && text[start] == '"') {
                at = start + 1;
                for (;;) {
                    // A doubled quote inside the field stands for one quote; a single one closes
                    // the field.
                    const size_t quote = text.find('"', at);
                    if (quote == std::string_view::npos) {
                        field.append(text.substr(at));
                        at = text.size();
                        break;
                    }
                    field.append(text.substr(at, quote - at));
                    at = quote + 1;
                    if (at < text.size() && text[at] == '"') {
                        field += '"';
                        ++at;
                    } else {
                        break;
                    }
                }
                const size_t end = FieldEnd(text, at, separator);
                // Text after the closing quote up to the separator is kept, trimmed: "ab"cd gives
                // abcd.
                field.append(trimmed(text.substr(at, end - at)));  // text after the closing quote
                at = end;
            } else {
                const size_t end = FieldEnd(text, at, separator);
                field = AnsiString(trimmed(text.substr(at, end - at)));
                at = end;
            }
            // Fields beyond maxFields are still parsed and then dropped, so the rest of the line
            // is consumed.
            if (row.size() < maxFields)
                row.push_back(std::move(field));
            // Stopped at a separator: step over all its bytes and read the next field. A separator
            // at the end of a line or text gives a last empty field, as in "a," which gives "a"
            // and "".
            if (at < text.size() && !IsLineBreak(text[at])) {
                at += separator.size();
                continue;
            }
            // The line end is consumed here, so when it was the last bytes the outer loop ends and
            // no empty row is added.
            if (at < text.size()) {  // CR LF, LF or CR
                const bool carriageReturn = text[at] == '\r';
                ++at;
                if (carriageReturn && at < text.size() && text[at] == '\n')
                    ++at;
            }
            break;
        }
    }
    return result;
}

// ---- Dates --------------------------------------------------------------------------------------

TDateOrder DecideDateOrder(const std::vector<AnsiString>& values, TDateOrder localeOrder)
{
    size_t dayMonth = 0;
    size_t monthDay = 0;
    size_t yearLast = 0;
    bool dots = false;
    for (const AnsiString& value : values) {
        const std::optional<TDateFields> date = SplitDate(value);
        // Only year-last dates vote; year-first values and texts that are no date are skipped.
        if (!date || !YearLast(*date))
            continue;
        ++yearLast;
        dots = dots || date->Separator == '.';
        // A value counts for each order under which it is a real date: "13/02/2024" only for
        // DayMonth, "05/03/2024" for both.
        dayMonth += DateInOrder(*date, TDateOrder::DayMonth).has_value();
        monthDay += DateInOrder(*date, TDateOrder::MonthDay).has_value();
    }
    // Both orders fit every vote, which also covers the case of no votes at all; dots then mean
    // day first, and otherwise the locale decides.
    if (dayMonth == yearLast && monthDay == yearLast)
        return dots ? TDateOrder::DayMonth : localeOrder;
    // A tie in which neither order fits every value also goes to the locale.
    if (dayMonth == monthDay)
        return localeOrder;
    return dayMonth > monthDay ? TDateOrder::DayMonth : TDateOrder::MonthDay;
}

std::optional<TDateTime> ParseDate(const AnsiString& text, TDateOrder order)
{
    const std::optional<TDateFields> date = SplitDate(text);
    return date ? DateInOrder(*date, order) : std::nullopt;
}

// ---- Amounts and numbers --------------------------------------------------------------------------

std::optional<char> ShownDecimalMark(const std::vector<AnsiString>& values)
{
    size_t dot = 0;
    size_t comma = 0;
    for (const AnsiString& written : values) {
        // The number itself: from its first digit to its last, with a mark right before or after
        // them ("12.", ".5"); the dot of a currency's short name ("kr.") stands apart.
        size_t begin = written.find_first_of("0123456789");
        // Values without a digit do not vote.
        if (begin == AnsiString::npos)
            continue;
        size_t end = written.find_last_of("0123456789") + 1;
        const auto isMark = [](char c) { return c == '.' || c == ','; };
        // A mark just before the first digit joins the number, as in ".5", unless a letter or a
        // multi-byte character stands before it, as in "kr.5".
        if (begin > 0 && isMark(written[begin - 1]) &&
            (begin == 1 ||
             !(IsAsciiLetter(written[begin - 2]) || (static_cast<unsigned char>(written[begin - 2]) & 0x80))))
            --begin;
        if (end < written.size() && isMark(written[end]))
            ++end;
        const std::string_view value = std::string_view(written).substr(begin, end - begin);
        const size_t lastDot = value.rfind('.');
        const size_t lastComma = value.rfind(',');
        // With both marks present, the later one is the decimal mark: "1.234,56" votes for ','.
        if (lastDot != std::string_view::npos && lastComma != std::string_view::npos) {
            ++(lastDot > lastComma ? dot : comma);
            continue;
        }
        const size_t last = lastDot != std::string_view::npos ? lastDot : lastComma;
        if (last == std::string_view::npos)
            continue;
        const char mark = value[last];
        size_t& decimal = mark == '.' ? dot : comma;
        size_t& other = mark == '.' ? comma : dot;
        // A repeated mark groups, so "1,234,567" votes for '.'.
        if (value.find(mark) != last) {
            ++other;  // the mark twice: it groups thousands
            continue;
        }
        size_t digitsAfter = 0;
        while (last + 1 + digitsAfter < value.size() && IsDigit(value[last + 1 + digitsAfter]))
            ++digitsAfter;
        size_t wholeBegin = last;
        while (wholeBegin > 0 && IsDigit(value[wholeBegin - 1]))
            --wholeBegin;
        const std::string_view whole = value.substr(wholeBegin, last - wholeBegin);
        // Exactly three digits after a single mark with a non-zero whole part could be a group
        // ("1.250"), so such a value does not vote; "0.250", ".250", "12." and "1.25" vote for
        // their mark.
        if (digitsAfter != 3 || whole.empty() || whole == "0")
            ++decimal;
    }
    // A tie, including no votes at all, tells nothing.
    if (dot != comma)
        return dot > comma ? '.' : ',';
    return std::nullopt;
}

char DecideDecimalMark(const std::vector<AnsiString>& values, char localeMark)
{
    // Any localeMark other than ',' falls back to '.'.
    return ShownDecimalMark(values).value_or(localeMark == ',' ? ',' : '.');
}

std::optional<TAmount> ParseAmount(const AnsiString& text, char decimalMark)
{
    const std::optional<TNumberParts> parts = SplitNumber(text, decimalMark, true);
    if (!parts)
        return std::nullopt;
    // Zeros beyond four decimals are dropped, so "1.50000" reads; a non-zero fifth decimal refuses
    // the text rather than rounding it.
    std::string fraction = parts->Fraction;
    while (fraction.size() > 4 && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() > 4)
        return std::nullopt;
    // Padded to four digits and read together with the whole part as one integer, the fraction
    // gives the raw value: "12.5" becomes "125000".
    fraction.resize(4, '0');
    int64_t raw = 0;
    for (const char c : parts->Whole + fraction) {
        // Checked before each step, so raw * 10 + digit never leaves int64_t; the largest amount
        // accepted is 922337203685477.5807.
        if (raw > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10)
            return std::nullopt;
        raw = raw * 10 + (c - '0');
    }
    TAmount amount;
    amount.Negative = parts->Negative;
    // The sign is applied after the digits are read, and negating a non-negative int64_t cannot
    // overflow.
    amount.Value = Currency::FromRaw(parts->Negative ? -raw : raw);
    return amount;
}

std::optional<double> ParseNumber(const AnsiString& text, char decimalMark)
{
    const std::optional<TNumberParts> parts = SplitNumber(text, decimalMark, false);
    if (!parts)
        return std::nullopt;
    // Rebuilt with '.' for from_chars; an empty whole part becomes "0", and the extra "0" keeps
    // "5." from ending in a bare point. With ',' as the decimal mark, "1.234,5" becomes "1234.50".
    const std::string number = (parts->Whole.empty() ? "0" : parts->Whole) + "." + parts->Fraction + "0";
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole string must be consumed; a value outside the range of double gives an error code
    // from from_chars and so nothing.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        return std::nullopt;
    return parts->Negative ? -value : value;
}

}  // namespace Csv
