#pragma once
// Conversions between the program's types (byte strings, TDateTime) and Qt's.
#include <QDate>
#include <QString>

#include "platform/ansistring.h"
#include "platform/datetime.h"

// Text is UTF-8 bytes; Qt holds UTF-16.
QString ToQString(const AnsiString& text);
AnsiString ToAnsi(const QString& text);

// A caption for a menu item, button or group box that shows "&" as itself instead of making
// the next letter an accelerator: use it for every path or user text shown in a caption.
QString EscapeAmpersands(const AnsiString& text);

// The whole day of a date as a QDate; a damaged or out-of-range value gives the nearest day
// the program accepts (0001-01-01 or 9999-12-31).
QDate ToQDate(TDateTime value);
// The whole day of a valid QDate; 0 (1899-12-30) for an invalid one.
TDateTime ToDateTime(const QDate& date);
