// The currencies list and the currency editor, driven through the real forms on a real base.
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/drawing.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitcurrences.h"
#include "ui/dialogs/uniteditcurrences.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/dialogscopes.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// Fixture for the list and editor tests. Each test gets its own settings scope, log capture and
// fresh base. The tests rely on that base starting with two currencies, Dollar then Euro, with
// Dollar the currency of the account Cash. skin_ is the image the list paints its rows from.
class CurrenciesTest : public ::testing::Test {
protected:
    // Runs the list on the base; `script` holds the answers of the user.
    void Run(UiScript& script)
    {
        // Execute runs the list modally. The script's handlers answer each form, message and menu
        // as it appears. Done() is then expected to be true, so a test whose queued steps were
        // never reached fails here.
        TFormCurrences form;
        form.Execute(&base_.Base(), &skin_);
        EXPECT_TRUE(script.Done());
    }

    // The full names of the base's currencies, in the list's order.
    std::vector<AnsiString> FullNames()
    {
        // Reads from the base rather than from the list box, so the checks see what was stored and
        // not only what is shown.
        std::vector<AnsiString> names;
        for (const CCurrencyItem& currency : base_->GetCurrencyItems())
            names.push_back(currency.FullName);
        return names;
    }

    // Uses Retype instead of TypeText because the editor can open already filled, for example with
    // "Euro" and "€", and the new names must replace that text rather than be appended to it.
    static void FillNames(TFormEditCurrency& f, const QString& fullName, const QString& shortName)
    {
        Retype(f.EdFullName, fullName);
        Retype(f.EdName, shortName);
    }

    SettingsScope settings_;
    // Collects log lines; the test for a missing base or skin counts its entries.
    LogCapture log_;
    BaseBuilder base_;
    // The painting test picks out the pictures that were drawn from this pixmap, so the same
    // object is passed to Execute.
    const QPixmap skin_ = CreateImgLines();
};

}  // namespace

TEST(CurrenciesFormTest, TextsAndLayout)
{
    // Every listed text id is shown as "#" followed by the id, so each check names the text id a
    // caption reads. A button and its menu item share one id: Add and Add1 both show "#4".
    const LanguageScope language(IdTexts({3000, 9, 3001, 4, 5, 6, 8, 3003, 4000, 4001, 1, 2}));
    TFormCurrences list;
    EXPECT_EQ(list.windowTitle(), "#3000");
    EXPECT_EQ(list.LbName->text(), "#9");
    EXPECT_EQ(list.LbShortName->text(), "#3001");
    EXPECT_EQ(list.BtAdd->text(), "#4");
    EXPECT_EQ(list.Add1->text(), "#4");
    EXPECT_EQ(list.BtEdit->text(), "#5");
    EXPECT_EQ(list.Edit1->text(), "#5");
    EXPECT_EQ(list.BtDel->text(), "#6");
    EXPECT_EQ(list.Delete1->text(), "#6");
    EXPECT_EQ(list.BtExit->text(), "#8");
    EXPECT_EQ(list.BtExRate->text(), "#3003");
    // Both forms have fixed sizes. The rate button is 40 pixels high, and the next test relies on
    // that height when it wraps the caption.
    EXPECT_EQ(list.size(), QSize(377, 361));
    EXPECT_EQ(list.BtExRate->height(), 40);
    // The Exit button closes the list with mrOk.
    EXPECT_EQ(list.BtExit->ModalResult(), mrOk);

    TFormEditCurrency editor;
    EXPECT_EQ(editor.windowTitle(), "#4000");
    EXPECT_EQ(editor.EdFullName->EditLabel()->text(), "#9");
    EXPECT_EQ(editor.EdName->EditLabel()->text(), "#4001");
    EXPECT_EQ(editor.BtOk->text(), "#1");
    EXPECT_EQ(editor.BtCancel->text(), "#2");
    EXPECT_EQ(editor.size(), QSize(305, 177));
    // The full name accepts at most 1023 characters.
    EXPECT_EQ(editor.EdFullName->MaxLength(), 1023);
}

TEST(CurrenciesFormTest, LongCaptionOfTheRateButtonIsWrappedToFit)
{
    // No language scope is set, so the built-in English caption is used. Splitting on newlines and
    // joining with spaces must give back the plain caption, so wrapping only swaps spaces for line
    // breaks. At most two lines may result.
    TFormCurrences list;
    const QStringList lines = list.BtExRate->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.join(QLatin1Char(' ')), "Edit exchange rate");
    EXPECT_LE(lines.size(), 2);
}

TEST_F(CurrenciesTest, MissingBaseOrSkinLogsAndShowsNothing)
{
    // Either null argument alone is enough to stop the form. The two calls give two log lines, and
    // no script is set up, so a form that was shown would have nothing to answer it.
    TFormCurrences form;
    form.Execute(nullptr, &skin_);
    form.Execute(&base_.Base(), nullptr);
    EXPECT_EQ(log_.Count("[Currences] Not initialized!"), 2);
}

TEST_F(CurrenciesTest, EmptyBaseShowsAnEmptyListAndAddWorks)
{
    // The base is cleared of its currencies. Edit and Delete stay disabled until a row exists.
    base_.Clear();
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            EXPECT_EQ(f.LBCurrences->Count(), 0);
            EXPECT_FALSE(f.BtEdit->isEnabled());
            EXPECT_FALSE(f.BtDel->isEnabled());
            // The click runs the editor queued below and returns only after it closes. So the
            // checks after it already see the list reloaded, holding the new row and with that row
            // selected.
            Click(f.BtAdd);
            EXPECT_EQ(f.LBCurrences->Count(), 1);
            EXPECT_EQ(f.LBCurrences->ItemIndex(), 0);
            EXPECT_TRUE(f.BtEdit->isEnabled());
            EXPECT_TRUE(f.BtDel->isEnabled());
        })
        .OnForm<TFormEditCurrency>([](TFormEditCurrency& f) {
            // The editor opens with focus on the full name.
            EXPECT_EQ(f.focusWidget(), f.EdFullName);
            FillNames(f, "Swiss franc", "CHF");
            Click(f.BtOk);
        });
    Run(script);
    ASSERT_EQ(FullNames(), std::vector<AnsiString>{"Swiss franc"});
    EXPECT_EQ(base_->GetCurrencyItems()[0].Name, "CHF");
}

TEST_F(CurrenciesTest, EditorNeedsBothNamesAndTakesThreeCharactersOfTheShortName)
{
    TFormEditCurrency editor;
    UiScript script;
    script.OnForm<TFormEditCurrency>([](TFormEditCurrency& f) {
        // OK is enabled only while both names are non-empty. Clearing the full name disables it
        // again.
        EXPECT_FALSE(f.BtOk->isEnabled());
        TypeText(f.EdFullName, "Pound sterling");
        EXPECT_FALSE(f.BtOk->isEnabled());
        // The short name keeps only three characters, so the "!" typed fourth is dropped.
        TypeText(f.EdName, "GBP!");
        EXPECT_EQ(f.EdName->Text(), "GBP");
        EXPECT_TRUE(f.BtOk->isEnabled());
        f.EdFullName->selectAll();
        PressKey(f.EdFullName, Qt::Key_Delete);
        EXPECT_FALSE(f.BtOk->isEnabled());
        TypeText(f.EdFullName, "Pound");
        // Enter accepts the dialog like OK. What gets stored is "Pound", typed after the field was
        // cleared.
        PressEnter(f);
    });
    // A record id of 0 makes the editor add a new currency. It returns the new record's id, which
    // the test expects to be above 100.
    const uint32_t id = editor.Execute(&base_.Base(), 0);
    ASSERT_GT(id, 100u);
    const CCurrencyItem saved = base_->GetCurrency(id);
    EXPECT_EQ(saved.FullName, "Pound");
    EXPECT_EQ(saved.Name, "GBP");
}

TEST_F(CurrenciesTest, EditorEditsTheCurrencyAndReturnsItsId)
{
    TFormEditCurrency editor;
    UiScript script;
    script.OnForm<TFormEditCurrency>([](TFormEditCurrency& f) {
        // When editing, the fields start with the stored full name and short name.
        EXPECT_EQ(f.EdFullName->Text(), "Euro");
        EXPECT_EQ(f.EdName->Text(), "€");
        FillNames(f, "Euro (EU)", "EUR");
        Click(f.BtOk);
    });
    // Editing returns the id it was given. The base is then opened again, so the checks read the
    // names back from the stored base.
    EXPECT_EQ(editor.Execute(&base_.Base(), kEuro), kEuro);
    base_.Reopen();
    EXPECT_EQ(base_->GetCurrency(kEuro).FullName, "Euro (EU)");
    EXPECT_EQ(base_->GetCurrency(kEuro).Name, "EUR");
}

TEST_F(CurrenciesTest, EditorReturnsZeroWithoutBaseOrRecordAndOnCancel)
{
    TFormEditCurrency editor;
    // The editor returns 0 for a null base and for an id with no currency behind it.
    EXPECT_EQ(editor.Execute(nullptr, kEuro), 0u);
    EXPECT_EQ(editor.Execute(&base_.Base(), 555), 0u) << "no currency 555: nothing to edit";

    // The file's bytes are taken here and compared at the end. So neither the Escape close nor the
    // close-box close wrote the names typed before closing.
    const std::string before = ReadFileBytes(base_.Path());
    for (const auto& close : {std::function<void(TForm&)>([](TForm& f) { PressEscape(f); }),
                              std::function<void(TForm&)>([](TForm& f) { CloseBox(f); })}) {
        UiScript script;
        script.OnForm<TFormEditCurrency>([&](TFormEditCurrency& f) {
            FillNames(f, "Changed", "C");
            close(f);
        });
        EXPECT_EQ(editor.Execute(&base_.Base(), kEuro), 0u);
    }
    EXPECT_EQ(ReadFileBytes(base_.Path()), before);
}

TEST_F(CurrenciesTest, CancelledAddLeavesTheListAsItWas)
{
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            // Row 1 is selected before Add. After the cancel the list still has two rows and row 1
            // is still selected, which shows nothing was reloaded.
            f.LBCurrences->SetItemIndex(1);
            Click(f.BtAdd);
            EXPECT_EQ(f.LBCurrences->Count(), 2);
            EXPECT_EQ(f.LBCurrences->ItemIndex(), 1) << "no refresh after a cancel";
        })
        .OnForm<TFormEditCurrency>([](TFormEditCurrency& f) {
            FillNames(f, "Yen", "¥");
            Click(f.BtCancel);
        });
    Run(script);
    EXPECT_EQ(FullNames(), (std::vector<AnsiString>{"Dollar", "Euro"}));
}

TEST_F(CurrenciesTest, CurrencyOfAnAccountIsNeverDeleted)
{
    // The account has no transactions: being named by one is enough.
    base_.AddAccount("Savings", kEuro);
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            // The list opens with row 0, Dollar, selected. Deleting a currency named by any
            // account is refused with a warning, and no question is asked first.
            Click(f.BtDel);  // Dollar, the currency of Cash
            ClickRow(f.LBCurrences, 1);
            Click(f.BtDel);
        })
        .OnMessage(mrOk)
        .OnMessage(mrOk);
    Run(script);
    const AnsiString refusal = "Can't delete currency, at least one account use it. Delete account(s) first.";
    EXPECT_EQ(script.MessageTexts(), (std::vector<AnsiString>{refusal, refusal}));
    EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(FullNames(), (std::vector<AnsiString>{"Dollar", "Euro"}));
}

TEST_F(CurrenciesTest, DeleteAsksWithTheFullNameAndDeletesOnYes)
{
    base_.AddCurrency("¥", "Yen");
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            // Row 2 is the Yen added above. The first question is answered No, which keeps three
            // rows. The second is answered Yes, which leaves two rows with the selection moved to
            // row 0.
            ClickRow(f.LBCurrences, 2);
            Click(f.BtDel);
            EXPECT_EQ(f.LBCurrences->Count(), 3);
            Click(f.BtDel);
            EXPECT_EQ(f.LBCurrences->Count(), 2);
            EXPECT_EQ(f.LBCurrences->ItemIndex(), 0);
        })
        .OnMessage(mrNo)
        .OnMessage(mrYes);
    Run(script);
    // The question quotes the full name, not the short one, and offers only Yes and No.
    EXPECT_EQ(script.MessageTexts(), (std::vector<AnsiString>{"Delete currency \"Yen\"?", "Delete currency \"Yen\"?"}));
    EXPECT_EQ(script.Messages()[0].Type, TMsgDlgType::Confirmation);
    EXPECT_EQ(script.Messages()[0].Buttons, unsigned{mbYes | mbNo});
    EXPECT_EQ(FullNames(), (std::vector<AnsiString>{"Dollar", "Euro"}));
}

TEST_F(CurrenciesTest, RightButtonSelectsTheRowAndOffersTheMenu)
{
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            // A right click selects Euro before the menu is shown. The menu is answered with
            // "Edit", which opens the editor on Euro.
            ClickRow(f.LBCurrences, 1, Qt::RightButton);  // Euro; the menu answers at once
            ClickRow(f.LBCurrences, 0);
            // Below the rows the selection stays.
            QTest::mouseClick(f.LBCurrences->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 200));
            EXPECT_EQ(f.LBCurrences->ItemIndex(), 0);
        })
        .OnMenu("Edit")
        .OnForm<TFormEditCurrency>([](TFormEditCurrency& f) {
            EXPECT_EQ(f.EdFullName->Text(), "Euro");
            Click(f.BtCancel);
        })
        .OnMenu("");
    Run(script);
    // Menus() records the items of each menu shown. The first menu offers Add, Edit and Delete.
    EXPECT_EQ(script.Menus().front(), (std::vector<QString>{"Add", "Edit", "Delete"}));
}

TEST_F(CurrenciesTest, RightButtonOnAnEmptyListDisablesEditAndDelete)
{
    base_.Clear();
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            // On an empty list, a right click still shows the menu, with only Add enabled. That
            // one menu is the only one recorded.
            QTest::mouseClick(f.LBCurrences->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
            EXPECT_TRUE(f.Add1->isEnabled());
            EXPECT_FALSE(f.Edit1->isEnabled());
            EXPECT_FALSE(f.Delete1->isEnabled());
        })
        .OnMenu("");
    Run(script);
    EXPECT_EQ(script.Menus().size(), 1u);
}

TEST_F(CurrenciesTest, DoubleClickEditsAndTheRateButtonOpensTheRates)
{
    UiScript script;
    script
        .OnForm<TFormCurrences>([](TFormCurrences& f) {
            // A double click opens the editor on row 1. After OK the list still holds two rows,
            // now showing the renamed Euro.
            DoubleClickRow(f.LBCurrences, 1);
            EXPECT_EQ(f.LBCurrences->Count(), 2);
            Click(f.BtExRate);
        })
        .OnForm<TFormEditCurrency>([](TFormEditCurrency& f) {
            FillNames(f, "Euro!", "E");
            Click(f.BtOk);
        })
        .OnForm<TFormExchangeRate>([](TFormExchangeRate& f) {
            // The rates form opens on the same base. Picking Euro in its second list and typing 2
            // is enough for the base to report a Dollar-to-Euro rate of 2.
            EXPECT_EQ(f.CurrenciesList1->Count(), 2);  // the same base
            ClickRow(f.CurrenciesList2, 1);
            Retype(f.EdRateValue, "2");
        });
    Run(script);
    EXPECT_EQ(FullNames(), (std::vector<AnsiString>{"Dollar", "Euro!"}));
    EXPECT_DOUBLE_EQ(base_->GetExchangeRate(kDollar, kEuro), 2.0);
}

TEST_F(CurrenciesTest, RowsAreStripedAndSelectedRowsUseTheFirstBand)
{
    base_.AddCurrency("¥", "Yen");
    base_.AddCurrency("zł", "Złoty");
    UiScript script;
    script.OnForm<TFormCurrences>([&](TFormCurrences& f) {
        const QRect row(0, 0, 250, 20);
        PaintRecorder device;
        {
            QPainter painter(&device);
            // Four rows are drawn unselected: Dollar, Euro, Yen and Złoty. Then row 1 is drawn
            // again as selected, and then index 4, which lies past the end.
            for (int index = 0; index < 4; ++index)
                f.LBCurrencesDrawItem(painter, index, row.translated(0, 20 * index), 0);
            f.LBCurrencesDrawItem(painter, 1, row.translated(0, 20), odSelected);
            f.LBCurrencesDrawItem(painter, 4, row, 0);  // beyond the list: nothing
        }
        // Each row is drawn in three pieces: a cap, the stretched middle and a cap.
        const auto pictures = device.PicturesOf(skin_);
        // Five drawn rows with three pictures each make 15. Index 4 adds none.
        ASSERT_EQ(pictures.size(), 15u);
        const int bands[] = {sbRowEven, sbRowOdd, sbRowEven, sbRowOdd, sbSelected};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(pictures[3 * i + 1].Source.top(), SkinBand(bands[i]).top()) << "row " << i;
        EXPECT_EQ(pictures[0].Source, QRectF(0, 160, 20, 20));
        EXPECT_EQ(pictures[1].Source, QRectF(20, 160, 152, 20));
        // The first row's pieces span its 250-pixel width as 20 + 210 + 20 pixels. The 152-pixel
        // middle of the skin is stretched to 210 pixels.
        EXPECT_EQ(pictures[1].Target, QRectF(20, 0, 210, 20));
        EXPECT_EQ(pictures[2].Target, QRectF(230, 0, 20, 20));

        const auto* yen = device.TextOf("¥");
        ASSERT_NE(yen, nullptr);
        // The short name is drawn in black, starting 75 pixels from the row's right edge, and its
        // width must still end inside the row.
        EXPECT_EQ(yen->Baseline.x(), 250 - 75);
        EXPECT_EQ(yen->Colour, QColor(Qt::black));
        EXPECT_LE(yen->Baseline.x() + QFontMetrics(yen->Font).horizontalAdvance(yen->String), 250);
        const auto& texts = device.Texts();
        // Each drawn row writes its full name and its short name, so five rows give 10 texts.
        // Index 8 is the full name of the selected Euro row: white, and 8 pixels in from the left.
        ASSERT_EQ(texts.size(), 10u);
        EXPECT_EQ(texts[8].String, "Euro");
        EXPECT_EQ(texts[8].Colour, QColor(Qt::white));
        EXPECT_EQ(texts[8].Baseline.x(), 8);
    });
    Run(script);
}
