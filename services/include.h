#pragma once
// The shared header of the application: constants and small functions that every unit uses.
#include <cstdint>

#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

// Log functions by level: 0 detail, 1 notice, 2 warning, 3 error.
void LogDetail(const AnsiString& text);
void LogInfo(const AnsiString& text);
void LogWarning(const AnsiString& text);
void LogError(const AnsiString& text);
