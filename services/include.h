#pragma once
// The shared header of the application: constants and small functions that every unit uses.
#include <cstdint>

#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

namespace Settings {
class CSettingsStorage;
}

// Settings keys shared by the transactions view and the settings dialog.
constexpr char ShowEmptyCategories[] = "ShowEmptyCategories";
constexpr char ShowTransfers[] = "ShowTransfers";
constexpr char ShowColumns_[] = "ShowColumns_";    // followed by a column kind
constexpr char ColumnsOrder_[] = "ColumnsOrder_";  // followed by a position, 0 to 10

// The program's version, shown in the main window's caption and sent with the update query.
constexpr char ProgramVersion[] = "2.2";

// The characters StrToMoney takes as digits.
constexpr char Digits[] = "0123456789";

// Log functions by level: 0 detail, 1 notice, 2 warning, 3 error.
void LogDetail(const AnsiString& text);
void LogInfo(const AnsiString& text);
void LogWarning(const AnsiString& text);
void LogError(const AnsiString& text);

// The version number as text: 240 gives "2.40", 7 gives "0.07".
AnsiString VersionToStr(int32_t version);
// An environment variable's value; "" when it is missing, empty or 4096 bytes or longer.
AnsiString GetEnv(const AnsiString& name);
// Parses typed money with at most `decimals` places (0 to 4; more are taken as 4) with the
// separators of the settings store. There is no sign. The error is 0 for a clean text, 254 for an
// empty one and 255 when a character outside the number was met or the grouping characters (the
// thousands separator, blanks) do not group the whole part in thousands, as in "12,50" where the
// comma groups thousands (the value is returned anyway, read as if they were not there), or when
// the number is too large for Currency (the value is then 0). Digits beyond the places are cut
// off, not rounded.
Currency StrToMoney(const AnsiString& text, uint8_t& error, int32_t decimals);
// Typed money as a field shows what it stores: grouping characters that do not group thousands
// are dropped, and whatever follows the `decimals` places after the separator is cut off.
// StrToMoney reads the same value from the result as from the text, and reports an error for it
// only for a character that is no part of a number. A byte offset in the text, when given, is
// moved to the same place in the result.
AnsiString TidyMoneyText(const AnsiString& text, int32_t decimals, size_t* cursor = nullptr);

// The process-wide settings store.
void CreateSettings(const AnsiString& path, bool useIni);
// Never null: without a store it makes an in-memory one and logs that settings were not initialised.
Settings::CSettingsStorage* GetSettings();
void DestroySettings();

// The process-wide localisation kit. InitLocalization replaces the kit by one loaded from the file;
// Translate gives the default while there is none; DoneLocalization writes the texts that were
// missing to the file (unless its name is empty) and deletes the kit.
void InitLocalization(const AnsiString& file);
AnsiString Translate(uint32_t id, const AnsiString& defaultText);
void DoneLocalization(const AnsiString& file);
