// Transactions written to and booked from text files of rows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "database/transactioncsv.h"
#include "financefixture.h"

using namespace TransactionCsv;

namespace testing_support {
namespace {

using enum TField;
using C = TColumnType;

// A transaction as the user sees it: the names rather than the ids.
struct TSeen {
    // Formatted by Csv::FormatDate, so two transactions of one day compare equal here whatever
    // their time of day.
    AnsiString Date;
    // Derived in Seen from which sides name a record: both is a transfer, only the source is an
    // expense, otherwise an income.
    AnsiString Kind;  // "expense", "income" or "transfer"
    // Csv::FormatAmount of FromAmount. The Kind field carries the direction, so the expected
    // values built by Expense and Income are written without a sign.
    AnsiString Amount;
    AnsiString Description;
    AnsiString Comment;
    // CategoryPath of the id, e.g. "Car:Fuel", so two categories named "Other" stay apart.
    AnsiString Category;
    AnsiString Member;
    AnsiString Section;
    // Defaults to 1.0, as in Add.
    double Quantity = 1.0;

    // A single tuple drives both == and <, so vectors sorted by < can be compared with == whatever
    // order the base returns them in.
    auto Tie() const { return std::tie(Date, Kind, Amount, Description, Comment, Category, Member, Section, Quantity); }
    bool operator==(const TSeen& other) const { return Tie() == other.Tie(); }
    bool operator<(const TSeen& other) const { return Tie() < other.Tie(); }
};

// Lets gtest print a TSeen when an expectation on vectors of them fails.
std::ostream& operator<<(std::ostream& out, const TSeen& seen)
{
    return out << seen.Date << " " << seen.Kind << " " << seen.Amount << " [" << seen.Description << "] ["
               << seen.Comment << "] " << seen.Category << " / " << seen.Member << " / " << seen.Section << " x"
               << seen.Quantity;
}

class TransactionCsvTest : public FinanceTest {
protected:
    // A fresh base with two accounts and a category tree in which "Other" occurs twice, under Food
    // and under Car. It also has one income, one transfer, one member and one section entry. Tests
    // that find categories by name or path rely on this tree.
    void SetUp() override
    {
        NewBase();
        card_ = AddAccount("Card");
        savings_ = AddAccount("Savings");
        food_ = AddCategory(SubTypeRoot::Expense, "Food");
        foodOther_ = AddCategory(food_, "Other");
        car_ = AddCategory(SubTypeRoot::Expense, "Car");
        fuel_ = AddCategory(car_, "Fuel");
        carOther_ = AddCategory(car_, "Other");
        salary_ = AddCategory(SubTypeRoot::Income, "Salary");
        moving_ = AddCategory(SubTypeRoot::Transfer, "Moving");
        anna_ = AddCategory(SubTypeRoot::Member, "Anna");
        home_ = AddCategory(SubTypeRoot::Section, "Home");
    }

    // The amount is in cents and is multiplied by 100 into the raw value, so 1250 cents becomes
    // raw 125000, i.e. 12.50. Both sides get the same amount. A side of 0 names no account: from 0
    // gives an income, to 0 an expense. Returns the id from AddTransaction.
    uint32_t Add(TDateTime date, uint32_t from, uint32_t to, int64_t cents, const AnsiString& description,
                 uint32_t category = 0, const AnsiString& comment = "", double quantity = 1.0, uint32_t member = 0,
                 uint32_t section = 0)
    {
        CTransactionItem item;
        item.Body.Date = date;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.FromAmount = Currency::FromRaw(cents * 100);
        item.Body.ToAmount = item.Body.FromAmount;
        item.Body.Quantity = quantity;
        item.Body.CategoryId = category;
        item.Body.MemberId = member;
        item.Body.SectionId = section;
        item.Description = description;
        item.Comment = comment;
        return base_.AddTransaction(item);
    }

    // The usual month: an income, expenses with every field, a transfer, and one day outside.
    void FillMarch()
    {
        // Bread fills every field. "Fuel; 40 l" holds the export's separator, "=1+1" begins with
        // an equals sign, and its comment holds a line break and quotes. Free sample has a sum of
        // zero. The February and April days lie just outside the March interval.
        Add(Day(2024, 3, 5), kCash, 0, 1250, "Bread", food_, "two loaves", 2.0, anna_, home_);
        Add(Day(2024, 3, 3), card_, 0, 4000, "Fuel; 40 l", fuel_, "", 40.0);
        Add(Day(2024, 3, 1), 0, kCash, 100000, "Wages", salary_);
        Add(Day(2024, 3, 10), kCash, savings_, 10000, "To savings", moving_);
        Add(Day(2024, 3, 3), kCash, 0, 399, "=1+1", carOther_, "line one\nline \"two\"");
        Add(Day(2024, 3, 31), kCash, 0, 0, "Free sample", foodOther_);
        Add(Day(2024, 2, 29), kCash, 0, 500, "February");
        Add(Day(2024, 4, 1), kCash, 0, 500, "April");
    }

    // Every transaction of an account, or of the whole base, as seen from that account.
    std::vector<TSeen> Seen(uint32_t account = 0)
    {
        // Walks every transaction of the base and keeps those where either side is the account; 0
        // keeps all of them.
        std::vector<TSeen> seen;
        for (const auto& [id, index] : base_.TransactionIndexes) {
            const CTransactionItem item = base_.GetTransaction(id);
            const CTransactionRecord& body = item.Body;
            if (account != 0 && body.FromAccountId != account && body.ToAccountId != account)
                continue;
            TSeen one;
            one.Date = Csv::FormatDate(body.Date);
            const bool from = IsRecordId(body.FromAccountId);
            const bool to = IsRecordId(body.ToAccountId);
            // E.g. Wages goes from 0 to kCash: only the target side is a record, so it is an
            // income.
            one.Kind = from && to ? "transfer" : from ? "expense" : "income";
            one.Amount = Csv::FormatAmount({body.FromAmount, false});
            one.Description = item.Description;
            one.Comment = item.Comment;
            one.Category = CategoryPath(base_, body.CategoryId);
            one.Member = CategoryPath(base_, body.MemberId);
            one.Section = CategoryPath(base_, body.SectionId);
            one.Quantity = body.Quantity;
            seen.push_back(one);
        }
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    // An interval of 1 to 31 March with ";" as separator; the tests change single fields of the
    // result.
    TExportOptions March(TExportKind kind, std::vector<TField> fields, uint32_t account = 0)
    {
        TExportOptions options;
        options.Begin = Day(2024, 3, 1);
        options.End = Day(2024, 3, 31);
        options.AccountId = account;
        options.Kind = kind;
        options.Fields = std::move(fields);
        options.Separator = ";";
        return options;
    }

    // kCash is never added in SetUp; the export names its side "Cash", so the base itself provides
    // an account under this id.
    static constexpr uint32_t kCash = 103;
    uint32_t card_ = 0, savings_ = 0;
    uint32_t food_ = 0, foodOther_ = 0, car_ = 0, fuel_ = 0, carOther_ = 0, salary_ = 0, moving_ = 0, anna_ = 0,
             home_ = 0;
};

// In the order of the header written below, which shows the Member field titled "Family member".
const std::vector<TField> kAllFields = {Date,  Description, Quantity, Sum,     Price,
                                        Notes, Category,    Member,   Section, Account};

TEST_F(TransactionCsvTest, ExportWritesTheChosenSidesInDateOrder)
{
    FillMarch();
    // Rows come in date order, whatever the order of Add. The transfer gives two rows, one per
    // side, with opposite signs. Price is Sum divided by Quantity: -40.00 / 40 = -1.00, -12.50 / 2
    // = -6.25. A field holding the separator or a line break is quoted with inner quotes doubled,
    // "=1+1" gets a leading apostrophe, and the zero expense is written "-0.00".
    const TExportText all = ExportTransactions(base_, March(TExportKind::All, kAllFields));
    EXPECT_EQ(all.Text, "Date;Description;Quantity;Sum;Price;Notes;Category;Family member;Section;Account\r\n"
                        "2024-03-01;Wages;1;1000.00;1000.00;;Salary;;;Cash\r\n"
                        "2024-03-03;\"Fuel; 40 l\";40;-40.00;-1.00;;Car:Fuel;;;Card\r\n"
                        "2024-03-03;'=1+1;1;-3.99;-3.99;\"line one\nline \"\"two\"\"\";Car:Other;;;Cash\r\n"
                        "2024-03-05;Bread;2;-12.50;-6.25;two loaves;Food;Anna;Home;Cash\r\n"
                        "2024-03-10;To savings;1;-100.00;-100.00;;Moving;;;Cash\r\n"
                        "2024-03-10;To savings;1;100.00;100.00;;Moving;;;Savings\r\n"
                        "2024-03-31;Free sample;1;-0.00;-0.00;;Food:Other;;;Cash\r\n");
    // Six March transactions, with the transfer counted twice: seven rows, the header not counted.
    EXPECT_EQ(all.Rows, 7u);

    struct Case {
        const char* name;
        TExportOptions options;
        std::string text;
    };
    // Category filters: with SubCategories, Food also takes Food:Other, as the expected rows of
    // both cases show.
    TExportOptions foodTree = March(TExportKind::Expenses, {Description, Category});
    foodTree.CategoryId = food_;
    foodTree.SubCategories = true;
    TExportOptions foodOnly = foodTree;
    foodOnly.SubCategories = false;
    TExportOptions tabs = March(TExportKind::Incomes, {Sum, Date});
    tabs.Separator = "\t";
    TExportOptions january = March(TExportKind::All, {Date});
    january.Begin = Day(2024, 1, 1);
    january.End = Day(2024, 1, 31);
    const Case cases[] = {
        {"expenses of one account", March(TExportKind::Expenses, {Date, Sum, Description}, card_),
         "Date;Sum;Description\r\n2024-03-03;-40.00;\"Fuel; 40 l\"\r\n"},
        {"the receiving side of a transfer", March(TExportKind::All, {Date, Sum, Account}, savings_),
         "Date;Sum;Account\r\n2024-03-10;100.00;Savings\r\n"},
        {"transfers are neither expenses nor incomes", March(TExportKind::Incomes, {Description}, savings_),
         "Description\r\n"},
        {"a category with its subtree", foodTree, "Description;Category\r\nBread;Food\r\nFree sample;Food:Other\r\n"},
        {"a category alone", foodOnly, "Description;Category\r\nBread;Food\r\n"},
        {"fields in the order given, tab separated", tabs, "Sum\tDate\r\n1000.00\t2024-03-01\r\n"},
        {"an interval without transactions", january, "Date\r\n"},
    };
    // Each case compares the whole text, header included; an empty result still writes its header.
    for (const Case& c : cases)
        EXPECT_EQ(ExportTransactions(base_, c.options).Text, c.text) << c.name;
}

// What an export of each account's interval gives back when imported into an empty account.
// A deleted account leaves its records behind; an export of every account writes the sides of the
// accounts the household still has, and no row without an account.
TEST_F(TransactionCsvTest, ExportLeavesOutTheSidesOfADeletedAccount)
{
    // The expense and the income of Old have no other side, so after deletion they give no row.
    // The transfer still has its Cash side, written as received: 50.00.
    const uint32_t old = AddAccount("Old");
    Add(Day(2024, 3, 12), old, 0, 7000, "Old rent");
    Add(Day(2024, 3, 13), 0, old, 9000, "Old salary");
    Add(Day(2024, 3, 14), old, kCash, 5000, "From old");
    ASSERT_TRUE(base_.DelAccount(old));
    EXPECT_EQ(ExportTransactions(base_, March(TExportKind::All, {Description, Sum, Account})).Text,
              "Description;Sum;Account\r\nFrom old;50.00;Cash\r\n");
}

// A text that is not UTF-8 (a base from Windows) must not turn the other texts of the export into
// Windows-1252 when the file is read back.
TEST_F(TransactionCsvTest, ATextThatIsNotUtf8SpoilsNoOtherTextOfTheExport)
{
    // The texts of the first transaction are bytes that are not valid UTF-8; those of the second
    // are valid UTF-8.
    Add(Day(2024, 3, 5), kCash, 0, 1250, "Caf\xE9", 0, "\x80 5");
    Add(Day(2024, 3, 6), kCash, 0, 1250, "Cr\xC3\xA8me", 0, "M\xC3\xBCller");
    const TExportText file = ExportTransactions(base_, March(TExportKind::All, {Date, Description, Notes, Sum}, kCash));
    // Reading starts at row 1, so the header is rows[0] and the two transactions follow.
    const std::vector<TImportRow> rows = ReadImportRows(file.Text, ";", 1);
    ASSERT_EQ(rows.size(), 3u);
    // The first row's texts come back converted to UTF-8. The second row's come back byte for
    // byte, so valid UTF-8 in the same file is left as it was.
    EXPECT_EQ(rows[1].Fields, (Csv::TRow{"2024-03-05", "Caf\xC3\xA9", "\xE2\x82\xAC 5", "-12.50"}));
    EXPECT_EQ(rows[2].Fields, (Csv::TRow{"2024-03-06", "Cr\xC3\xA8me", "M\xC3\xBCller", "-12.50"}));
}

TEST_F(TransactionCsvTest, ExportImportedIntoAnEmptyAccountGivesTheSameTransactions)
{
    // Values that could be lost on the way: a quantity of a third, a comment with CRLF and a
    // trailing LF, blanks around a description, a zero income without a category, a large sum,
    // texts starting with "@" and "'", and a quantity of 0.001.
    Add(Day(2024, 3, 5), kCash, 0, 1250, "Bread", food_, "two loaves", 2.0, anna_, home_);
    Add(Day(2024, 3, 3), kCash, 0, 4000, "Fuel; 40 l", fuel_, "", 40.5);
    Add(Day(2024, 3, 1), 0, kCash, 100000, "Wages", salary_, "for February");
    Add(Day(2024, 3, 3), kCash, 0, 399, "=1+1", carOther_, "line one\r\nline \"two\"\n", 1.0 / 3.0);
    Add(Day(2024, 3, 31), kCash, 0, 0, " Free sample ", foodOther_);
    Add(Day(2024, 3, 31), 0, kCash, 0, "Nothing", 0);
    Add(Day(2024, 3, 20), kCash, 0, 123456789, "M\xC3\xBCller \xE2\x82\xAC, \xE6\x97\xA5\xE6\x9C\xAC", food_);
    Add(Day(2024, 3, 21), kCash, 0, 1, "@home", 0, "'=quoted", 0.001, 0, home_);
    // Taken before any import, so it holds only the transactions of kCash.
    const std::vector<TSeen> original = Seen(kCash);

    const std::vector<TField> fields = {Date, Description, Quantity, Sum, Notes, Category, Member, Section};
    // The space separator also appears inside descriptions such as " Free sample ", which the
    // export must quote.
    for (const AnsiString separator : {"\t", ";", ",", "|", " "}) {
        SCOPED_TRACE("separator [" + separator + "]");
        TExportOptions options = March(TExportKind::All, fields, kCash);
        options.Separator = separator;
        const TExportText file = ExportTransactions(base_, options);

        // Into the same base, categories must be found: CreateCategories stays false there. Into a
        // new base they must be made.
        for (const bool sameBase : {true, false}) {
            SCOPED_TRACE(sameBase ? "into the same base" : "into a new base");
            CDataBase* target = &base_;
            TempDir folder;
            CDataBase fresh;
            if (!sameBase) {
                fresh.NewBase(folder.File("new.qbk"));
                target = &fresh;
            }
            CAccountItem empty;
            empty.Name = "Empty";
            empty.Body.CurrencyId = 101;
            const uint32_t account = target->AddAccount(empty);

            // The Account column is not exported here, so the eight columns match the fields one
            // to one.
            TImportOptions import;
            import.AccountId = account;
            import.Kind = TImportKind::Auto;
            import.CreateCategories = !sameBase;
            import.Columns = {C::Date,  C::Description, C::Quantity, C::Sum,
                              C::Notes, C::Category,    C::Member,   C::Section};
            // The export's header row is read too, yet Booked must equal the number of
            // transactions and nothing may be skipped. So that header is passed over without being
            // reported.
            const TImportReport report = ImportTransactions(*target, ReadImportRows(file.Text, separator, 1), import);
            EXPECT_EQ(report.Booked, original.size()) << report.Message();
            EXPECT_TRUE(report.Skipped.empty()) << report.Message();
            EXPECT_TRUE(report.Notes.empty()) << report.Message();

            std::vector<TSeen> imported;
            for (const auto& [id, index] : target->TransactionIndexes) {
                const CTransactionItem item = target->GetTransaction(id);
                if (item.Body.FromAccountId != account && item.Body.ToAccountId != account)
                    continue;
                TSeen one;
                one.Date = Csv::FormatDate(item.Body.Date);
                // Every row lands in the one account, so only expense or income can come back.
                one.Kind = IsRecordId(item.Body.FromAccountId) ? "expense" : "income";
                one.Amount = Csv::FormatAmount({item.Body.FromAmount, false});
                // An imported row keeps the same amount on both sides, as Add does for the
                // originals.
                EXPECT_EQ(item.Body.ToAmount, item.Body.FromAmount);
                one.Description = item.Description;
                one.Comment = item.Comment;
                one.Category = CategoryPath(*target, item.Body.CategoryId);
                one.Member = CategoryPath(*target, item.Body.MemberId);
                one.Section = CategoryPath(*target, item.Body.SectionId);
                one.Quantity = item.Body.Quantity;
                imported.push_back(one);
            }
            std::sort(imported.begin(), imported.end());
            EXPECT_EQ(imported, original);
            if (sameBase) {
                // Found, not made again: the same entries, duplicate names told apart by their paths.
                EXPECT_EQ(base_.GetSubTypeItems(car_).size(), 2u);
                EXPECT_EQ(base_.GetSubTypeItems(SubTypeRoot::Expense).size(), 2u);
                for (const auto& [id, index] : base_.TransactionIndexes) {
                    // "=1+1" had Car:Other; finding it by path must not give Food:Other, whose
                    // name is the same.
                    if (index->Body.FromAccountId == account && base_.GetTransaction(id).Description == "=1+1") {
                        EXPECT_EQ(index->Body.CategoryId, carOther_);
                    }
                }
                // Deleting an account leaves its transactions behind, so they are deleted too.
                // Otherwise the next separator's check in this base would meet them.
                base_.DelAccount(account);
                // Copied first, because DelTransaction changes TransactionIndexes while the loop
                // walks it.
                const std::vector indexes(base_.TransactionIndexes.begin(), base_.TransactionIndexes.end());
                for (const auto& [id, index] : indexes)
                    if (index->Body.FromAccountId == account || index->Body.ToAccountId == account)
                        base_.DelTransaction(id);
            }
        }
    }
}

// The expected view of an expense with quantity 1 and no comment, member or section; the amount is
// written without a sign.
TSeen Expense(const AnsiString& date, const AnsiString& amount, const AnsiString& description = "",
              const AnsiString& category = "")
{
    TSeen seen;
    seen.Date = date;
    seen.Kind = "expense";
    seen.Amount = amount;
    seen.Description = description;
    seen.Category = category;
    return seen;
}

// Same as Expense with the kind turned to income.
TSeen Income(const AnsiString& date, const AnsiString& amount, const AnsiString& description = "",
             const AnsiString& category = "")
{
    TSeen seen = Expense(date, amount, description, category);
    seen.Kind = "income";
    return seen;
}

// Takes the TSeen by value and returns the changed copy, so a table entry can set fields the
// helpers do not take.
TSeen With(TSeen seen, const std::function<void(TSeen&)>& change)
{
    change(seen);
    return seen;
}

TEST_F(TransactionCsvTest, ImportReadsTheCommonFilesAndBooksOnlyWhatItCanRead)
{
    using enum Csv::TDateOrder;
    using Skips = std::vector<std::pair<size_t, AnsiString>>;
    // firstRow is the 1-based row the import starts from. localeOrder settles dates that both
    // orders could read. skipped lists the 1-based rows with the reason reported for each.
    struct Case {
        const char* name;
        std::string bytes;
        AnsiString separator;
        size_t firstRow;
        std::vector<TColumnType> columns;
        TImportKind kind;
        Csv::TDateOrder localeOrder;
        std::vector<TSeen> booked;
        Skips skipped;
    };
    const std::vector<TColumnType> dateTextSum = {C::Date, C::Description, C::Sum};
    // clang-format off
    const Case cases[] = {
        {"a bank's file: semicolons, decimal commas, day first, a header row",
         "Buchungstag;Text;Betrag\r\n05.03.2024;B\xC3\xA4" "cker;-12,50\r\n06.03.2024;Gehalt;1.000,00\r\n", ";", 2,
         dateTextSum, TImportKind::Auto, MonthDay,
         {Expense("2024-03-05", "12.50", "B\xC3\xA4" "cker"), Income("2024-03-06", "1000.00", "Gehalt")}, {}},
        {"a Windows-1252 file", "05.03.2024;B\xE4" "cker \x80;-12,50\r\n", ";", 1, dateTextSum, TImportKind::Auto,
         DayMonth, {Expense("2024-03-05", "12.50", "B\xC3\xA4" "cker \xE2\x82\xAC")}, {}},
        {"a UTF-8 file with a byte-order mark and this program's header",
         "\xEF\xBB\xBF" "Date,Sum,Account\r\n2024-03-05,-1.00,Cash\r\n", ",", 1, {C::Date, C::Sum, C::None},
         TImportKind::Auto, DayMonth, {Expense("2024-03-05", "1.00")}, {}},
        {"month first, told by a day above 12", "03/05/2024,Coffee,$3.50\n03/13/2024,Tea,$2\n", ",", 1, dateTextSum,
         TImportKind::Expense, DayMonth,
         {Expense("2024-03-05", "3.50", "Coffee"), Expense("2024-03-13", "2.00", "Tea")}, {}},
        {"day first, told by a day above 12", "13/03/2024,x,1\n05/03/2024,y,2\n", ",", 1, dateTextSum,
         TImportKind::Income, MonthDay, {Income("2024-03-05", "2.00", "y"), Income("2024-03-13", "1.00", "x")}, {}},
        {"ambiguous dates follow the locale: month first", "01/02/2024,x,1\n", ",", 1, dateTextSum,
         TImportKind::Expense, MonthDay, {Expense("2024-01-02", "1.00", "x")}, {}},
        {"ambiguous dates follow the locale: day first", "01/02/2024,x,1\n", ",", 1, dateTextSum,
         TImportKind::Expense, DayMonth, {Expense("2024-02-01", "1.00", "x")}, {}},
        {"quoted separators, quotes and line breaks",
         "2024-03-05,\"Fish, \"\"chips\"\"\",\"-7.00\",\"first\r\nsecond\"\r\n", ",", 1,
         {C::Date, C::Description, C::Sum, C::Notes}, TImportKind::Auto, DayMonth,
         {With(Expense("2024-03-05", "7.00", "Fish, \"chips\""), [](TSeen& s) { s.Comment = "first\r\nsecond"; })},
         {}},
        {"a trailing minus, a currency sign, tabs", "2024-03-05\t12,50- \xE2\x82\xAC\n2024-03-06\t\xE2\x82\xAC 3,00\n",
         "\t", 1, {C::Date, C::Sum}, TImportKind::Auto, DayMonth,
         {Expense("2024-03-05", "12.50"), Income("2024-03-06", "3.00")}, {}},
        {"group separators and a decimal point", "2024-03-05;-1,234.50\n2024-03-06;(2,000.00)\n", ";", 1,
         {C::Date, C::Sum}, TImportKind::Auto, DayMonth,
         {Expense("2024-03-05", "1234.50"), Expense("2024-03-06", "2000.00")}, {}},
        {"a price and a quantity without a sum", "2024-03-05;2,50;4\n", ";", 1, {C::Date, C::Price, C::Quantity},
         TImportKind::Expense, DayMonth, {With(Expense("2024-03-05", "10.00"), [](TSeen& s) { s.Quantity = 4; })}, {}},
        {"from the chosen row on", "2024-03-01;1\n2024-03-02;2\n2024-03-03;3\n", ";", 3, {C::Date, C::Sum},
         TImportKind::Expense, DayMonth, {Expense("2024-03-03", "3.00")}, {}},
        {"rows that cannot be read are reported and not booked",
         "2024-03-05;ok;-1.00\n"
         ";no date;-1.00\n"
         "2024-02-30;bad date;-1.00\n"
         "2024-03-06;no sum;\n"
         "2024-03-07;bad sum;abc\n"
         "\n"
         "2024-03-08;short row\n"
         "2024-03-08;too precise;1.23456\n"
         "2024-03-09;last;+2.00\n",
         ";", 1, dateTextSum, TImportKind::Auto, DayMonth,
         {Expense("2024-03-05", "1.00", "ok"), Income("2024-03-09", "2.00", "last")},
         {{2, "no date"},
          {3, "the date \"2024-02-30\" cannot be read"},
          {4, "no sum"},
          {5, "the sum \"abc\" cannot be read"},
          {7, "no sum"},
          {8, "the sum \"1.23456\" cannot be read"}}},
        {"a bank's header row is passed over", "Date;Text;Amount\n2024-03-05;x;-1\n", ";", 1, dateTextSum,
         TImportKind::Auto, DayMonth, {Expense("2024-03-05", "1.00", "x")}, {}},
        {"only the first row can be a header", "Datum;Text;Betrag\nDatum;Text;Betrag\n05.03.2024;x;-1\n", ";", 1,
         dateTextSum, TImportKind::Auto, DayMonth, {Expense("2024-03-05", "1.00", "x")},
         {{2, "the date \"Datum\" cannot be read"}}},
        {"a first row with a number where the sum stands is no header", "Date;Text;-1\n2024-03-05;x;-1\n", ";", 1,
         dateTextSum, TImportKind::Auto, DayMonth, {Expense("2024-03-05", "1.00", "x")},
         {{1, "the date \"Date\" cannot be read"}}},
        {"a quantity that cannot be read", "2024-03-05;1;many\n", ";", 1, {C::Date, C::Sum, C::Quantity},
         TImportKind::Expense, DayMonth, {}, {{1, "the quantity \"many\" cannot be read"}}},
        // The transaction editor holds no quantity below zero: it would store another.
        {"a quantity below zero", "2024-03-06;1;-2\n2024-03-07;1;(3)\n2024-03-08;1;0\n", ";", 1,
         {C::Date, C::Sum, C::Quantity}, TImportKind::Expense, DayMonth,
         {With(Expense("2024-03-08", "1.00"), [](TSeen& s) { s.Quantity = 0; })},
         {{1, "the quantity \"-2\" is below zero"}, {2, "the quantity \"(3)\" is below zero"}}},
        {"a binary file books nothing", std::string("\x7F" "ELF\x02\x01\x01\x00\x00\x00;\xFF\xFE\n", 14), ";", 1,
         {C::Date, C::Sum}, TImportKind::Auto, DayMonth, {}, {{1, "the date \"?ELF??????\" cannot be read"}}},
        {"a long value is shown cut short", "2024-03-05;" + std::string(100, '9') + "\n", ";", 1, {C::Date, C::Sum},
         TImportKind::Auto, DayMonth, {},
         {{1, "the sum \"" + std::string(40, '9') + "...\" cannot be read"}}},
    };
    // clang-format on
    int accounts = 0;
    // Each case books into its own new account, so Seen(account) sees only that case's rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t account = AddAccount("Import " + IntToStr(++accounts));
        TImportOptions options;
        options.AccountId = account;
        options.Kind = c.kind;
        options.Columns = c.columns;
        options.LocaleDateOrder = c.localeOrder;
        const TImportReport report =
            ImportTransactions(base_, ReadImportRows(c.bytes, c.separator, c.firstRow), options);
        std::vector<TSeen> booked = c.booked;
        std::sort(booked.begin(), booked.end());
        // Sorted on both sides, since rows need not be booked in file order.
        EXPECT_EQ(Seen(account), booked);
        EXPECT_EQ(report.Booked, c.booked.size());
        // The skips must match exactly. In the case of unreadable rows, the empty line (row 6) is
        // not reported, and the short row 7 counts as having no sum.
        EXPECT_EQ(report.Skipped, c.skipped);
        EXPECT_FALSE(report.WriteFailed);
    }
}

// Rows 1 and 6 give a name below a root, row 2 a full path, row 3 a name in another case.
// Books:Novels is in no tree. Rows 5 and 7 pair a sign with the category of another kind, which is
// kept as given.
TEST_F(TransactionCsvTest, ImportFindsCategoriesByPathOrNameAndMakesMissingOnesWhenAsked)
{
    const std::string file = "2024-03-01;-1;Fuel\n"          // a name below the root
                             "2024-03-02;-2;Car:Other\n"     // a path
                             "2024-03-03;-3;food\n"          // any case
                             "2024-03-04;-4;Books:Novels\n"  // missing
                             "2024-03-05;5;Salary\n"         // under the incomes' root
                             "2024-03-06;6;Fuel\n"           // an income with an expense category
                             "2024-03-07;-7;Moving\n";       // an expense with a transfer category
    TImportOptions options;
    options.Kind = TImportKind::Auto;
    options.Columns = {C::Date, C::Sum, C::Category};

    options.AccountId = card_;
    // Without CreateCategories, a category that is not found is dropped from its row, and a note
    // says so; the row is still booked.
    TImportReport report = ImportTransactions(base_, ReadImportRows(file, ";", 1), options);
    EXPECT_EQ(report.Booked, 7u);
    EXPECT_EQ(report.Notes, (std::vector<AnsiString>{
                                "The category \"Books:Novels\" is not in the base; booked without it (row 4)."}));
    const std::vector<TSeen> withoutMaking = {Expense("2024-03-01", "1.00", "", "Car:Fuel"),
                                              Expense("2024-03-02", "2.00", "", "Car:Other"),
                                              Expense("2024-03-03", "3.00", "", "Food"),
                                              Expense("2024-03-04", "4.00"),
                                              Income("2024-03-05", "5.00", "", "Salary"),
                                              Income("2024-03-06", "6.00", "", "Car:Fuel"),
                                              Expense("2024-03-07", "7.00", "", "Moving")};
    EXPECT_EQ(Seen(card_), withoutMaking);
    // Still only Salary under the income root: nothing was made.
    EXPECT_TRUE(base_.GetSubTypeItems(SubTypeRoot::Income).size() == 1u);

    options.AccountId = savings_;
    options.CreateCategories = true;
    // With CreateCategories, Books and Novels below it are made and the note disappears.
    report = ImportTransactions(base_, ReadImportRows(file, ";", 1), options);
    EXPECT_EQ(report.Booked, 7u);
    EXPECT_TRUE(report.Notes.empty()) << report.Message();
    std::vector<TSeen> made = withoutMaking;
    made[3].Category = "Books:Novels";
    EXPECT_EQ(Seen(savings_), made);
    // Books is read as the first child of the expense root, ahead of Food and Car.
    const uint32_t books = base_.GetSubTypeItems(SubTypeRoot::Expense)[0].Id;
    EXPECT_EQ(base_.GetSubType(books).Name, "Books");
    ASSERT_EQ(base_.GetSubTypeItems(books).size(), 1u);
    EXPECT_EQ(base_.GetSubTypeItems(books)[0].Name, "Novels");

    // A second import finds what the first one made.
    const uint32_t third = AddAccount("Third");
    options.AccountId = third;
    // The same file into a third account must find Books:Novels: the expense root stays at three
    // children.
    report = ImportTransactions(base_, ReadImportRows(file, ";", 1), options);
    EXPECT_EQ(Seen(third), made);
    EXPECT_EQ(base_.GetSubTypeItems(SubTypeRoot::Expense).size(), 3u);
    EXPECT_EQ(base_.GetSubTypeItems(SubTypeRoot::Income).size(), 1u);
}

// Quantities and prices of three decimals ("40.125") tell nothing of the decimal mark on their own;
// the file's other numbers do, whatever the user's locale says.
TEST_F(TransactionCsvTest, NumbersThatTellNothingTakeTheDecimalMarkOfTheFilesOtherNumbers)
{
    // localeMark is the decimal mark of the importing user. amount is the booked sum without sign,
    // quantity the booked quantity.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<TColumnType> columns;
        char localeMark;
        AnsiString amount;
        double quantity;
    };
    // "nothing tells": 1.250 and -1.250 both have three decimals, so the locale's comma makes the
    // point a thousands mark: 1250. "the price tells": -1.25 shows a decimal point, so 2.000 is 2,
    // and sum = 2 x 1.25 = 2.50. In the last case each column is read with the mark it shows.
    const Case cases[] = {
        {"this program's export read where commas are decimal",
         "2024-03-05;40.125;-12.50\n",
         {C::Date, C::Quantity, C::Sum},
         ',',
         "12.50",
         40.125},
        {"a file of decimal commas read where points are",
         "2024-03-05;40,125;-12,50\n",
         {C::Date, C::Quantity, C::Sum},
         '.',
         "12.50",
         40.125},
        {"the price tells for the quantity",
         "2024-03-05;2.000;-1.25\n",
         {C::Date, C::Quantity, C::Price},
         ',',
         "2.50",
         2.0},
        {"the quantity tells for the sum", "2024-03-05;1.5;-1.250\n", {C::Date, C::Quantity, C::Sum}, ',', "1.25", 1.5},
        {"nothing tells: the locale",
         "2024-03-05;1.250;-1.250\n",
         {C::Date, C::Quantity, C::Sum},
         ',',
         "1250.00",
         1250.0},
        {"each column that tells keeps its own mark",
         "2024-03-05;1,5;-1.25\n",
         {C::Date, C::Quantity, C::Sum},
         '.',
         "1.25",
         1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t account = AddAccount(c.name);
        TImportOptions options;
        options.AccountId = account;
        options.Kind = TImportKind::Expense;
        options.Columns = c.columns;
        options.LocaleDecimalMark = c.localeMark;
        const TImportReport report = ImportTransactions(base_, ReadImportRows(c.bytes, ";", 1), options);
        // One sentence only: a report without skips or notes adds nothing after it.
        EXPECT_EQ(report.Message(), "1 row was booked.");
        EXPECT_EQ(Seen(account), std::vector<TSeen>{With(Expense("2024-03-05", c.amount),
                                                         [&](TSeen& s) { s.Quantity = c.quantity; })});
    }
}

// Names may begin or end with blanks: an export names them so, and its import finds them again.
TEST_F(TransactionCsvTest, NamesWithBlanksAroundThemAreFoundAgain)
{
    // The two names differ from "Food" and "Anna" only by the blanks around them, so finding them
    // by trimmed name would pick the wrong entry.
    const uint32_t padded = AddCategory(SubTypeRoot::Expense, " Food ");
    const uint32_t member = AddCategory(SubTypeRoot::Member, "Anna ");
    Add(Day(2024, 3, 5), kCash, 0, 100, "padded", padded, "", 1.0, member, 0);
    Add(Day(2024, 3, 6), kCash, 0, 200, "plain", food_);
    TExportOptions exported = March(TExportKind::Expenses, {Date, Sum, Description, Category, Member});
    exported.AccountId = kCash;
    const TExportText file = ExportTransactions(base_, exported);

    TImportOptions options;
    options.AccountId = card_;
    options.Kind = TImportKind::Auto;
    options.CreateCategories = true;
    options.Columns = {C::Date, C::Sum, C::Description, C::Category, C::Member};
    const TImportReport report = ImportTransactions(base_, ReadImportRows(file.Text, ";", 1), options);
    EXPECT_EQ(report.Message(), "2 rows were booked.");
    std::map<AnsiString, std::pair<uint32_t, uint32_t>> booked;  // description: category and member
    for (const auto& [id, index] : base_.TransactionIndexes)
        if (index->Body.FromAccountId == card_)
            booked[base_.GetTransaction(id).Description] = {index->Body.CategoryId, index->Body.MemberId};
    EXPECT_EQ(booked["padded"], std::make_pair(padded, member));
    EXPECT_EQ(booked["plain"], std::make_pair(food_, 0u));
    // The expense root holds Food, Car and " Food "; members are Anna and "Anna ".
    // CreateCategories was on, yet nothing new was made.
    EXPECT_EQ(base_.GetSubTypeItems(SubTypeRoot::Expense).size(), 3u);  // nothing made anew
    EXPECT_EQ(base_.GetSubTypeItems(SubTypeRoot::Member).size(), 2u);
}

TEST_F(TransactionCsvTest, TheMessageSaysWhatWasBookedAndWhatWasNot)
{
    // Skipped rows are listed one per line after a count. Notes follow after an empty line, and
    // blocks are joined by empty lines.
    TImportReport report;
    report.Booked = 2;
    report.Skipped = {{3, "no date"}, {7, "the sum \"x\" cannot be read"}};
    report.Notes = {"The category \"A\" is not in the base; booked without it (rows 4, 5)."};
    EXPECT_EQ(report.Message(), "2 rows were booked.\n\n2 rows were not booked:\nrow 3: no date\n"
                                "row 7: the sum \"x\" cannot be read\n\n"
                                "The category \"A\" is not in the base; booked without it (rows 4, 5).");
    report = TImportReport();
    report.Booked = 1;
    EXPECT_EQ(report.Message(), "1 row was booked.");
    // Of 25 skipped rows only the first 20 are listed; the rest are counted in "and 5 more.".
    for (size_t row = 1; row <= 25; ++row)
        report.Skipped.emplace_back(row, "no date");
    const AnsiString many = report.Message();
    EXPECT_NE(many.find("25 rows were not booked:"), AnsiString::npos);
    EXPECT_NE(many.find("row 20: no date\nand 5 more."), AnsiString::npos);
    EXPECT_EQ(many.find("row 21:"), AnsiString::npos);

    // Nothing to book is not told as a success of 0 rows.
    TImportOptions options;
    options.AccountId = card_;
    options.Columns = {C::Date, C::Sum};
    // An empty file, blank lines, a header alone, and a header with a row of empty fields all hold
    // no transaction row.
    for (const std::string file : {"", "\r\n\r\n", "Date;Sum\r\n", "Date;Sum\r\n;\r\n"})
        EXPECT_EQ(ImportTransactions(base_, ReadImportRows(file, ";", 1), options).Message(),
                  "No row was booked: from the first row to import on, the file holds no rows of transactions.")
            << file;
    // The only row lies before the first row to import.
    EXPECT_EQ(ImportTransactions(base_, ReadImportRows("2024-03-01;1\r\n", ";", 2), options).Message(),
              "No row was booked: from the first row to import on, the file holds no rows of transactions.");
    EXPECT_TRUE(Seen(card_).empty());
}

TEST_F(TransactionCsvTest, ColumnsAreCheckedBeforeAnythingIsBooked)
{
    // problem is the start of CheckColumns' message; row defaults to four fields, and the second
    // case brings its own to match its column order.
    struct Case {
        std::vector<TColumnType> columns;
        AnsiString problem;  // the beginning of the message; "" for none
        std::string row = "2024-03-01;1;1;1\n";
    };
    const Case cases[] = {
        {{C::Date, C::Sum}, ""},
        {{C::Sum, C::None, C::Date, C::None}, "", "1;x;2024-03-01;y\n"},
        {{C::Date, C::Price}, ""},
        {{C::Sum}, "Choose the column that holds the dates"},
        {{C::Date, C::Quantity}, "Choose the column that holds the sums"},
        {{C::Date, C::Sum, C::Sum}, "The type \"Sum\" is given to more than one column."},
        {{}, "Choose the column that holds the dates"},
    };
    for (const Case& c : cases) {
        // Compares the start of the message and whether it is empty, so "" passes only for columns
        // that have no problem.
        const AnsiString problem = CheckColumns(c.columns);
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem);
        EXPECT_EQ(problem.empty(), c.problem.empty());
        TImportOptions options;
        options.AccountId = card_;
        options.Columns = c.columns;
        const TImportReport report = ImportTransactions(base_, ReadImportRows(c.row, ";", 1), options);
        // ImportTransactions books the valid row only when the columns pass, so it applies the
        // same check before booking anything.
        EXPECT_EQ(report.Booked, c.problem.empty() ? 1u : 0u);
    }
}

// Each row, however short, takes far more memory than its bytes: a file of a few megabytes of
// line ends must not take gigabytes. Such a file is refused whole.
TEST(TransactionCsvRowsTest, AFileOfMoreRowsThanAnyListOfTransactionsIsNotRead)
{
    // The file has count lines: a header, count - 2 empty lines and a last row.
    for (const size_t count : {kMaxImportRows, kMaxImportRows + 1}) {
        const std::string bytes = "Date;Sum\n" + std::string(count - 2, '\n') + "2024-03-05;1\n";
        // Set to the opposite of the expected answer, so the test fails if ReadImportRows leaves
        // it unwritten.
        bool tooMany = count <= kMaxImportRows;
        const std::vector<TImportRow> rows = ReadImportRows(bytes, ";", 1, &tooMany);
        EXPECT_EQ(tooMany, count > kMaxImportRows) << count;
        // At the limit every line is returned, the empty ones included; one line more and none is.
        EXPECT_EQ(rows.size(), count > kMaxImportRows ? 0u : count) << count;
        if (!rows.empty()) {
            // The last row keeps its 1-based line number through the empty lines.
            EXPECT_EQ(rows.back().Number, count);
            EXPECT_EQ(rows.back().Fields, (Csv::TRow{"2024-03-05", "1"}));
        }
    }
}

TEST_F(TransactionCsvTest, HeaderRowsOfThisProgramsTitles)
{
    // This program's titles map to their types, except "Account", which gives None.
    EXPECT_EQ(HeaderColumnTypes({"Date", "Description", "Quantity", "Sum", "Price", "Notes", "Category",
                                 "Family member", "Section", "Account"}),
              (std::vector<TColumnType>{C::Date, C::Description, C::Quantity, C::Sum, C::Price, C::Notes, C::Category,
                                        C::Member, C::Section, C::None}));
    // Case and surrounding blanks are ignored, and an empty title gives None.
    EXPECT_EQ(HeaderColumnTypes({" sum ", "", "DATE"}), (std::vector<TColumnType>{C::Sum, C::None, C::Date}));
    // One title that is not among this program's titles makes the whole row no header. So does a
    // row with no titles at all, or a date in place of a title.
    EXPECT_EQ(HeaderColumnTypes({"Date", "Amount"}), std::nullopt);
    EXPECT_EQ(HeaderColumnTypes({"", ""}), std::nullopt);
    EXPECT_EQ(HeaderColumnTypes({"2024-03-01", "Sum"}), std::nullopt);
}

// A disk that takes no more: the rows are not booked, and the report says so.
using TransactionCsvFullDiskTest = TransactionCsvTest;

TEST_F(TransactionCsvFullDiskTest, ABaseThatCannotBeWrittenStopsTheImport)
{
    // Each write of the base fails as a full disk from here on.
    files_.FailFromNow(TWriteFaults::TKind::DiskFull);
    TImportOptions options;
    options.AccountId = card_;
    options.Columns = {C::Date, C::Sum, C::Description};
    const TImportReport report =
        ImportTransactions(base_, ReadImportRows("2024-03-01;1;one\n2024-03-02;2;two\n", ";", 1), options);
    EXPECT_TRUE(report.WriteFailed);
    EXPECT_EQ(report.Booked, 0u);
    // The first row is reported and the import stops there: the second row is neither booked nor
    // listed.
    ASSERT_EQ(report.Skipped.size(), 1u);
    EXPECT_EQ(report.Skipped[0].first, 1u);
    EXPECT_NE(report.Message().find("The base could not be written"), AnsiString::npos);
    // The failed row left no transaction in the base.
    EXPECT_TRUE(base_.TransactionIndexes.empty());
}

// A base that refuses a row (its file would pass its limit, it has no id left) stops the import,
// and the report says why; nothing was lost, so it does not say that anything may be.
TEST_F(TransactionCsvTest, ARowTheBaseRefusesStopsTheImportAndTheReportSaysWhy)
{
    TImportOptions options;
    options.AccountId = card_;
    options.Columns = {C::Date, C::Sum, C::Description};
    // The fixture reports a base file just 40 bytes short of 0xFFFFFFFF, so the first row's write
    // would pass the limit.
    faults_.ReportedSize = int64_t{0xFFFFFFFF} - 40;
    const TImportReport report =
        ImportTransactions(base_, ReadImportRows("2024-03-01;1;one\n2024-03-02;2;two\n", ";", 1), options);
    // A refusal is no failed write: the report names the limit, does not say that data may be
    // lost, and no message was sent to messages_.
    EXPECT_FALSE(report.WriteFailed);
    EXPECT_EQ(report.Booked, 0u);
    ASSERT_EQ(report.Skipped.size(), 1u);
    EXPECT_EQ(report.Skipped[0].first, 1u);
    const AnsiString message = report.Message();
    EXPECT_NE(message.find("The base file would grow beyond 4 GiB."), AnsiString::npos) << message;
    EXPECT_EQ(message.find("may be lost"), AnsiString::npos) << message;
    EXPECT_TRUE(messages_.Texts().empty());
}

// Whatever the importing user's locale, the separator chosen (custom ones too), the date within
// the range the program holds, and texts a spreadsheet or a reader could take for something else.
TEST_F(TransactionCsvTest, AnExportReadsBackTheSameWhateverTheSeparatorAndTheLocale)
{
    // Add takes cents, so the raw amount, in ten-thousandths, is set by editing the transaction
    // afterwards. E.g. raw 125000 is 12.50, 11250 is 1.125, 123456780 is 12345.678, 12345 is
    // 1.2345 and 1100 is 0.11.
    const auto addRaw = [&](TDateTime date, int64_t raw, const AnsiString& description, uint32_t category = 0,
                            const AnsiString& comment = "", double quantity = 1.0) {
        const uint32_t id = Add(date, kCash, 0, 0, description, category, comment, quantity);
        CTransactionItem item = base_.GetTransaction(id);
        item.Body.FromAmount = Currency::FromRaw(raw);
        item.Body.ToAmount = item.Body.FromAmount;
        ASSERT_TRUE(base_.EditTransaction(item));
    };
    // The first and last days of the range, and two days with a time of day, one before and one
    // after the day the code calls day 0.
    addRaw(Day(1, 1, 1), 125000, "first day");
    addRaw(Day(9999, 12, 31), 125000, "last day");
    addRaw(Day(1899, 12, 29) + 0.25, 125000, "before the day count begins");
    addRaw(Day(1899, 12, 30) + 0.75, 125000, "the evening of day 0");
    // A third decimal alone, as an imported bank file may have left it, is no thousands separator.
    // A day whose sums all have a third decimal (as an imported bank file may leave them): the
    // export must not let a reader take the point for a thousands separator.
    addRaw(Day(2024, 3, 4), 11250, "three decimals", 0, "", 8.0);
    addRaw(Day(2024, 3, 4), 123456780, "three decimals, thousands", 0, "", 2.0);
    addRaw(Day(2024, 3, 5), 12345, "four decimals", 0, "", 1.0 / 3.0);
    // Texts a spreadsheet or a reader could take for a number, a formula, a quote or a line break:
    // signs, apostrophes, a lone blank and tab, a lone quote and CR, and a quote inside a text.
    addRaw(Day(2024, 3, 5), 125000, "-5 apples", 0, "+1");
    addRaw(Day(2024, 3, 5), 125000, "'", 0, "''");
    addRaw(Day(2024, 3, 5), 125000, " ", 0, "\t");
    addRaw(Day(2024, 3, 5), 125000, "\"", 0, "\r");
    addRaw(Day(2024, 3, 5), 125000, "a\"b", 0, "x\r\n");
    // A colon inside a name, which a path could split, and a name that begins with a minus.
    addRaw(Day(2024, 3, 6), 125000, "a colon in the name", AddCategory(SubTypeRoot::Expense, "A:B"));
    addRaw(Day(2024, 3, 6), 125000, "a minus first", AddCategory(food_, "-x"));
    // Quantities of 1e-5, 1e20 and 0, each of which must survive being written and read back as
    // text.
    addRaw(Day(2024, 3, 7), 1100, "tiny quantity", 0, "", 1e-5);
    addRaw(Day(2024, 3, 7), 1100, "huge quantity", 0, "", 1e20);
    addRaw(Day(2024, 3, 7), 1100, "no quantity", 0, "", 0.0);
    const std::vector<TSeen> everything = Seen(kCash);
    std::vector<TSeen> fourth;
    std::copy_if(everything.begin(), everything.end(), std::back_inserter(fourth),
                 [](const TSeen& seen) { return seen.Date == "2024-03-04"; });
    // Both three-decimal transactions are on 4 March; the one-day run below compares against these
    // two.
    ASSERT_EQ(fourth.size(), 2u);

    const std::vector<TField> fields = {Date, Description, Quantity, Sum, Notes, Category, Member, Section};
    // Separators that also occur in the exported values: digits, letters, signs, the date's own
    // characters, a blank, and two multi-byte sequences.
    for (const AnsiString separator :
         {"\t", ";", ",", "-", ".", ":", "'", "0", "a", "=", " ", "/", "D", "C", "\xE2\x82\xAC", "\xC2\xA0"})
        for (const bool oneDay : {false, true}) {
            TExportOptions options = March(TExportKind::All, fields, kCash);
            // The one-day export holds only three-decimal sums, so the file itself must show which
            // mark is the decimal one.
            options.Begin = oneDay ? Day(2024, 3, 4) : Day(1, 1, 1);
            options.End = oneDay ? Day(2024, 3, 4) : Day(9999, 12, 31);
            options.Separator = separator;
            const std::vector<TSeen>& original = oneDay ? fourth : everything;
            const TExportText file = ExportTransactions(base_, options);
            // Each file is read with both decimal marks. The date order goes with the mark, so a
            // comma also means day first.
            for (const char mark : {'.', ','}) {
                SCOPED_TRACE("separator [" + separator + "], the locale's decimal mark " + std::string(1, mark) +
                             (oneDay ? ", one day" : ", every day"));
                TempDir folder;
                CDataBase fresh;
                fresh.NewBase(folder.File("new.qbk"));
                CAccountItem empty;
                empty.Name = "Empty";
                empty.Body.CurrencyId = 101;
                const uint32_t account = fresh.AddAccount(empty);
                TImportOptions import;
                import.AccountId = account;
                import.Kind = TImportKind::Auto;
                import.CreateCategories = true;
                import.LocaleDecimalMark = mark;
                import.LocaleDateOrder = mark == ',' ? Csv::TDateOrder::DayMonth : Csv::TDateOrder::MonthDay;
                import.Columns = {C::Date,  C::Description, C::Quantity, C::Sum,
                                  C::Notes, C::Category,    C::Member,   C::Section};
                // CreateCategories is on: the new base has none of the exported categories and
                // must make them, "A:B" and "-x" included.
                const TImportReport report = ImportTransactions(fresh, ReadImportRows(file.Text, separator, 1), import);
                EXPECT_EQ(report.Booked, original.size()) << report.Message();
                std::vector<TSeen> imported;
                for (const auto& [id, index] : fresh.TransactionIndexes) {
                    const CTransactionItem item = fresh.GetTransaction(id);
                    TSeen one;
                    one.Date = Csv::FormatDate(item.Body.Date);
                    // Every row lands in the one new account, so only expense or income can come
                    // back.
                    one.Kind = IsRecordId(item.Body.FromAccountId) ? "expense" : "income";
                    one.Amount = Csv::FormatAmount({item.Body.FromAmount, false});
                    one.Description = item.Description;
                    one.Comment = item.Comment;
                    one.Category = CategoryPath(fresh, item.Body.CategoryId);
                    one.Member = CategoryPath(fresh, item.Body.MemberId);
                    one.Section = CategoryPath(fresh, item.Body.SectionId);
                    one.Quantity = item.Body.Quantity;
                    imported.push_back(one);
                }
                std::sort(imported.begin(), imported.end());
                EXPECT_EQ(imported, original);
            }
        }
}

}  // namespace
}  // namespace testing_support
