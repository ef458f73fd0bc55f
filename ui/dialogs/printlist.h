#pragma once
// What the print wizard prints: the transactions of an interval, or the occurrences of the planned
// transactions still to come within it, as a table of the chosen fields with a heading and
// totals. Built from the base without any form or printer; printpages.h lays it out on pages.
//
// Amounts are seen from the printed account: what it receives is positive, what it gives is
// negative. With every account, an expense or income belongs to its own account and a transfer is
// one row naming both accounts with the amount that left the first; the totals then leave
// transfers out, since they do not change what the household holds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ansistring.h"
#include "platform/datetime.h"

class CDataBase;

// The fields of kTransactionFieldNames, in its order.
enum class TPrintField { Date, Description, Quantity, Sum, Price, Notes, Category, Member, Section, Account };
inline constexpr int kPrintFieldCount = 10;

enum class TPrintKind { Expense, Income, Transfer };

struct TPrintListOptions {
    TDateTime Begin = 0.0;  // whole days, both included
    TDateTime End = 0.0;
    uint32_t AccountId = 0;             // 0: every account
    bool Planned = false;               // the planned transactions' coming occurrences
    std::vector<TPrintField> Fields;    // the columns, in this order
    std::optional<TPrintField> SortBy;  // none: by date
    // Filters. A section, family member or category takes the entries below it too.
    std::optional<uint32_t> SectionId;
    std::optional<uint32_t> MemberId;
    std::optional<uint32_t> CategoryId;
    std::optional<TPrintKind> Kind;
};

struct TPrintColumn {
    AnsiString Caption;
    bool Numeric = false;  // right aligned, kept on one line
};

struct TPrintList {
    AnsiString Title;                 // "Transactions" or "Scheduler"
    std::vector<AnsiString> Heading;  // the account, the interval, the filters and the order
    std::vector<TPrintColumn> Columns;
    std::vector<std::vector<AnsiString>> Rows;  // one text per column
    std::vector<AnsiString> Totals;             // lines below the table
    bool TooLong = false;                       // more than kMaxPrintRows rows: none are listed
};

// A list longer than this is refused rather than laid out (about 2,000 pages).
inline constexpr size_t kMaxPrintRows = 100000;

const char* PrintFieldName(TPrintField field);
const char* PrintKindName(TPrintKind kind);  // "Expenses", "Incomes", "Transfers"

// The list for the options; an empty interval (end before begin) lists nothing.
TPrintList BuildPrintList(CDataBase& base, const TPrintListOptions& options);
