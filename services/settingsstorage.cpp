/*
 * Keeps the program's settings under string keys, either in one section of an INI file or, without
 * one, in a map held by the object for its lifetime. Every typed getter and setter goes through
 * GetString/SetString or GetInt/SetInt, which run the access through Attempt so that a failure is
 * logged instead of raised. Flags are kept as the integers 1 and 0, and paths are checked against
 * the system's limit when they are read. The recent-files list and the column order are spread
 * over numbered keys. The separators used to read typed money are worked out once, at
 * construction, from the platform's format settings.
 */
#include "services/settingsstorage.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <limits>

#include "platform/files.h"
#include "platform/formatsettings.h"
#include "services/appfolders.h"
#include "services/include.h"

namespace Settings {

namespace {

// Every INI key lives in this one section; the in-memory map has no sections.
constexpr char Section[] = "Main";

struct TSeparators {
    char Decimal;
    char AltDecimal;
    char Thousand;
};

// A separator of several bytes (a no-break or narrow space in UTF-8, an apostrophe sign) cannot be
// typed as one character; it stands for a blank, which money input skips anyway.
char SingleByte(const AnsiString& separator)
{
    return separator.size() == 1 ? separator[0] : ' ';
}

// The separators as they show in 1000 formatted with grouping and two decimals: "1,000.00" in
// English. Without grouping ("1000.00") the character after the "1" is a "0", taken as a blank.
TSeparators SeparatorsOf(const TFormatSettings& format)
{
    // Example: English gives decimal '.', alternative ',' and grouping ','. Since the comma would
    // be both, the alternative falls back to '.', so a typed comma only groups. German
    // ("1.000,00") works the same with the two swapped.
    TSeparators s{};
    s.Decimal = SingleByte(format.DecimalSeparator);
    s.AltDecimal = s.Decimal == ',' ? '.' : ',';
    s.Thousand = format.ThousandSeparator.empty() ? '0' : SingleByte(format.ThousandSeparator);
    if (s.Thousand == s.AltDecimal)
        s.AltDecimal = s.Decimal;
    // With no grouping the blank is the only grouping character, and both '.' and ',' stay usable
    // as decimal separators.
    if (s.Thousand == '0')
        s.Thousand = ' ';
    return s;
}

// Picks plannedKey for the planned view and key otherwise, so the two views keep their flags
// apart.
AnsiString PlannedKey(bool planned, const char* key, const char* plannedKey)
{
    return planned ? plannedKey : key;
}

// Runs `access` on the store; a failure is logged, `failure` followed by its reason.
void Attempt(const AnsiString& failure, const std::function<void()>& access)
{
    // Only std::exception and types derived from it are caught. GetString and GetInt set their
    // result to the default first, so a failed read returns the default.
    try {
        access();
    } catch (const std::exception& e) {
        LogError(failure + e.what());
    }
}

}  // namespace

bool PathFitsSystem(const AnsiString& path)
{
    // PATH_MAX counts the terminating zero, so a path of exactly PATH_MAX bytes does not fit;
    // hence the strict comparison.
    return path.size() < static_cast<size_t>(PATH_MAX);
}

// workingDate_ starts at today's date. Without useIni the path is not used and the store is the
// in-memory map, which is what GetSettings falls back to.
CSettingsStorage::CSettingsStorage(const AnsiString& path, bool useIni) : workingDate_(Date())
{
    if (useIni)
        ini_.emplace(path);
    // Copied into members once, so later changes to the format settings are not seen by this
    // store.
    const TSeparators separators = SeparatorsOf(FormatSettings());
    decimalSeparator_ = separators.Decimal;
    altDecimalSeparator_ = separators.AltDecimal;
    thousandSeparator_ = separators.Thousand;
    LogInfo("SettingsStorage v1.0 initialized");
}

CSettingsStorage::~CSettingsStorage()
{
    LogInfo("SettingsStorage uninitialized");
}

const AnsiString& CSettingsStorage::RegistryValue(const AnsiString& key, const AnsiString& defaultValue)
{
    // Keys match regardless of case. try_emplace stores the default on the first read of a missing
    // key, so a later read with another default still gets the first one. The reference stays
    // valid because std::map never moves its elements.
    return registry_.try_emplace(UpperCase(key), defaultValue).first->second;
}

AnsiString CSettingsStorage::GetString(const AnsiString& key, const AnsiString& defaultValue)
{
    AnsiString value = defaultValue;
    Attempt("[SettingsStorage] GetString " + key + " Error: ",
            [&] { value = ini_ ? ini_->ReadString(Section, key, defaultValue) : RegistryValue(key, defaultValue); });
    return value;
}

void CSettingsStorage::SetString(const AnsiString& key, const AnsiString& value)
{
    Attempt("[SettingsStorage] SetString Key: " + key + " Value: " + value + "Error: ", [&] {
        if (ini_)
            ini_->WriteString(Section, key, value);
        else
            registry_[UpperCase(key)] = value;
    });
}

int32_t CSettingsStorage::GetInt(const AnsiString& key, int32_t defaultValue)
{
    int32_t value = defaultValue;
    Attempt("[SettingsStorage] GetInt " + key + " Error: ", [&] {
        // In memory an integer is kept as text; stored text that does not parse gives the default,
        // e.g. "abc" with default 5 gives 5.
        value = ini_ ? ini_->ReadInteger(Section, key, defaultValue)
                     : StrToIntDef(RegistryValue(key, IntToStr(defaultValue)), defaultValue);
    });
    return value;
}

void CSettingsStorage::SetInt(const AnsiString& key, int32_t value)
{
    Attempt("[SettingsStorage] SetInt. Key: " + key + " Value: " + IntToStr(value) + " Error: ", [&] {
        if (ini_)
            ini_->WriteInteger(Section, key, value);
        else
            registry_[UpperCase(key)] = IntToStr(value);
    });
}

AnsiString CSettingsStorage::GetPath(const AnsiString& key, const AnsiString& defaultValue)
{
    const AnsiString value = GetString(key, defaultValue);
    // A value too long for the system is logged and replaced by the default, not truncated.
    if (PathFitsSystem(value))
        return value;
    LogWarning("[SettingsStorage] " + key + " holds a path of " + IntToStr(value.size()) +
               " bytes, more than the system allows: it is ignored");
    return defaultValue;
}

bool CSettingsStorage::GetFlag(const AnsiString& key, bool defaultValue)
{
    // Any non-zero number reads as true, so a 2 in the INI file counts as set.
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

void CSettingsStorage::SetFlag(const AnsiString& key, bool value)
{
    SetInt(key, value ? 1 : 0);
}

int32_t CSettingsStorage::GetPositionX(int32_t defaultValue)
{
    return GetInt(Keys::PositionX, defaultValue);
}

void CSettingsStorage::SetPositionX(int32_t value)
{
    SetInt(Keys::PositionX, value);
}

int32_t CSettingsStorage::GetPositionY(int32_t defaultValue)
{
    return GetInt(Keys::PositionY, defaultValue);
}

void CSettingsStorage::SetPositionY(int32_t value)
{
    SetInt(Keys::PositionY, value);
}

int32_t CSettingsStorage::GetWindowWidth(int32_t defaultValue)
{
    return GetInt(Keys::WindowWidth, defaultValue);
}

void CSettingsStorage::SetWindowWidth(int32_t value)
{
    SetInt(Keys::WindowWidth, value);
}

int32_t CSettingsStorage::GetWindowHeight(int32_t defaultValue)
{
    return GetInt(Keys::WindowHeight, defaultValue);
}

void CSettingsStorage::SetWindowHeight(int32_t value)
{
    SetInt(Keys::WindowHeight, value);
}

bool CSettingsStorage::GetWindowMaximized(bool defaultValue)
{
    return GetFlag(Keys::WindowMaximized, defaultValue);
}

void CSettingsStorage::SetWindowMaximized(bool value)
{
    SetFlag(Keys::WindowMaximized, value);
}

bool CSettingsStorage::GetSectionsVisible(bool planned)
{
    return GetFlag(PlannedKey(planned, Keys::SectionsVisible, Keys::ShedulerSectionsVisible), false);
}

void CSettingsStorage::SetSectionsVisible(bool planned, bool visible)
{
    SetFlag(PlannedKey(planned, Keys::SectionsVisible, Keys::ShedulerSectionsVisible), visible);
}

bool CSettingsStorage::GetMembersVisible(bool planned)
{
    return GetFlag(PlannedKey(planned, Keys::MembersVisible, Keys::ShedulerMembersVisible), false);
}

void CSettingsStorage::SetMembersVisible(bool planned, bool visible)
{
    SetFlag(PlannedKey(planned, Keys::MembersVisible, Keys::ShedulerMembersVisible), visible);
}

bool CSettingsStorage::GetTypesVisible(bool planned)
{
    // The transactions tree groups by category unless told otherwise; the planned tree does not.
    return GetFlag(PlannedKey(planned, Keys::TypesVisible, Keys::ShedulerTypesVisible), !planned);
}

void CSettingsStorage::SetTypesVisible(bool planned, bool visible)
{
    SetFlag(PlannedKey(planned, Keys::TypesVisible, Keys::ShedulerTypesVisible), visible);
}

bool CSettingsStorage::GetGroupsVisible(bool planned)
{
    return GetFlag(PlannedKey(planned, Keys::GroupsVisible, Keys::ShedulerGroupsVisible), false);
}

void CSettingsStorage::SetGroupsVisible(bool planned, bool visible)
{
    SetFlag(PlannedKey(planned, Keys::GroupsVisible, Keys::ShedulerGroupsVisible), visible);
}

bool CSettingsStorage::GetFullEditWindow()
{
    return GetFlag(Keys::FullEditWindow, false);
}

void CSettingsStorage::SetFullEditWindow(bool value)
{
    SetFlag(Keys::FullEditWindow, value);
}

AnsiString CSettingsStorage::GetLastOpened(const AnsiString& defaultValue)
{
    return GetPath(Keys::LastOpened, defaultValue);
}

void CSettingsStorage::SetLastOpened(const AnsiString& value)
{
    SetString(Keys::LastOpened, value);
}

AnsiString CSettingsStorage::GetLocaleFileName(const AnsiString& defaultValue)
{
    return GetPath(Keys::LocaleFileName, defaultValue);
}

void CSettingsStorage::SetLocaleFileName(const AnsiString& value)
{
    SetString(Keys::LocaleFileName, value);
}

int32_t CSettingsStorage::GetMaximumQuickExpenses(int32_t defaultValue)
{
    return GetInt(Keys::MaximumQuickExpenses, defaultValue);
}

void CSettingsStorage::SetMaximumQuickExpenses(int32_t value)
{
    SetInt(Keys::MaximumQuickExpenses, value);
}

int32_t CSettingsStorage::GetColumnWidth(int32_t kind, int32_t defaultValue)
{
    return GetInt(Keys::ColumnWidth_ + IntToStr(kind), defaultValue);
}

void CSettingsStorage::SetColumnWidth(int32_t kind, int32_t width)
{
    SetInt(Keys::ColumnWidth_ + IntToStr(kind), width);
}

TDateTime CSettingsStorage::GetLastUpdatesCheck()
{
    // The stored day number comes back as a TDateTime; 0 when nothing was stored.
    return GetInt(Keys::LastUpdatesCheck, 0);
}

void CSettingsStorage::SetLastUpdatesCheck(TDateTime date)
{
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    // The day is clamped to the int32 range so that the cast cannot wrap a far date into an
    // unrelated one.
    SetInt(Keys::LastUpdatesCheck, static_cast<int32_t>(std::clamp(DayOf(date), lowest, highest)));
}

std::vector<AnsiString> CSettingsStorage::GetLastOpenedList()
{
    std::vector<AnsiString> paths;
    // Entries run from LastOpened_0 up to LastOpened_ followed by LastOpenedCount - 1, newest
    // first.
    for (int32_t i = 0; i < LastOpenedCount; ++i) {
        const AnsiString key = Keys::LastOpened_ + IntToStr(i);
        AnsiString path = GetString(key, "");
        // The first empty entry ends the list; entries after it are never read.
        if (path.empty())
            break;
        if (!PathFitsSystem(path)) {
            // Dropped from the list; the next change of the list writes over it.
            LogWarning("[SettingsStorage] " + key + " holds a path of " + IntToStr(path.size()) +
                       " bytes, more than the system allows: it is ignored");
            continue;
        }
        // A duplicate keeps only its first, most recent occurrence.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

void CSettingsStorage::AddLastOpened(const AnsiString& path)
{
    if (path.empty() || !PathFitsSystem(path))
        return;  // an empty entry would end the list and hide every older one
    std::vector<AnsiString> paths = GetLastOpenedList();
    // A path already listed moves to the front instead of appearing twice: with A, B, C stored,
    // adding B writes B, A, C.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    // At most LastOpenedCount entries are written, so when the list is full the oldest one falls
    // off.
    const auto count = std::min(paths.size(), static_cast<size_t>(LastOpenedCount));
    for (size_t i = 0; i < count; ++i)
        SetString(Keys::LastOpened_ + IntToStr(i), paths[i]);
}

TColumnKinds CSettingsStorage::GetColumnsOrder()
{
    TColumnKinds kinds;
    for (int32_t position = 0; position < ColumnKindCount; ++position) {
        // A position with nothing stored holds its own number as its kind, so a fresh store yields
        // the kinds in their natural order.
        const int32_t kind = GetInt(ColumnsOrder_ + IntToStr(position), position);
        // Out-of-range kinds and the name column are skipped; the name column never appears in the
        // returned order.
        if (kind < 0 || kind >= ColumnKindCount || kind == NameColumnKind)
            continue;
        const auto column = static_cast<int8_t>(kind);
        // A kind is taken only when ShowColumns_ for it is exactly 1 (the default), and only at
        // its first position. For example, positions holding 3, 3, 1 give 3, 1.
        if (GetInt(ShowColumns_ + IntToStr(kind), 1) == 1 &&
            std::find(kinds.begin(), kinds.end(), column) == kinds.end())
            kinds.push_back(column);
    }
    return kinds;
}

AnsiString CSettingsStorage::GetDataDirectory()
{
    // Worked out from the program's folder on every call; no key holds it.
    return AppFolders::WorkFolder(ProgramFolder());
}

}  // namespace Settings
