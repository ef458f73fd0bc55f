// Every field of money or quantity stores what it shows: grouping characters that do not group
// thousands (a comma typed for the decimal point where the comma groups thousands) are dropped as
// they are entered, places the field does not keep are not taken, and nothing that is no part of a
// number is taken; the separators are those of a pinned region.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "platform/gui/skin.h"
#include "support/testsupport.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/uniteditaccount.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogscopes.h"
#include "ui/main/accounticons.h"
#include "ui/main/localeformats.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

enum class TField { Price, Sum, Quantity, Budget, Rate };

const char* FieldName(TField field)
{
    switch (field) {
    case TField::Price:
        return "price";
    case TField::Sum:
        return "sum";
    case TField::Quantity:
        return "quantity";
    case TField::Budget:
        return "budget";
    default:
        return "rate";
    }
}

struct TRegion {
    const char* Name;
    const char* Decimal;
    const char* Thousand;
};
const TRegion kEnglish{"English", ".", ","};
const TRegion kGerman{"German", ",", "."};
const TRegion kRussian{"Russian", ",", "\xC2\xA0"};

// What the user does to the field.
enum class TInput {
    Type,   // types the text over the whole field
    Paste,  // pastes the text over the whole field
};

struct TCase {
    TRegion Region;
    TField Field;
    TInput Input;
    const char* Text;
    const char* Shown;  // afterwards
    int64_t Stored;     // raw (ten-thousandths), as the field's record holds it
};

void Enter(TEdit* edit, TInput input, const char* text)
{
    edit->selectAll();
    if (input == TInput::Paste) {
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(edit, QString::fromUtf8(text));
    }
}

class MoneyFieldsTest : public ::testing::Test {
protected:
    // Enters the case's text into its field in its dialog, saves, and returns what the field showed
    // and what was stored.
    std::pair<std::string, int64_t> Run(const TCase& c)
    {
        const FormatScope format(c.Region.Decimal, c.Region.Thousand);
        const SettingsScope settings;  // its separators follow the region
        BaseBuilder base;
        std::string shown;
        UiScript script;
        switch (c.Field) {
        case TField::Price:
        case TField::Sum:
        case TField::Quantity: {
            script.OnForm<TFormTransfer>([&](TFormTransfer& f) {
                if (c.Field == TField::Quantity)
                    Retype(f.EdPrice, "1");
                TEdit* edit = c.Field == TField::Price ? f.EdPrice : c.Field == TField::Sum ? f.EdSumm : f.EdQuantity;
                Enter(edit, c.Input, c.Text);
                shown = edit->Text();
                Click(f.BtOk);
            });
            TFormTransfer editor;
            if (editor.New(kCash, &base.Base(), 0, RecordType::Transaction, &skin_) == 0)
                return {shown, -1};
            const CTransactionRecord stored = base->GetTransaction(editor.WorkingRecord.Id).Body;
            return {shown, c.Field == TField::Quantity ? Currency::FromDoubleSaturated(stored.Quantity).Raw
                                                       : stored.FromAmount.Raw};
        }
        case TField::Budget: {
            script.OnForm<TFormEditAccount>([&](TFormEditAccount& f) {
                Click(f.CBBudgetEnabled);
                Enter(f.EdSum, c.Input, c.Text);
                shown = f.EdSum->Text();
                Click(f.BtOk);
            });
            TFormEditAccount().Execute(&base.Base(), &icons_, kCash);
            return {shown, base->GetAccount(kCash).Body.BudgetSum.Raw};
        }
        case TField::Rate: {
            script.OnForm<TFormExchangeRate>([&](TFormExchangeRate& f) {
                ClickRow(f.CurrenciesList1, 0);  // Dollar
                ClickRow(f.CurrenciesList2, 1);  // Euro
                Enter(f.EdRateValue, c.Input, c.Text);
                shown = f.EdRateValue->Text();
            });
            TFormExchangeRate().Execute(&base.Base(), &skin_);
            return {shown, Currency::FromDoubleSaturated(base->GetExchangeRate(kDollar, kEuro)).Raw};
        }
        }
        return {shown, -1};
    }

    FixedClock clock_{Day(2024, 6, 12) + 0.4};
    const QPixmap skin_ = CreateImgLines();
    const TImageList icons_ = CreateAccountIcons();
};

}  // namespace

TEST_F(MoneyFieldsTest, EveryFieldStoresWhatItShows)
{
    const TCase cases[] = {
        // A comma typed for the decimal point where the comma groups thousands.
        {kEnglish, TField::Price, TInput::Type, "12,50", "1250", 12500000},
        {kEnglish, TField::Sum, TInput::Paste, "12,50", "1250", 12500000},
        {kEnglish, TField::Quantity, TInput::Paste, "2,5", "25", 250000},
        {kEnglish, TField::Budget, TInput::Paste, "12,50", "1250", 12500000},
        {kEnglish, TField::Budget, TInput::Type, "12,50", "1250", 12500000},
        {kEnglish, TField::Rate, TInput::Type, "1,5", "15", 150000},
        {kGerman, TField::Sum, TInput::Paste, "12.50", "1250", 12500000},
        {kRussian, TField::Price, TInput::Paste, "12 50", "1250", 12500000},
        // Grouped in thousands: taken as it stands.
        {kEnglish, TField::Sum, TInput::Paste, "1,234.50", "1,234.50", 12345000},
        {kEnglish, TField::Budget, TInput::Paste, "1,234,567.89", "1,234,567.89", 12345678900},
        {kGerman, TField::Price, TInput::Paste, "1.234,5", "1.234,5", 12345000},
        {kGerman, TField::Rate, TInput::Paste, "0,8525", "0,8525", 8525},
        {kRussian, TField::Sum, TInput::Paste,
         "1\xC2\xA0"
         "000,5",
         "1\xC2\xA0"
         "000,5",
         10005000},
        // Typed grouping goes as it is typed: what shows is what is read.
        {kEnglish, TField::Sum, TInput::Type, "1,234.50", "1234.50", 12345000},
        // Places the field does not keep are not taken.
        {kEnglish, TField::Sum, TInput::Paste, "12.345", "12.34", 123400},
        {kEnglish, TField::Price, TInput::Type, "0.999", "0.99", 9900},
        {kEnglish, TField::Quantity, TInput::Type, "1.23456", "1.2345", 12345},
        {kEnglish, TField::Rate, TInput::Type, "0.85251", "0.8525", 8525},
        // Nothing that is no part of a number.
        {kEnglish, TField::Sum, TInput::Type, "-5", "5", 50000},
        {kEnglish, TField::Price, TInput::Type, "12x", "12", 120000},
        {kEnglish, TField::Budget, TInput::Type, "75a", "75", 750000},
        {kEnglish, TField::Sum, TInput::Paste, "$12", "0.00", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Region.Name) + " " + FieldName(c.Field) + " \"" + c.Text + "\"" +
                     (c.Input == TInput::Paste ? " pasted" : " typed"));
        const auto [shown, stored] = Run(c);
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(stored, c.Stored);
    }
}

TEST_F(MoneyFieldsTest, DeletingADigitOfAGroupedSumUngroupsItWhereTheCursorStands)
{
    const FormatScope format(".", ",");
    const SettingsScope settings;
    BaseBuilder base;
    TFormTransfer editor;
    UiScript script;
    script.OnForm<TFormTransfer>([](TFormTransfer& f) {
        Retype(f.EdPrice, "1234.5");
        ASSERT_EQ(f.EdSumm->Text(), "1,234.50");  // recomputed, grouped
        f.EdSumm->setFocus();
        f.EdSumm->setCursorPosition(5);  // after the 4
        PressKey(f.EdSumm, Qt::Key_Backspace);
        EXPECT_EQ(f.EdSumm->Text(), "123.50");
        EXPECT_EQ(f.EdSumm->cursorPosition(), 3);
        TypeText(f.EdSumm, QStringLiteral("9"));
        EXPECT_EQ(f.EdSumm->Text(), "1239.50");
        Click(f.BtOk);
    });
    ASSERT_NE(editor.New(kCash, &base.Base(), 0, RecordType::Transaction, &skin_), 0);
    EXPECT_EQ(base->GetTransaction(editor.WorkingRecord.Id).Body.FromAmount, Cents(123950));
}

// What the fields show of stored values reads back as those values in the regions the program
// meets, whatever their separators (a narrow no-break space, an apostrophe sign, the Arabic ones):
// opening a record and pressing OK changes nothing.
TEST_F(MoneyFieldsTest, StoredValuesShowAndReadBackInEveryRegion)
{
    for (const char* region : {"en_US", "de_DE", "fr_FR", "ru_RU", "de_CH", "es_ES", "hi_IN", "ar_EG", "fa_IR"}) {
        SCOPED_TRACE(region);
        const TFormatSettings formats = FormatSettingsOf(QLocale(QString::fromLatin1(region)));
        const FormatScope format([&](TFormatSettings& f) {
            f.DecimalSeparator = formats.DecimalSeparator;
            f.ThousandSeparator = formats.ThousandSeparator;
        });
        const SettingsScope settings;
        BaseBuilder base;
        const Currency large = Currency::FromRaw(12345678900);  // 1,234,567.89
        CTransactionItem item;
        item.Body.Date = Day(2024, 6, 3);
        item.Body.FromAccountId = kCash;
        item.Body.FromAmount = large;
        item.Body.ToAmount = large;
        item.Body.Quantity = 2.5;
        const uint32_t id = base->AddTransaction(item);
        CAccountItem cash = base->GetAccount(kCash);
        cash.Body.BudgetEnabled = 1;
        cash.Body.BudgetSum = large;
        cash.Body.BudgetBegin = Day(2024, 1, 1);
        cash.Body.BudgetEnd = Day(2024, 12, 31);
        ASSERT_TRUE(base->EditAccount(cash));
        ASSERT_TRUE(base->SetExchangeRate(kDollar, kEuro, 1234.5678));

        const auto reads = [](const std::string& shown, int decimals) {
            uint8_t error = 0;
            const Currency value = StrToMoney(shown, error, decimals);
            return error == 0 ? value.Raw : -1;
        };
        UiScript script;
        script.OnForm<TFormTransfer>([&](TFormTransfer& f) {
            EXPECT_EQ(reads(f.EdSumm->Text(), 2), large.Raw) << f.EdSumm->Text();
            EXPECT_EQ(reads(f.EdQuantity->Text(), 4), 25000) << f.EdQuantity->Text();
            Click(f.BtOk);
        });
        script.OnForm<TFormEditAccount>([&](TFormEditAccount& f) {
            EXPECT_EQ(reads(f.EdSum->Text(), 2), large.Raw) << f.EdSum->Text();
            Click(f.BtOk);
        });
        script.OnForm<TFormExchangeRate>([&](TFormExchangeRate& f) {
            ClickRow(f.CurrenciesList1, 0);  // Dollar
            ClickRow(f.CurrenciesList2, 1);  // Euro
            EXPECT_EQ(reads(f.EdRateValue->Text(), 4), 12345678) << f.EdRateValue->Text();
        });
        TFormTransfer editor;
        ASSERT_EQ(editor.Open(&base.Base(), id, false, RecordType::Transaction, &skin_), RecordType::Transaction);
        TFormEditAccount().Execute(&base.Base(), &icons_, kCash);
        TFormExchangeRate().Execute(&base.Base(), &skin_);
        EXPECT_TRUE(script.Done());

        const CTransactionRecord stored = base->GetTransaction(id).Body;
        EXPECT_EQ(stored.FromAmount, large);
        EXPECT_EQ(stored.Quantity, 2.5);
        EXPECT_EQ(base->GetAccount(kCash).Body.BudgetSum, large);
        EXPECT_EQ(base->GetExchangeRate(kDollar, kEuro), 1234.5678);
    }
}

// Separators that the budget field cannot read back make it keep what it has: the field used to
// give its two texts back to each other without end, until the stack ran out.
TEST_F(MoneyFieldsTest, ABudgetFieldThatCannotReadItsOwnTextsStillOpens)
{
    const FormatScope format("\xD9\xAB", "\xD9\xAC");  // the Arabic separators, taken as they are
    const SettingsScope settings;
    BaseBuilder base;
    bool shown = false;
    UiScript script;
    script.OnForm<TFormEditAccount>([&](TFormEditAccount& f) {
        shown = true;
        Click(f.BtCancel);
    });
    TFormEditAccount().Execute(&base.Base(), &icons_, kCash);
    EXPECT_TRUE(shown);
}
