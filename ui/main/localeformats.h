#pragma once
// The user's number and date formats, taken from a Qt locale.
#include <QLocale>
#include <QString>

#include "platform/formatsettings.h"

// Separators (kept as UTF-8; a thousands separator of any length, a decimal separator of one byte,
// else a point), the short date format and the month names; the C locale gives our English
// defaults.
TFormatSettings FormatSettingsOf(const QLocale& locale);

// A Qt date format as our pattern of d, dd, M, MM, yy and yyyy: day names are left out, month
// names stand as the month's number, quoted text is kept as literal characters.
AnsiString ShortDatePattern(const QString& qtFormat);
