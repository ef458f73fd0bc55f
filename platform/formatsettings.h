#pragma once
// Number and date formats of the user's region. The GUI fills them from the user's locale at
// start; tests set them explicitly; the defaults are the English ones.
#include <array>

#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

struct TFormatSettings {
    AnsiString DecimalSeparator = ".";
    AnsiString ThousandSeparator = ",";  // may be several bytes (a no-break space in UTF-8) or empty
    // Pattern of d, dd, M, MM, yy, yyyy and literal characters.
    AnsiString ShortDateFormat = "dd/MM/yyyy";
    std::array<AnsiString, 12> LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
};

const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

enum class TFloatFormat {
    Number,   // thousands separators and exactly `digits` decimals: 1,234.50
    Fixed,    // exactly `digits` decimals, no thousands separators: 1234.50
    General,  // the shortest text: no separators, no trailing zeros: 4, 2.5, 0.3333
};

// Money as text. Number and Fixed round to `digits` decimals (0 to 4), halves away from zero;
// General shows every significant decimal of the four.
AnsiString CurrToStrF(Currency value, TFloatFormat format, int digits);

// A date in the short date format; an invalid date gives "".
AnsiString DateToStr(TDateTime value);
