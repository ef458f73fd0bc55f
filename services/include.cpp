#include "services/include.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/formatsettings.h"
#include "services/localizationkit.h"
#include "services/logger.h"
#include "services/settingsstorage.h"

namespace {

std::unique_ptr<Settings::CSettingsStorage> settingsStore;
std::unique_ptr<Localization::CLocalizationKit> localizationKit;

bool IsDigit(char c)
{
    return std::string_view(Digits).find(c) != std::string_view::npos;
}

// Currency keeps four decimals: the fraction of typed money counts in steps of 10^-places.
constexpr int32_t MaxMoneyPlaces = 4;

int64_t PowerOfTen(int32_t exponent)
{
    int64_t value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

// The characters that typed money is read with: from the settings store, and the grouping
// character of several bytes (a no-break space) that the program's own formatting writes.
struct CMoneySeparators {
    char Decimal;
    char AltDecimal;
    char Thousand;
    std::string_view WideThousand;  // empty unless several bytes long

    CMoneySeparators()
    {
        const Settings::CSettingsStorage& settings = *GetSettings();
        Decimal = settings.GetDecimalSeparator();
        AltDecimal = settings.GetAltDecimalSeparator();
        Thousand = settings.GetThousandSeparator();
        const AnsiString& wide = FormatSettings().ThousandSeparator;
        if (wide.size() > 1)
            WideThousand = wide;
    }

    bool IsDecimal(char c) const { return c == Decimal || c == AltDecimal; }
    // The length of the grouping character (a blank, the thousands separator) at pos; 0 for none.
    size_t GroupingAt(std::string_view text, size_t pos) const
    {
        if (!WideThousand.empty() && text.substr(pos, WideThousand.size()) == WideThousand)
            return WideThousand.size();
        return text[pos] == ' ' || text[pos] == Thousand ? 1 : 0;
    }
    // Where the integer part ends: at the first decimal separator, or the end of the text.
    size_t IntegerEnd(std::string_view text) const
    {
        for (size_t pos = 0; pos < text.size(); ++pos) {
            if (IsDecimal(text[pos]))
                return pos;
            if (const size_t grouping = GroupingAt(text, pos); grouping > 1)
                pos += grouping - 1;
        }
        return text.size();
    }
};

// Whether the grouping characters of the integer part group its digits as the program writes
// them: one to three digits, then groups of exactly three, each after one grouping character.
// Blanks before the first digit and after the last group nothing.
bool GroupedWell(std::string_view text, const CMoneySeparators& separators)
{
    struct CToken {
        size_t Digits = 0;  // 0: a grouping character
        bool Blank = false;
    };
    std::vector<CToken> tokens;
    const size_t end = separators.IntegerEnd(text);
    for (size_t pos = 0; pos < end; ++pos) {
        if (IsDigit(text[pos])) {
            if (tokens.empty() || tokens.back().Digits == 0)
                tokens.push_back({});
            ++tokens.back().Digits;
        } else if (const size_t grouping = separators.GroupingAt(text, pos); grouping > 0) {
            tokens.push_back({0, text[pos] == ' '});
            pos += grouping - 1;
        }
        // Any other character is no part of a number, reported apart.
    }
    size_t first = 0;
    size_t last = tokens.size();
    while (first < last && tokens[first].Digits == 0 && tokens[first].Blank)
        ++first;
    while (last > first && tokens[last - 1].Digits == 0 && tokens[last - 1].Blank)
        --last;
    if (first == last)
        return true;
    if (tokens[first].Digits == 0 || tokens[last - 1].Digits == 0)
        return false;  // a thousands separator before the first digit or after the last
    if (last - first == 1)
        return true;
    if (tokens[first].Digits > 3)
        return false;
    for (size_t i = first + 1; i < last; i += 2)
        if (i + 1 >= last || tokens[i].Digits != 0 || tokens[i + 1].Digits != 3)
            return false;
    return true;
}

}  // namespace

void LogDetail(const AnsiString& text)
{
    CLogger::Write(0, text);
}

void LogInfo(const AnsiString& text)
{
    CLogger::Write(1, text);
}

void LogWarning(const AnsiString& text)
{
    CLogger::Write(2, text);
}

void LogError(const AnsiString& text)
{
    CLogger::Write(3, text);
}

AnsiString VersionToStr(int32_t version)
{
    // On the magnitude, so that a damaged negative number still reads as a number.
    const int64_t magnitude = version < 0 ? -int64_t{version} : int64_t{version};
    const int64_t minor = magnitude % 100;
    return AnsiString(version < 0 ? "-" : "") + IntToStr(magnitude / 100) + "." + (minor < 10 ? "0" : "") +
           IntToStr(minor);
}

AnsiString GetEnv(const AnsiString& name)
{
    // Values were read into a buffer of this size, terminating zero included.
    constexpr size_t BufferSize = 4096;
    const auto value = EnvironmentVariable(name);
    return value && value->size() < BufferSize ? *value : AnsiString();
}

Currency StrToMoney(const AnsiString& text, uint8_t& error, int32_t decimals)
{
    if (text.empty()) {
        error = 254;
        return {};
    }
    error = 0;
    const CMoneySeparators separators;

    // Whole units beyond this cannot be held; counting stops just past it.
    constexpr int64_t maxUnits = std::numeric_limits<int64_t>::max() / Currency::Scale;
    int64_t units = 0;
    size_t pos = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c))
            units = std::min(units * 10 + (c - '0'), maxUnits + 1);
        else if (separators.IsDecimal(c))
            break;
        else if (const size_t grouping = separators.GroupingAt(text, pos); grouping > 0)
            pos += grouping - 1;
        else
            error = 255;
    }
    // Skipped as they are, grouping characters that group no thousands would make "12,50" read
    // as 1250 where the comma groups thousands.
    if (!GroupedWell(text, separators))
        error = 255;

    // The places after the separator (none without one); a place that holds no digit counts as 0.
    const int32_t places = std::clamp(decimals, 0, MaxMoneyPlaces);
    int64_t fraction = 0;
    for (int32_t place = 1; place <= places; ++place) {
        const size_t at = pos + static_cast<size_t>(place);
        int digit = 0;
        if (at < text.size()) {
            if (IsDigit(text[at]))
                digit = text[at] - '0';
            else
                error = 255;
        }
        fraction = fraction * 10 + digit;
    }
    const int64_t fractionRaw = fraction * PowerOfTen(MaxMoneyPlaces - places);

    if (units > (std::numeric_limits<int64_t>::max() - fractionRaw) / Currency::Scale) {
        error = 255;
        return {};
    }
    return Currency::FromRaw(units * Currency::Scale + fractionRaw);
}

AnsiString TidyMoneyText(const AnsiString& text, int32_t decimals, size_t* cursor)
{
    const CMoneySeparators separators;
    AnsiString tidy;
    size_t at = cursor ? *cursor : 0;
    const size_t integerEnd = separators.IntegerEnd(text);
    const bool ungroup = !GroupedWell(text, separators);
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const size_t grouping = pos < integerEnd ? separators.GroupingAt(text, pos) : 0;
        if (ungroup && grouping > 0) {
            if (cursor && pos < *cursor)
                at -= std::min(grouping, *cursor - pos);
            pos += grouping - 1;
            continue;
        }
        tidy += text[pos];
    }
    const size_t decimal = separators.IntegerEnd(tidy);
    const size_t keep = decimal + 1 + static_cast<size_t>(std::clamp(decimals, 0, MaxMoneyPlaces));
    if (decimal < tidy.size() && tidy.size() > keep)
        tidy.resize(keep);
    if (cursor)
        *cursor = std::min(at, tidy.size());
    return tidy;
}

void CreateSettings(const AnsiString& path, bool useIni)
{
    settingsStore.reset();
    settingsStore = std::make_unique<Settings::CSettingsStorage>(path, useIni);
}

Settings::CSettingsStorage* GetSettings()
{
    if (!settingsStore) {
        settingsStore = std::make_unique<Settings::CSettingsStorage>("", false);
        LogError("Settings not initialized!");
    }
    return settingsStore.get();
}

void DestroySettings()
{
    settingsStore.reset();
}

void InitLocalization(const AnsiString& file)
{
    DoneLocalization("");
    localizationKit = std::make_unique<Localization::CLocalizationKit>(file);
}

AnsiString Translate(uint32_t id, const AnsiString& defaultText)
{
    return localizationKit ? localizationKit->GetString(id, defaultText) : defaultText;
}

void DoneLocalization(const AnsiString& file)
{
    if (!localizationKit)
        return;
    if (!file.empty())
        localizationKit->SaveMissing(file);
    localizationKit.reset();
}
