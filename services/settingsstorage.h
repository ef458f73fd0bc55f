#pragma once
// The application's settings: window placement, the grouping of the transaction trees, the
// transaction columns, the language file, the recently opened bases and a few options. Every value
// is read and written at the moment it is asked for; there is no cache and no save step. No
// operation raises: a failed read gives the caller's default, a failed write is lost; both are
// logged with the key.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/ansistring.h"
#include "platform/datetime.h"
#include "platform/inifile.h"

namespace Settings {

// The keys of the section "Main". The spelling of the stored names is part of the file format.
namespace Keys {
constexpr char PositionX[] = "PositionX";
constexpr char PositionY[] = "PositionY";
constexpr char WindowWidth[] = "WindowWidth";
constexpr char WindowHeight[] = "WindowHeight";
constexpr char WindowMaximized[] = "WindowMaximized";
constexpr char SectionsVisible[] = "SectionsVisible";
constexpr char MembersVisible[] = "MemberssVisible";
constexpr char TypesVisible[] = "TypesVisible";
constexpr char GroupsVisible[] = "GroupsVisible";
constexpr char ShedulerSectionsVisible[] = "ShedulerSectionsVisible";
constexpr char ShedulerMembersVisible[] = "ShedulerMemberssVisible";
constexpr char ShedulerTypesVisible[] = "ShedulerTypesVisible";
constexpr char ShedulerGroupsVisible[] = "ShedulerGroupsVisible";
constexpr char FullEditWindow[] = "FullEditWindow";
constexpr char LastOpened[] = "LastOpened";
constexpr char LastOpened_[] = "LastOpened_";  // followed by 0 to 4
constexpr char LocaleFileName[] = "LocaleFileName";
constexpr char MaximumQuickExpenses[] = "MaximumQuickExpenses";
constexpr char ColumnWidth_[] = "ColumnWidth_";  // followed by the column kind
constexpr char LastUpdatesCheck[] = "LastUpdatesCheck";
constexpr char CategoriesWindowWidth[] = "CategoriesWindowWidth";
constexpr char CategoriesWindowHeight[] = "CategoriesWindowHeight";
// Kept for the options of the export and import forms.
constexpr char ExportFileName[] = "ExportFileName";
constexpr char ExportSeparatorType[] = "ExportSeparatorType";
constexpr char ExportCustomSeparator[] = "ExportCustomSeparator";
constexpr char ExportType[] = "ExportType";
constexpr char ExportField_[] = "ExportField_";
constexpr char ImportFileName[] = "ImportFileName";
constexpr char ImportSeparatorType[] = "ImportSeparatorType";
constexpr char ImportCustomSeparator[] = "ImportCustomSeparator";
constexpr char ImportType[] = "ImportType";
constexpr char ImportField_[] = "ImportField_";
constexpr char ImportCreateType[] = "ImportCreateType";
constexpr char ImportFirstRow[] = "ImportFirstRow";
}  // namespace Keys

// Column kinds of the transactions view: 0 to 10; kind 1, the name column, always comes first.
constexpr int32_t ColumnKindCount = 11;
constexpr int32_t NameColumnKind = 1;
using TColumnKinds = std::vector<int8_t>;

// How many recently opened bases are kept.
constexpr int32_t LastOpenedCount = 5;

// Whether a path is short enough for the system to take (PATH_MAX counts the closing zero byte).
bool PathFitsSystem(const AnsiString& path);

// The language files lie in this folder below the program's; "LocaleFileName" names one of them
// with the folder in front, the English one when nothing is stored.
constexpr char LanguageFolder[] = "Lang/";
constexpr char DefaultLocaleFileName[] = "Lang/english.txt";

// How many recent descriptions are offered when nothing is stored; the transaction editor reads the
// setting with a default of its own.
constexpr int32_t DefaultMaximumQuickExpenses = 30;

class CSettingsStorage {
public:
    // Ini mode keeps the settings in the section "Main" of the ini file at path (created by the
    // first write). Registry mode, the fallback, keeps them in memory for the run; path is then
    // only a name. Either way the separators for money input are taken from the user's locale.
    CSettingsStorage(const AnsiString& path, bool useIni);
    ~CSettingsStorage();
    CSettingsStorage(const CSettingsStorage&) = delete;
    CSettingsStorage& operator=(const CSettingsStorage&) = delete;

    AnsiString GetString(const AnsiString& key, const AnsiString& defaultValue);
    void SetString(const AnsiString& key, const AnsiString& value);
    // Text that is not a whole 32-bit number reads as the default.
    int32_t GetInt(const AnsiString& key, int32_t defaultValue);
    void SetInt(const AnsiString& key, int32_t value);
    // A stored file or folder path. One that reaches the system's path limit cannot name a file:
    // it reads as the default and the log says so (without the value, which may be huge).
    AnsiString GetPath(const AnsiString& key, const AnsiString& defaultValue);

    int32_t GetPositionX(int32_t defaultValue);
    void SetPositionX(int32_t value);
    int32_t GetPositionY(int32_t defaultValue);
    void SetPositionY(int32_t value);
    int32_t GetWindowWidth(int32_t defaultValue);
    void SetWindowWidth(int32_t value);
    int32_t GetWindowHeight(int32_t defaultValue);
    void SetWindowHeight(int32_t value);
    bool GetWindowMaximized(bool defaultValue);
    void SetWindowMaximized(bool value);

    // The grouping of the transactions tree, or with planned set of the planned-transactions tree.
    bool GetSectionsVisible(bool planned);
    void SetSectionsVisible(bool planned, bool visible);
    bool GetMembersVisible(bool planned);
    void SetMembersVisible(bool planned, bool visible);
    bool GetTypesVisible(bool planned);
    void SetTypesVisible(bool planned, bool visible);
    bool GetGroupsVisible(bool planned);
    void SetGroupsVisible(bool planned, bool visible);

    bool GetFullEditWindow();
    void SetFullEditWindow(bool value);
    AnsiString GetLastOpened(const AnsiString& defaultValue);
    void SetLastOpened(const AnsiString& value);
    AnsiString GetLocaleFileName(const AnsiString& defaultValue);
    void SetLocaleFileName(const AnsiString& value);
    int32_t GetMaximumQuickExpenses(int32_t defaultValue);
    void SetMaximumQuickExpenses(int32_t value);
    int32_t GetColumnWidth(int32_t kind, int32_t defaultValue);
    void SetColumnWidth(int32_t kind, int32_t width);

    // The day of the last update check; 0 for never. Only the whole day is stored.
    TDateTime GetLastUpdatesCheck();
    void SetLastUpdatesCheck(TDateTime date);

    // The recently opened bases, most recent first, without duplicates: up to the first empty key.
    std::vector<AnsiString> GetLastOpenedList();
    // Puts the path at the head of the list (moving it when already listed) and keeps five. An
    // empty path, or one beyond the system's path limit, changes nothing.
    void AddLastOpened(const AnsiString& path);

    // The shown column kinds after the name column, in order, each once.
    TColumnKinds GetColumnsOrder();

    // The default work folder of base files, with a trailing "/".
    static AnsiString GetDataDirectory();

    // The characters that StrToMoney takes as decimal separators (either ends the integer part)
    // and as the thousands separator (skipped).
    char GetDecimalSeparator() const { return decimalSeparator_; }
    char GetAltDecimalSeparator() const { return altDecimalSeparator_; }
    char GetThousandSeparator() const { return thousandSeparator_; }

    // The date proposed for the next new transaction: today at first, then the date last used.
    // It is never stored.
    TDateTime GetWorkingDate() const { return workingDate_; }
    void SetWorkingDate(TDateTime date) { workingDate_ = date; }

private:
    bool GetFlag(const AnsiString& key, bool defaultValue);
    void SetFlag(const AnsiString& key, bool value);
    // Registry mode: the value, after storing the default when there is none.
    const AnsiString& RegistryValue(const AnsiString& key, const AnsiString& defaultValue);

    std::optional<TIniFile> ini_;                // ini mode
    std::map<AnsiString, AnsiString> registry_;  // registry mode, by upper-cased key
    char decimalSeparator_ = '.';
    char altDecimalSeparator_ = '.';
    char thousandSeparator_ = ',';
    TDateTime workingDate_ = 0;
};

}  // namespace Settings
