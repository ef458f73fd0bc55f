// The exchange-rate dialog, driven through the real form on a real base.
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/drawing.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/dialogscopes.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

constexpr int kDollarRow = 0;  // the rows follow the full names: Dollar, Euro
constexpr int kEuroRow = 1;

// Each test gets fresh settings, a log capture, a base from BaseBuilder and a skin pixmap. The
// members are built in the order they are declared, so the settings scope exists before the base.
class ExchangeRateTest : public ::testing::Test {
protected:
    // Runs the dialog on the base with `answer` as the user.
    void Run(std::function<void(TFormExchangeRate&)> answer)
    {
        // A new form is built for each run. Its script callback plays the user while the form is
        // shown, and the checks made after Run see the state once the dialog has closed.
        TFormExchangeRate form;
        UiScript script;
        script.OnForm<TFormExchangeRate>(std::move(answer));
        form.Execute(&base_.Base(), &skin_);
    }

    static void Choose(TFormExchangeRate& form, int leftRow, int rightRow)
    {
        // As the tests read it, the left list picks the first currency passed to GetExchangeRate
        // and the right list the second.
        ClickRow(form.CurrenciesList1, leftRow);
        ClickRow(form.CurrenciesList2, rightRow);
    }

    SettingsScope settings_;
    LogCapture log_;
    BaseBuilder base_;
    const QPixmap skin_ = CreateImgLines();
};

}  // namespace

TEST(ExchangeRateFormTest, TextsAndLayout)
{
    // With IdTexts, each text shows as "#" followed by its id, so the checks show which id each
    // caption uses.
    const LanguageScope language(IdTexts({22000, 22001, 22002, 8}));
    TFormExchangeRate form;
    EXPECT_EQ(form.windowTitle(), "#22000");
    EXPECT_EQ(form.LbCurrency1->text(), "#22001");
    EXPECT_EQ(form.LbCurrency2->text(), "#22002");
    EXPECT_EQ(form.BtExit->text(), "#8");
    EXPECT_EQ(form.Label1->text(), "X 1 = ");
    EXPECT_EQ(form.Label2->text(), "X");
    // The size and positions are pinned in pixels, so a layout change fails here.
    EXPECT_EQ(form.size(), QSize(546, 245));
    EXPECT_EQ(form.EdRateValue->geometry(), QRect(262, 88, 57, 24));
    EXPECT_EQ(form.CurrenciesList2->geometry(), QRect(345, 24, 192, 212));
    EXPECT_EQ(form.EdRateValue->Text(), "1.0000");
    EXPECT_FALSE(form.EdRateValue->isEnabled());
    EXPECT_EQ(form.BtExit->ModalResult(), mrOk);
}

TEST_F(ExchangeRateTest, MissingBaseOrSkinLogsAndShowsNothing)
{
    TFormExchangeRate form;
    // Each missing argument makes Execute log once and return; a count of 2 shows that both paths
    // log.
    form.Execute(nullptr, &skin_);
    form.Execute(&base_.Base(), nullptr);
    EXPECT_EQ(log_.Count("[ExchangeRate window] Not initialized!"), 2);
}

TEST_F(ExchangeRateTest, SameCurrencyDisablesTheFieldAndAPairWithoutRateShowsOne)
{
    Run([](TFormExchangeRate& f) {
        // Both lists start on the first currency without asking for its rate.
        EXPECT_EQ(f.CurrenciesList1->ItemIndex(), 0);
        EXPECT_EQ(f.CurrenciesList2->ItemIndex(), 0);
        EXPECT_FALSE(f.EdRateValue->isEnabled());

        // Dollar and Euro have no stored rate, so the field shows 1.0000.
        ClickRow(f.CurrenciesList2, kEuroRow);
        EXPECT_TRUE(f.EdRateValue->isEnabled());
        EXPECT_EQ(f.EdRateValue->Text(), "1.0000");

        // With Euro on both sides the currencies are the same, so the field is disabled again.
        ClickRow(f.CurrenciesList1, kEuroRow);
        EXPECT_FALSE(f.EdRateValue->isEnabled());
    });
}

TEST_F(ExchangeRateTest, EveryKeystrokeIsStoredAndTheSwappedPairShowsTheReciprocal)
{
    Run([&](TFormExchangeRate& f) {
        Choose(f, kDollarRow, kEuroRow);
        // With everything selected, the first keystroke replaces "1.0000".
        f.EdRateValue->selectAll();
        // A text that is no rate yet stores 1.0 until the rate is complete.
        const std::pair<QString, double> steps[] = {{"0", 1.0}, {".", 1.0}, {"7", 0.7}};
        for (const auto& [key, rate] : steps) {
            TypeText(f.EdRateValue, key);
            EXPECT_DOUBLE_EQ(base_->GetExchangeRate(kDollar, kEuro), rate) << "after " << key.toStdString();
        }

        // The swapped pair shows the reciprocal: 1 / 0.7 = 1.428571…, shown to four places as
        // 1.4286.
        Choose(f, kEuroRow, kDollarRow);
        EXPECT_EQ(f.EdRateValue->Text(), "1.4286");
        Choose(f, kDollarRow, kEuroRow);
        EXPECT_EQ(f.EdRateValue->Text(), "0.7000");
        EXPECT_DOUBLE_EQ(base_->GetExchangeRate(kDollar, kEuro), 0.7) << "showing a rate stores nothing";
    });
}

TEST_F(ExchangeRateTest, TextsThatAreNoRateStoreOneAndStrayCharactersAreNotTaken)
{
    // A character that is no part of a number is not taken: the field keeps, and the base holds,
    // the last rate typed.
    const struct {
        QString Typed;
        const char* Shown;
        double Stored;
    } cases[] = {
        {"", "", 1.0}, {"0", "0", 1.0}, {"0.00001", "0.0000", 1.0}, {"abc", "", 1.0}, {"2x", "2", 2.0},
    };
    for (const auto& c : cases) {
        // Each case resets the rate to 3.0 so that Stored shows what the typing wrote. For
        // example, "2x" stores 2.0 and the "x" is refused, while "0.00001" is shown with four
        // places as 0.0000, is zero, and stores 1.0.
        base_->SetExchangeRate(kDollar, kEuro, 3.0);
        Run([&](TFormExchangeRate& f) {
            Choose(f, kDollarRow, kEuroRow);
            f.EdRateValue->selectAll();
            // Select-all followed by Backspace empties the field before typing.
            PressKey(f.EdRateValue, Qt::Key_Backspace);
            TypeText(f.EdRateValue, c.Typed);
            EXPECT_EQ(f.EdRateValue->Text(), c.Shown) << c.Typed.toStdString();
        });
        // Read after Run returns, that is, after the dialog has closed.
        EXPECT_DOUBLE_EQ(base_->GetExchangeRate(kDollar, kEuro), c.Stored) << c.Typed.toStdString();
    }
}

TEST_F(ExchangeRateTest, LargeRateIsShownWithThousandsSeparatorAndCanBeRetyped)
{
    Run([&](TFormExchangeRate& f) {
        Choose(f, kDollarRow, kEuroRow);
        Retype(f.EdRateValue, "1234.5");
        // Switching away and back makes the field show the stored rate again, now with grouping
        // and four places.
        Choose(f, kEuroRow, kDollarRow);
        Choose(f, kDollarRow, kEuroRow);
        EXPECT_EQ(f.EdRateValue->Text(), "1,234.5000");
        // end(false) moves the cursor to the end without selecting.
        f.EdRateValue->end(false);
        TypeText(f.EdRateValue, "1");  // four places: the fifth is cut off
        EXPECT_DOUBLE_EQ(base_->GetExchangeRate(kDollar, kEuro), 1234.5);
    });
}

TEST_F(ExchangeRateTest, EmptyBaseShowsEmptyListsAndADisabledField)
{
    base_.Clear();
    Run([](TFormExchangeRate& f) {
        EXPECT_EQ(f.CurrenciesList1->Count(), 0);
        EXPECT_EQ(f.CurrenciesList1->ItemIndex(), -1);
        EXPECT_EQ(f.CurrenciesList2->ItemIndex(), -1);
        // A click on the empty viewport selects no row, so the field stays disabled.
        QTest::mouseClick(f.CurrenciesList1->viewport(), Qt::LeftButton);
        EXPECT_FALSE(f.EdRateValue->isEnabled());
    });
}

TEST_F(ExchangeRateTest, RowsAreDrawnFromTheSkinBands)
{
    // A third currency gives rows 0 to 2, so row 3 lies beyond the list.
    base_.AddCurrency("L", "Lira");
    Run([&](TFormExchangeRate& f) {
        const QRect row(0, 20, 188, 20);
        PaintRecorder device;
        {
            QPainter painter(&device);
            f.CurrenciesList1DrawItem(painter, 0, row, 0);
            f.CurrenciesList2DrawItem(painter, 1, row, 0);
            f.CurrenciesList1DrawItem(painter, 2, row, odSelected);
            f.CurrenciesList2DrawItem(painter, 3, row, 0);  // beyond the list: nothing
        }
        const auto pictures = device.PicturesOf(skin_);
        // Three pictures, because row 3 draws nothing.
        ASSERT_EQ(pictures.size(), 3u);
        EXPECT_EQ(pictures[0].Source, QRectF(SkinBand(sbRowEven)));
        // Row 0 uses the even band and row 1 the odd band; the selected row uses sbSelected
        // whatever its parity.
        EXPECT_EQ(pictures[1].Source, QRectF(SkinBand(sbRowOdd)));
        EXPECT_EQ(pictures[2].Source, QRectF(SkinBand(sbSelected)));
        for (const auto& picture : pictures)
            EXPECT_EQ(picture.Target, QRectF(row));

        ASSERT_EQ(device.Texts().size(), 3u);
        const auto* dollar = device.TextOf("Dollar");
        ASSERT_NE(dollar, nullptr);
        // Names on plain rows are black; Lira, in row 2, is drawn selected and shows white.
        EXPECT_EQ(dollar->Colour, QColor(Qt::black));
        // The text starts 8 px into the row and must end inside it.
        EXPECT_EQ(dollar->Baseline.x(), row.left() + 8);
        EXPECT_LE(dollar->Baseline.x() + QFontMetrics(dollar->Font).horizontalAdvance(dollar->String),
                  row.left() + row.width());
        const auto* lira = device.TextOf("Lira");
        ASSERT_NE(lira, nullptr);
        EXPECT_EQ(lira->Colour, QColor(Qt::white));
    });
}

TEST_F(ExchangeRateTest, ALargeRateReadsBackWhereTheLocaleGroupsWithANoBreakSpace)
{
    const FormatScope format([](TFormatSettings& f) {
        f.DecimalSeparator = ",";
        f.ThousandSeparator = "\xC2\xA0";
    });
    const SettingsScope settings;  // its separators follow the format
    base_->SetExchangeRate(kDollar, kEuro, 1234.5);
    Run([&](TFormExchangeRate& f) {
        Choose(f, kDollarRow, kEuroRow);
        // The literal is split after the escape so the hex escape does not absorb the digits that
        // follow.
        EXPECT_EQ(f.EdRateValue->Text(), "1\xC2\xA0"
                                         "234,5000");
        f.EdRateValue->end(false);
        TypeText(f.EdRateValue, "1");  // four places: the fifth is cut off
        // The stored rate stays 1234.5 only if the grouped text, separator included, reads back as
        // that number.
        EXPECT_DOUBLE_EQ(base_->GetExchangeRate(kDollar, kEuro), 1234.5);
    });
}
