#pragma once
// Text files of rows and fields as spreadsheets and banks write them: RFC 4180 on the way out,
// read leniently on the way in, and the dates, amounts and numbers found in their fields.
//
// Every text here is UTF-8; DecodeText turns the bytes of a file into it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"

namespace Csv {

using TRow = std::vector<AnsiString>;

// ---- Writing ---------------------------------------------------------------------------------

// Rows end in CR LF.
constexpr char kLineEnd[] = "\r\n";

// The field as it stands in a row: in quotes, with its quotes doubled, when it holds the separator,
// a quote, a line break or blanks at either end; as it is otherwise.
AnsiString QuoteField(const AnsiString& field, const AnsiString& separator);
// The fields quoted and joined by the separator, followed by the line end. The row is UTF-8 even
// where a field is not (Utf8Text): one stray byte would make a reader take the whole file for
// another encoding and misread every other text in it.
AnsiString FormatRow(const TRow& fields, const AnsiString& separator);
// The text with every byte that is not part of a well-formed UTF-8 character read as Windows-1252
// (as the texts of bases written on Windows are); UTF-8 text stays as it is.
AnsiString Utf8Text(std::string_view bytes);

// A text that a spreadsheet would take for a formula (it begins with "=", "+", "-" or "@") gets an
// apostrophe in front, so that opening the file runs nothing; so does a text that already begins
// with apostrophes before such a character, so that UnguardText gives back exactly what was written.
AnsiString GuardText(const AnsiString& text);
AnsiString UnguardText(const AnsiString& text);

// "2024-03-05".
AnsiString FormatDate(TDateTime date);
struct TAmount {
    Currency Value;         // negative when a minus was written
    bool Negative = false;  // a minus was written, also before a zero
};

// "-" when negative, the whole units, "." and two decimals, or four where the value has more than
// two: 1234.5 gives "1234.50", 0.125 "0.1250" (three decimals alone would read as a thousands
// group in a locale with a decimal comma). A zero marked negative gives "-0.00".
AnsiString FormatAmount(const TAmount& amount);
// The shortest text that reads back as the same double, without an exponent: 1, 2.5, 0.001.
// Not a finite number: "".
AnsiString FormatNumber(double value);

// ---- Reading ---------------------------------------------------------------------------------

// The bytes of a file as UTF-8 text, without a byte-order mark. A UTF-16 byte-order mark (as
// spreadsheets write "Unicode text") reads the file as UTF-16; bytes that are not UTF-8 are read as
// Windows-1252, as bank exports often are. With cutShort the bytes are the beginning of a longer
// file: a character cut at the end counts as well-formed and is dropped.
AnsiString DecodeText(std::string_view bytes, bool cutShort = false);

struct TParsedRows {
    std::vector<TRow> Rows;  // row n of the file (from 1) is Rows[n - 1]
    bool Truncated = false;  // maxRows were read and text remains
};

// The rows of a text, fields split by the separator (one or more bytes, not a quote or a line
// break). A field in quotes may hold the separator, line breaks and doubled quotes; blanks around
// a quoted field and at both ends of an unquoted one are dropped (tabs too unless the tab
// separates). Lines end in CR LF, LF or CR; an empty line is a row with one empty field; the line
// end after the last row makes no further row. A quote left open runs to the end of the text. At
// most maxFields fields of a row are kept.
TParsedRows ParseRows(std::string_view text, const AnsiString& separator, size_t maxRows = SIZE_MAX,
                      size_t maxFields = 256);

// ---- Dates -----------------------------------------------------------------------------------

// Dates with the year first are always year, month, day. Dates with the year last come in two
// orders.
enum class TDateOrder { DayMonth, MonthDay };

// The order in which a column writes its dates with the year last, decided by its own values:
// the order under which every value is a real date (13/02 can only be day first); when both fit,
// dots mean day first and otherwise the user's locale decides; when neither fits every value, the
// one that fits more of them.
TDateOrder DecideDateOrder(const std::vector<AnsiString>& values, TDateOrder localeOrder);

// One date: three numbers joined by "-", "/" or "." (the same both times): YYYY-M-D with four
// digits first, else D-M-YYYY or M-D-YYYY by the order; a two-digit year last is taken in the
// hundred years around today (up to 20 years ahead). A time after a blank or "T" is ignored.
// Nothing for any other text or a day that does not exist.
std::optional<TDateTime> ParseDate(const AnsiString& text, TDateOrder order);

// ---- Amounts and numbers ---------------------------------------------------------------------

// The decimal mark ('.' or ',') of a column of amounts, as its own values show it: a mark that
// stands more than once in a value, or before the other one, groups thousands; a single mark
// followed by other than three digits is the decimal mark. Nothing when no value tells (every
// value is whole, or has three digits after a single mark: "1.250").
std::optional<char> ShownDecimalMark(const std::vector<AnsiString>& values);
// The same; when no value tells, localeMark (taken as '.' unless it is ',').
char DecideDecimalMark(const std::vector<AnsiString>& values, char localeMark);

// An amount: digits with the decimal mark and, in the whole part, group separators (the other of
// "." and ",", blanks, apostrophes); a minus in front or behind, parentheses around, or the
// bookkeeping marks "DR" (debit: a minus) and "CR" (credit) as a word of their own in front or
// behind; a currency sign or code in front or behind. At most four decimals (zeros beyond them are allowed). Nothing
// for an empty text, text that is not such an amount or an amount beyond the range of Currency.
std::optional<TAmount> ParseAmount(const AnsiString& text, char decimalMark);

// A number such as a quantity, written as an amount is (without a currency); nothing for text that
// is not one or does not fit a double.
std::optional<double> ParseNumber(const AnsiString& text, char decimalMark);

}  // namespace Csv
