/*
 * Exports the base's transactions as CSV text and books CSV rows back as transactions. Export
 * chooses transactions by day range and kind, orders them by day and id, and writes one row per
 * account side, naming categories, members and sections by paths built from the entries under each
 * root. Import first reads the rows (ReadImportRows) and checks the column types
 * (HeaderColumnTypes, CheckColumns). ImportTransactions then decides the date order and the
 * decimal marks from whole columns and books each row inside one write batch, finding or making
 * entries with CEntryFinder. Skipped rows, refusals and the remarks gathered by CNotes go into a
 * TImportReport, which Message renders as text.
 */
#include "database/transactioncsv.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "database/plinqdb.h"

namespace TransactionCsv {

namespace {

// Joins the names of an entry and those above it into a path, as "Food:Fruit"; Create also splits
// on it, so no name it makes can hold this character.
constexpr char kPathSeparator = ':';
// How many rows of each list the message names before it counts the rest.
constexpr size_t kListedRows = 20;

// Lowers only the ASCII letters A to Z; bytes of other characters stay as they are, so any-case
// matching covers ASCII letters only.
AnsiString Lower(const AnsiString& text)
{
    AnsiString lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// Strips only blanks and tabs from both ends; a text of nothing else gives "". Example: "  a b\t"
// gives "a b".
AnsiString TrimText(const AnsiString& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == AnsiString::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value of the file in quotes, as a message can show it: control characters as "?", a long
// value cut short.
AnsiString Quoted(const AnsiString& text)
{
    // Counts bytes, not characters.
    constexpr size_t kLongest = 40;
    AnsiString shown;
    for (const char c : text) {
        // The cut waits for a byte that starts a character (not 10xxxxxx), so a multibyte
        // character is never split and the shown text may pass 40 bytes by a few.
        if (shown.size() >= kLongest && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            shown += "...";
            break;
        }
        // Control bytes and DEL become "?" so a message stays on one line and printable.
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    return "\"" + shown + "\"";
}

// ---- The entries under a root ----------------------------------------------------------------------

struct TEntry {
    // For the root itself the id is the root's and the name and path are empty.
    uint32_t Id = 0;
    uint32_t Parent = 0;
    AnsiString Name;
    AnsiString Path;
};

// Every entry below the root, nearer ones first, each with its path.
std::vector<TEntry> EntriesUnder(CDataBase& base, uint32_t root)
{
    std::vector<TEntry> entries;
    // Breadth first from the root; the root's empty path makes the path of each child of the root
    // its bare name.
    std::deque<TEntry> pending{{root, 0, "", ""}};
    while (!pending.empty()) {
        // A copy: pop_front destroys the front element.
        const TEntry parent = pending.front();
        pending.pop_front();
        const TSubTypeItems children = base.GetSubTypeItems(parent.Id);  // a copy: the list is refilled below
        for (const CSubTypeItem& child : children) {
            TEntry entry{child.Id, parent.Id, child.Name,
                         parent.Path.empty() ? child.Name : parent.Path + kPathSeparator + child.Name};
            entries.push_back(entry);
            pending.push_back(std::move(entry));
        }
    }
    return entries;
}

// Finds the entries under one root by path or by name, and makes missing ones.
class CEntryFinder {
public:
    // Reads every entry under the root once; Create remembers the ones it makes, so later rows
    // find them without another read.
    CEntryFinder(CDataBase& base, uint32_t root) : base_(base), root_(root)
    {
        for (const TEntry& entry : EntriesUnder(base, root))
            Remember(entry);
    }

    // The entry whose path is the text, else the nearest whose name is; in that order exactly, then
    // in any case. 0 for none.
    uint32_t Find(const AnsiString& text) const
    {
        // The lowered maps are keyed by the lowered path or name, so the text is lowered before it
        // is looked up in them.
        for (const auto* names : {&byPath_, &byName_, &byLowerPath_, &byLowerName_}) {
            const bool lower = names == &byLowerPath_ || names == &byLowerName_;
            const auto found = names->find(lower ? Lower(text) : text);
            if (found != names->end())
                return found->second;
        }
        return 0;
    }

    // Makes the entries of the path that are missing, each under the one before it; the id of the
    // last, 0 when one could not be stored.
    uint32_t Create(const AnsiString& text)
    {
        // Each name is looked up under the parent reached so far; only the names from the first
        // missing one on are stored.
        uint32_t parent = root_;
        AnsiString path;
        size_t start = 0;
        // "<=" takes the part after the last separator too. An empty text or one of only
        // separators and blanks yields no name and returns 0.
        while (start <= text.size()) {
            size_t end = text.find(kPathSeparator, start);
            if (end == AnsiString::npos)
                end = text.size();
            // Names are trimmed, and empty parts are skipped: "Food : :Fruit" makes or finds
            // "Food" and then "Fruit" under it.
            const AnsiString name = TrimText(text.substr(start, end - start));
            start = end + 1;
            if (name.empty())
                continue;
            path = path.empty() ? name : path + kPathSeparator + name;
            // Keyed by the exact name, so a name that differs from an existing child only in case
            // makes a new entry.
            const auto existing = children_.find({parent, name});
            if (existing != children_.end()) {
                parent = existing->second;
                continue;
            }
            CSubTypeItem item;
            item.Name = name;
            item.Body.ParentId = parent;
            const uint32_t id = base_.AddSubType(item);
            // Entries made before the failing one stay in the base and in the maps.
            if (id == 0)
                return 0;
            Remember({id, parent, name, path});
            parent = id;
        }
        // 0 when the text held no name at all.
        return parent == root_ ? 0 : parent;
    }

private:
    // emplace keeps the first id stored under a key: the nearer entries read at construction win
    // over later ones of the same path or name, and a new entry never displaces an existing one.
    void Remember(const TEntry& entry)
    {
        byPath_.emplace(entry.Path, entry.Id);
        byName_.emplace(entry.Name, entry.Id);
        byLowerPath_.emplace(Lower(entry.Path), entry.Id);
        byLowerName_.emplace(Lower(entry.Name), entry.Id);
        children_.emplace(std::make_pair(entry.Parent, entry.Name), entry.Id);
    }

    CDataBase& base_;
    uint32_t root_;
    std::map<AnsiString, uint32_t> byPath_;
    std::map<AnsiString, uint32_t> byName_;
    std::map<AnsiString, uint32_t> byLowerPath_;
    std::map<AnsiString, uint32_t> byLowerName_;
    std::map<std::pair<uint32_t, AnsiString>, uint32_t> children_;
};

// ---- Export ----------------------------------------------------------------------------------------

bool IsExpense(const CTransactionRecord& body)
{
    // Money leaves an account and goes to none.
    return IsRecordId(body.FromAccountId) && !IsRecordId(body.ToAccountId);
}

// Money comes into an account from none.
bool IsIncome(const CTransactionRecord& body)
{
    return !IsRecordId(body.FromAccountId) && IsRecordId(body.ToAccountId);
}

// Money leaves one account and comes into another.
bool IsTransfer(const CTransactionRecord& body)
{
    return IsRecordId(body.FromAccountId) && IsRecordId(body.ToAccountId);
}

bool KindChosen(const CTransactionRecord& body, TExportKind kind)
{
    switch (kind) {
    case TExportKind::Expenses:
        return IsExpense(body);
    case TExportKind::Incomes:
        return IsIncome(body);
    case TExportKind::All:
        break;
    }
    // All takes a record with any account; one with neither account is never exported.
    return IsExpense(body) || IsIncome(body) || IsTransfer(body);
}

// One account's side of a transaction: what it put in (positive) or took out (negative).
struct TSide {
    uint32_t AccountId = 0;
    Csv::TAmount Sum;
};

// A transfer gives two sides, the taken one first; an expense or an income gives one.
std::vector<TSide> SidesOf(const CTransactionRecord& body)
{
    std::vector<TSide> sides;
    if (IsRecordId(body.FromAccountId)) {
        // An amount is kept without sign; a taken zero is still written "-0.00" so that the import
        // books it on the same side.
        sides.push_back({body.FromAccountId, {-body.FromAmount, true}});
    }
    if (IsRecordId(body.ToAccountId))
        sides.push_back({body.ToAccountId, {body.ToAmount, false}});
    return sides;
}

AnsiString PriceText(const Csv::TAmount& sum, double quantity)
{
    // "!(quantity != 0.0)" is true for zero and for NaN as well; with the infinities these leave
    // the price cell empty.
    if (!(quantity != 0.0) || !std::isfinite(quantity))
        return "";
    // The price is the sum over the quantity, its sign kept from the sum: -12.00 over 3 gives
    // -4.00. When FromDouble gives none the cell stays empty.
    const std::optional<Currency> price = Currency::FromDouble(sum.Value.ToDouble() / quantity);
    return price ? Csv::FormatAmount({*price, sum.Negative}) : AnsiString();
}

std::set<uint32_t> ChosenCategories(CDataBase& base, const TExportOptions& options)
{
    std::set<uint32_t> chosen;
    // 0 means no category filter; the export then never looks at the set.
    if (options.CategoryId == 0)
        return chosen;
    chosen.insert(options.CategoryId);
    // With sub-categories every entry below the chosen one is taken too, at any depth.
    if (options.SubCategories)
        for (const TEntry& entry : EntriesUnder(base, options.CategoryId))
            chosen.insert(entry.Id);
    return chosen;
}

// ---- Import ----------------------------------------------------------------------------------------

// The import's view of one row: its cells by column type.
class CRowCells {
public:
    // Keeps references: the columns and the row must outlive this object.
    CRowCells(const std::vector<TColumnType>& columns, const Csv::TRow& fields) : columns_(columns), fields_(fields) {}

    // SIZE_MAX from Column means no column has the type.
    bool Has(TColumnType type) const { return Column(type) != SIZE_MAX; }
    AnsiString Cell(TColumnType type) const
    {
        const size_t column = Column(type);
        // A row shorter than the column list gives an empty cell, as a missing type does.
        return column < fields_.size() ? fields_[column] : AnsiString();
    }

private:
    size_t Column(TColumnType type) const
    {
        // The first column of the type; CheckColumns lets no type but None stand on two columns.
        const auto found = std::find(columns_.begin(), columns_.end(), type);
        return found == columns_.end() ? SIZE_MAX : static_cast<size_t>(found - columns_.begin());
    }

    const std::vector<TColumnType>& columns_;
    const Csv::TRow& fields_;
};

// A row of titles, as banks write above their rows: this program's field titles, or printable
// words where the date and the sum (or price) stand, without a digit among them.
bool IsHeaderRow(const CRowCells& cells, const Csv::TRow& fields)
{
    // A row whose every nonblank cell is one of this program's field titles is a header at once.
    if (HeaderColumnTypes(fields))
        return true;
    // Tabs are allowed inside titles; other control bytes mark the row as data.
    const auto control = [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; };
    for (const AnsiString& field : fields)
        if (std::any_of(field.begin(), field.end(), control))
            return false;  // not a text file's titles
    bool letters = false;
    // Example: "Date";"Amount" has letters and no digit, so it is titles; "01.02";"5" has digits,
    // so it is data. When all three cells are empty there are no letters and the row is data.
    for (const TColumnType type : {TColumnType::Date, TColumnType::Sum, TColumnType::Price}) {
        const AnsiString cell = cells.Cell(type);
        if (std::any_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        letters = letters || std::any_of(cell.begin(), cell.end(), [](char c) {
                      // Bytes with the high bit set count as letters, so titles in non-ASCII
                      // scripts are taken.
                      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80);
                  });
    }
    return letters;
}

bool RowEmpty(const Csv::TRow& fields)
{
    // Also true for a row without fields.
    return std::all_of(fields.begin(), fields.end(), [](const AnsiString& field) { return TrimText(field).empty(); });
}

// A text as the base can keep it: no zero bytes, at most the longest text a record may hold (cut
// between characters). `cut` tells whether it had to be cut.
AnsiString StorableText(AnsiString text, bool& cut)
{
    // Zero bytes go first, so they do not count towards the limit.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    cut = text.size() > kMaxStringLength;
    if (cut) {
        size_t size = kMaxStringLength;
        // text[size] is the first byte to drop; while it continues a multibyte character the cut
        // steps back, so the character it belongs to is dropped whole.
        while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
            --size;
        text.resize(size);
    }
    return text;
}

// The rows of the report that share one remark, gathered under it.
class CNotes {
public:
    // Remarks keep the order in which they first appear; rows keep the order in which they were
    // added.
    void Add(const AnsiString& remark, size_t row)
    {
        auto [entry, added] = rows_.try_emplace(remark);
        if (added)
            order_.push_back(remark);
        entry->second.push_back(row);
    }

    std::vector<AnsiString> Texts() const;

private:
    std::vector<AnsiString> order_;
    std::map<AnsiString, std::vector<size_t>> rows_;
};

AnsiString RowList(const std::vector<size_t>& rows)
{
    // Example: 23 rows give "rows 1, 2, ..., 20 and 3 more".
    AnsiString list = rows.size() == 1 ? "row " : "rows ";
    for (size_t i = 0; i < rows.size() && i < kListedRows; ++i)
        list += (i > 0 ? ", " : "") + IntToStr(rows[i]);
    if (rows.size() > kListedRows)
        list += " and " + IntToStr(rows.size() - kListedRows) + " more";
    return list;
}

std::vector<AnsiString> CNotes::Texts() const
{
    std::vector<AnsiString> texts;
    for (const AnsiString& remark : order_)
        texts.push_back(remark + " (" + RowList(rows_.at(remark)) + ").");
    return texts;
}

// The values of one column over all rows, for deciding its format.
std::vector<AnsiString> ColumnValues(const std::vector<TImportRow>& rows, const std::vector<TColumnType>& columns,
                                     TColumnType type)
{
    // Empty cells are left out, so they sway neither the date order nor the decimal mark.
    std::vector<AnsiString> values;
    for (const TImportRow& row : rows)
        if (const AnsiString cell = TrimText(CRowCells(columns, row.Fields).Cell(type)); !cell.empty())
            values.push_back(cell);
    return values;
}

}  // namespace

// ---- Export ----------------------------------------------------------------------------------------

TExportText ExportTransactions(CDataBase& base, const TExportOptions& options)
{
    // The title row is written even when no transaction is chosen.
    TExportText result;
    Csv::TRow titles;
    for (const TField field : options.Fields)
        titles.push_back(kFieldTitles[static_cast<size_t>(field)]);
    result.Text = Csv::FormatRow(titles, options.Separator);

    // Whole days are compared, so the time of day plays no part; both days are included.
    const int64_t firstDay = DayOf(options.Begin);
    const int64_t lastDay = DayOf(options.End);
    std::vector<std::pair<int64_t, uint32_t>> chosen;  // day and id
    for (const auto& [id, index] : base.TransactionIndexes) {
        const int64_t day = DayOf(index->Body.Date);
        if (day >= firstDay && day <= lastDay && KindChosen(index->Body, options.Kind))
            chosen.emplace_back(day, id);
    }
    // Sorting the pairs orders rows by day and, within a day, by id.
    std::sort(chosen.begin(), chosen.end());

    const std::set<uint32_t> categories = ChosenCategories(base, options);
    std::map<uint32_t, AnsiString> paths;
    // One map for all five roots; an id found under two roots keeps the path of the first.
    for (const uint32_t root :
         {SubTypeRoot::Income, SubTypeRoot::Expense, SubTypeRoot::Transfer, SubTypeRoot::Section, SubTypeRoot::Member})
        for (const TEntry& entry : EntriesUnder(base, root))
            paths.emplace(entry.Id, entry.Path);
    const auto pathOf = [&](uint32_t id) -> AnsiString {
        if (!IsRecordId(id))
            return "";
        const auto found = paths.find(id);
        // An id outside these trees shows only its own name.
        return found != paths.end() ? found->second : base.GetSubType(id).Name;  // outside the tree
    };
    std::map<uint32_t, AnsiString> accountNames;
    // Each account is read once; the returned reference stays valid because std::map does not move
    // elements when others are inserted.
    const auto accountName = [&](uint32_t id) -> const AnsiString& {
        auto found = accountNames.find(id);
        if (found == accountNames.end())
            found = accountNames.emplace(id, base.GetAccount(id).Name).first;
        return found->second;
    };

    for (const auto& [day, id] : chosen) {
        const CTransactionItem item = base.GetTransaction(id);
        const CTransactionRecord& body = item.Body;
        // The category filter needs the full record, so it is applied after GetTransaction.
        if (options.CategoryId != 0 && categories.count(body.CategoryId) == 0)
            continue;
        for (const TSide& side : SidesOf(body)) {
            if (options.AccountId != 0 && side.AccountId != options.AccountId)
                continue;
            // A deleted account leaves its records behind: the household no longer has them.
            if (accountName(side.AccountId).empty() && base.GetAccount(side.AccountId).Id != side.AccountId)
                continue;
            // One row per side: a transfer gives two rows, each with its own account and signed
            // sum.
            Csv::TRow row;
            for (const TField field : options.Fields) {
                switch (field) {
                case TField::Date:
                    row.push_back(Csv::FormatDate(body.Date));
                    break;
                case TField::Description:
                    row.push_back(Csv::GuardText(item.Description));
                    break;
                case TField::Quantity:
                    row.push_back(Csv::FormatNumber(body.Quantity));
                    break;
                case TField::Sum:
                    row.push_back(Csv::FormatAmount(side.Sum));
                    break;
                case TField::Price:
                    row.push_back(PriceText(side.Sum, body.Quantity));
                    break;
                case TField::Notes:
                    row.push_back(Csv::GuardText(item.Comment));
                    break;
                case TField::Category:
                    row.push_back(Csv::GuardText(pathOf(body.CategoryId)));
                    break;
                case TField::Member:
                    row.push_back(Csv::GuardText(pathOf(body.MemberId)));
                    break;
                case TField::Section:
                    row.push_back(Csv::GuardText(pathOf(body.SectionId)));
                    break;
                case TField::Account:
                    row.push_back(Csv::GuardText(accountName(side.AccountId)));
                    break;
                }
            }
            result.Text += Csv::FormatRow(row, options.Separator);
            // Rows counts the written rows, not transactions.
            ++result.Rows;
        }
    }
    return result;
}

// ---- Import ----------------------------------------------------------------------------------------

std::vector<TImportRow> ReadImportRows(std::string_view bytes, const AnsiString& separator, size_t firstRow,
                                       bool* tooMany)
{
    // Past kMaxImportRows the result is marked truncated, and then no row is returned at all.
    Csv::TParsedRows parsed = Csv::ParseRows(Csv::DecodeText(bytes), separator, kMaxImportRows);
    if (tooMany)
        *tooMany = parsed.Truncated;
    std::vector<TImportRow> rows;
    if (parsed.Truncated)
        return rows;
    // Rows are numbered from 1 as in the file; a firstRow of 0 counts as 1. Example: firstRow 3 of
    // 5 rows gives rows 3, 4 and 5; past the end it gives none.
    for (size_t number = std::max<size_t>(firstRow, 1); number <= parsed.Rows.size(); ++number)
        rows.push_back({number, std::move(parsed.Rows[number - 1])});
    return rows;
}

// Any nonblank cell that is not a field title makes the row no header; a title that is also a
// column type name gets that type, any other title and any blank cell get None. A row of only
// blank cells is no header either.
std::optional<std::vector<TColumnType>> HeaderColumnTypes(const Csv::TRow& row)
{
    std::vector<TColumnType> types;
    bool named = false;
    for (const AnsiString& cell : row) {
        const AnsiString title = Lower(TrimText(cell));
        TColumnType type = TColumnType::None;
        if (!title.empty()) {
            // Both sides are lowered, so titles match in any case.
            const auto isTitle = [&](const char* name) { return Lower(name) == title; };
            const auto field = std::find_if(kFieldTitles.begin(), kFieldTitles.end(), isTitle);
            if (field == kFieldTitles.end())
                return std::nullopt;
            const auto column = std::find_if(kColumnTypeNames.begin(), kColumnTypeNames.end(), isTitle);
            if (column != kColumnTypeNames.end())
                type = static_cast<TColumnType>(column - kColumnTypeNames.begin());
            named = true;
        }
        types.push_back(type);
    }
    if (!named)
        return std::nullopt;
    return types;
}

AnsiString CheckColumns(const std::vector<TColumnType>& columns)
{
    // Only None may stand on more than one column; the message names the first type found twice.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] != TColumnType::None &&
            std::find(columns.begin() + static_cast<std::ptrdiff_t>(i) + 1, columns.end(), columns[i]) != columns.end())
            return "The type \"" + AnsiString(kColumnTypeNames[static_cast<size_t>(columns[i])]) +
                   "\" is given to more than one column.";
    const auto has = [&](TColumnType type) { return std::find(columns.begin(), columns.end(), type) != columns.end(); };
    // An empty message means the columns can be imported; a Price column can stand in for the Sum
    // column.
    if (!has(TColumnType::Date))
        return "Choose the column that holds the dates: select it in the preview and set its type to \"Date\".";
    if (!has(TColumnType::Sum) && !has(TColumnType::Price))
        return "Choose the column that holds the sums: select it in the preview and set its type to \"Sum\".";
    return "";
}

TImportReport ImportTransactions(CDataBase& base, const std::vector<TImportRow>& rows, const TImportOptions& options)
{
    TImportReport report;
    const std::vector<TColumnType>& columns = options.Columns;
    // With bad columns or no rows the report stays empty, which Message renders as no row booked.
    if (!CheckColumns(columns).empty() || rows.empty())
        return report;

    // One date order for the whole file, decided from every date in it.
    const Csv::TDateOrder dateOrder =
        Csv::DecideDateOrder(ColumnValues(rows, columns, TColumnType::Date), options.LocaleDateOrder);
    // A file writes all its numbers with one decimal mark: a column whose own values leave it open
    // ("40.125") takes the mark the file's other numbers show, and only then the locale's.
    const auto shownMark = [&](TColumnType type) { return Csv::ShownDecimalMark(ColumnValues(rows, columns, type)); };
    const std::optional<char> shownSum = shownMark(TColumnType::Sum);
    const std::optional<char> shownPrice = shownMark(TColumnType::Price);
    const std::optional<char> shownQuantity = shownMark(TColumnType::Quantity);
    // Precedence: the mark the sums show, then the prices', then the quantities', then the
    // locale's comma, else a point. Example: sums "12,50" and a price "40.125" make the price read
    // with a comma.
    const char fileMark =
        shownSum.value_or(shownPrice.value_or(shownQuantity.value_or(options.LocaleDecimalMark == ',' ? ',' : '.')));
    const char sumMark = shownSum.value_or(fileMark);
    const char priceMark = shownPrice.value_or(fileMark);
    const char quantityMark = shownQuantity.value_or(fileMark);

    // Each tree is read once before any row is booked.
    CEntryFinder incomes(base, SubTypeRoot::Income);
    CEntryFinder expenses(base, SubTypeRoot::Expense);
    CEntryFinder transfers(base, SubTypeRoot::Transfer);
    CEntryFinder members(base, SubTypeRoot::Member);
    CEntryFinder sections(base, SubTypeRoot::Section);
    CNotes notes;

    // One batch spans all rows; its End failing marks the write as failed even after every row was
    // booked.
    CAbstractDB::CWriteBatch batch(base);
    for (size_t position = 0; position < rows.size(); ++position) {
        const TImportRow& row = rows[position];
        const CRowCells cells(columns, row.Fields);
        // Only the first row given, the one at firstRow, is tested as a header; empty rows are
        // skipped silently anywhere.
        if (RowEmpty(row.Fields) || (position == 0 && IsHeaderRow(cells, row.Fields)))
            continue;
        const auto skip = [&](const AnsiString& why) { report.Skipped.emplace_back(row.Number, why); };

        const AnsiString dateText = TrimText(cells.Cell(TColumnType::Date));
        const std::optional<TDateTime> date = Csv::ParseDate(dateText, dateOrder);
        if (dateText.empty()) {
            skip("no date");
            continue;
        }
        if (!date) {
            skip("the date " + Quoted(dateText) + " cannot be read");
            continue;
        }

        // Without a quantity column, or with an empty cell, the quantity is 1.
        double quantity = 1.0;
        const AnsiString quantityText = TrimText(cells.Cell(TColumnType::Quantity));
        if (!quantityText.empty()) {
            const std::optional<double> read = Csv::ParseNumber(quantityText, quantityMark);
            if (!read) {
                skip("the quantity " + Quoted(quantityText) + " cannot be read");
                continue;
            }
            // The transaction editor holds no quantity below zero: it would store another.
            if (*read < 0) {
                skip("the quantity " + Quoted(quantityText) + " is below zero");
                continue;
            }
            quantity = *read;
        }

        std::optional<Csv::TAmount> sum;
        // A Sum column wins when present: an empty sum is skipped even when a price is given.
        if (cells.Has(TColumnType::Sum)) {
            const AnsiString text = TrimText(cells.Cell(TColumnType::Sum));
            if (text.empty()) {
                skip("no sum");
                continue;
            }
            sum = Csv::ParseAmount(text, sumMark);
            if (!sum) {
                skip("the sum " + Quoted(text) + " cannot be read");
                continue;
            }
        } else {
            const AnsiString text = TrimText(cells.Cell(TColumnType::Price));
            if (text.empty()) {
                skip("no price");
                continue;
            }
            const std::optional<Csv::TAmount> price = Csv::ParseAmount(text, priceMark);
            if (!price) {
                skip("the price " + Quoted(text) + " cannot be read");
                continue;
            }
            // The total is price times quantity, its sign kept from the price: 2.50 times 3 gives
            // 7.50.
            const std::optional<Currency> total = Currency::FromDouble(price->Value.ToDouble() * quantity);
            if (!total) {
                skip("the price " + Quoted(text) + " times the quantity is too large");
                continue;
            }
            sum = Csv::TAmount{*total, price->Negative};
        }

        // Auto books an expense when the sum is negative, else an income; Expense always books an
        // expense, and any other kind an income.
        const bool expense = options.Kind == TImportKind::Expense ||
                             (options.Kind == TImportKind::Auto && (sum->Negative || sum->Value.Raw < 0));
        CTransactionItem item;
        CTransactionRecord& body = item.Body;
        body.Date = *date;
        body.Quantity = quantity;
        // Only one side is set: the chosen account gives money for an expense and takes it for an
        // income.
        body.FromAccountId = expense ? options.AccountId : 0;
        body.ToAccountId = expense ? 0 : options.AccountId;
        // The amount is stored without sign; its side carries the direction.
        body.FromAmount = sum->Value.Raw < 0 ? -sum->Value : sum->Value;
        body.ToAmount = body.FromAmount;
        body.BookedFromPlanned = 0;

        bool cut = false;
        // One flag serves both texts: it is set anew by each StorableText call.
        item.Description = StorableText(Csv::UnguardText(cells.Cell(TColumnType::Description)), cut);
        if (cut)
            notes.Add("The description was cut to the longest text the base keeps", row.Number);
        item.Comment = StorableText(Csv::UnguardText(cells.Cell(TColumnType::Notes)), cut);
        if (cut)
            notes.Add("The notes were cut to the longest text the base keeps", row.Number);

        bool stored = true;
        // Categories are looked for under the root of the row's kind first, then under the other
        // roots of categories: a transfer exported from one account comes back as an expense or an
        // income with its own category.
        std::vector<const CEntryFinder*> alsoUnder;
        // Each text is looked for first under this finder, then under alsoUnder; only when neither
        // text is found anywhere is an entry made or a note added.
        const auto entryOf = [&](TColumnType type, CEntryFinder& finder, const char* what) -> uint32_t {
            bool unused = false;
            // A name is looked for as written (an entry's name may begin or end with a blank), then
            // without the blanks around it.
            const AnsiString written = StorableText(Csv::UnguardText(cells.Cell(type)), unused);
            // The trimmed text decides emptiness: a blank cell gives no entry and no note.
            const AnsiString name = StorableText(Csv::UnguardText(TrimText(cells.Cell(type))), unused);
            if (name.empty())
                return 0;
            for (const AnsiString& text : {written, name}) {
                if (const uint32_t id = finder.Find(text))
                    return id;
                for (const CEntryFinder* other : alsoUnder)
                    if (const uint32_t id = other->Find(text))
                        return id;
            }
            if (!options.CreateCategories) {
                notes.Add(AnsiString(what) + " " + Quoted(name) + " is not in the base; booked without it", row.Number);
                return 0;
            }
            const uint32_t id = finder.Create(name);
            // A failed Create clears stored, unless the name holds only separators and blanks, for
            // which Create gives 0 without storing anything.
            stored = stored && (id != 0 || name.find_first_not_of(": \t") == AnsiString::npos);
            return id;
        };
        // Other roots are searched only for the category; clearing makes members and sections
        // search their own tree alone.
        alsoUnder = {expense ? &incomes : &expenses, &transfers};
        body.CategoryId = entryOf(TColumnType::Category, expense ? expenses : incomes, "The category");
        alsoUnder.clear();
        body.MemberId = entryOf(TColumnType::Member, members, "The family member");
        body.SectionId = entryOf(TColumnType::Section, sections, "The section");

        // When stored is false AddTransaction is not called and the refusal of the failed entry is
        // read; the loop stops and the later rows appear in neither Booked nor Skipped.
        if (!stored || base.AddTransaction(item) == 0) {
            // A base that cannot be written is told by the base itself; one that refuses a record
            // (it has no id left, its file would pass its limit) says why.
            const AnsiString reason = base.LastRefusal().Reason;
            if (reason.empty() || reason == CDataBase::kCannotWriteText) {
                report.WriteFailed = true;
                report.Skipped.emplace_back(row.Number,
                                            "the base could not be written; the rows after it were not booked");
            } else {
                report.Refused = reason;
                report.Skipped.emplace_back(row.Number, "the base did not take it; the rows after it were not booked");
            }
            break;
        }
        ++report.Booked;
    }
    // End is reached also after a break, so what was booked before the failure is still written.
    if (!batch.End())
        report.WriteFailed = true;
    report.Notes = notes.Texts();
    return report;
}

AnsiString TImportReport::Message() const
{
    // A file of nothing but a header and empty rows (or a first row past its end) is no success.
    if (Booked == 0 && Skipped.empty() && !WriteFailed && Refused.empty())
        return "No row was booked: from the first row to import on, the file holds no rows of transactions.";
    // The first line always gives the booked count, even when it is 0.
    AnsiString text = Booked == 1 ? "1 row was booked." : IntToStr(Booked) + " rows were booked.";
    if (WriteFailed)
        text += "\nThe base could not be written: the import stopped, and what was booked last may be lost.";
    else if (!Refused.empty())
        text += "\nThe base took no more rows: " + Refused;
    if (!Skipped.empty()) {
        text += Skipped.size() == 1 ? "\n\n1 row was not booked:"
                                    : "\n\n" + IntToStr(Skipped.size()) + " rows were not booked:";
        // Only the first kListedRows skipped rows are named; the rest are counted.
        for (size_t i = 0; i < Skipped.size() && i < kListedRows; ++i)
            text += "\nrow " + IntToStr(Skipped[i].first) + ": " + Skipped[i].second;
        if (Skipped.size() > kListedRows)
            text += "\nand " + IntToStr(Skipped.size() - kListedRows) + " more.";
    }
    if (!Notes.empty()) {
        text += "\n";
        // Notes are listed the same way, the rest counted as remarks.
        for (size_t i = 0; i < Notes.size() && i < kListedRows; ++i)
            text += "\n" + Notes[i];
        if (Notes.size() > kListedRows)
            text += "\nand " + IntToStr(Notes.size() - kListedRows) + " more remarks.";
    }
    return text;
}

// Walks from the entry up through its parents, putting each name in front: "Fruit" under "Food"
// gives "Food:Fruit".
AnsiString CategoryPath(CDataBase& base, uint32_t id)
{
    AnsiString path;
    std::set<uint32_t> seen;  // a damaged base may hold a loop of parents
    while (IsRecordId(id) && seen.insert(id).second) {
        const CSubTypeItem item = base.GetSubType(id);
        // An id the base does not hold ends the path with what was gathered so far.
        if (item.Id == 0)
            break;
        path = path.empty() ? item.Name : item.Name + kPathSeparator + path;
        id = item.Body.ParentId;
    }
    return path;
}

}  // namespace TransactionCsv
