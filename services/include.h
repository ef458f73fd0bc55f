#pragma once
// The shared header of the application: constants and small functions that every unit uses.
#include <cstdint>

#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

namespace Settings {
class CSettingsStorage;
}

// Log functions by level: 0 detail, 1 notice, 2 warning, 3 error.
void LogDetail(const AnsiString& text);
void LogInfo(const AnsiString& text);
void LogWarning(const AnsiString& text);
void LogError(const AnsiString& text);

// The version number as text: 240 gives "2.40", 7 gives "0.07".
AnsiString VersionToStr(int32_t version);
// An environment variable's value; "" when it is missing, empty or 4096 bytes or longer.
AnsiString GetEnv(const AnsiString& name);
// Parses typed money with at most `decimals` places; error is 0 (clean), 254 (empty) or 255.
Currency StrToMoney(const AnsiString& text, uint8_t& error, int32_t decimals);

// The process-wide settings store.
void CreateSettings(const AnsiString& path, bool useIni);
Settings::CSettingsStorage* GetSettings();  // never null
void DestroySettings();

// The process-wide localisation kit.
void InitLocalization(const AnsiString& file);
AnsiString Translate(uint32_t id, const AnsiString& defaultText);
void DoneLocalization(const AnsiString& file);
