// The export and import forms at work on a real base and real files: what the export writes, the
// preview and the column types of the import, what the import books, the options they remember,
// and the main window's commands that open them.
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "database/transactioncsv.h"
#include "platform/files.h"
#include "platform/gui/convert.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "support/testsupport.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitexport.h"
#include "ui/dialogs/unitimport.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/dialogscopes.h"
#include "ui/main/subtypenode.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/ui_script.h"

using namespace testing_support;
using TransactionCsv::TColumnType;

namespace {

// The user picks a row of a drop-down list with the keyboard.
void ChooseRow(TComboBox* box, int row)
{
    // Moves one row per arrow key until the wanted row is selected, from either side, so the box's
    // own key handling and signals run as they would for a user.
    while (box->ItemIndex() < row)
        PressKey(box, Qt::Key_Down);
    while (box->ItemIndex() > row)
        PressKey(box, Qt::Key_Up);
}

// Every item text of the drop-down list, in order.
std::vector<AnsiString> Items(const TComboBox* box)
{
    std::vector<AnsiString> items;
    for (int row = 0; row < box->count(); ++row)
        items.push_back(box->ItemText(row));
    return items;
}

// Checks exactly the listed rows and unchecks the rest. The order of the list does not matter: {0,
// 1, 3, 5, 6, 7, 8, 2} still writes Quantity before Sum, in row order.
void CheckFields(TFormExport& form, const std::vector<int>& rows)
{
    for (int row = 0; row < form.LBFields->Count(); ++row)
        form.LBFields->SetChecked(row, std::find(rows.begin(), rows.end(), row) != rows.end());
}

// The entry of that name in the chooser's tree.
TTreeNode* ChooserItem(const TTreeView& tree, const AnsiString& name, TTreeNode* parent = nullptr)
{
    // A depth-first search that starts at the top level when no parent is given and returns the
    // first entry with that name, or nullptr. It reads each entry's data as a CSubTypeNode.
    const int count = parent ? parent->Count() : tree.TopCount();
    for (int i = 0; i < count; ++i) {
        TTreeNode* item = parent ? parent->Child(i) : tree.Top(i);
        if (item->DataAs<CSubTypeNode>()->Name == name)
            return item;
        if (TTreeNode* below = ChooserItem(tree, name, item))
            return below;
    }
    return nullptr;
}

mode_t ModeOf(const std::string& path)
{
    // Masking with 0777 keeps only the permission bits. A failed stat is reported, and the zeroed
    // info then gives mode 0.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

// The grid's texts, row by row.
std::vector<std::vector<QString>> GridTexts(const QTableWidget& grid)
{
    // Cells without an item count as empty strings, so every row has the grid's full column count.
    std::vector<std::vector<QString>> rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        std::vector<QString>& cells = rows.emplace_back();
        for (int column = 0; column < grid.columnCount(); ++column)
            cells.push_back(grid.item(row, column) ? grid.item(row, column)->text() : QString());
    }
    return rows;
}

// Reads the header item of each column, so every column must have one.
std::vector<QString> ColumnTitles(const QTableWidget& grid)
{
    std::vector<QString> titles;
    for (int column = 0; column < grid.columnCount(); ++column)
        titles.push_back(grid.horizontalHeaderItem(column)->text());
    return titles;
}

// Reads the header item of each row, so every row must have one.
std::vector<QString> RowTitles(const QTableWidget& grid)
{
    std::vector<QString> titles;
    for (int row = 0; row < grid.rowCount(); ++row)
        titles.push_back(grid.verticalHeaderItem(row)->text());
    return titles;
}

// The user clicks a column's title in the preview.
void ClickColumn(TFormImport& form, int column)
{
    // The click lands 5 pixels into the section from its left edge and 5 pixels down, inside the
    // header, as a user's click would.
    QHeaderView* header = form.PreviewGrid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

// The user selects a column in the preview and picks a type from the drop-down list.
void SetColumnType(TFormImport& form, int column, TColumnType type)
{
    // The column is selected first, so the type that follows applies to it. setCurrentIndex does
    // not emit activated, so the signal a user's pick sends is emitted by hand. The index is the
    // enum's value.
    ClickColumn(form, column);
    form.CBType->setCurrentIndex(static_cast<int>(type));
    emit form.CBType->activated(static_cast<int>(type));
}

// Each test gets an isolated settings store, a temporary folder and a base that holds Card and
// Empty besides Cash, plus a category under each root.
class ExportImportFilesTest : public ::testing::Test {
protected:
    ExportImportFilesTest()
    {
        card_ = base_.AddAccount("Card", kDollar);
        empty_ = base_.AddAccount("Empty", kDollar);
        food_ = base_.AddCategory(SubTypeRoot::Expense, "Food");
        bakery_ = base_.AddCategory(food_, "Bakery");
        salary_ = base_.AddCategory(SubTypeRoot::Income, "Salary");
        moving_ = base_.AddCategory(SubTypeRoot::Transfer, "Moving");
        anna_ = base_.AddCategory(SubTypeRoot::Member, "Anna");
        home_ = base_.AddCategory(SubTypeRoot::Section, "Home");
        // A separator in the description and a line break in the notes make the export quote these
        // fields.
        Add(Day(2024, 3, 5), kCash, 0, 1250, "Bread; rye", bakery_, "two\nloaves", 2.0, anna_, home_);
        Add(Day(2024, 3, 2), kCash, 0, 4000, "Market", food_);
        // No source account and Cash as the target: an income of 1000.00 for Anna.
        Add(Day(2024, 3, 1), 0, kCash, 100000, "Wages", salary_, "", 1.0, anna_);
        // A transfer from Cash to Card, in the Moving category.
        Add(Day(2024, 3, 9), kCash, card_, 5000, "To the card", moving_);
        // An expense on Card alone, with no category.
        Add(Day(2024, 3, 20), card_, 0, 999, "Coffee");
        // This transaction falls before March, outside the interval the exports use.
        Add(Day(2024, 2, 28), kCash, 0, 500, "February");
    }

    // Both sides of a transaction get the same amount. The test fails at once when the base
    // returns 0 for the new id.
    void Add(TDateTime date, uint32_t from, uint32_t to, int64_t cents, const AnsiString& description,
             uint32_t category = 0, const AnsiString& comment = "", double quantity = 1.0, uint32_t member = 0,
             uint32_t section = 0)
    {
        CTransactionItem item;
        item.Body.Date = date;
        item.Body.FromAccountId = from;
        item.Body.ToAccountId = to;
        item.Body.FromAmount = Cents(cents);
        item.Body.ToAmount = Cents(cents);
        item.Body.Quantity = quantity;
        item.Body.CategoryId = category;
        item.Body.MemberId = member;
        item.Body.SectionId = section;
        item.Description = description;
        item.Comment = comment;
        ASSERT_NE(base_->AddTransaction(item), 0u);
    }

    // Runs the export form on March 2024 with `answer` as the user; true when a file was written.
    bool RunExport(uint32_t account, const std::function<void(TFormExport&)>& answer,
                   const std::function<void(UiScript&)>& more = {})
    {
        // The answer runs when Execute shows the form modally, and `more` queues the dialogs and
        // messages that follow. Messages are read after the form has closed.
        TFormExport form;
        UiScript script;
        script.OnForm<TFormExport>(answer);
        if (more)
            more(script);
        // An account of 0 preselects "All accounts", at index 0 of the list.
        const bool written = form.Execute(&base_.Base(), &skin_, Day(2024, 3, 1), Day(2024, 3, 31), account);
        messages_ = script.MessageTexts();
        return written;
    }

    bool RunImport(uint32_t account, const std::function<void(TFormImport&)>& answer,
                   const std::function<void(UiScript&)>& more = {})
    {
        TFormImport form;
        UiScript script;
        script.OnForm<TFormImport>(answer);
        if (more)
            more(script);
        // Returns Execute's result, which is true only after a successful import.
        const bool booked = form.Execute(&base_.Base(), account);
        messages_ = script.MessageTexts();
        return booked;
    }

    // The transactions of an account as text, by date.
    std::vector<std::string> Booked(uint32_t account)
    {
        std::vector<std::string> rows;
        // Each row starts with the date and a sign, "-" when the account pays and "+" when it
        // receives. The three category paths follow, and an empty path leaves two spaces, as in
        // "Food:Bakery   x1". Sorting makes the result independent of the order of the ids.
        for (const auto& [id, index] : base_->TransactionIndexes) {
            const CTransactionItem item = base_->GetTransaction(id);
            const CTransactionRecord& body = item.Body;
            if (body.FromAccountId != account && body.ToAccountId != account)
                continue;
            rows.push_back(Csv::FormatDate(body.Date) + " " + (body.FromAccountId == account ? "-" : "+") +
                           Csv::FormatAmount({body.FromAmount, false}) + " " + item.Description + " [" + item.Comment +
                           "] " + TransactionCsv::CategoryPath(base_.Base(), body.CategoryId) + " " +
                           TransactionCsv::CategoryPath(base_.Base(), body.MemberId) + " " +
                           TransactionCsv::CategoryPath(base_.Base(), body.SectionId) + " x" +
                           Csv::FormatNumber(body.Quantity));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    SettingsScope settings_;
    TempDir files_;
    BaseBuilder base_;
    const QPixmap skin_ = CreateImgLines();
    std::vector<AnsiString> messages_;
    // Filled by the constructor.
    uint32_t card_ = 0, empty_ = 0, food_ = 0, bakery_ = 0, salary_ = 0, moving_ = 0, anna_ = 0, home_ = 0;
};

TEST_F(ExportImportFilesTest, ExportWritesTheChosenTransactionsOfTheInterval)
{
    const std::string path = files_.File("march.csv");
    EXPECT_TRUE(RunExport(
        kCash,
        [&](TFormExport& f) {
            // The label shows the month passed to Execute. The account list puts "All accounts"
            // first and the accounts after it by name, with Cash preselected at index 2.
            EXPECT_EQ(f.LbCurrentDate->text(), "March, 2024");
            EXPECT_EQ(Items(f.CBAccounts), (std::vector<AnsiString>{"All accounts", "Card", "Cash", "Empty"}));
            EXPECT_EQ(f.CBAccounts->ItemIndex(), 2);
            Retype(f.EdFileName, QString::fromStdString(path));
            Click(f.RbSeparator2);
            Click(f.RbAll);
            // Eight fields are checked, leaving out Price (4) and Account (9).
            CheckFields(f, {0, 1, 3, 5, 6, 7, 8, 2});
            Click(f.BtExport);
        },
        [](UiScript& script) { script.OnMessage(mrOk); }));
    // The row from February and Card's coffee are left out, and the rows are ordered by date.
    // Income is positive, while the transfer and the expenses are negative for Cash. Fields that
    // contain the separator or a line break are quoted and keep their inner LF, while rows end in
    // CRLF.
    EXPECT_EQ(ReadFileBytes(path), "Date;Description;Quantity;Sum;Notes;Category;Family member;Section\r\n"
                                   "2024-03-01;Wages;1;1000.00;;Salary;Anna;\r\n"
                                   "2024-03-02;Market;1;-40.00;;Food;;\r\n"
                                   "2024-03-05;\"Bread; rye\";2;-12.50;\"two\nloaves\";Food:Bakery;Anna;Home\r\n"
                                   "2024-03-09;To the card;1;-50.00;;Moving;;\r\n");
    // Only the owner may read or write a newly created export file.
    EXPECT_EQ(ModeOf(path), 0600u);  // the household's figures are nobody else's
    EXPECT_EQ(messages_, (std::vector<AnsiString>{"4 rows were written to \"" + path + "\"."}));
}

TEST_F(ExportImportFilesTest, MonthButtonsThePickerAndTheCategoryChooseWhatIsExported)
{
    const std::string path = files_.File("chosen.txt");
    EXPECT_TRUE(RunExport(
        0,
        [&](TFormExport& f) {
            // Execute got account 0, so "All accounts" is selected.
            EXPECT_EQ(f.CBAccounts->ItemIndex(), 0);
            // Back once and forward twice moves from March to April, and the label switches to the
            // "Month, Year" form.
            Click(f.BtPrevMonth);
            EXPECT_EQ(f.LbCurrentDate->text(), "February, 2024");
            Click(f.BtNextMonth);
            Click(f.BtNextMonth);
            EXPECT_EQ(f.LbCurrentDate->text(), "April, 2024");
            Click(f.BtCalendar);  // the picker: 1 to 20 March
            EXPECT_EQ(f.LbCurrentDate->text().toStdString(),
                      DateToStr(Day(2024, 3, 1)) + " - " + DateToStr(Day(2024, 3, 20)));
            Click(f.BtSelCategory);  // Food, with its subtree
            EXPECT_EQ(f.EdType->Text(), "Food");
            EXPECT_TRUE(f.CBSubTypes->isEnabled());
            // The chooser leaves the subtree box unchecked, so this click checks it. That is why
            // the Bakery row appears below.
            Click(f.CBSubTypes);
            Retype(f.EdFileName, QString::fromStdString(path));
            // Date, Description, Sum and Account, written with the first separator, a tab.
            CheckFields(f, {0, 1, 3, 9});
            Click(f.BtExport);
        },
        [](UiScript& script) {
            script
                .OnForm<TFormCalendar>([](TFormCalendar& c) {
                    c.CalendarBegin->setSelectedDate(QDate(2024, 3, 1));
                    c.CalendarEnd->setSelectedDate(QDate(2024, 3, 20));
                    Click(c.BtOk);
                })
                .OnForm<TFormSelectType>([](TFormSelectType& c) {
                    EXPECT_NE(ChooserItem(*c.SubTypeTree, "Bakery"), nullptr);
                    EXPECT_EQ(ChooserItem(*c.SubTypeTree, "Salary"), nullptr);  // expenses only
                    c.SubTypeTree->Select(ChooserItem(*c.SubTypeTree, "Food"));
                    Click(c.BtOK);
                })
                .OnMessage(mrOk);
        }));
    // Only the Food expenses from 1 to 20 March remain. "Bread; rye" is not quoted, because the
    // semicolon is not the separator here.
    EXPECT_EQ(ReadFileBytes(path), "Date\tDescription\tSum\tAccount\r\n"
                                   "2024-03-02\tMarket\t-40.00\tCash\r\n"
                                   "2024-03-05\tBread; rye\t-12.50\tCash\r\n");

    // All kinds: the kind of categories comes first; a transfer gives a row for each account.
    EXPECT_TRUE(RunExport(
        0,
        [&](TFormExport& f) {
            Click(f.RbAll);
            Click(f.BtSelCategory);
            EXPECT_EQ(f.EdType->Text(), "Moving");
            Click(f.BtExport);
        },
        [](UiScript& script) {
            // With all kinds chosen, the category button first opens a menu of kinds, and the
            // script picks "Transfer". The chooser then lists no expense categories.
            script.OnMenu("Transfer")
                .OnForm<TFormSelectType>([](TFormSelectType& c) {
                    EXPECT_EQ(ChooserItem(*c.SubTypeTree, "Food"), nullptr);
                    c.SubTypeTree->Select(ChooserItem(*c.SubTypeTree, "Moving"));
                    Click(c.BtOK);
                })
                .OnMessage(mrYes)  // the file of the first export is replaced
                .OnMessage(mrOk);
        }));
    // The same transfer gives one row for each account, -50.00 for Cash and 50.00 for Card.
    EXPECT_EQ(ReadFileBytes(path), "Date\tDescription\tSum\tAccount\r\n"
                                   "2024-03-09\tTo the card\t-50.00\tCash\r\n"
                                   "2024-03-09\tTo the card\t50.00\tCard\r\n");
}

TEST_F(ExportImportFilesTest, ExportOptionsAreRememberedAndANameIsCompletedByTheChosenFilter)
{
    const std::string folder = files_.Path();
    EXPECT_TRUE(RunExport(
        kCash,
        [&](TFormExport& f) {
            // The defaults of a store where nothing has been saved yet.
            EXPECT_EQ(f.EdFileName->Text(), "export.txt");
            EXPECT_TRUE(f.RbSeparator1->isChecked());
            for (int row = 0; row < f.LBFields->Count(); ++row)
                EXPECT_TRUE(f.LBFields->Checked(row)) << "until the user chose, every field";
            Click(f.BtBrowse);  // "data" with the CSV filter
            EXPECT_EQ(f.EdFileName->Text(), folder + "/data.csv");
            Click(f.BtBrowse);  // "notes" with the text filter
            EXPECT_EQ(f.EdFileName->Text(), folder + "/notes.txt");
            Click(f.BtBrowse);  // a name with an extension of its own
            EXPECT_EQ(f.EdFileName->Text(), folder + "/data.csv");
            Click(f.RbSeparatorCustom);
            Retype(f.EdSeparator, QStringLiteral("|"));
            Click(f.RbIncomes);
            CheckFields(f, {3, 0});
            Click(f.BtExport);
        },
        [&](UiScript& script) {
            // The second argument picks the chosen filter by its 1-based number in the form's
            // list. "data" with filter 2 becomes data.csv, and "notes" with filter 1 becomes
            // notes.txt. Filter 3, all files, keeps the name as given.
            script.OnFileDialog(folder + "/data", 2)
                .OnFileDialog(folder + "/notes", 1)
                .OnFileDialog(folder + "/data.csv", 3);
            script.OnMessage(mrOk);
        }));
    // Incomes only, so just the row for the wages, with Date before Sum in row order.
    EXPECT_EQ(ReadFileBytes(folder + "/data.csv"), "Date|Sum\r\n2024-03-01|1000.00\r\n");

    const std::string ini = settings_.File();
    // Separator type 3 is the custom one and export type 1 means incomes. Each field is stored as
    // 1 when checked and 0 when not.
    for (const char* line : {"ExportFileName=", "ExportSeparatorType=3", "ExportCustomSeparator=|", "ExportType=1",
                             "ExportField_0=1", "ExportField_1=0", "ExportField_3=1", "ExportField_9=0"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;

    // A new form reads the saved options back.
    RunExport(kCash, [&](TFormExport& f) {
        EXPECT_EQ(f.EdFileName->Text(), folder + "/data.csv");
        EXPECT_TRUE(f.RbSeparatorCustom->isChecked());
        EXPECT_TRUE(f.EdSeparator->isEnabled());
        EXPECT_EQ(f.EdSeparator->Text(), "|");
        EXPECT_TRUE(f.RbIncomes->isChecked());
        for (int row = 0; row < f.LBFields->Count(); ++row)
            EXPECT_EQ(f.LBFields->Checked(row), row == 0 || row == 3) << row;
        Click(f.BtCancel);
    });
}

// A stored file name beyond the system's path limit names no file: both forms start without it.
TEST_F(ExportImportFilesTest, StoredFileNamesBeyondThePathLimitAreIgnored)
{
    const std::string huge(100'000, 'x');
    settings_.Store().SetString(Settings::Keys::ExportFileName, huge);
    settings_.Store().SetString(Settings::Keys::ImportFileName, huge);
    RunExport(kCash, [](TFormExport& f) {
        // A new form starts with a name under 4096 characters.
        EXPECT_LT(f.EdFileName->Text().size(), 4096u);
        Click(f.BtCancel);
    });
    RunImport(kCash, [](TFormImport& f) {
        EXPECT_LT(f.EdFileName->Text().size(), 4096u);
        Click(f.BtCancel);
    });
    // Rejecting the stored name shows no message.
    EXPECT_TRUE(messages_.empty());
}

// Every character the user may type as a separator comes back the next time, a blank too; what
// no form wrote shows as the forms can show it.
TEST_F(ExportImportFilesTest, RememberedSeparatorsComeBackAndJunkInTheSettingsDoesNotMislead)
{
    for (const AnsiString separator : {" ", "=", ";", "#", "[", "\xC2\xA7"}) {
        SCOPED_TRACE("[" + separator + "]");
        const std::string path = files_.File("custom.txt");
        // Removing the file first means no question about replacing it is asked, and only the
        // success message has a scripted answer.
        std::remove(path.c_str());
        EXPECT_TRUE(RunExport(
            kCash,
            [&](TFormExport& f) {
                Retype(f.EdFileName, QString::fromStdString(path));
                Click(f.RbSeparatorCustom);
                Retype(f.EdSeparator, ToQString(separator));
                CheckFields(f, {0, 3});
                Click(f.BtExport);
            },
            [](UiScript& script) { script.OnMessage(mrOk); }));
        // The default kind is expenses, so the two expenses of Cash in March are written, with the
        // separator between the two fields.
        EXPECT_EQ(ReadFileBytes(path), "Date" + separator + "Sum\r\n2024-03-02" + separator + "-40.00\r\n2024-03-05" +
                                           separator + "-12.50\r\n");
        RunExport(kCash, [&](TFormExport& f) {
            EXPECT_TRUE(f.RbSeparatorCustom->isChecked());
            EXPECT_EQ(f.EdSeparator->Text(), separator);
            Click(f.BtCancel);
        });
        // The same file is imported with the same separator, so the import form saves it too.
        EXPECT_TRUE(RunImport(
            empty_,
            [&](TFormImport& f) {
                f.EdFileName->SetText(path);
                Click(f.RbSeparatorCustom);
                Retype(f.EdSeparator, ToQString(separator));
                Click(f.BtImport);
            },
            [](UiScript& script) { script.OnMessage(mrOk); }));
        // Two columns in the preview show that the remembered separator, together with the
        // remembered file name, splits the rows again.
        RunImport(empty_, [&](TFormImport& f) {
            EXPECT_TRUE(f.RbSeparatorCustom->isChecked());
            EXPECT_EQ(f.EdSeparator->Text(), separator);
            EXPECT_EQ(f.PreviewGrid->columnCount(), 2);
            Click(f.BtCancel);
        });
    }

    // Values that no form writes are put straight into the store.
    Settings::CSettingsStorage& store = settings_.Store();
    store.SetString("ExportCustomSeparator", "xyz");
    store.SetString("ExportSeparatorType", "many");
    store.SetString("ExportFileName", "  ");
    store.SetString("ExportType", "-1");
    store.SetString("ImportCustomSeparator", "ab");
    store.SetString("ImportSeparatorType", "3");
    store.SetString("ImportFirstRow", "0");
    RunExport(kCash, [&](TFormExport& f) {
        // "xyz" is cut to its first character. An unreadable type falls back to the first
        // separator, a blank name to the default, and -1 to expenses.
        EXPECT_EQ(f.EdSeparator->Text(), "x");
        EXPECT_TRUE(f.RbSeparator1->isChecked());
        EXPECT_FALSE(f.EdSeparator->isEnabled());
        EXPECT_EQ(f.EdFileName->Text(), "export.txt");
        EXPECT_TRUE(f.RbExpenses->isChecked());
        Click(f.BtCancel);
    });
    RunImport(kCash, [&](TFormImport& f) {
        // "ab" is cut to "a". Type 3 is valid, so "Custom:" is checked and its edit is enabled,
        // and a first row of 0 becomes 1.
        EXPECT_EQ(f.EdSeparator->Text(), "a");
        EXPECT_TRUE(f.EdSeparator->isEnabled());
        EXPECT_EQ(f.EdRowNum->Text(), "1");
        Click(f.BtCancel);
    });
}

TEST_F(ExportImportFilesTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo)
{
    const std::string path = files_.File("existing.csv");
    WriteFileBytes(path, "keep me");
    // The permissions are set to 0644, unlike the 0600 of a new export, so the test can check that
    // a replaced file keeps them.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const auto exportTo = [&](TFormExport& f) {
        Retype(f.EdFileName, QString::fromStdString(path));
        CheckFields(f, {0});
        Click(f.BtExport);
        // After "No" the form stays open, and Cancel closes it so that Execute returns.
        if (f.ModalResult() == mrNone)  // still open
            Click(f.BtCancel);
    };
    // Refusing leaves the file untouched and makes Execute return false.
    EXPECT_FALSE(RunExport(kCash, exportTo, [](UiScript& script) { script.OnMessage(mrNo); }));
    EXPECT_EQ(messages_, (std::vector<AnsiString>{"The file \"" + path + "\" exists already. Replace it?"}));
    EXPECT_EQ(ReadFileBytes(path), "keep me");

    EXPECT_TRUE(RunExport(kCash, exportTo, [](UiScript& script) { script.OnMessage(mrYes).OnMessage(mrOk); }));
    // Only the Date field of Cash's two March expenses is written.
    EXPECT_EQ(ReadFileBytes(path), "Date\r\n2024-03-02\r\n2024-03-05\r\n");
    EXPECT_EQ(ModeOf(path), 0644u);  // the user's own permissions stay

    // A file chosen in the save dialog was asked about there.
    EXPECT_TRUE(RunExport(
        kCash,
        [&](TFormExport& f) {
            Click(f.BtBrowse);
            CheckFields(f, {1});
            Click(f.BtExport);
        },
        [&](UiScript& script) { script.OnFileDialog(path).OnMessage(mrOk); }));
    EXPECT_EQ(ReadFileBytes(path), "Description\r\nMarket\r\nBread; rye\r\n");
}

TEST_F(ExportImportFilesTest, AFileThatCannotBeWrittenIsToldAndNothingIsLeftHalfWritten)
{
    // A folder given as the file name gives the "Is a directory" case.
    ASSERT_TRUE(CreateDir(files_.File("folder")));
    struct Case {
        std::string name;
        AnsiString message;
    };
    const Case cases[] = {
        {files_.File("missing/out.csv"), "Can't write the file \"" + files_.File("missing/out.csv") +
                                             "\": No such file or directory. Nothing was exported."},
        {files_.File("folder"),
         "Can't write the file \"" + files_.File("folder") + "\": Is a directory. Nothing was exported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The modal result is read before Cancel changes it.
        bool stayedOpen = false;
        EXPECT_FALSE(RunExport(
            kCash,
            [&](TFormExport& f) {
                Retype(f.EdFileName, QString::fromStdString(c.name));
                CheckFields(f, {0, 3});
                Click(f.BtExport);
                stayedOpen = f.ModalResult() == mrNone;
                Click(f.BtCancel);
            },
            [](UiScript& script) { script.OnMessage(mrOk); }));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(messages_, std::vector<AnsiString>{c.message});
    }
    // Neither the temporary folder nor the subfolder gains a file from the failed exports.
    EXPECT_EQ(ListFiles(files_.Path(), ""), std::vector<AnsiString>{});
    EXPECT_EQ(ListFiles(files_.File("folder"), ""), std::vector<AnsiString>{});

    // Without fields there is nothing to write.
    RunExport(
        kCash,
        [&](TFormExport& f) {
            Retype(f.EdFileName, QString::fromStdString(files_.File("none.csv")));
            // Every field is unchecked.
            CheckFields(f, {});
            Click(f.BtExport);
            Click(f.BtCancel);
        },
        [](UiScript& script) { script.OnMessage(mrOk); });
    EXPECT_EQ(messages_, std::vector<AnsiString>{"Choose the fields to export on the page \"Fields\"."});
    EXPECT_FALSE(FileExists(files_.File("none.csv")));
}

TEST_F(ExportImportFilesTest, ThePreviewShowsTheFileWithItsColumnTypes)
{
    const std::string path = files_.File("bank.csv");
    // The leading bytes before the header do not appear in the first cell below.
    WriteFileBytes(path, "\xEF\xBB\xBF"
                         "Date;Description;Sum;Account\r\n"
                         "2024-03-05;\"Fish; chips\";-7,00;Cash\r\n"
                         "2024-03-06;\"two\r\nlines\";1,00;Cash\r\n");
    RunImport(kCash, [&](TFormImport& f) {
        f.EdFileName->SetText(path);
        // The second separator is the semicolon.
        Click(f.RbSeparator2);
        // The quotes are removed, while a quoted separator and CRLF stay inside their cells. Sums
        // are shown exactly as written.
        EXPECT_EQ(GridTexts(*f.PreviewGrid),
                  (std::vector<std::vector<QString>>{{"Date", "Description", "Sum", "Account"},
                                                     {"2024-03-05", "Fish; chips", "-7,00", "Cash"},
                                                     {"2024-03-06", "two\r\nlines", "1,00", "Cash"}}));
        // Row titles are the 1-based row numbers in the file.
        EXPECT_EQ(RowTitles(*f.PreviewGrid), (std::vector<QString>{"1", "2", "3"}));
        // This program's header gives the types.
        EXPECT_EQ(ColumnTitles(*f.PreviewGrid), (std::vector<QString>{"Date", "Description", "Sum", "4"}));

        SetColumnType(f, 3, TColumnType::Notes);
        EXPECT_EQ(ColumnTitles(*f.PreviewGrid), (std::vector<QString>{"Date", "Description", "Sum", "Notes"}));
        SetColumnType(f, 1, TColumnType::Notes);  // a type moves to the column that takes it
        EXPECT_EQ(ColumnTitles(*f.PreviewGrid), (std::vector<QString>{"Date", "Notes", "Sum", "4"}));
        // A column without a type shows its number.
        SetColumnType(f, 2, TColumnType::None);
        EXPECT_EQ(ColumnTitles(*f.PreviewGrid), (std::vector<QString>{"Date", "Notes", "3", "4"}));
        // Selecting a column shows its type.
        SetColumnType(f, 2, TColumnType::Sum);
        ClickColumn(f, 0);
        EXPECT_EQ(f.CBType->ItemIndex(), static_cast<int>(TColumnType::Date));
        ClickColumn(f, 3);
        EXPECT_EQ(f.CBType->ItemIndex(), static_cast<int>(TColumnType::None));

        // Starting at row 3 leaves a single row, titled with its number in the file, and the types
        // stay as they were.
        Retype(f.EdRowNum, QStringLiteral("3"));
        EXPECT_EQ(RowTitles(*f.PreviewGrid), std::vector<QString>{"3"});
        EXPECT_EQ(ColumnTitles(*f.PreviewGrid), (std::vector<QString>{"Date", "Notes", "Sum", "4"}));
        Click(f.RbSeparator1);  // tabs: one column
        EXPECT_EQ(f.PreviewGrid->columnCount(), 1);
        Click(f.BtCancel);
    });

    // A file that is not UTF-8 is read as Windows-1252.
    WriteFileBytes(path, "05.03.2024\tB\xE4"
                         "cker \x80 5\r\n");
    RunImport(kCash, [&](TFormImport& f) {
        f.EdFileName->SetText(path);
        EXPECT_EQ(GridTexts(*f.PreviewGrid),
                  (std::vector<std::vector<QString>>{{"05.03.2024", QString::fromUtf8("B\xC3\xA4"
                                                                                      "cker \xE2\x82\xAC 5")}}));
        Click(f.BtCancel);
    });
}

TEST_F(ExportImportFilesTest, HugeAndBinaryFilesAreOnlyPreviewedInPart)
{
    const std::string huge = files_.File("huge.csv");
    std::string rows;
    // Every line is about 220 bytes long and ends with the size reached so far, until the file is
    // three times the preview limit.
    while (rows.size() < 3 * TFormImport::kPreviewBytes)
        rows += "2024-03-05;" + std::string(200, 'x') + ";" + std::to_string(rows.size()) + "\n";
    WriteFileBytes(huge, rows);
    const std::string binary = files_.File("program.bin");
    std::string bytes;
    // Each byte is computed from its index, for twice the preview limit.
    for (int i = 0; i < 2 * static_cast<int>(TFormImport::kPreviewBytes); ++i)
        bytes += static_cast<char>((static_cast<uint32_t>(i) * 7919u) & 0xFFu);
    WriteFileBytes(binary, bytes);

    RunImport(kCash, [&](TFormImport& f) {
        Click(f.RbSeparator2);
        f.EdFileName->SetText(huge);
        // The huge file is cut to the preview row limit and keeps its three columns.
        EXPECT_EQ(f.PreviewGrid->rowCount(), static_cast<int>(TFormImport::kPreviewRows));
        EXPECT_EQ(f.PreviewGrid->columnCount(), 3);
        f.EdFileName->SetText(binary);
        // For the binary file, only the upper bounds on rows, columns and cell length are checked.
        EXPECT_LE(f.PreviewGrid->rowCount(), static_cast<int>(TFormImport::kPreviewRows));
        EXPECT_LE(f.PreviewGrid->columnCount(), 256);
        for (int row = 0; row < f.PreviewGrid->rowCount(); ++row)
            for (int column = 0; column < f.PreviewGrid->columnCount(); ++column)
                if (const QTableWidgetItem* cell = f.PreviewGrid->item(row, column)) {
                    EXPECT_LE(cell->text().size(), 201);
                }
        // A missing file empties the grid and puts the system's error text into the group's title.
        f.EdFileName->SetText(files_.File("missing.csv"));
        EXPECT_EQ(f.PreviewGrid->rowCount(), 0);
        EXPECT_EQ(f.GBPreview->title(), "Preview: No such file or directory");
        f.EdFileName->SetText(files_.Path());
        EXPECT_EQ(f.GBPreview->title(), "Preview: Is a directory");
        Click(f.BtCancel);
    });
}

TEST_F(ExportImportFilesTest, ImportBooksTheRowsAndSaysWhichWereSkipped)
{
    const std::string path = files_.File("statement.csv");
    // Comma-separated rows with quoted sums that use a decimal comma. Row 1 is a header, row 4 has
    // no date and row 5 has a sum that cannot be read.
    WriteFileBytes(path, "Booking day,Text,Amount,Category\r\n"
                         "13/03/2024,Bakery,\"-3,50\",Bakery\r\n"
                         "03/04/2024,Refund,\"2,00\",Gifts\r\n"
                         ",No day,\"-1,00\",\r\n"
                         "14/03/2024,Bad sum,abc,\r\n");
    EXPECT_TRUE(RunImport(
        kCash,
        [&](TFormImport& f) {
            // The import list has no "All accounts" entry. Cash is preselected, and the keyboard
            // then moves to Empty.
            EXPECT_EQ(Items(f.CBAccounts), (std::vector<AnsiString>{"Card", "Cash", "Empty"}));
            EXPECT_EQ(f.CBAccounts->ItemIndex(), 1);
            ChooseRow(f.CBAccounts, 2);
            f.EdFileName->SetText(path);
            Click(f.RbSeparator3);
            // Starting at row 2 skips the header.
            Retype(f.EdRowNum, QStringLiteral("2"));
            SetColumnType(f, 0, TColumnType::Date);
            SetColumnType(f, 1, TColumnType::Description);
            SetColumnType(f, 2, TColumnType::Sum);
            SetColumnType(f, 3, TColumnType::Category);
            // The automatic kind books a negative sum as paid and a positive one as received, as
            // the two rows below show.
            Click(f.RbAuto);
            // Creating categories lets "Gifts", which the base lacks, be booked as a new category.
            Click(f.CbCreateTypes);
            Click(f.BtImport);
        },
        [](UiScript& script) { script.OnMessage(mrOk); }));
    // Skipped rows are counted by their row number in the file, header included.
    EXPECT_EQ(messages_, (std::vector<AnsiString>{"2 rows were booked.\n\n2 rows were not booked:\n"
                                                  "row 4: no date\nrow 5: the sum \"abc\" cannot be read"}));
    // 13/03 tells that the days come first: 03/04 is the 3rd of April.
    EXPECT_EQ(Booked(empty_), (std::vector<std::string>{"2024-03-13 -3.50 Bakery [] Food:Bakery   x1",
                                                        "2024-04-03 +2.00 Refund [] Gifts   x1"}));
    const std::string ini = settings_.File();
    // Type 2 is automatic, and each field is saved as its column's type index: Date 1, Description
    // 2, Sum 4, Category 7.
    for (const char* line : {"ImportSeparatorType=2", "ImportType=2", "ImportCreateType=1", "ImportFirstRow=2",
                             "ImportField_0=1", "ImportField_1=2", "ImportField_2=4", "ImportField_3=7"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;

    // The next import starts with the same options.
    RunImport(kCash, [&](TFormImport& f) {
        EXPECT_EQ(f.EdFileName->Text(), path);
        EXPECT_TRUE(f.RbSeparator3->isChecked());
        EXPECT_TRUE(f.RbAuto->isChecked());
        EXPECT_TRUE(f.CbCreateTypes->Checked());
        EXPECT_EQ(f.EdRowNum->Text(), "2");
        // The saved types come back as the column titles of the preview.
        EXPECT_EQ(ColumnTitles(*f.PreviewGrid), (std::vector<QString>{"Date", "Description", "Sum", "Category"}));
        Click(f.BtCancel);
    });
}

TEST_F(ExportImportFilesTest, ImportRefusesColumnsItCannotUse)
{
    const std::string path = files_.File("plain.csv");
    WriteFileBytes(path, "2024-03-05;-1\n");
    EXPECT_FALSE(RunImport(
        kCash,
        [&](TFormImport& f) {
            f.EdFileName->SetText(path);
            Click(f.RbSeparator2);
            // With no types set, the first refusal asks for the date column.
            Click(f.BtImport);  // no types yet
            SetColumnType(f, 0, TColumnType::Date);
            Click(f.BtImport);  // no sum
            // After the second refusal, which asks for the sum column, the form is still open.
            EXPECT_EQ(f.ModalResult(), mrNone);
            Click(f.BtCancel);
        },
        [](UiScript& script) { script.OnMessage(mrOk).OnMessage(mrOk); }));
    ASSERT_EQ(messages_.size(), 2u);
    // rfind with position 0 checks that the message starts with this text.
    EXPECT_EQ(messages_[0].rfind("Choose the column that holds the dates", 0), 0u);
    EXPECT_EQ(messages_[1].rfind("Choose the column that holds the sums", 0), 0u);
    EXPECT_TRUE(Booked(empty_).empty());
}

// An empty file, one of a header alone, or a first row past the end books nothing, and the
// message says so as a warning, not as a success of 0 rows; the form stays open.
TEST_F(ExportImportFilesTest, AFileWithoutRowsToBookIsToldAsSuch)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* firstRow;
    };
    // The last case holds a valid row, but the first row to import, 3, lies past it.
    const Case cases[] = {
        {"empty", "", "1"},
        {"a header alone", "Date;Sum\r\n", "1"},
        {"empty rows", "\r\n \r\n;\r\n", "1"},
        {"a first row past the end", "2024-03-05;-1.00\r\n", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files_.File("nothing.csv");
        WriteFileBytes(path, c.bytes);
        const std::string before = files_.File("before.csv");
        WriteFileBytes(before, "2024-03-05;-1.00\r\n");
        TFormImport form;
        UiScript script;
        script.OnForm<TFormImport>([&](TFormImport& f) {
            // The columns keep the types given for the file looked at before.
            f.EdFileName->SetText(before);
            Click(f.RbSeparator2);
            SetColumnType(f, 0, TColumnType::Date);
            SetColumnType(f, 1, TColumnType::Sum);
            f.EdFileName->SetText(path);
            Retype(f.EdRowNum, QString::fromLatin1(c.firstRow));
            Click(f.BtImport);
            EXPECT_EQ(f.ModalResult(), mrNone);
            Click(f.BtCancel);
        });
        script.OnMessage(mrOk);
        // No booking means Execute returns false, and there is exactly one message, a warning.
        EXPECT_FALSE(form.Execute(&base_.Base(), empty_));
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Warning);
        EXPECT_EQ(script.Messages()[0].Text,
                  "No row was booked: from the first row to import on, the file holds no rows of transactions.");
        EXPECT_TRUE(Booked(empty_).empty());
    }
}

// A file of more rows than a list of transactions can hold (a few megabytes of line ends would
// take gigabytes) is refused whole with a message; nothing is booked.
TEST_F(ExportImportFilesTest, AFileOfTooManyRowsIsRefusedWhole)
{
    const std::string path = files_.File("lines.csv");
    // One valid row followed by kMaxImportRows line ends, which the message counts as more than
    // 1,000,000 rows.
    WriteFileBytes(path, "2024-03-05;-1.00\r\n" + std::string(TransactionCsv::kMaxImportRows, '\n'));
    EXPECT_FALSE(RunImport(
        empty_,
        [&](TFormImport& f) {
            f.EdFileName->SetText(path);
            Click(f.RbSeparator2);
            SetColumnType(f, 0, TColumnType::Date);
            SetColumnType(f, 1, TColumnType::Sum);
            Click(f.BtImport);
            // The refusal leaves the form open.
            EXPECT_EQ(f.ModalResult(), mrNone);
            Click(f.BtCancel);
        },
        [](UiScript& script) { script.OnMessage(mrOk); }));
    EXPECT_EQ(messages_, std::vector<AnsiString>{"The file \"" + path +
                                                 "\" holds more than 1,000,000 rows, more "
                                                 "than a list of transactions can be. Nothing was imported."});
    EXPECT_TRUE(Booked(empty_).empty());
}

// What the export writes, the import books again the same.
TEST_F(ExportImportFilesTest, AnExportImportedIntoAnEmptyAccountGivesTheSameTransactions)
{
    const std::string path = files_.File("cash.csv");
    RunExport(
        kCash,
        [&](TFormExport& f) {
            Retype(f.EdFileName, QString::fromStdString(path));
            Click(f.RbSeparator3);
            Click(f.RbAll);
            Click(f.BtExport);  // every field, as the form starts
        },
        [](UiScript& script) { script.OnMessage(mrOk); });
    EXPECT_TRUE(RunImport(
        empty_,
        [&](TFormImport& f) {
            f.EdFileName->SetText(path);
            // Both the export and the import use the third separator, the comma.
            Click(f.RbSeparator3);
            Click(f.RbAuto);
            Click(f.BtImport);
        },
        [](UiScript& script) { script.OnMessage(mrOk); }));
    // The four March transactions of Cash, the transfer included, are booked.
    EXPECT_EQ(messages_, std::vector<AnsiString>{"4 rows were booked."});
    std::vector<std::string> cash = Booked(kCash);
    // The export covered March only, so Cash's rows from other months are dropped before the
    // comparison.
    cash.erase(std::remove_if(cash.begin(), cash.end(),
                              [](const std::string& row) { return row.rfind("2024-03", 0) != 0; }),
               cash.end());
    EXPECT_EQ(Booked(empty_), cash);
}

// ---- The main window's commands ------------------------------------------------------------------

class ExportImportCommandsTest : public MainWindowFixture {};

TEST_F(ExportImportCommandsTest, TheCommandsOpenTheFormsOnTheShownMonthAndAccount)
{
    SettingsScope settings;
    BaseBuilder base;
    const uint32_t card = base.AddAccount("Card", kDollar);
    // The file lies beside the base, so the temporary files are kept together.
    const std::string path = base.Path() + ".csv";
    WriteFileBytes(path, "Date;Sum;Description\r\n2024-01-02;-5.00;Imported\r\n");
    auto window = MakeWindow();
    Show(*window, base);
    // With a base shown, the buttons and menu entries for both commands are enabled.
    EXPECT_TRUE(window->BtExport->isEnabled());
    EXPECT_TRUE(window->BtImport->isEnabled());
    EXPECT_TRUE(window->BtMenuExport->isEnabled());
    EXPECT_TRUE(window->BtMenuImport->isEnabled());

    UiScript script;
    int year = 0, month = 0, day = 0;
    // The window shows the current month, so the form's interval must span that month from its
    // first day to its last.
    DecodeDate(Today(), year, month, day);
    script
        .OnForm<TFormExport>([&](TFormExport& f) {
            EXPECT_EQ(f.IntervalBegin, EncodeDate(year, month, 1));
            EXPECT_EQ(f.IntervalEnd, EncodeDate(year, month, DaysInAMonth(year, month)));
            EXPECT_EQ(f.LbCurrentDate->text(), window->LbCurrentDate->text());
            // The accounts tab shows the selected account's transactions: that account.
            ASSERT_GE(window->SelectedAccountRow, 0);
            EXPECT_EQ(f.CBAccounts->ItemText(f.CBAccounts->ItemIndex()),
                      window->AccountList[static_cast<size_t>(window->SelectedAccountRow)].Name);
            Click(f.BtCancel);
        })
        .OnForm<TFormImport>([&](TFormImport& f) {
            // Card is the first account in the import list.
            ChooseRow(f.CBAccounts, 0);  // Card
            f.EdFileName->SetText(path);
            Click(f.RbSeparator2);
            Click(f.RbAuto);
            Click(f.BtImport);
        })
        .OnMessage(mrOk);
    window->BtExport->click();
    window->BtImport->click();
    // Done reports whether the script used both forms and the message.
    EXPECT_TRUE(script.Done());
    std::vector<AnsiString> onCard;
    // The transaction bodies are read through the window's index, and only transactions paid from
    // Card are kept.
    for (const auto& [id, index] : window->DataBase->TransactionIndexes)
        if (index->Body.FromAccountId == card)
            onCard.push_back(window->DataBase->GetTransaction(id).Description);
    EXPECT_EQ(onCard, std::vector<AnsiString>{"Imported"});
}

}  // namespace
