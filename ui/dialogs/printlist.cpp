/*
 * Builds the print wizard's list in one pass of a TListBuilder. Collect gathers rows for the
 * interval from either the transaction index or the planned-transaction index. EntryOf turns each
 * body into a signed row for the chosen account, and Passes applies the kind and subtree filters.
 * Sort reorders the date-ordered rows by the chosen field, and Cell turns each row into texts.
 * Heading and Totals add the lines above and below the table. Accounts, currency names, type names
 * and subtree answers are cached for the builder's life, which is a single BuildPrintList call.
 */
#include "ui/dialogs/printlist.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "database/plinqdb.h"
#include "database/schedule.h"
#include "platform/currency.h"
#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "ui/dialogs/transactionfields.h"

namespace {

// Any record id counts as an account id here. Whether the account still exists is decided in
// EntryOf.
bool IsAccount(uint32_t id)
{
    return IsRecordId(id);
}

// One row before it is turned into text.
struct TEntry {
    uint32_t Id = 0;
    bool Dated = true;  // a planned transaction without a repetition rule has no date
    int64_t Day = 0;
    TPrintKind Kind = TPrintKind::Expense;
    CTransactionRecord Body;
    Currency Sum;     // as printed: what the printed account receives is positive
    Currency Amount;  // the transaction's own amount, for the price
    uint32_t CurrencyId = 0;
    AnsiString AccountText;
    // This is false for transfers when every account is printed. Totals then counts them in the
    // transfer line but leaves them out of the total.
    bool CountsInTotal = true;
};

class TListBuilder {
public:
    // The builder keeps references to the base and the options, so both must outlive it.
    TListBuilder(CDataBase& base, const TPrintListOptions& options) : base_(base), options_(options) {}

    TPrintList Build();

private:
    bool Collect();
    bool CollectTransactions(int64_t firstDay, int64_t lastDay);
    bool CollectPlanned(int64_t firstDay, int64_t lastDay);
    // The row of a transaction body for the printed account(s); nothing when it is left out.
    std::optional<TEntry> EntryOf(uint32_t id, const CTransactionRecord& body);
    bool Passes(const TEntry& entry);
    bool InSubtree(uint32_t id, uint32_t top);
    void Sort();

    AnsiString Cell(TPrintField field, const TEntry& entry);
    AnsiString Money(Currency value, uint32_t currencyId);
    std::optional<Currency> Price(const TEntry& entry) const;
    AnsiString SortText(TPrintField field, const TEntry& entry);
    AnsiString EntryName(uint32_t id);
    const CAccountItem& Account(uint32_t id);
    AnsiString CurrencySymbol(uint32_t id);
    std::vector<AnsiString> Heading();
    std::vector<AnsiString> Totals();

    CDataBase& base_;
    const TPrintListOptions& options_;
    std::vector<TEntry> entries_;
    bool tooLong_ = false;

    // These caches are filled on the first lookup of an id. Whatever the base returns is stored,
    // so each id is fetched at most once.
    std::unordered_map<uint32_t, CAccountItem> accounts_;
    std::unordered_map<uint32_t, AnsiString> currencies_;
    std::unordered_map<uint32_t, AnsiString> names_;
    // Holds the answers of InSubtree, keyed by the pair (id, top).
    std::map<std::pair<uint32_t, uint32_t>, bool> subtrees_;
};

bool AllAccounts(const TPrintListOptions& options)
{
    return options.AccountId == 0;
}

TPrintList TListBuilder::Build()
{
    TPrintList list;
    list.Title = options_.Planned ? "Scheduler" : "Transactions";
    list.Heading = Heading();
    // Date, quantity, sum and price columns are marked numeric, so the page layout keeps them
    // right aligned on one line.
    for (const TPrintField field : options_.Fields)
        list.Columns.push_back({PrintFieldName(field), field == TPrintField::Date || field == TPrintField::Quantity ||
                                                           field == TPrintField::Sum || field == TPrintField::Price});
    // The columns are set before collecting, so a refused list still carries its title, heading
    // and captions, but no rows or totals.
    if (!Collect()) {
        list.TooLong = true;
        return list;
    }
    // Sort works on rows already in date order, and its stable sorts keep that order among equal
    // keys.
    Sort();
    list.Rows.reserve(entries_.size());
    for (const TEntry& entry : entries_) {
        std::vector<AnsiString> row;
        row.reserve(options_.Fields.size());
        for (const TPrintField field : options_.Fields)
            row.push_back(Cell(field, entry));
        list.Rows.push_back(std::move(row));
    }
    list.Totals = Totals();
    return list;
}

bool TListBuilder::Collect()
{
    // Both ends become whole day numbers and both days are included. An end before the begin gives
    // an empty list rather than a refusal.
    const int64_t firstDay = DayOf(options_.Begin);
    const int64_t lastDay = DayOf(options_.End);
    if (lastDay < firstDay)
        return true;
    return options_.Planned ? CollectPlanned(firstDay, lastDay) : CollectTransactions(firstDay, lastDay);
}

bool TListBuilder::CollectTransactions(int64_t firstDay, int64_t lastDay)
{
    for (const auto& [id, index] : base_.TransactionIndexes) {
        const int64_t day = DayOf(index->Body.Date);
        if (day < firstDay || day > lastDay)
            continue;
        std::optional<TEntry> entry = EntryOf(id, index->Body);
        if (!entry || !Passes(*entry))
            continue;
        // The limit is checked only for rows that passed the filters, and before adding. The first
        // passing row beyond kMaxPrintRows refuses the whole list.
        if (entries_.size() == kMaxPrintRows)
            return false;
        entry->Day = day;
        entries_.push_back(std::move(*entry));
    }
    // Taken in id order; the day comes first, the id within a day.
    std::stable_sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) { return a.Day < b.Day; });
    return true;
}

// The occurrences still to come: those already due are booked and listed as transactions.
bool TListBuilder::CollectPlanned(int64_t firstDay, int64_t lastDay)
{
    // This is set inside the occurrence callback when the limit is met, because the callback can
    // only stop the walk and cannot return from this method.
    bool fits = true;
    for (const auto& [id, index] : base_.PlnTransactionIndexes) {
        const CPlnSchedule& rule = index->Body.Schedule;
        std::optional<TEntry> entry = EntryOf(id, index->Body.Template);
        if (!entry || !Passes(*entry) || !HasValidDates(rule))
            continue;
        if (!HasRepetition(rule)) {
            // Counted once in every forecast, so listed once, without a date.
            if (entries_.size() == kMaxPrintRows)
                return false;
            entry->Dated = false;
            entries_.push_back(*entry);
            continue;
        }
        // Days before firstDay return true and add nothing. At the limit the callback records the
        // refusal and returns false. The same entry is copied once for each occurrence, each copy
        // with its own day.
        ForEachOccurrence(rule, lastDay, [&](int64_t day) {
            if (day < firstDay)
                return true;
            if (entries_.size() == kMaxPrintRows) {
                fits = false;
                return false;
            }
            entry->Day = day;
            entries_.push_back(*entry);
            return true;
        });
        if (!fits)
            return false;
    }
    // Undated rows have Dated false, which sorts before true, so they lead the list. Dated rows
    // follow by day and keep their index order within a day.
    std::stable_sort(entries_.begin(), entries_.end(), [](const TEntry& a, const TEntry& b) {
        return std::pair(a.Dated, a.Day) < std::pair(b.Dated, b.Day);
    });
    return true;
}

// Example with account 7 printed: a transfer of 100 from 7 to 9, arriving as 95, gives Sum -100
// and Amount 100. The reverse transfer gives Sum +95 and Amount 95. With every account printed,
// the first gives Sum 100 in account 7's currency and is left out of the total.
std::optional<TEntry> TListBuilder::EntryOf(uint32_t id, const CTransactionRecord& body)
{
    const uint32_t from = body.FromAccountId;
    const uint32_t to = body.ToAccountId;
    const uint32_t account = options_.AccountId;
    TEntry entry;
    entry.Id = id;
    entry.Body = body;
    // A deleted account leaves its records behind: the household no longer has them.
    const bool fromLive = IsAccount(from) && Account(from).Id == from;
    const bool toLive = IsAccount(to) && Account(to).Id == to;
    if (IsAccount(from) && IsAccount(to)) {
        if (!fromLive && !toLive)
            return std::nullopt;
        entry.Kind = TPrintKind::Transfer;
        entry.AccountText = Account(from).Name + " \u2192 " + Account(to).Name;
        entry.Amount = body.FromAmount;
        if (AllAccounts(options_)) {
            // The live side supplies the sum and the currency. When the source is deleted, the
            // amount received and the receiver's currency are used instead.
            entry.Sum = fromLive ? body.FromAmount : body.ToAmount;
            entry.CurrencyId = Account(fromLive ? from : to).Body.CurrencyId;
            entry.CountsInTotal = false;
        } else if (from == account || to == account) {
            // A transfer of an account to itself gives back what it takes.
            entry.Sum = Currency::FromRaw(0);
            // Both branches may run for one transfer. A self-transfer of 100 out and 100 in nets
            // to 0, and Amount ends up as ToAmount. The saturating helpers keep extreme amounts
            // from wrapping.
            if (from == account)
                entry.Sum = SaturatingSub(entry.Sum, body.FromAmount);
            if (to == account) {
                entry.Sum = SaturatingAdd(entry.Sum, body.ToAmount);
                entry.Amount = body.ToAmount;
            }
            entry.CurrencyId = Account(account).Body.CurrencyId;
        } else {
            return std::nullopt;
        }
        return entry;
    }
    if (IsAccount(from)) {
        // An expense of another account is dropped unless every account is printed. An expense of
        // a deleted account is dropped in every case.
        if (!fromLive || (!AllAccounts(options_) && from != account))
            return std::nullopt;
        entry.Kind = TPrintKind::Expense;
        entry.Amount = body.FromAmount;
        entry.Sum = -body.FromAmount;
        entry.AccountText = Account(from).Name;
        entry.CurrencyId = Account(from).Body.CurrencyId;
        return entry;
    }
    if (IsAccount(to)) {
        if (!toLive || (!AllAccounts(options_) && to != account))
            return std::nullopt;
        entry.Kind = TPrintKind::Income;
        entry.Amount = body.ToAmount;
        entry.Sum = body.ToAmount;
        entry.AccountText = Account(to).Name;
        entry.CurrencyId = Account(to).Body.CurrencyId;
        return entry;
    }
    return std::nullopt;  // no account at all: only a damaged file holds it
}

bool TListBuilder::Passes(const TEntry& entry)
{
    // Unset filters let every row through; a row must meet each filter that is set.
    if (options_.Kind && entry.Kind != *options_.Kind)
        return false;
    if (options_.SectionId && !InSubtree(entry.Body.SectionId, *options_.SectionId))
        return false;
    if (options_.MemberId && !InSubtree(entry.Body.MemberId, *options_.MemberId))
        return false;
    if (options_.CategoryId && !InSubtree(entry.Body.CategoryId, *options_.CategoryId))
        return false;
    return true;
}

// Whether id is top or lies below it. The walk up is bounded, so a damaged file whose parents
// run in a circle cannot hold it.
bool TListBuilder::InSubtree(uint32_t id, uint32_t top)
{
    if (id == top)
        return true;
    // An id that is not a record id is never under a real top, and this answer is not cached.
    if (!IsRecordId(id))
        return false;
    // The answer is stored as false before the walk and set to true only when a parent equals top.
    // A repeated question returns the stored value.
    const auto [known, inserted] = subtrees_.try_emplace({id, top}, false);
    if (!inserted)
        return known->second;
    uint32_t current = id;
    // Example: a category whose parent is 5, whose parent in turn is 2, is found under top 2 after
    // two hops. A chain that reaches an id missing from SubTypeIndexes, or a parent that is not a
    // record id, ends with false.
    for (int hop = 0; hop < 1000; ++hop) {
        const auto* index = base_.SubTypeIndexes.Find(current);
        if (index == nullptr)
            break;
        current = (*index)->Body.ParentId;
        if (current == top) {
            known->second = true;
            break;
        }
        if (!IsRecordId(current))
            break;
    }
    return known->second;
}

void TListBuilder::Sort()
{
    // With no sort field, the date order from Collect is kept.
    if (!options_.SortBy)
        return;
    const TPrintField field = *options_.SortBy;
    switch (field) {
    case TPrintField::Date:
        return;  // already so
    case TPrintField::Quantity:
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const TEntry& a, const TEntry& b) { return a.Body.Quantity < b.Body.Quantity; });
        return;
    case TPrintField::Sum:
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const TEntry& a, const TEntry& b) { return a.Sum < b.Sum; });
        return;
    case TPrintField::Price: {
        // Rows without a price come first.
        const auto key = [this](const TEntry& entry) {
            const std::optional<Currency> price = Price(entry);
            // The pair compares presence first and then price. Every row without a price shares
            // the key (false, 0), so those rows keep their date order.
            return std::pair(price.has_value(), price.value_or(Currency()));
        };
        std::stable_sort(entries_.begin(), entries_.end(),
                         [&key](const TEntry& a, const TEntry& b) { return key(a) < key(b); });
        return;
    }
    default:
        break;
    }
    // Texts in the user's language's order, ignoring case (also where the language has no order
    // of its own and the collator would compare code points).
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each sort key is computed once per row and paired with the row's index. This keeps equal
    // keys in date order and avoids rebuilding keys for every comparison. The rows are then moved
    // into the sorted order.
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        keys.emplace_back(collator.sortKey(ToQString(SortText(field, entries_[i])).toCaseFolded()), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<TEntry> sorted;
    sorted.reserve(entries_.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(entries_[key.second]));
    entries_ = std::move(sorted);
}

AnsiString TListBuilder::SortText(TPrintField field, const TEntry& entry)
{
    switch (field) {
    case TPrintField::Description:
    case TPrintField::Notes:
    case TPrintField::Category:
    case TPrintField::Member:
    case TPrintField::Section:
    case TPrintField::Account:
        return Cell(field, entry);
    default:
        return "";
    }
}

AnsiString TListBuilder::Cell(TPrintField field, const TEntry& entry)
{
    switch (field) {
    case TPrintField::Date:
        // An undated planned row prints an empty date. Day is a whole-day number, cast back to a
        // TDateTime for DateToStr.
        return entry.Dated ? DateToStr(static_cast<TDateTime>(entry.Day)) : "";
    case TPrintField::Description:
        return base_.GetString(entry.Body.DescriptionId);
    case TPrintField::Quantity:
        // Quantity is a floating value. It is printed by converting it to Currency, saturated to
        // Currency's range, in the general format.
        return CurrToStrF(Currency::FromDoubleSaturated(entry.Body.Quantity), TFloatFormat::General, 3);
    case TPrintField::Sum:
        return Money(entry.Sum, entry.CurrencyId);
    case TPrintField::Price: {
        const std::optional<Currency> price = Price(entry);
        return price ? Money(*price, entry.CurrencyId) : "";
    }
    case TPrintField::Notes:
        return base_.GetString(entry.Body.CommentId);
    case TPrintField::Category:
        return EntryName(entry.Body.CategoryId);
    case TPrintField::Member:
        return EntryName(entry.Body.MemberId);
    case TPrintField::Section:
        return EntryName(entry.Body.SectionId);
    case TPrintField::Account:
        return entry.AccountText;
    }
    return "";
}

// An amount of the printed account in its number format; with every account, each amount names
// its currency, since the accounts may differ.
AnsiString TListBuilder::Money(Currency value, uint32_t currencyId)
{
    // Every amount is printed with two decimals in the number format, whatever its currency.
    AnsiString text = CurrToStrF(value, TFloatFormat::Number, 2);
    // Currency id 0 adds no symbol, and neither does a currency without a name.
    if (AllAccounts(options_) && currencyId != 0) {
        const AnsiString symbol = CurrencySymbol(currencyId);
        if (!symbol.empty())
            text += " " + symbol;
    }
    return text;
}

// What one unit cost; none for a quantity of 0.
std::optional<Currency> TListBuilder::Price(const TEntry& entry) const
{
    // The quantity goes through the same Currency conversion as its printed text. A quantity that
    // becomes raw 0 therefore has no price.
    const Currency quantity = Currency::FromDoubleSaturated(entry.Body.Quantity);
    if (quantity.Raw == 0)
        return std::nullopt;
    // The price is Amount divided by quantity in Currency's fixed point, truncated. For example,
    // an amount of 10.00 and a quantity of 4 give 2.50.
    return Currency::FromRaw(MulDivTrunc(entry.Amount.Raw, Currency::Scale, quantity.Raw));
}

AnsiString TListBuilder::EntryName(uint32_t id)
{
    if (!IsRecordId(id))
        return "";
    // Each name is fetched once per id. An id that is not a record id prints as empty.
    const auto [name, inserted] = names_.try_emplace(id);
    if (inserted)
        name->second = base_.GetSubType(id).Name;
    return name->second;
}

const CAccountItem& TListBuilder::Account(uint32_t id)
{
    const auto [account, inserted] = accounts_.try_emplace(id);
    if (inserted)
        account->second = base_.GetAccount(id);
    return account->second;
}

AnsiString TListBuilder::CurrencySymbol(uint32_t id)
{
    const auto [symbol, inserted] = currencies_.try_emplace(id);
    if (inserted)
        symbol->second = base_.GetCurrency(id).Name;
    return symbol->second;
}

std::vector<AnsiString> TListBuilder::Heading()
{
    std::vector<AnsiString> lines;
    // The first two heading lines are the account and the interval, and the page painter repeats
    // those two on later pages.
    if (AllAccounts(options_)) {
        lines.push_back("Account: All accounts");
    } else {
        const CAccountItem& account = Account(options_.AccountId);
        const AnsiString symbol = CurrencySymbol(account.Body.CurrencyId);
        lines.push_back("Account: " + account.Name + (symbol.empty() ? "" : " (" + symbol + ")"));
    }
    lines.push_back("Interval: " + DateToStr(options_.Begin) + " - " + DateToStr(options_.End));
    std::vector<AnsiString> filters;
    if (options_.Kind)
        filters.push_back(PrintKindName(*options_.Kind));
    if (options_.CategoryId)
        filters.push_back("Category: " + EntryName(*options_.CategoryId) + " and its sub-categories");
    if (options_.MemberId)
        filters.push_back("Family member: " + EntryName(*options_.MemberId));
    if (options_.SectionId)
        filters.push_back("Section: " + EntryName(*options_.SectionId));
    if (!filters.empty()) {
        AnsiString line = "Filter: ";
        for (size_t i = 0; i < filters.size(); ++i)
            line += (i == 0 ? "" : "; ") + filters[i];
        lines.push_back(line);
    }
    if (options_.SortBy)
        lines.push_back(AnsiString("Sorted by: ") + PrintFieldName(*options_.SortBy));
    return lines;
}

// A line per kind of row and the total; with every account, a sum per currency.
std::vector<AnsiString> TListBuilder::Totals()
{
    using TSums = std::map<uint32_t, Currency>;
    // Joins a per-currency map into one comma-separated text. An empty map still prints a zero, so
    // every totals line shows an amount.
    const auto text = [this](const TSums& sums) {
        AnsiString joined;
        for (const auto& [currencyId, sum] : sums)
            joined += (joined.empty() ? "" : ", ") + Money(sum, currencyId);
        return joined.empty() ? Money(Currency(), 0) : joined;
    };
    struct TKindSums {
        TPrintKind Kind;
        size_t Count = 0;
        TSums Sums;
    };
    // The fixed order Income, Expense, Transfer sets the order of the lines. A kind with no rows
    // prints no line, but the total line is always added.
    TKindSums kinds[] = {{TPrintKind::Income, 0, {}}, {TPrintKind::Expense, 0, {}}, {TPrintKind::Transfer, 0, {}}};
    size_t counted = 0;
    TSums total;
    for (const TEntry& entry : entries_) {
        for (TKindSums& kind : kinds)
            if (kind.Kind == entry.Kind) {
                ++kind.Count;
                // Indexing the map creates a zero sum for a new currency before the saturating
                // add.
                kind.Sums[entry.CurrencyId] = SaturatingAdd(kind.Sums[entry.CurrencyId], entry.Sum);
            }
        // Only rows that count toward the total add to counted. With every account printed, that
        // count can be smaller than the number of rows.
        if (entry.CountsInTotal) {
            ++counted;
            total[entry.CurrencyId] = SaturatingAdd(total[entry.CurrencyId], entry.Sum);
        }
    }
    std::vector<AnsiString> lines;
    for (const TKindSums& kind : kinds)
        if (kind.Count > 0)
            lines.push_back(AnsiString(PrintKindName(kind.Kind)) + " (" + IntToStr(kind.Count) +
                            "): " + text(kind.Sums));
    lines.push_back("Total (" + IntToStr(counted) + "): " + text(total));
    return lines;
}

}  // namespace

const char* PrintFieldName(TPrintField field)
{
    const auto index = static_cast<size_t>(field);
    // Names are taken from kTransactionFieldNames by the enum's position. A value past the end of
    // that table gets an empty name.
    return index < kTransactionFieldNames.size() ? kTransactionFieldNames[index] : "";
}

const char* PrintKindName(TPrintKind kind)
{
    switch (kind) {
    case TPrintKind::Expense:
        return "Expenses";
    case TPrintKind::Income:
        return "Incomes";
    case TPrintKind::Transfer:
        return "Transfers";
    }
    return "";
}

TPrintList BuildPrintList(CDataBase& base, const TPrintListOptions& options)
{
    // The builder is a temporary, so its caches last only for this one list.
    return TListBuilder(base, options).Build();
}
