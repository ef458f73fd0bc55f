// The SQLite side: the same records in the schema a careful SQLite application would use (a table
// per record kind, texts inline, indexes on the transaction day and on the accounts), in WAL mode,
// and the queries that such an application runs for the main window.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "bench/basefile/stores.h"
#include "database/functors.h"
#include "database/schedule.h"

namespace bench {

namespace {

// WAL mode set here is stored in the file, so later opens use it too. The meta table holds one row
// (id checked to be 1) with the stored interval in days. txn_from and txn_to hold account, day and
// amount, so the balance sums can be answered from an index alone. planned keeps weekdays as a bit
// mask.
constexpr char kSchema[] = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE meta (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    interval_begin INTEGER NOT NULL,
    interval_end INTEGER NOT NULL);
CREATE TABLE currency (
    id INTEGER PRIMARY KEY,
    short_name TEXT NOT NULL,
    full_name TEXT NOT NULL,
    reserved INTEGER NOT NULL);
CREATE TABLE account (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    icon INTEGER NOT NULL,
    currency_id INTEGER NOT NULL,
    reserved INTEGER NOT NULL,
    comment TEXT NOT NULL,
    budget_enabled INTEGER NOT NULL,
    budget_begin REAL NOT NULL,
    budget_end REAL NOT NULL,
    budget_sum INTEGER NOT NULL);
CREATE TABLE category (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    reserved INTEGER NOT NULL,
    parent_id INTEGER NOT NULL,
    show_total_quantity INTEGER NOT NULL);
CREATE TABLE exchange_rate (
    id INTEGER PRIMARY KEY,
    currency_a INTEGER NOT NULL,
    currency_b INTEGER NOT NULL,
    rate REAL NOT NULL);
CREATE TABLE txn (
    id INTEGER PRIMARY KEY,
    day INTEGER NOT NULL,
    from_account INTEGER NOT NULL,
    to_account INTEGER NOT NULL,
    from_amount INTEGER NOT NULL,
    to_amount INTEGER NOT NULL,
    quantity REAL NOT NULL,
    booked INTEGER NOT NULL,
    member_id INTEGER NOT NULL,
    category_id INTEGER NOT NULL,
    section_id INTEGER NOT NULL,
    description TEXT NOT NULL,
    comment TEXT NOT NULL);
CREATE INDEX txn_day ON txn (day);
CREATE INDEX txn_from ON txn (from_account, day, from_amount);
CREATE INDEX txn_to ON txn (to_account, day, to_amount);
CREATE TABLE planned (
    id INTEGER PRIMARY KEY,
    period_kind INTEGER NOT NULL,
    reference_date REAL NOT NULL,
    once_date REAL NOT NULL,
    period_code INTEGER NOT NULL,
    weekdays INTEGER NOT NULL,
    date REAL NOT NULL,
    from_account INTEGER NOT NULL,
    to_account INTEGER NOT NULL,
    from_amount INTEGER NOT NULL,
    to_amount INTEGER NOT NULL,
    quantity REAL NOT NULL,
    booked INTEGER NOT NULL,
    member_id INTEGER NOT NULL,
    category_id INTEGER NOT NULL,
    section_id INTEGER NOT NULL,
    description TEXT NOT NULL,
    comment TEXT NOT NULL);
)";

class CDatabase {
public:
    CDatabase(const std::string& path, int flags)
    {
        // sqlite3_open_v2 can return a handle even when it fails. The message is read from it
        // before it is closed, and then the constructor throws.
        if (sqlite3_open_v2(path.c_str(), &handle_, flags, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(handle_);
            sqlite3_close(handle_);
            throw std::runtime_error("sqlite: cannot open " + path + ": " + message);
        }
    }
    ~CDatabase() { sqlite3_close(handle_); }
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    void Execute(const char* sql)
    {
        char* error = nullptr;
        // sqlite3_exec runs every statement of the text, separated by semicolons. CopyToSqlite
        // relies on this to send the schema and "COMMIT; ANALYZE; ..." in one call. The first
        // error throws, quoting the SQL.
        if (sqlite3_exec(handle_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error != nullptr ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(std::string("sqlite: ") + message + " in " + sql);
        }
    }
    sqlite3* Get() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

// A prepared statement, reset after each use.
class CStatement {
public:
    CStatement(CDatabase& database, const char* sql) : database_(database.Get())
    {
        // Prepared once with the persistent hint, since each store keeps its statements for its
        // whole life.
        if (sqlite3_prepare_v3(database_, sql, -1, SQLITE_PREPARE_PERSISTENT, &handle_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(database_) + " in " + sql);
    }
    ~CStatement() { sqlite3_finalize(handle_); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& Bind(int index, int64_t value)
    {
        // Each Bind returns the statement so calls can chain. Values stay bound across resets
        // until they are bound again.
        sqlite3_bind_int64(handle_, index, value);
        return *this;
    }
    CStatement& Bind(int index, double value)
    {
        sqlite3_bind_double(handle_, index, value);
        return *this;
    }
    CStatement& Bind(int index, const AnsiString& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the AnsiString may go away before the
        // step.
        sqlite3_bind_text(handle_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there; false at the end.
    bool Step()
    {
        const int result = sqlite3_step(handle_);
        if (result == SQLITE_ROW)
            return true;
        // Any result other than a row or done throws with the connection's message.
        if (result != SQLITE_DONE)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(database_));
        // At the end the statement is reset, so it can run again without a separate Reset. A
        // caller that stops while a row is still current must call Reset itself.
        sqlite3_reset(handle_);
        return false;
    }
    // Runs a statement that returns no rows.
    void Run()
    {
        // Steps through any rows until done, which leaves the statement reset.
        while (Step()) {
        }
    }
    void Reset() { sqlite3_reset(handle_); }
    int64_t Int(int column) const { return sqlite3_column_int64(handle_, column); }
    double Real(int column) const { return sqlite3_column_double(handle_, column); }
    AnsiString Text(int column) const
    {
        // The text is fetched before its byte count, so the count refers to that same UTF-8 form
        // of the column.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
        return AnsiString(text, static_cast<size_t>(sqlite3_column_bytes(handle_, column)));
    }
    size_t Bytes(int column) const { return static_cast<size_t>(sqlite3_column_bytes(handle_, column)); }

private:
    sqlite3* database_;
    sqlite3_stmt* handle_ = nullptr;
};

int64_t Day(TDateTime date)
{
    // Every day column on the SQLite side goes through this, so the interval, the transaction days
    // and the query bounds use the same whole-day numbers.
    return DayOf(date);
}

// The transaction columns after the date, from from_account to comment, starting at first.
void BindTransaction(CStatement& statement, int first, const CTransactionRecord& body, const AnsiString& description,
                     const AnsiString& comment)
{
    // first is the parameter number of from_account. insert_ passes 2 (day at 1),
    // kInsertTransaction passes 3 (id at 1, day at 2), and the planned insert passes 8 (date at
    // 7). Description and comment land at first + 9 and first + 10.
    statement.Bind(first, int64_t{body.FromAccountId})
        .Bind(first + 1, int64_t{body.ToAccountId})
        .Bind(first + 2, body.FromAmount.Raw)
        .Bind(first + 3, body.ToAmount.Raw)
        .Bind(first + 4, body.Quantity)
        .Bind(first + 5, int64_t{body.BookedFromPlanned})
        .Bind(first + 6, int64_t{body.MemberId})
        .Bind(first + 7, int64_t{body.CategoryId})
        .Bind(first + 8, int64_t{body.SectionId})
        .Bind(first + 9, description)
        .Bind(first + 10, comment);
}

// Used only by CopyToSqlite, which keeps each transaction's id so that the id sums match our base.
constexpr char kInsertTransaction[] =
    "INSERT INTO txn (id, day, from_account, to_account, from_amount, to_amount, quantity, booked, member_id, "
    "category_id, section_id, description, comment) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";

// The SQLite side of CStore, with every query prepared once in the constructor. Show runs the
// month query, then the forecast, then the balance and budget sums for each account.
class CSqliteStore final : public CStore {
public:
    explicit CSqliteStore(const std::string& path)
        : database_(path, SQLITE_OPEN_READWRITE),
          readInterval_(database_, "SELECT interval_begin, interval_end FROM meta"),
          writeInterval_(database_, "UPDATE meta SET interval_begin = ?1, interval_end = ?2"),
          month_(database_,
                 "SELECT id, day, from_account, to_account, from_amount, to_amount, quantity, member_id, category_id, "
                 "section_id, description FROM txn WHERE day BETWEEN ?1 AND ?2 ORDER BY day"),
          accounts_(database_, "SELECT id, name, budget_enabled, budget_begin, budget_end FROM account ORDER BY id"),
          outgoing_(database_, "SELECT coalesce(sum(from_amount), 0) FROM txn WHERE from_account = ?1 AND day <= ?2"),
          incoming_(database_, "SELECT coalesce(sum(to_amount), 0) FROM txn WHERE to_account = ?1 AND day <= ?2"),
          spent_(database_,
                 "SELECT coalesce(sum(from_amount), 0) FROM txn WHERE from_account = ?1 AND day >= ?2 AND day <= ?3"),
          planned_(
              database_,
              "SELECT id, period_kind, reference_date, once_date, period_code, weekdays, from_account, to_account, "
              "from_amount, to_amount FROM planned ORDER BY id"),
          insert_(
              database_,
              "INSERT INTO txn (day, from_account, to_account, from_amount, to_amount, quantity, booked, member_id, "
              "category_id, section_id, description, comment) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
          read_(
              database_,
              "SELECT day, from_account, to_account, from_amount, to_amount, quantity, booked, member_id, category_id, "
              "section_id, description, comment FROM txn WHERE id = ?1"),
          update_(database_, "UPDATE txn SET from_amount = ?2, to_amount = ?2, description = ?3 WHERE id = ?1"),
          remove_(database_, "DELETE FROM txn WHERE id = ?1")
    {
        // A new store starts at synchronous FULL, matching the initial durability_.
        SetDurability(EDurability::StableStorage);
    }

    CScreen ShowStoredInterval() override
    {
        // meta holds one row, which CopyToSqlite writes; without it there is no stored interval to
        // show.
        if (!readInterval_.Step())
            throw std::runtime_error("sqlite: no interval");
        const int64_t begin = readInterval_.Int(0);
        const int64_t end = readInterval_.Int(1);
        // Reset because Step returned a row and the statement still sits on it.
        readInterval_.Reset();
        return Show(begin, end);
    }

    CScreen ShowInterval(TDateTime begin, TDateTime end) override
    {
        // View state, as in our base: handed to the operating system, on disk with the next sync.
        database_.Execute("PRAGMA synchronous = OFF");
        writeInterval_.Bind(1, Day(begin)).Bind(2, Day(end)).Run();
        database_.Execute(durability_ == EDurability::StableStorage ? "PRAGMA synchronous = FULL"
                                                                    : "PRAGMA synchronous = OFF");
        return Show(Day(begin), Day(end));
    }

    void SetDurability(EDurability durability) override
    {
        durability_ = durability;
        database_.Execute(durability == EDurability::StableStorage ? "PRAGMA synchronous = FULL"
                                                                   : "PRAGMA synchronous = OFF");
    }

    uint32_t Add(const CTransactionItem& item) override
    {
        // Parameters 2 to 12 are bound first, then the day at 1. The id is left to SQLite, which
        // assigns the next rowid.
        BindTransaction(insert_, 2, item.Body, item.Description, item.Comment);
        insert_.Bind(1, Day(item.Body.Date)).Run();
        // The new rowid is the transaction's id, which Delete later receives; MeasureChanges
        // treats 0 as a failed add.
        return static_cast<uint32_t>(sqlite3_last_insert_rowid(database_.Get()));
    }

    bool Edit(uint32_t id, Currency amount, const AnsiString& description) override
    {
        // A missing id steps straight to done, which resets read_, and the edit reports false.
        if (!read_.Bind(1, int64_t{id}).Step())
            return false;
        read_.Reset();  // the editor has read what it shows
        // ?2 sets both amounts to the same value.
        update_.Bind(1, int64_t{id}).Bind(2, amount.Raw).Bind(3, description).Run();
        // sqlite3_changes counts the rows the last statement changed; exactly one means the id
        // matched.
        return sqlite3_changes(database_.Get()) == 1;
    }

    bool Delete(uint32_t id) override
    {
        remove_.Bind(1, int64_t{id}).Run();
        // Deleting an id that is not there changes no rows and returns false.
        return sqlite3_changes(database_.Get()) == 1;
    }

    // A full checkpoint copies the WAL's pages into the database file. MeasureChanges calls this
    // outside its timed spans.
    void Flush() override { database_.Execute("PRAGMA wal_checkpoint(FULL)"); }

private:
    CScreen Show(int64_t beginDay, int64_t endDay)
    {
        CScreen screen;
        // The day bounds are inclusive, and Step resets month_ once it is done.
        month_.Bind(1, beginDay).Bind(2, endDay);
        while (month_.Step()) {
            ++screen.Transactions;
            screen.IdSum += static_cast<uint64_t>(month_.Int(0));
            screen.TextBytes += month_.Text(10).size();
        }
        // The forecast is computed before the accounts loop and steps its own statement to the
        // end.
        std::map<uint32_t, CDataBase::PlnSummary> forecast = Forecast(beginDay, endDay);
        while (accounts_.Step()) {
            CAccountLine line;
            line.Id = static_cast<uint32_t>(accounts_.Int(0));
            screen.TextBytes += accounts_.Text(1).size();
            // Balance is everything into the account minus everything out, over all days up to the
            // interval's last day, not just the shown month: 500 in and 120 out give 380 raw
            // units.
            line.Balance = Sum(incoming_.Bind(1, int64_t{line.Id}).Bind(2, endDay)) -
                           Sum(outgoing_.Bind(1, int64_t{line.Id}).Bind(2, endDay));
            // Budget sums are taken only for accounts with a budget enabled. Their bounds come
            // from REAL columns and are bound as doubles.
            if (accounts_.Int(2) != 0)
                line.BudgetSpent =
                    Sum(spent_.Bind(1, int64_t{line.Id}).Bind(2, accounts_.Real(3)).Bind(3, accounts_.Real(4)));
            // operator[] yields a zero summary for an account with no planned rows.
            line.PlannedIncoming = forecast[line.Id].Incoming.Raw;
            line.PlannedOutgoing = forecast[line.Id].Outgoing.Raw;
            screen.Accounts.push_back(line);
        }
        return screen;
    }

    static int64_t Sum(CStatement& query)
    {
        // An aggregate wrapped in coalesce yields one row, with 0 when nothing matches, so a
        // single Step is enough. Reset follows because that row is still current.
        query.Step();
        const int64_t sum = query.Int(0);
        query.Reset();
        return sum;
    }

    // The planned sums of the interval and the check for due occurrences, as the application
    // would compute them from the planned rows.
    std::map<uint32_t, CDataBase::PlnSummary> Forecast(int64_t beginDay, int64_t endDay)
    {
        std::map<uint32_t, CDataBase::PlnSummary> forecast;
        // today comes from the system date, not from the base.
        const int64_t today = DayOf(Date());
        size_t due = 0;
        while (planned_.Step()) {
            CPlnSchedule rule;
            rule.PeriodKind = static_cast<uint8_t>(planned_.Int(1));
            rule.ReferenceDate = planned_.Real(2);
            rule.OnceDate = planned_.Real(3);
            rule.PeriodCode = static_cast<uint16_t>(planned_.Int(4));
            for (size_t day = 0; day < rule.Weekdays.size(); ++day)
                rule.Weekdays[day] = static_cast<uint8_t>(planned_.Int(5) >> day & 1);
            // count reads the accounts and amounts of the current planned row, so it is valid only
            // inside this iteration. It returns true for every day and adds nothing for days
            // before beginDay.
            const auto count = [&](int64_t day) {
                if (day < beginDay)
                    return true;
                auto& from = forecast[static_cast<uint32_t>(planned_.Int(6))];
                // SaturatingAdd keeps the sums from wrapping around.
                from.Outgoing = SaturatingAdd(from.Outgoing, Currency::FromRaw(planned_.Int(8)));
                auto& to = forecast[static_cast<uint32_t>(planned_.Int(7))];
                to.Incoming = SaturatingAdd(to.Incoming, Currency::FromRaw(planned_.Int(9)));
                return true;
            };
            // A rule without repetition is counted once, at beginDay.
            if (!HasRepetition(rule)) {
                count(beginDay);
                continue;
            }
            // Rules whose dates are not valid add nothing.
            if (!HasValidDates(rule))
                continue;
            // Each occurrence handed to this callback with today as the limit counts as due, and
            // any due one ends the run with an error after the loop.
            ForEachOccurrence(rule, today, [&](int64_t) { return ++due, true; });
            // The second pass uses endDay as the limit, and count drops the occurrences before
            // beginDay.
            ForEachOccurrence(rule, endDay, count);
        }
        if (due != 0)
            throw std::runtime_error("sqlite: planned transactions are due; the benchmark does not book them");
        return forecast;
    }

    // Declared first, so it is built before the statements that prepare on it and destroyed after
    // they are finalized.
    CDatabase database_;
    // Kept so that ShowInterval can restore synchronous after its view write.
    EDurability durability_ = EDurability::StableStorage;
    CStatement readInterval_;
    CStatement writeInterval_;
    CStatement month_;
    CStatement accounts_;
    CStatement outgoing_;
    CStatement incoming_;
    CStatement spent_;
    CStatement planned_;
    CStatement insert_;
    CStatement read_;
    CStatement update_;
    CStatement remove_;
};

}  // namespace

std::unique_ptr<CStore> OpenSqliteStore(const std::string& path)
{
    return std::make_unique<CSqliteStore>(path);
}

void CopyToSqlite(CDataBase& base, const std::string& path)
{
    // Any older file at that path is removed first, so the schema and the inserts start from an
    // empty file.
    std::remove(path.c_str());
    CDatabase database(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    database.Execute(kSchema);
    // All inserts run at synchronous OFF inside one transaction, which is committed at the end.
    database.Execute("PRAGMA synchronous = OFF; BEGIN");
    // toItem turns each index entry into a full item, texts included.
    const CIndexToItem toItem(&base);

    CStatement meta(database, "INSERT INTO meta VALUES (1, ?1, ?2)");
    meta.Bind(1, Day(base.GetIntervalBegin())).Bind(2, Day(base.GetIntervalEnd())).Run();

    CStatement currency(database, "INSERT INTO currency VALUES (?1, ?2, ?3, ?4)");
    for (const auto& entry : base.CurrencyIndexes) {
        const CCurrencyItem item = toItem(entry);
        currency.Bind(1, int64_t{item.Id}).Bind(2, item.Name).Bind(3, item.FullName);
        currency.Bind(4, int64_t{item.Body.Reserved});
        currency.Run();
    }
    CStatement account(database, "INSERT INTO account VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (const auto& entry : base.AccountIndexes) {
        const CAccountItem item = toItem(entry);
        const CAccountRecord& body = item.Body;
        account.Bind(1, int64_t{item.Id}).Bind(2, item.Name).Bind(3, int64_t{body.IconIndex});
        account.Bind(4, int64_t{body.CurrencyId}).Bind(5, int64_t{body.Reserved}).Bind(6, item.Comment);
        account.Bind(7, int64_t{body.BudgetEnabled}).Bind(8, body.BudgetBegin).Bind(9, body.BudgetEnd);
        account.Bind(10, body.BudgetSum.Raw).Run();
    }
    CStatement category(database, "INSERT INTO category VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto& entry : base.SubTypeIndexes) {
        const CSubTypeItem item = toItem(entry);
        category.Bind(1, int64_t{item.Id}).Bind(2, item.Name).Bind(3, int64_t{item.Body.Reserved});
        category.Bind(4, int64_t{item.Body.ParentId}).Bind(5, int64_t{item.Body.ShowTotalQuantity}).Run();
    }
    CStatement rate(database, "INSERT INTO exchange_rate VALUES (?1, ?2, ?3, ?4)");
    // Exchange rates are read straight from the index entry's body and have no texts to fetch.
    for (const auto& [id, index] : base.ExchangeRateIndexes) {
        rate.Bind(1, int64_t{id}).Bind(2, int64_t{index->Body.FirstCurrencyId});
        rate.Bind(3, int64_t{index->Body.SecondCurrencyId}).Bind(4, index->Body.Rate).Run();
    }
    CStatement transaction(database, kInsertTransaction);
    for (const auto& entry : base.TransactionIndexes) {
        const CTransactionItem item = toItem(entry);
        BindTransaction(transaction, 3, item.Body, item.Description, item.Comment);
        // Ids are bound explicitly, so the SQLite ids equal ours.
        transaction.Bind(1, int64_t{item.Id}).Bind(2, Day(item.Body.Date)).Run();
    }
    CStatement planned(database, "INSERT INTO planned VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                                 "?14, ?15, ?16, ?17, ?18)");
    for (const auto& entry : base.PlnTransactionIndexes) {
        const CPlnTransactionItem item = toItem(entry);
        const CPlnSchedule& rule = item.Body.Schedule;
        int64_t weekdays = 0;
        // Packs Weekdays into bits, day d at bit d: days 0 and 2 set give 5.
        for (size_t day = 0; day < rule.Weekdays.size(); ++day)
            weekdays |= int64_t{rule.Weekdays[day] != 0} << day;
        planned.Bind(1, int64_t{item.Id}).Bind(2, int64_t{rule.PeriodKind}).Bind(3, rule.ReferenceDate);
        planned.Bind(4, rule.OnceDate).Bind(5, int64_t{rule.PeriodCode}).Bind(6, weekdays);
        // Template.Date is stored as a REAL at ?7, and the template's other columns start at ?8.
        planned.Bind(7, item.Body.Template.Date);
        BindTransaction(planned, 8, item.Body.Template, item.Description, item.Comment);
        planned.Run();
    }
    // ANALYZE gives the query planner statistics for the indexes. The TRUNCATE checkpoint moves
    // the WAL into the main file and empties it, so the measured file size counts all the data.
    database.Execute("COMMIT; ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace bench
