// The export and import forms: their layouts and the handlers that act already.
#include <QCalendarWidget>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ui/dialogs/unitcalendar.h"
#include "ui/dialogs/unitexport.h"
#include "ui/dialogs/unitimport.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// Collects every item text of the drop-down list in order, so a whole list can be compared in one
// expectation.
std::vector<AnsiString> Items(const TComboBox* list)
{
    std::vector<AnsiString> items;
    for (int index = 0; index < list->count(); ++index)
        items.push_back(list->ItemText(index));
    return items;
}

// Collects the tab captions in page order.
std::vector<QString> PageTitles(const TPageControl* pages)
{
    std::vector<QString> titles;
    for (int page = 0; page < pages->count(); ++page)
        titles.push_back(pages->tabText(page));
    return titles;
}

// Both forms enable their one-character separator edit exactly while "Custom:" is chosen.
template <typename Form>
void CheckSeparatorButtons()
{
    // A fresh form starts on the first separator, with "-" waiting in a one-character custom edit
    // that stays disabled.
    Form form;
    EXPECT_TRUE(form.RbSeparator1->isChecked());
    EXPECT_EQ(form.EdSeparator->Text(), "-");
    EXPECT_EQ(form.EdSeparator->MaxLength(), 1);
    EXPECT_FALSE(form.EdSeparator->isEnabled());
    // The clicks alternate "Custom:" with each fixed choice, so the edit must be enabled again
    // after every fixed one and must stay enabled when the already checked "Custom:" is clicked
    // again. The run ends on the first choice to show that the edit is disabled once more. Members
    // are named through pointers to members, so one table serves both forms, and both must declare
    // these four buttons.
    const std::pair<QRadioButton * Form::*, bool> clicks[] = {
        {&Form::RbSeparatorCustom, true}, {&Form::RbSeparator2, false}, {&Form::RbSeparatorCustom, true},
        {&Form::RbSeparatorCustom, true}, {&Form::RbSeparator3, false}, {&Form::RbSeparatorCustom, true},
        {&Form::RbSeparator1, false},
    };
    for (const auto& [button, enabled] : clicks) {
        Click(form.*button);
        EXPECT_TRUE((form.*button)->isChecked());
        // The button's caption goes into the failure text, so a failing step names the button that
        // was clicked.
        EXPECT_EQ(form.EdSeparator->isEnabled(), enabled) << (form.*button)->text().toStdString();
    }
}

// A category as the category choice leaves it.
void ChooseCategory(TFormExport& form)
{
    // Sets the state directly instead of driving the chooser dialog, so no script is needed. The
    // tests then check that a handler resets all four values.
    form.CategoryId = 107;
    form.EdType->SetText("Food");
    form.CBSubTypes->setEnabled(true);
    form.CBSubTypes->SetChecked(true);
}

// The state of a form with no category: id zero, an empty edit, and the subtree box unchecked and
// disabled.
void ExpectNoCategory(const TFormExport& form)
{
    EXPECT_EQ(form.CategoryId, 0u);
    EXPECT_EQ(form.EdType->Text(), "");
    EXPECT_FALSE(form.CBSubTypes->Checked());
    EXPECT_FALSE(form.CBSubTypes->isEnabled());
}

}  // namespace

TEST(ExportFormTest, Layout)
{
    TFormExport form;
    EXPECT_EQ(form.size(), QSize(377, 345));
    EXPECT_EQ(form.windowTitle(), "Export");
    // Both the tab captions and their order are checked.
    EXPECT_EQ(PageTitles(form.PageControl1), (std::vector<QString>{"File", "Transactions", "Fields"}));
    EXPECT_EQ(form.LbCurrentDate->text(), "September 2006");
    EXPECT_EQ(form.EdFileName->Text(), "export.txt");
    EXPECT_TRUE(form.RbExpenses->isChecked());
    EXPECT_TRUE(form.EdType->isReadOnly());
    EXPECT_EQ(form.EdType->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    // The row order matters: other tests check fields by index, so 0 is Date, 3 is Sum and 9 is
    // Account.
    EXPECT_EQ(Rows(form.LBFields), (std::vector<AnsiString>{"Date", "Description", "Quantity", "Sum", "Price", "Notes",
                                                            "Category", "Family member", "Section", "Account"}));
    for (int row = 0; row < form.LBFields->Count(); ++row)
        EXPECT_FALSE(form.LBFields->Checked(row));
    EXPECT_EQ(form.BtCalendar->toolTip(), "Set Custom interval");
    EXPECT_EQ(form.BtSelCategory->toolTip(), "Select Category");
    // Cancel closes the form through its modal result. Export has none, so its handler decides
    // whether the form closes.
    EXPECT_EQ(form.BtCancel->ModalResult(), mrCancel);
    EXPECT_EQ(form.BtExport->ModalResult(), mrNone);
    // Both stay zero until Execute or a choice made by the user sets them.
    EXPECT_EQ(form.IntervalBegin, 0);
    EXPECT_EQ(form.CategoryId, 0u);
}

TEST(ExportFormTest, OnlyTheCustomSeparatorEnablesItsEdit)
{
    CheckSeparatorButtons<TFormExport>();
}

TEST(ExportFormTest, ChangingTheKindOfTransactionsOrClearingDropsTheCategory)
{
    struct Case {
        const char* name;
        std::function<void(TFormExport&)> act;
    };
    // Every case starts from a fresh form with a chosen category, so no action depends on an
    // earlier one.
    const Case cases[] = {
        {"Incomes", [](TFormExport& f) { Click(f.RbIncomes); }},
        {"All", [](TFormExport& f) { Click(f.RbAll); }},
        {"Expenses again", [](TFormExport& f) { Click(f.RbExpenses); }},
        {"Clear", [](TFormExport& f) { Click(f.BtClrCategory); }},
        {"Backspace in the category", [](TFormExport& f) { PressKey(f.EdType, Qt::Key_Backspace); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormExport form;
        // The text is set before the category is chosen, so the check below shows that a reset
        // writes this text instead of clearing the edit.
        form.NoCategoryText = "<all categories>";
        ChooseCategory(form);
        c.act(form);
        EXPECT_EQ(form.CategoryId, 0u);
        EXPECT_EQ(form.EdType->Text(), "<all categories>");
        EXPECT_FALSE(form.CBSubTypes->Checked());
        EXPECT_FALSE(form.CBSubTypes->isEnabled());
    }
}

TEST(ExportFormTest, OtherKeysInTheCategoryKeepIt)
{
    TFormExport form;
    ChooseCategory(form);
    // Printable keys, an arrow key and Delete typed into the read-only edit must leave the id, the
    // text and the subtree box as they were. Only Backspace clears them, as the previous test
    // shows.
    TypeText(form.EdType, QStringLiteral("a1 "));
    PressKey(form.EdType, Qt::Key_Left);
    PressKey(form.EdType, Qt::Key_Delete);
    EXPECT_EQ(form.CategoryId, 107u);
    EXPECT_EQ(form.EdType->Text(), "Food");
    EXPECT_TRUE(form.CBSubTypes->Checked());

    TFormExport fresh;  // a fresh form shows no category
    ExpectNoCategory(fresh);
}

TEST(ExportFormTest, TheCalendarSetsTheIntervalOnlyWhenConfirmed)
{
    TFormExport form;
    // The interval is preset, so the first calendar can be checked to open on its begin.
    form.IntervalBegin = EncodeDate(2024, 3, 1);
    form.IntervalEnd = EncodeDate(2024, 3, 31);
    UiScript script;
    // The script answers the two calendar forms in turn. The first changes a date and then
    // cancels; the second sets both dates and confirms.
    script
        .OnForm<TFormCalendar>([](TFormCalendar& c) {
            EXPECT_EQ(c.CalendarBegin->selectedDate(), QDate(2024, 3, 1));
            c.CalendarBegin->setSelectedDate(QDate(2024, 1, 1));
            Click(c.BtCancel);
        })
        .OnForm<TFormCalendar>([](TFormCalendar& c) {
            c.CalendarBegin->setSelectedDate(QDate(2024, 2, 10));
            c.CalendarEnd->setSelectedDate(QDate(2024, 4, 20));
            Click(c.BtOk);
        });
    Click(form.BtCalendar);
    // After the cancel the begin is unchanged, although a date was changed in the calendar.
    EXPECT_EQ(form.IntervalBegin, EncodeDate(2024, 3, 1));
    Click(form.BtCalendar);
    EXPECT_EQ(form.IntervalBegin, EncodeDate(2024, 2, 10));
    EXPECT_EQ(form.IntervalEnd, EncodeDate(2024, 4, 20));
}

TEST(ExportFormTest, BrowseProposesTheNamedFileAndTakesTheChosenOne)
{
    TFormExport form;
    UiScript script;
    // The first dialog returns a path containing a space and an ampersand. The nullopt answers the
    // second dialog as a cancel.
    script.OnFileDialog("/home/user/money & more.csv").OnFileDialog(std::nullopt);
    Click(form.BtBrowse);
    EXPECT_EQ(form.EdFileName->Text(), "/home/user/money & more.csv");
    Click(form.BtBrowse);  // cancelled
    EXPECT_EQ(form.EdFileName->Text(), "/home/user/money & more.csv");
    // Both requests are recorded. The first proposes the form's default name, and the second
    // proposes the name the first one returned.
    ASSERT_EQ(script.FileDialogs().size(), 2u);
    const TFileDialogRequest& first = script.FileDialogs()[0];
    EXPECT_EQ(first.Kind, TFileDialogKind::Save);
    EXPECT_EQ(first.FileName, "export.txt");
    // The order of the filters counts: the files test picks CSV by filter number 2 and text files
    // by number 1.
    EXPECT_EQ(NameFilters(first.Filter), (QStringList{"Text files (*.txt)", "CSV (*.csv)", "All files (*)"}));
    EXPECT_EQ(script.FileDialogs()[1].FileName, "/home/user/money & more.csv");
}

TEST(ImportFormTest, Layout)
{
    TFormImport form;
    EXPECT_EQ(form.size(), QSize(425, 457));
    EXPECT_EQ(form.minimumSize(), QSize(425, 416));
    EXPECT_EQ(form.windowTitle(), "Import");
    EXPECT_EQ(PageTitles(form.PageControl1), (std::vector<QString>{"File", "Columns", "Account", "Advanced"}));
    // The item order follows TColumnType, because the tests select a type by casting it to an
    // index (Sum is 4, Category is 7).
    EXPECT_EQ(Items(form.CBType), (std::vector<AnsiString>{"<none>", "Date", "Description", "Quantity", "Sum", "Price",
                                                           "Notes", "Category", "Family member", "Section"}));
    EXPECT_EQ(form.CBType->ItemIndex(), 0);
    EXPECT_TRUE(form.RbExpense->isChecked());
    EXPECT_FALSE(form.CbCreateTypes->Checked());
    EXPECT_EQ(form.EdRowNum->Text(), "1");
    EXPECT_EQ(form.RowUpDown->Min(), 1);
    // Rows run from 1 to 32767, and the first row starts at 1.
    EXPECT_EQ(form.RowUpDown->Max(), 32767);
    EXPECT_EQ(form.RowUpDown->Position(), 1);
    EXPECT_EQ(form.PreviewGrid->horizontalHeader()->defaultSectionSize(), 48);
    EXPECT_EQ(form.PreviewGrid->verticalHeader()->defaultSectionSize(), 18);
    // Columns must exist before the resize mode of column 2 can be read, and that column takes the
    // default width of 48.
    form.PreviewGrid->setColumnCount(3);
    EXPECT_EQ(form.PreviewGrid->horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
    EXPECT_EQ(form.PreviewGrid->columnWidth(2), 48);
    EXPECT_TRUE(form.PreviewGrid->showGrid());
    EXPECT_TRUE(form.BtRefresh->isHidden());
    EXPECT_EQ(form.BtCancel->ModalResult(), mrCancel);
}

TEST(ImportFormTest, ThePreviewAndTheButtonsFollowTheWindowsSize)
{
    TFormImport form;
    // The form is shown so its layout applies. The resize then grows it by 100 pixels in each
    // direction.
    form.show();
    const QRect grid = form.PreviewGrid->geometry();
    const QRect cancel = form.BtCancel->geometry();
    form.resize(525, 557);
    // The grid keeps its top-left corner and grows by 100 in both directions. Cancel moves with
    // the bottom-right corner, and the page control widens from 409 to 509.
    EXPECT_EQ(form.PreviewGrid->geometry(), grid.adjusted(0, 0, 100, 100));
    EXPECT_EQ(form.BtCancel->geometry(), cancel.translated(100, 100));
    EXPECT_EQ(form.PageControl1->width(), 409 + 100);
}

TEST(ImportFormTest, OnlyTheCustomSeparatorEnablesItsEdit)
{
    CheckSeparatorButtons<TFormImport>();
}

TEST(ImportFormTest, FirstRowTakesWholeNumbersAboveZeroOnly)
{
    struct Case {
        const char* typed;
        AnsiString expected;
    };
    // Zero and non-digits fall back to 1, and the upper limit 32767 is accepted as typed.
    const Case cases[] = {{"0", "1"}, {"12", "12"}, {"x", "1"}, {"32767", "32767"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TFormImport form;
        Retype(form.EdRowNum, QString::fromLatin1(c.typed));
        EXPECT_EQ(form.EdRowNum->Text(), c.expected);
    }

    TFormImport form;
    // An emptied edit also falls back to 1.
    form.EdRowNum->selectAll();
    PressKey(form.EdRowNum, Qt::Key_Backspace);
    EXPECT_EQ(form.EdRowNum->Text(), "1");
    form.EdRowNum->SetText("7");
    // The up-down control steps by one from the typed value, and at the minimum of 1 the down
    // button leaves the value as it is.
    form.RowUpDown->UpButton()->click();
    EXPECT_EQ(form.EdRowNum->Text(), "8");
    form.EdRowNum->SetText("1");
    form.RowUpDown->DownButton()->click();  // stays at the first row
    EXPECT_EQ(form.EdRowNum->Text(), "1");
}

TEST(ImportFormTest, BrowseWritesTheChosenFileIntoTheName)
{
    TFormImport form;
    UiScript script;
    // The second answer cancels, so the name chosen first must stay.
    script.OnFileDialog("/home/user/bank.csv").OnFileDialog(std::nullopt);
    Click(form.BtBrowse);
    EXPECT_EQ(form.EdFileName->Text(), "/home/user/bank.csv");
    Click(form.BtBrowse);
    EXPECT_EQ(form.EdFileName->Text(), "/home/user/bank.csv");
    ASSERT_EQ(script.FileDialogs().size(), 2u);
    // Import opens an existing file and uses exactly the filter string of the export form.
    EXPECT_EQ(script.FileDialogs()[0].Kind, TFileDialogKind::Open);
    EXPECT_EQ(script.FileDialogs()[0].Filter, TFormExport::FileFilter);
}
