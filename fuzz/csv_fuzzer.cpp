// A text file of any bytes read as rows of fields and booked into an account: reading never fails
// badly, rows written back as the export writes them read back the same, every date, amount and
// number read writes and reads back the same, and the import books only what it could read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/plinqdb.h"
#include "database/transactioncsv.h"
#include "fuzz/fuzzsupport.h"
#include "services/csv.h"

using fuzz::Require;

namespace {

// Checks reading and importing of a text file on any input. The first byte picks the separator and
// a decode flag, the next five bytes pick the import options and eight column types, and the rest
// is the text itself. Each parsed row, written back with FormatRow, must parse back as that one
// row, and each field is tried as an amount, a number, a date and a guarded text, each of which
// must read back from what is written for it. The same bytes are then imported into a new base,
// and the booked transactions must agree with the report.
constexpr std::array<const char*, 5> kSeparators = {"\t", ";", ",", "|", "\xC2\xA7"};
// Inputs shorter than this are dropped, since data[0] through data[5] are read without further
// checks.
constexpr size_t kHeaderBytes = 6;  // separator, options, then four bytes of column types

// Lives as a static in the entry point, so the environment is set up once per process. The lambda
// ignores the path it is given, so every stream the base opens works on Bytes.
struct CMemoryBase {
    CMemoryBase()
    {
        fuzz::QuietEnvironment();
        Path = fuzz::WriteScratchFile("import.qbk", {});
        SetStreamOpener([this](const AnsiString&, TFileMode) { return std::make_unique<fuzz::TMemoryStream>(Bytes); });
    }

    AnsiString Path;
    std::string Bytes;
};

// Each field is tried with both decimal marks, but the text written back is always read with '.'.
// Amounts are compared only by Value and Negative.
void CheckValues(const AnsiString& field)
{
    for (const char mark : {'.', ','}) {
        if (const std::optional<Csv::TAmount> amount = Csv::ParseAmount(field, mark)) {
            const std::optional<Csv::TAmount> again = Csv::ParseAmount(Csv::FormatAmount(*amount), '.');
            Require(again && again->Value == amount->Value && again->Negative == amount->Negative,
                    "an amount reads back from the text written for it");
        }
        if (const std::optional<double> number = Csv::ParseNumber(field, mark)) {
            const std::optional<double> again = Csv::ParseNumber(Csv::FormatNumber(*number), '.');
            Require(again && *again == *number, "a number reads back from the text written for it");
        }
    }
    for (const Csv::TDateOrder order : {Csv::TDateOrder::DayMonth, Csv::TDateOrder::MonthDay}) {
        if (const std::optional<TDateTime> date = Csv::ParseDate(field, order)) {
            // DayOf returning the date unchanged means the parsed date has no time-of-day part.
            Require(IsValidDate(*date) && DayOf(*date) == *date, "a date read is a whole day the program accepts");
            Require(Csv::ParseDate(Csv::FormatDate(*date), order) == date, "a date reads back from its text");
        }
    }
    Require(Csv::UnguardText(Csv::GuardText(field)) == field, "a guarded text is given back exactly");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CMemoryBase file;
    if (size < kHeaderBytes)
        return 0;
    // The same byte also gives the decode flag through its high bit. For example, 0x85 is 133, and
    // 133 % 5 = 3 picks "|" with the flag set.
    const AnsiString separator = kSeparators[data[0] % kSeparators.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes);

    const Csv::TParsedRows parsed = Csv::ParseRows(Csv::DecodeText(bytes, (data[0] & 0x80) != 0), separator, 64);
    for (const Csv::TRow& row : parsed.Rows) {
        // The row is parsed back without the limit argument used for the first parse.
        const Csv::TParsedRows again = Csv::ParseRows(Csv::FormatRow(row, separator), separator);
        Require(again.Rows.size() == 1 && again.Rows[0] == row, "a row written as the export writes it reads back");
        for (const AnsiString& field : row)
            CheckValues(field);
        TransactionCsv::HeaderColumnTypes(row);
    }

    // The import of the same bytes into an empty account of a new base.
    file.Bytes.clear();
    CDataBase base;
    // Bytes was cleared above, so the new base starts from nothing left over by an earlier input.
    base.NewBase(file.Path);
    if (!base.CheckOpened("fuzz"))
        return 0;
    TransactionCsv::TImportOptions options;
    options.AccountId = 103;  // the new base's account
    // For data[1] = 0x35 (53): 53 % 3 = 2 gives kind 2, and bit 0x10 turns CreateCategories on.
    // Bit 0x20 selects MonthDay, and with 0x40 clear the decimal mark is '.'.
    options.Kind = static_cast<TransactionCsv::TImportKind>(data[1] % 3);
    options.CreateCategories = (data[1] & 0x10) != 0;
    options.LocaleDateOrder = (data[1] & 0x20) != 0 ? Csv::TDateOrder::MonthDay : Csv::TDateOrder::DayMonth;
    options.LocaleDecimalMark = (data[1] & 0x40) != 0 ? ',' : '.';
    for (size_t column = 0; column < 8; ++column) {
        // Column c takes the low nibble of data[2 + c/2] when c is even and the high nibble when c
        // is odd. For example, data[3] = 0xB4 gives column 2 the value 4 and column 3 the value 11
        // % 10 = 1.
        const int nibble = data[2 + column / 2] >> (column % 2 * 4) & 0xF;
        options.Columns.push_back(static_cast<TransactionCsv::TColumnType>(nibble % 10));
    }
    const std::vector<TransactionCsv::TImportRow> rows =
        TransactionCsv::ReadImportRows(bytes, separator, 1 + data[1] % 3);
    const TransactionCsv::TImportReport report = TransactionCsv::ImportTransactions(base, rows, options);
    Require(report.Booked + report.Skipped.size() <= rows.size(), "a row is booked or skipped at most once");
    // The whole transaction index is compared against the count, so any transaction the base held
    // before the import would break this check.
    Require(base.TransactionIndexes.size() == report.Booked, "what is booked is what the report counts");
    for (const auto& [id, index] : base.TransactionIndexes)
        Require(IsValidDate(index->Body.Date), "nothing is booked on a day the program does not accept");
    Require(!report.Message().empty(), "the import always tells what it did");
    return 0;
}
