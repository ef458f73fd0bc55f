#pragma once
// Text is kept as bytes, exactly as the user typed it or the file holds it (UTF-8 on Linux).
#include <cstdint>
#include <string>

using AnsiString = std::string;

// Decimal text of an integer, as the class library's IntToStr gives it.
template <typename Int>
inline AnsiString IntToStr(Int value)
{
    return std::to_string(value);
}

// Whole-number parsing as the run-time's StrToIntDef does it: optional blanks and sign, decimal
// digits only, nothing after them, and the value must fit a signed 32-bit integer.
bool TryStrToInt(const AnsiString& text, int32_t& value);
int32_t StrToIntDef(const AnsiString& text, int32_t fallback);

AnsiString UpperCase(const AnsiString& text);  // ASCII letters only, like the class library
AnsiString Trim(const AnsiString& text);

// Byte-wise comparison of texts, bytes taken as unsigned values: a prefix sorts first.
inline int CompareBytes(const AnsiString& a, const AnsiString& b)
{
    return a.compare(b);  // std::char_traits<char>::compare compares as unsigned char
}
