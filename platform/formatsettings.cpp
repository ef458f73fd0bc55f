/*
 * Keeps one process-wide set of format settings and renders money and dates with it.
 * FormatSettings hands out a reference to the shared instance and SetFormatSettings overwrites it
 * in place, so a held reference sees later changes. CurrToStrF treats the raw value as
 * ten-thousandths in unsigned arithmetic and rounds before splitting it into whole and decimal
 * parts; DateToStr walks the short date pattern by runs of equal letters.
 */
#include "platform/formatsettings.h"

#include <algorithm>
#include <cstdlib>

namespace {

TFormatSettings& Settings()
{
    static TFormatSettings settings;
    return settings;
}

AnsiString GroupDigits(const AnsiString& digits, const AnsiString& separator)
{
    // Digits are grouped from the right: head is the length of the first, short group, so
    // "1234567" (head 1) gives "1,234,567" and "123456" (head 0) gives "123,456".
    if (separator.empty() || digits.size() <= 3)
        return digits;
    AnsiString result;
    const size_t head = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i - head) % 3 == 0 && i >= head)
            result += separator;
        result += digits[i];
    }
    return result;
}

AnsiString TwoDigits(int value)
{
    AnsiString text = IntToStr(value);
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

const TFormatSettings& FormatSettings()
{
    return Settings();
}

void SetFormatSettings(const TFormatSettings& settings)
{
    Settings() = settings;
}

AnsiString CurrToStrF(Currency value, TFloatFormat format, int digits)
{
    const TFormatSettings& fs = Settings();
    const bool negative = value.Raw < 0;
    // Work on the magnitude as unsigned so that the most negative value has one too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value.Raw) : static_cast<uint64_t>(value.Raw);

    if (format == TFloatFormat::General) {
        uint64_t whole = magnitude / 10000;
        uint64_t fraction = magnitude % 10000;
        AnsiString text = std::to_string(whole);
        if (fraction != 0) {
            // Fraction 5000 becomes "5000" and then "5", so raw 25000 shows as "2.5"; fraction 5
            // is first padded to "0005".
            AnsiString decimals = std::to_string(fraction);
            decimals.insert(0, 4 - decimals.size(), '0');
            while (!decimals.empty() && decimals.back() == '0')
                decimals.pop_back();
            text += fs.DecimalSeparator + decimals;
        }
        return negative ? "-" + text : text;
    }

    digits = std::clamp(digits, 0, 4);
    // unit is the raw step of the last decimal shown: two digits give 100. Raw 12350 leaves
    // remainder 50, and 50 * 2 >= 100, so it rounds up to 12400 and shows 1.24; the second test
    // keeps the addition from wrapping.
    uint64_t unit = 1;
    for (int i = digits; i < 4; ++i)
        unit *= 10;
    // Round half away from zero to `digits` decimals.
    const uint64_t remainder = magnitude % unit;
    magnitude -= remainder;
    if (remainder * 2 >= unit && magnitude <= UINT64_MAX - unit)
        magnitude += unit;

    const uint64_t whole = magnitude / 10000;
    const uint64_t fraction = (magnitude % 10000) / unit;
    AnsiString text = std::to_string(whole);
    if (format == TFloatFormat::Number)
        text = GroupDigits(text, fs.ThousandSeparator);
    if (digits > 0) {
        AnsiString decimals = std::to_string(fraction);
        decimals.insert(0, static_cast<size_t>(digits) - decimals.size(), '0');
        text += fs.DecimalSeparator + decimals;
    }
    // A negative value that rounds to zero shows no minus sign: -0.004 at two decimals gives
    // "0.00".
    return negative && (whole != 0 || fraction != 0) ? "-" + text : text;
}

AnsiString DateToStr(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    if (!DecodeDate(value, year, month, day))
        return "";
    const AnsiString& pattern = Settings().ShortDateFormat;
    AnsiString result;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        // d and M pad to two digits from a run of two. Three or more y's give the year padded to
        // four digits, so 987 gives "0987". Shorter runs of y give its last two digits.
        if (c == 'd') {
            result += run >= 2 ? TwoDigits(day) : IntToStr(day);
        } else if (c == 'M') {
            result += run >= 2 ? TwoDigits(month) : IntToStr(month);
        } else if (c == 'y') {
            if (run >= 3) {
                AnsiString y = IntToStr(year);
                result += AnsiString(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
            } else {
                result += TwoDigits(year % 100);
            }
        } else {
            result.append(run, c);
        }
        i += run;
    }
    return result;
}
