// The application settings dialog, driven through the real form on a settings store of its own.
#include <QRadioButton>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "ui/dialogs/unitapplicationsettings.h"
#include "ui/dialogscopes.h"
#include "ui/ui_script.h"

using namespace testing_support;
using Settings::TColumnKinds;

namespace {

// Each test gets its own settings store and its own empty language folder.
class ApplicationSettingsTest : public ::testing::Test {
protected:
    // Runs the dialog with `answer` as the user; returns what Execute returned.
    bool Run(std::function<void(TFormApplicationSettings&)> answer)
    {
        // The folder path gets a trailing "/" because TempDir::Path has none.
        TFormApplicationSettings form(nullptr, languages_.Path() + "/");
        UiScript script;
        script.OnForm<TFormApplicationSettings>(std::move(answer));
        return form.Execute();
    }

    // Every language file gets the same one-line content; the tests only rely on the file names.
    void AddLanguage(const std::string& name) { WriteFileBytes(languages_.File(name), "1 = \"OK\"\n"); }

    // Reads the kinds from the form's column model rather than from the row texts, so order and
    // text are checked separately.
    static std::vector<int> Kinds(const TFormApplicationSettings& form)
    {
        std::vector<int> kinds;
        for (const auto& column : form.Columns())
            kinds.push_back(column.Kind);
        return kinds;
    }

    SettingsScope settings_;
    TempDir languages_;
};

}  // namespace

TEST_F(ApplicationSettingsTest, WithNothingStoredEveryColumnButTheNameIsListedAndShown)
{
    Run([](TFormApplicationSettings& f) {
        // With nothing stored, position i holds kind i. Kind 1 is never listed, which leaves kinds
        // 0 and 2 to 10 in ten rows, all checked. Row 0 is selected, so Top and Up are disabled.
        EXPECT_EQ(Kinds(f), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(Rows(f.ColumnsList),
                  (std::vector<AnsiString>{"Column #0", "Column #2", "Column #3", "Column #4", "Column #5", "Column #6",
                                           "Column #7", "Column #8", "Column #9", "Column #10"}));
        for (int row = 0; row < f.ColumnsList->Count(); ++row)
            EXPECT_TRUE(f.ColumnsList->Checked(row)) << row;
        EXPECT_EQ(f.ColumnsList->ItemIndex(), 0);
        EXPECT_FALSE(f.BtColumnTop->isEnabled());
        EXPECT_FALSE(f.BtColumnUp->isEnabled());
        EXPECT_TRUE(f.BtColumnDown->isEnabled());
        EXPECT_TRUE(f.BtColumnBottom->isEnabled());
        EXPECT_FALSE(f.CbEmptyCategories->Checked());
        EXPECT_EQ(f.RBTransfers->ItemIndex(), 0);
        // The slider position times five gives the label: 6 shows 30.
        EXPECT_EQ(f.TBQuickExpenses->value(), 6);
        EXPECT_EQ(f.LbQuickExpensesVal->text(), "30");
        CloseBox(f);
    });
}

TEST_F(ApplicationSettingsTest, StoredOrderAndHiddenColumnsAreShownAndJunkKindsSkipped)
{
    // Positions 0 to 4 are stored, and the rest fall back to their own index. Position 0 gives
    // kind 3; positions 1 to 4 are skipped as the name column, an unknown kind, a repeat of kind 3
    // and a negative kind. Kinds 0, 2 and 4 stand at no valid position, so they are not listed.
    settings_.Store().SetInt("ColumnsOrder_0", 3);
    settings_.Store().SetInt("ColumnsOrder_1", 1);    // the name column is never listed
    settings_.Store().SetInt("ColumnsOrder_2", 200);  // no such kind
    settings_.Store().SetInt("ColumnsOrder_3", 3);    // listed already
    settings_.Store().SetInt("ColumnsOrder_4", -1);
    // Hiding kind 5 unchecks the row where it lands, row 1.
    settings_.Store().SetInt("ShowColumns_5", 0);
    Run([](TFormApplicationSettings& f) {
        EXPECT_EQ(Kinds(f), (std::vector<int>{3, 5, 6, 7, 8, 9, 10}));
        EXPECT_TRUE(f.ColumnsList->Checked(0));
        EXPECT_FALSE(f.ColumnsList->Checked(1));
        EXPECT_EQ(f.Columns()[1].Shown, false);
        CloseBox(f);
    });
}

TEST_F(ApplicationSettingsTest, ButtonsExchangeTheSelectedRowWithTheirTarget)
{
    struct Case {
        const char* name;
        int selected;
        TButton* TFormApplicationSettings::*button;
        std::vector<int> order;
        int selectedAfter;
    };
    // A move exchanges the selected row with its target instead of shifting the rows between them.
    // Top from row 3 swaps kinds 0 and 4, Bottom from row 0 swaps 0 and 10, and the selection
    // follows the moved kind.
    const Case cases[] = {
        {"top from the fourth row", 3, &TFormApplicationSettings::BtColumnTop, {4, 2, 3, 0, 5, 6, 7, 8, 9, 10}, 0},
        {"bottom from the first row", 0, &TFormApplicationSettings::BtColumnBottom, {10, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 9},
        {"up", 5, &TFormApplicationSettings::BtColumnUp, {0, 2, 3, 4, 6, 5, 7, 8, 9, 10}, 4},
        {"down", 5, &TFormApplicationSettings::BtColumnDown, {0, 2, 3, 4, 5, 7, 6, 8, 9, 10}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](TFormApplicationSettings& f) {
            ClickRow(f.ColumnsList, c.selected);
            // f.*c.button picks this form's button through the pointer to member.
            Click(f.*c.button);
            EXPECT_EQ(Kinds(f), c.order);
            EXPECT_EQ(f.ColumnsList->ItemIndex(), c.selectedAfter);
            for (int row = 0; row < f.ColumnsList->Count(); ++row)
                EXPECT_EQ(f.ColumnsList->ItemText(row), "Column #" + IntToStr(c.order[static_cast<size_t>(row)]));
            CloseBox(f);
        });
    }
}

TEST_F(ApplicationSettingsTest, MoveButtonsFollowTheSelectedRow)
{
    Run([](TFormApplicationSettings& f) {
        ClickRow(f.ColumnsList, 4);
        EXPECT_TRUE(f.BtColumnTop->isEnabled());
        EXPECT_TRUE(f.BtColumnUp->isEnabled());
        EXPECT_TRUE(f.BtColumnBottom->isEnabled());
        // Row 4 holds kind 5; Bottom swaps it with kind 10 at row 9, and Up then swaps it with
        // kind 9 at row 8. That gives the order checked below.
        Click(f.BtColumnBottom);
        EXPECT_TRUE(f.BtColumnUp->isEnabled());
        EXPECT_FALSE(f.BtColumnDown->isEnabled());
        EXPECT_FALSE(f.BtColumnBottom->isEnabled());
        Click(f.BtColumnUp);
        EXPECT_TRUE(f.BtColumnDown->isEnabled());

        // The targets -1 and 10 lie outside the ten rows, and the third is the selected row
        // itself: none of them changes the order.
        f.MoveColumn(-1);  // no such rows: nothing moves
        f.MoveColumn(10);
        f.MoveColumn(f.ColumnsList->ItemIndex());
        EXPECT_EQ(Kinds(f), (std::vector<int>{0, 2, 3, 4, 10, 6, 7, 8, 5, 9}));
        f.ColumnsList->SetItemIndex(-1);
        // With no row selected, there is nothing to move, even to a valid target.
        f.MoveColumn(0);
        EXPECT_EQ(Kinds(f), (std::vector<int>{0, 2, 3, 4, 10, 6, 7, 8, 5, 9}));
        CloseBox(f);
    });
}

TEST_F(ApplicationSettingsTest, OkStoresTheOrderOfTheRowsWithTheirCheckMarks)
{
    // Positions 0 and 1 hold the name column and kind 0 stands nowhere: eight rows.
    settings_.Store().SetInt("ColumnsOrder_0", 1);
    // Position 10 holds kind 4, but kind 4 is already at position 4, so it is skipped and kind 10
    // is not listed either.
    settings_.Store().SetInt("ColumnsOrder_10", 4);
    ASSERT_TRUE(Run([](TFormApplicationSettings& f) {
        EXPECT_EQ(Kinds(f), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
        f.ColumnsList->SetChecked(1, false);  // kind 3, then moved to the top
        ClickRow(f.ColumnsList, 1);
        Click(f.BtColumnTop);
        // Kind 3 is unchecked, then swapped to the top with kind 2, giving 3, 2, 4, 5, ..., 9.
        Click(f.BtOk);
    }));
    Settings::CSettingsStorage& store = settings_.Store();
    const std::vector<int> written = {3, 2, 4, 5, 6, 7, 8, 9};
    // OK writes one position per row, 0 to 7. Positions 8 and 10 keep whatever they held before.
    for (size_t position = 0; position < written.size(); ++position)
        EXPECT_EQ(store.GetInt("ColumnsOrder_" + IntToStr(position), -1), written[position]);
    EXPECT_EQ(store.GetInt("ColumnsOrder_8", -1), -1);  // beyond the rows: unchanged
    EXPECT_EQ(store.GetInt("ColumnsOrder_10", -1), 4);
    EXPECT_EQ(store.GetInt("ShowColumns_3", -1), 0);
    EXPECT_EQ(store.GetInt("ShowColumns_2", -1), 1);
    // GetColumnsOrder returns only the checked rows, in their order, so the unchecked kind 3 is
    // left out.
    EXPECT_EQ(store.GetColumnsOrder(), (TColumnKinds{2, 4, 5, 6, 7, 8, 9}));  // the rows checked
}

TEST_F(ApplicationSettingsTest, QuickExpenseCountIsClampedToTheSliderInStepsOfFive)
{
    struct Case {
        int stored;
        int position;
        const char* label;
        int32_t written;
    };
    // The position is the count divided by five, truncated and clamped to 2 to 12. So 7 gives 1,
    // raised to 2, which shows 10; 54 gives 10 (not 11), which shows 50; 1000 gives 12, which
    // shows 60; and -20 gives 2. OK writes position times five.
    const Case cases[] = {
        {30, 6, "30", 30},  {50, 10, "50", 50},   {7, 2, "10", 10},
        {54, 10, "50", 50}, {1000, 12, "60", 60}, {-20, 2, "10", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings_.Store().SetMaximumQuickExpenses(c.stored);
        ASSERT_TRUE(Run([&](TFormApplicationSettings& f) {
            EXPECT_EQ(f.TBQuickExpenses->value(), c.position);
            EXPECT_EQ(f.LbQuickExpensesVal->text(), c.label);
            Click(f.BtOk);
        }));
        EXPECT_EQ(settings_.Store().GetMaximumQuickExpenses(0), c.written);
    }
}

TEST_F(ApplicationSettingsTest, MovingTheSliderShowsAndStoresItsCount)
{
    ASSERT_TRUE(Run([](TFormApplicationSettings& f) {
        // A page step moves the slider one position, from 6 to 7, so the label reads 35. The
        // maximum position, 12, reads 60.
        f.TBQuickExpenses->triggerAction(QSlider::SliderPageStepAdd);
        EXPECT_EQ(f.LbQuickExpensesVal->text(), "35");
        f.TBQuickExpenses->triggerAction(QSlider::SliderToMaximum);
        EXPECT_EQ(f.LbQuickExpensesVal->text(), "60");
        Click(f.BtOk);
    }));
    EXPECT_EQ(settings_.Store().GetMaximumQuickExpenses(0), 60);
}

TEST_F(ApplicationSettingsTest, OkStoresTheOptionsBothWays)
{
    // Both values are written and then read back in a second run, so a value that was stored but
    // not shown again would fail.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(Run([&](TFormApplicationSettings& f) {
            if (f.CbEmptyCategories->Checked() != on)
                Click(f.CbEmptyCategories);
            // Item 1, "Show separately", is stored as ShowTransfers 1.
            Click(f.RBTransfers->Item(on ? 1 : 0));
            Click(f.BtOk);
        }));
        EXPECT_EQ(settings_.Store().GetInt("ShowEmptyCategories", -1), on ? 1 : 0);
        EXPECT_EQ(settings_.Store().GetInt("ShowTransfers", -1), on ? 1 : 0);
        ASSERT_TRUE(Run([&](TFormApplicationSettings& f) {
            EXPECT_EQ(f.CbEmptyCategories->Checked(), on);
            EXPECT_EQ(f.RBTransfers->ItemIndex(), on ? 1 : 0);
            Click(f.BtOk);
        }));
    }
}

TEST_F(ApplicationSettingsTest, CancelWritesNothing)
{
    AddLanguage("english.txt");
    settings_.Store().SetInt("ShowTransfers", 1);
    // The whole settings file is compared before and after, so no key may be written by any of the
    // three ways of closing.
    const std::string before = settings_.File();
    for (const auto& close :
         std::vector<std::function<void(TForm&)>>{[](TForm& f) {
                                                      // The closers take TForm&, so the Cancel one casts
                                                      // to reach BtCancel.
                                                      Click(dynamic_cast<TFormApplicationSettings&>(f).BtCancel);
                                                  },
                                                  [](TForm& f) { PressEscape(f); }, [](TForm& f) { CloseBox(f); }}) {
        EXPECT_FALSE(Run([&](TFormApplicationSettings& f) {
            Click(f.CbEmptyCategories);
            Click(f.RBTransfers->Item(0));
            ClickRow(f.ColumnsList, 3);
            Click(f.BtColumnTop);
            // Changing the language needs at least one file, hence english.txt added above.
            f.LanguagesList->SetItemIndex(0);
            close(f);
        }));
    }
    EXPECT_EQ(settings_.File(), before);
}

TEST_F(ApplicationSettingsTest, LanguagesAreTheVisibleTextFilesWithTheStoredOneSelected)
{
    AddLanguage("english.txt");
    AddLanguage("deutsch.txt");
    // Of the files added, a hidden file, a non-.txt file and a folder named like a .txt file are
    // left out. The rest are listed sorted by name.
    AddLanguage(".hidden.txt");
    AddLanguage("readme.md");
    ASSERT_TRUE(CreateDir(languages_.File("folder.txt")));
    settings_.Store().SetLocaleFileName("Lang/english.txt");
    ASSERT_TRUE(Run([](TFormApplicationSettings& f) {
        EXPECT_EQ(Rows(f.LanguagesList), (std::vector<AnsiString>{"deutsch.txt", "english.txt"}));
        EXPECT_EQ(f.LanguagesList->ItemIndex(), 1);
        Click(f.BtOk);
    }));
    // OK writes the selected file as "Lang/" plus its name, which here matches the stored value.
    EXPECT_EQ(settings_.Store().GetLocaleFileName(""), "Lang/english.txt");
}

TEST_F(ApplicationSettingsTest, OnlyAFileNamedByTheStoredPathIsSelected)
{
    struct Case {
        AnsiString stored;
        int selected;
    };
    // Sorted rows: br_portuguese.txt, portuguese.txt.
    const Case cases[] = {
        {"Lang/br_portuguese.txt", 0}, {"Lang/portuguese.txt", 1},
        {"Lang\\portuguese.txt", 1},  // written by an older version
        {"portuguese.txt", 1},         {"Lang/Portuguese.txt", -1},
        {"Lang/english.txt", -1},
    };
    AddLanguage("portuguese.txt");
    AddLanguage("br_portuguese.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings_.Store().SetLocaleFileName(c.stored);
        ASSERT_TRUE(Run([&](TFormApplicationSettings& f) {
            EXPECT_EQ(f.LanguagesList->ItemIndex(), c.selected);
            Click(f.BtOk);
        }));
        // On OK, a selected row is written back as "Lang/" plus its name, so the bare and
        // backslash forms are rewritten. With no selection, the stored value is left as it was.
        const AnsiString expected = c.selected < 0    ? c.stored
                                    : c.selected == 0 ? "Lang/br_portuguese.txt"
                                                      : "Lang/portuguese.txt";
        EXPECT_EQ(settings_.Store().GetLocaleFileName(""), expected);
    }
}

TEST_F(ApplicationSettingsTest, DoubleClickingALanguageStoresItAndClosesAsOk)
{
    AddLanguage("deutsch.txt");
    AddLanguage("english.txt");
    ASSERT_TRUE(Run([](TFormApplicationSettings& f) {
        // With nothing stored, the default Lang/english.txt selects row 1 of the two sorted names.
        EXPECT_EQ(f.LanguagesList->ItemIndex(), 1);  // the default, Lang/english.txt
        f.PageControl1->setCurrentWidget(f.LanguageTab);
        // A double click on a language closes the dialog as OK, so every other setting is stored
        // too.
        DoubleClickRow(f.LanguagesList, 0);
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_EQ(settings_.Store().GetLocaleFileName(""), "Lang/deutsch.txt");
    EXPECT_EQ(settings_.Store().GetMaximumQuickExpenses(0), 30);  // the rest is stored too
}

TEST_F(ApplicationSettingsTest, AnEmptyLanguageFolderLeavesTheStoredLanguage)
{
    settings_.Store().SetLocaleFileName("Lang/deutsch.txt");
    ASSERT_TRUE(Run([](TFormApplicationSettings& f) {
        // An empty folder lists no rows, and OK leaves the stored language untouched.
        EXPECT_EQ(f.LanguagesList->Count(), 0);
        Click(f.BtOk);
    }));
    EXPECT_EQ(settings_.Store().GetLocaleFileName(""), "Lang/deutsch.txt");
}

TEST_F(ApplicationSettingsTest, EveryTextComesFromItsId)
{
    const LanguageScope language(
        IdTexts({12000, 1, 2, 12001, 12002, 12003, 12004, 12005, 12006, 12007, 12008, 12009, 400, 402, 410}));
    Run([](TFormApplicationSettings& f) {
        // The column rows take their text from id 400 plus their kind: row 0 holds kind 0 (#400),
        // row 1 kind 2 (#402) and row 9 kind 10 (#410). Kind 3's id, 403, is not loaded, so row 2
        // falls back to "Column #3".
        const std::pair<QString, const char*> texts[] = {
            {f.windowTitle(), "#12000"},
            {f.BtOk->text(), "#1"},
            {f.BtCancel->text(), "#2"},
            {f.PageControl1->tabText(f.PageControl1->indexOf(f.LanguageTab)), "#12001"},
            {f.PageControl1->tabText(f.PageControl1->indexOf(f.GeneralTab)), "#12002"},
            {f.CbEmptyCategories->text(), "#12003"},
            {f.LbMaxQuickExpenses->text(), "#12004"},
            {f.RBTransfers->title(), "#12005"},
            {f.RBTransfers->Item(0)->text(), "#12006"},
            {f.RBTransfers->Item(1)->text(), "#12007"},
            {f.PageControl1->tabText(f.PageControl1->indexOf(f.InterfaceTab)), "#12008"},
            {f.LbColumns->text(), "#12009"},
            {f.ColumnsList->item(0)->text(), "#400"},
            {f.ColumnsList->item(1)->text(), "#402"},
            {f.ColumnsList->item(2)->text(), "Column #3"},
            {f.ColumnsList->item(9)->text(), "#410"},
        };
        for (const auto& [shown, expected] : texts)
            EXPECT_EQ(shown.toStdString(), expected);
        CloseBox(f);
    });
}

TEST(ApplicationSettingsLayoutTest, PagesAndControls)
{
    TFormApplicationSettings form;
    EXPECT_EQ(form.size(), QSize(329, 361));
    EXPECT_EQ(form.windowTitle(), "Application Settings");
    ASSERT_EQ(form.PageControl1->count(), 3);
    EXPECT_EQ(form.PageControl1->widget(0), form.GeneralTab);
    EXPECT_EQ(form.PageControl1->widget(1), form.InterfaceTab);
    EXPECT_EQ(form.PageControl1->widget(2), form.LanguageTab);
    EXPECT_EQ(form.PageControl1->tabText(0), "General");
    EXPECT_EQ(form.PageControl1->tabText(1), "Interface");
    EXPECT_EQ(form.PageControl1->tabText(2), "Language");
    // Slider positions 2 to 12 stand for 10 to 60 quick expenses in steps of five.
    EXPECT_EQ(form.TBQuickExpenses->minimum(), 2);
    EXPECT_EQ(form.TBQuickExpenses->maximum(), 12);
    EXPECT_EQ(form.RBTransfers->Item(0)->text(), "Show in Expenses/Incomes section");
    EXPECT_EQ(form.RBTransfers->Item(1)->text(), "Show separately");
    EXPECT_TRUE(form.BtOk->isDefault());
    // Cancel() marks the button that Escape triggers, as OK is the one Enter triggers.
    EXPECT_TRUE(form.BtCancel->Cancel());
}
