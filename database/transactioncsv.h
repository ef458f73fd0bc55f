#pragma once
// Transactions to and from text files of rows (services/csv.h): the rows an export writes, and the
// booking of rows read from a file into one account.
//
// An export gives one row per account side: an expense a row with a negative sum, an income a row
// with a positive one, a transfer a row for each of its two accounts (the one it leaves negative,
// the one it enters positive), each side only when its account is exported. Categories, family
// members and sections are written as their path from the root, the names joined by ":" ("Car:Fuel"),
// so that an import finds the same entry again when names repeat under different parents.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ansistring.h"
#include "platform/datetime.h"
#include "services/csv.h"

class CDataBase;

namespace TransactionCsv {

// ---- Export ----------------------------------------------------------------------------------------

// The fields an export can write, in the order the export form lists them.
enum class TField : uint8_t { Date, Description, Quantity, Sum, Price, Notes, Category, Member, Section, Account };
inline constexpr std::array<const char*, 10> kFieldTitles = {"Date",    "Description", "Quantity", "Sum",
                                                             "Price",   "Notes",       "Category", "Family member",
                                                             "Section", "Account"};

// Which transactions: expenses, incomes, or all of them with the transfers.
enum class TExportKind : uint8_t { Expenses, Incomes, All };

struct TExportOptions {
    TDateTime Begin = 0;  // first and last day, both included
    TDateTime End = 0;
    uint32_t AccountId = 0;  // 0: every account
    TExportKind Kind = TExportKind::Expenses;
    uint32_t CategoryId = 0;     // 0: any category
    bool SubCategories = false;  // the category's whole subtree, not only the category itself
    std::vector<TField> Fields;  // the columns, in this order
    AnsiString Separator = "\t";
};

struct TExportText {
    std::string Text;  // UTF-8: the header row with the field titles, then one row per side
    size_t Rows = 0;   // rows below the header
};

// The rows of the transactions of the interval that the options choose, by day and within a day
// in the order they were entered. Dates are YYYY-MM-DD, sums and prices have "." as the decimal
// mark and no grouping, texts a spreadsheet would run as formulas are guarded (Csv::GuardText).
TExportText ExportTransactions(CDataBase& base, const TExportOptions& options);

// ---- Import ----------------------------------------------------------------------------------------

// What a column of the file holds, in the order of the import form's list.
enum class TColumnType : uint8_t { None, Date, Description, Quantity, Sum, Price, Notes, Category, Member, Section };
inline constexpr std::array<const char*, 10> kColumnTypeNames = {"<none>",        "Date",   "Description", "Quantity",
                                                                 "Sum",           "Price",  "Notes",       "Category",
                                                                 "Family member", "Section"};

// How the rows are booked: all as expenses, all as incomes, or each by its sign (a minus makes an
// expense). Expenses and incomes are booked with the sum's size, whatever its sign.
enum class TImportKind : uint8_t { Expense, Income, Auto };

struct TImportOptions {
    uint32_t AccountId = 0;
    TImportKind Kind = TImportKind::Expense;
    // Categories are looked for by path, then by name, under the root of the row's kind and then
    // under the other roots of categories; family members and sections under their roots. Those
    // the base lacks are made (under the root of the row's kind, of the members or of the
    // sections); otherwise such rows are booked without them.
    bool CreateCategories = false;
    std::vector<TColumnType> Columns;  // the type of each column of the file
    // What decides where the file's own values leave it open.
    Csv::TDateOrder LocaleDateOrder = Csv::TDateOrder::DayMonth;
    char LocaleDecimalMark = '.';
};

struct TImportRow {
    size_t Number = 0;  // the row's number in the file, from 1
    Csv::TRow Fields;
};

struct TImportReport {
    size_t Booked = 0;
    std::vector<std::pair<size_t, AnsiString>> Skipped;  // row number and why it was not booked
    std::vector<AnsiString> Notes;                       // what was booked otherwise than the file says
    bool WriteFailed = false;                            // the base could not be written: the rest was not booked
    AnsiString Refused;  // why the base took no more rows, when it refused one (not a failed write)

    // One text for the user: how many rows were booked, which were skipped and why, and the notes
    // (the lists cut short after a screenful); or that the file held no rows to book.
    AnsiString Message() const;
};

// More rows than a household's list of transactions can hold: a file of them is not read, since
// each row, however short, takes far more memory than its bytes.
inline constexpr size_t kMaxImportRows = 1000000;

// The rows of a file's bytes (Csv::DecodeText, Csv::ParseRows) from row firstRow (from 1) on.
// A file of more than kMaxImportRows rows gives none, and tooMany (when given) is set.
std::vector<TImportRow> ReadImportRows(std::string_view bytes, const AnsiString& separator, size_t firstRow,
                                       bool* tooMany = nullptr);

// The column types that a header row names with this program's field titles (any case); nothing
// when the row is not such a header. A title of no import column ("Account") gives None.
std::optional<std::vector<TColumnType>> HeaderColumnTypes(const Csv::TRow& row);

// What keeps the columns from being imported ("" when nothing does): a type given twice, no date,
// neither sum nor price.
AnsiString CheckColumns(const std::vector<TColumnType>& columns);

// Books one transaction per row into the account. A header row of this program's titles is passed
// over; an empty row too. A row without a readable date, or without a readable sum (or price), is
// not booked and is reported. The decimal mark of each number column and the order of the dates
// are decided from the values of all the rows.
TImportReport ImportTransactions(CDataBase& base, const std::vector<TImportRow>& rows, const TImportOptions& options);

// ---- Category paths --------------------------------------------------------------------------------

// "Car:Fuel": the names from below the root down to the entry; "" for an id the base does not hold.
AnsiString CategoryPath(CDataBase& base, uint32_t id);

}  // namespace TransactionCsv
