#pragma once
// Conversions between the program's types (byte strings, TDateTime) and Qt's.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/ansistring.h"
#include "platform/datetime.h"

// Text is UTF-8 bytes; Qt holds UTF-16.
QString ToQString(const AnsiString& text);
AnsiString ToAnsi(const QString& text);

// Bytes that are not UTF-8 (a file or folder name made on another system) do not survive a trip
// through a QString: they come back as U+FFFD. A control or item that shows such a text keeps its
// bytes beside it, in this role of an item's data, and gives them back while it still shows what
// they decode to.
constexpr int KeptBytesRole = Qt::UserRole + 0x4B42;
// The bytes to keep beside the text: a QByteArray when the text does not survive a QString, else
// nothing.
QVariant KeptBytes(const AnsiString& text);
// The kept bytes while `shown` is still what they decode to (the user did not change it); else the
// shown text.
AnsiString KeptOrShown(const QVariant& kept, const QString& shown);

// A caption for a menu item, button or group box that shows "&" as itself instead of making
// the next letter an accelerator: use it for every path or user text shown in a caption.
QString EscapeAmpersands(const AnsiString& text);

// The whole day of a date as a QDate; a damaged or out-of-range value gives the nearest day
// the program accepts (0001-01-01 or 9999-12-31).
QDate ToQDate(TDateTime value);
// The whole day of a valid QDate; 0 (1899-12-30) for an invalid one.
TDateTime ToDateTime(const QDate& date);
