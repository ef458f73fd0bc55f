#include "services/include.h"

#include "services/logger.h"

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

// Until the localisation kit exists every text is its English default.
AnsiString Translate(uint32_t /*id*/, const AnsiString& defaultText)
{
    return defaultText;
}
