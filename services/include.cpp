#include "services/include.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string_view>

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
    const Settings::CSettingsStorage& settings = *GetSettings();
    const char decimal = settings.GetDecimalSeparator();
    const char altDecimal = settings.GetAltDecimalSeparator();
    const char thousand = settings.GetThousandSeparator();
    // A grouping character of several bytes (a no-break space) stands for a blank: the program's own
    // formatting writes it, so typed or shown money reads back.
    const AnsiString& wideThousand = FormatSettings().ThousandSeparator;
    const bool skipWideThousand = wideThousand.size() > 1;

    // Whole units beyond this cannot be held; counting stops just past it.
    constexpr int64_t maxUnits = std::numeric_limits<int64_t>::max() / Currency::Scale;
    int64_t units = 0;
    size_t pos = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c))
            units = std::min(units * 10 + (c - '0'), maxUnits + 1);
        else if (c == decimal || c == altDecimal)
            break;
        else if (skipWideThousand && text.compare(pos, wideThousand.size(), wideThousand) == 0)
            pos += wideThousand.size() - 1;
        else if (c != ' ' && c != thousand)
            error = 255;
    }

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
