/*
 * Text helpers that follow the class library's rules: a strict whole-number parse with a
 * defaulting wrapper, ASCII-only upper-casing, and trimming of blanks and control bytes.
 */
#include "platform/ansistring.h"

#include <cctype>
#include <limits>

bool TryStrToInt(const AnsiString& text, int32_t& value)
{
    // Only spaces and tabs may lead; a blank after the digits makes the digit loop below fail.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c))
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // One past the int32 maximum is let through so that "-2147483648" parses, and the positive
        // form is refused once the sign is applied; the early exit also stops a long digit run
        // from overflowing int64.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max() || signedValue < std::numeric_limits<int32_t>::min())
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

int32_t StrToIntDef(const AnsiString& text, int32_t fallback)
{
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

AnsiString UpperCase(const AnsiString& text)
{
    AnsiString result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

AnsiString Trim(const AnsiString& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Every byte up to 0x20 is cut, control characters included, while bytes above 0x7F, such as
    // UTF-8 sequences, stay.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}
