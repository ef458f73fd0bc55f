// The transaction editor driven through the real form on a real base: what it shows for new,
// edited and copied records, how its sum, price and quantity fields follow each other, and what
// it stores.
#include <QAbstractItemView>
#include <gtest/gtest.h>

#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/uniteditsheduler.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogscopes.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// The kind New and Open return after they store a plain transaction; the tests read a return of 0
// as nothing stored.
constexpr uint8_t kPlain = RecordType::Transaction;
constexpr uint8_t kPlanned = RecordType::PlnTransaction;
// The fixed clock's date. A new editor proposes it as the working date until a saved transaction
// replaces it.
const TDateTime kToday = EncodeDate(2024, 6, 12);

// The user picks a row of a drop-down list with the keyboard.
void ChooseRow(TComboBox* box, int row)
{
    // Steps one row at a time with the arrow keys, as a user would, so each step goes through the
    // combo box's own change handling. The two loops stop once ItemIndex equals row.
    while (box->ItemIndex() < row)
        PressKey(box, Qt::Key_Down);
    while (box->ItemIndex() > row)
        PressKey(box, Qt::Key_Up);
}

// Returns the field's visible text as a std::string, so tests compare the formatted text ("10.00",
// "7.5") and not a parsed value.
std::string Shown(const TEdit* edit)
{
    return edit->Text();
}

// Returns the drop-down entries in list order, so the tests check their order as well as their
// content.
std::vector<AnsiString> Suggestions(const TEditComboBox& box)
{
    std::vector<AnsiString> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.ItemText(i));
    return items;
}

// Each test gets a fresh fixed clock, settings scope, base and skin. Members are built in
// declaration order, so the clock is fixed before the settings and the base exist.
class TransferTest : public ::testing::Test {
protected:
    // The result of one editor run. Kind is what New or Open returned: the stored record's kind,
    // or 0 when nothing was stored.
    struct Outcome {
        uint8_t Kind = 0;
        uint32_t Id = 0;  // of the editor's working record afterwards
    };

    // New shows the form modally and returns only after it closes. The answer must therefore be
    // registered with the script before the call; the script runs it once the form appears. The Id
    // is read from the editor after New returns.
    Outcome RunNew(uint32_t account, uint32_t category, uint8_t kind, std::function<void(TFormTransfer&)> answer)
    {
        TFormTransfer editor;
        UiScript script;
        script.OnForm<TFormTransfer>(std::move(answer));
        const uint8_t result = editor.New(account, &base_.Base(), category, kind, &skin_);
        return {result, editor.WorkingRecord.Id};
    }

    // Same as RunNew, but Open loads an existing record. With copy true the editor treats the
    // record as a new one, and saving gives it a new id.
    Outcome RunOpen(uint32_t id, bool copy, uint8_t kind, std::function<void(TFormTransfer&)> answer)
    {
        TFormTransfer editor;
        UiScript script;
        script.OnForm<TFormTransfer>(std::move(answer));
        const uint8_t result = editor.Open(&base_.Base(), id, copy, kind, &skin_);
        return {result, editor.WorkingRecord.Id};
    }

    // Writes an expense straight into the base, bypassing the editor. FromAmount and ToAmount are
    // equal, there is no target account, and the date is fixed before kToday. A refused insert is
    // flagged, and its id of 0 is still returned.
    uint32_t StoreExpense(uint32_t account, Currency sum, double quantity, const AnsiString& description = "")
    {
        CTransactionItem item;
        item.Body.Date = EncodeDate(2024, 5, 20);
        item.Body.FromAccountId = account;
        item.Body.FromAmount = sum;
        item.Body.ToAmount = sum;
        item.Body.Quantity = quantity;
        item.Description = description;
        const uint32_t id = base_->AddTransaction(item);
        EXPECT_NE(id, 0u);
        return id;
    }

    // Widens the base's interval to cover every stored transaction, then counts the index range.
    // That count is how the tests confirm that cancelled runs added nothing.
    size_t TransactionCount()
    {
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        EXPECT_TRUE(base_->SetInterval(EncodeDate(2000, 1, 1), EncodeDate(2100, 1, 1)));
        EXPECT_TRUE(base_->GetTransactionIndex(first, last));
        return static_cast<size_t>(last - first);
    }

    // Counts planned records over the whole planned list; no interval is set for these.
    size_t PlannedCount()
    {
        TPlnTransactionInterval::const_iterator first;
        TPlnTransactionInterval::const_iterator last;
        EXPECT_TRUE(base_->GetPlnTransactionItems(first, last));
        return static_cast<size_t>(last - first);
    }

    // Fixed at 0.4 of a day past kToday, so the date part is kToday and the time of day is not
    // zero.
    FixedClock clock_{kToday + 0.4};
    SettingsScope settings_;
    BaseBuilder base_;
    // Passed to every New and Open call; a null skin makes both return 0 without showing the form.
    const QPixmap skin_ = CreateImgLines();
};

}  // namespace

// ---- The sum, price and quantity fields ------------------------------------------------------

TEST_F(TransferTest, TypedFieldsRecomputeTheOneEditedLeastRecently)
{
    // EditOrder lists the three fields from least to most recently edited. Typing into a field
    // moves it to the back, and the field at the front is recomputed from the other two.
    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(Shown(f.EdPrice), "0.00");  // a new record has quantity 1 and sum 0
        EXPECT_EQ(Shown(f.EdQuantity), "1");
        EXPECT_EQ(Shown(f.EdSumm), "0.00");
        EXPECT_EQ(f.EditOrder, (std::array<EFieldType, 3>{ftSum, ftPrice, ftQuantity}));

        // Order becomes Sum, Quantity, Price, so the sum is recomputed: 12.50 × 1 = 12.50.
        Retype(f.EdPrice, "12.50");
        EXPECT_EQ(Shown(f.EdSumm), "12.50");
        EXPECT_EQ(f.EditOrder, (std::array<EFieldType, 3>{ftSum, ftQuantity, ftPrice}));
        // Order becomes Sum, Price, Quantity, so the sum is recomputed: 12.50 × 3 = 37.50.
        Retype(f.EdQuantity, "3");
        EXPECT_EQ(Shown(f.EdSumm), "37.50");
        // Order becomes Price, Quantity, Sum, so the price is recomputed: 30 / 3 = 10.00.
        Retype(f.EdSumm, "30");
        EXPECT_EQ(Shown(f.EdPrice), "10.00");
        EXPECT_EQ(f.EditOrder, (std::array<EFieldType, 3>{ftPrice, ftQuantity, ftSum}));
        // Order becomes Quantity, Sum, Price, so the quantity is recomputed: 30 / 4 = 7.5.
        Retype(f.EdPrice, "4");
        EXPECT_EQ(Shown(f.EdQuantity), "7.5");  // general format: no trailing zeros
        // Cancel closes the form without storing, so this test leaves the base empty.
        Click(f.BtCancel);
    });
}

// Each case types into fields in turn, then checks which field is at the front of EditOrder and
// the text that field shows after recomputation.
TEST_F(TransferTest, RecalculationFallsBackOnZeroAndUnreadableFields)
{
    struct Case {
        const char* name;
        std::vector<std::pair<EFieldType, const char*>> typing;
        EFieldType recomputed;
        const char* shows;
    };
    // Traced examples. In "price 0, quantity in front", typing the sum and then the price puts
    // Quantity at the front; 10 / 0 cannot be taken, so the quantity shows 1.0000. In "quantity
    // 1.23456", the fifth decimal is not taken, and 10 × 1.2345 = 12.345 shows as 12.35. In
    // "thousands", the comma is read as a separator, and 1234.5 × 1000 shows as 1,234,500.00.
    const Case cases[] = {
        {"quantity 0, sum in front", {{ftPrice, "5"}, {ftQuantity, "0"}}, ftSum, "0.00"},
        {"quantity 0, price in front", {{ftQuantity, "0"}, {ftSum, "10"}}, ftPrice, "0.00"},
        {"price 0, quantity in front", {{ftSum, "10"}, {ftPrice, "0"}}, ftQuantity, "1.0000"},
        // A typed character that is no part of a number is refused: the field keeps its last text.
        {"price abc refused, the price stays in front", {{ftSum, "10"}, {ftPrice, "abc"}}, ftPrice, "10.00"},
        {"sum 12x taken as 12", {{ftSum, "12x"}}, ftPrice, "12.00"},
        {"sum 12x taken as 12, then the price", {{ftSum, "12x"}, {ftPrice, "3"}}, ftQuantity, "4"},
        {"quantity abc refused, the quantity stays 1", {{ftPrice, "5"}, {ftQuantity, "abc"}}, ftSum, "5.00"},
        {"empty quantity, price in front", {{ftQuantity, ""}, {ftSum, "10"}}, ftPrice, "0.00"},
        {"quantity 1.23456 read as 1.2345", {{ftPrice, "10"}, {ftQuantity, "1.23456"}}, ftSum, "12.35"},
        {"quantity cut to four decimals", {{ftSum, "10"}, {ftPrice, "3"}}, ftQuantity, "3.3333"},
        {"thousands", {{ftPrice, "1,234.5"}, {ftQuantity, "1000"}}, ftSum, "1,234,500.00"},
    };
    // A fresh editor per case, so no EditOrder or field text carries over from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunNew(kCash, 0, kPlain, [&c](TFormTransfer& f) {
            // Indexed by the EFieldType value. This order relies on ftPrice, ftQuantity and ftSum
            // being 0, 1 and 2.
            TEdit* const fields[] = {f.EdPrice, f.EdQuantity, f.EdSumm};
            for (const auto& [field, text] : c.typing) {
                // An empty text is set by clearing the field, since retyping nothing would leave
                // the old text in place.
                if (*text == '\0')
                    fields[field]->clear();
                else
                    Retype(fields[field], QString::fromUtf8(text));
            }
            // In the refused-text cases a refused keystroke is no edit, so the field's place in
            // EditOrder stays as it was.
            EXPECT_EQ(f.EditOrder.front(), c.recomputed);
            EXPECT_EQ(Shown(fields[c.recomputed]), c.shows);
            Click(f.BtCancel);
        });
    }
}

// The results here exceed the largest value the money type holds, and the shown field stops at
// that maximum.
TEST_F(TransferTest, ProductsBeyondTheRangeOfMoneySaturate)
{
    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        // Price then quantity leave Sum at the front, so the sum is the product, about 10^22, and
        // shows the maximum.
        Retype(f.EdPrice, "99999999999");
        Retype(f.EdQuantity, "99999999999");
        EXPECT_EQ(Shown(f.EdSumm), "922,337,203,685,477.58");
        // The sum typed here moves Price to the front. The quantity typed next keeps it there, so
        // the price is recomputed from the sum and the quantity.
        Retype(f.EdSumm, "99999999999");  // the price from a sum over a tiny quantity
        // 99999999999 / 0.0001 is about 10^15, again beyond the maximum, so the price shows the
        // maximum too.
        Retype(f.EdQuantity, "0.0001");
        EXPECT_EQ(Shown(f.EdPrice), "922,337,203,685,477.58");
        Click(f.BtCancel);
    });
}

TEST_F(TransferTest, QuantityIsStoredAsShown)
{
    // The stored quantity and sum come from the shown texts: 1.2345 and 10 × 1.2345 = 12.345,
    // stored as 1235 cents.
    const Outcome saved = RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        Retype(f.EdPrice, "10");
        Retype(f.EdQuantity, "1.23456");
        EXPECT_EQ(Shown(f.EdQuantity), "1.2345");  // a fifth place is not taken
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    const CTransactionItem stored = base_->GetTransaction(saved.Id);
    // Compared exactly, so the stored double must be the value the shown text parses to, not
    // 1.23456.
    EXPECT_EQ(stored.Body.Quantity, 1.2345);
    EXPECT_EQ(stored.Body.FromAmount, Cents(1235));
    EXPECT_EQ(stored.Body.ToAmount, Cents(1235));
    EXPECT_EQ(stored.Body.FromAccountId, kCash);
    // An expense stores no target account.
    EXPECT_EQ(stored.Body.ToAccountId, 0u);

    // A quantity the editor recomputed is stored as it shows too.
    const Outcome recomputed = RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        // Sum then price put Quantity at the front: 10 / 3 is cut to 3.3333, and that cut value is
        // what gets stored.
        Retype(f.EdSumm, "10");
        Retype(f.EdPrice, "3");
        EXPECT_EQ(Shown(f.EdQuantity), "3.3333");
        Click(f.BtOk);
    });
    ASSERT_EQ(recomputed.Kind, kPlain);
    EXPECT_EQ(base_->GetTransaction(recomputed.Id).Body.Quantity, 3.3333);
}

// ---- Transfers -------------------------------------------------------------------------------

TEST_F(TransferTest, SameCurrencyTransferFollowsTheSourceSumAndStoresEqualAmounts)
{
    // Card and Cash share the dollar currency, so the exchange rate between them is 1.
    const uint32_t card = base_.AddAccount("Card", kDollar);
    const Outcome saved = RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        // Tab 2 is the transfer tab. Switching to it relabels Price as the source sum and Quantity
        // as the exchange rate, and shows both account lists.
        ClickTab(*f.TabTransaction, 2);
        EXPECT_EQ(f.TransactionKind, 2);
        EXPECT_EQ(f.LbPrice->text(), QStringLiteral("Sum"));
        EXPECT_EQ(f.LbQuantity->text(), QStringLiteral("Exchange rate"));
        EXPECT_TRUE(f.CBFromAccount->isVisibleTo(&f));
        EXPECT_TRUE(f.CBToAccount->isVisibleTo(&f));
        // Accounts are listed by name, so row 0 is Card.
        ChooseRow(f.CBToAccount, 0);  // Card, Cash by name
        EXPECT_EQ(f.CBToAccount->Text(), "Card");
        // With one currency on both sides the rate is fixed at 1, shown with four decimals. The
        // rate and target sum are disabled, so the target sum just follows the source sum.
        EXPECT_EQ(Shown(f.EdQuantity), "1.0000");
        EXPECT_FALSE(f.EdQuantity->isEnabled());
        EXPECT_FALSE(f.EdSumm->isEnabled());
        Retype(f.EdPrice, "25");
        EXPECT_EQ(Shown(f.EdSumm), "25.00");
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    const CTransactionItem stored = base_->GetTransaction(saved.Id);
    EXPECT_EQ(stored.Body.FromAccountId, kCash);
    EXPECT_EQ(stored.Body.ToAccountId, card);
    EXPECT_EQ(stored.Body.FromAmount, Cents(2500));
    EXPECT_EQ(stored.Body.ToAmount, Cents(2500));
    // The stored Quantity of a transfer is 1, whatever rate the form showed.
    EXPECT_EQ(stored.Body.Quantity, 1.0);
}

// The stored record here disagrees with itself: same currency, yet 10.00 and 12.00 with quantity
// 2. It checks that saving puts it back to equal amounts.
TEST_F(TransferTest, EditedSameCurrencyTransferStoresEqualAmountsWhateverTheTargetSumShowed)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    CTransactionItem item;
    item.Body.FromAccountId = kCash;
    item.Body.ToAccountId = card;
    item.Body.FromAmount = Cents(1000);
    item.Body.ToAmount = Cents(1200);
    item.Body.Quantity = 2.0;
    const uint32_t id = base_->AddTransaction(item);

    const Outcome saved = RunOpen(id, false, kPlain, [](TFormTransfer& f) {
        // Editing shows no tabs; the kind label names the record's kind instead.
        EXPECT_EQ(f.TabTransaction->TabCount(), 0);
        EXPECT_EQ(f.LbTransactionName->text(), QStringLiteral("Transfer"));
        // The price field shows the source amount, 10.00, not 12.00 / 2.
        EXPECT_EQ(Shown(f.EdPrice), "10.00");
        EXPECT_FALSE(f.EdSumm->isEnabled());
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    EXPECT_EQ(saved.Id, id);
    const CTransactionItem stored = base_->GetTransaction(id);
    // The target amount is rewritten from the source amount, and the quantity goes back to 1.
    EXPECT_EQ(stored.Body.FromAmount, Cents(1000));
    EXPECT_EQ(stored.Body.ToAmount, Cents(1000));
    EXPECT_EQ(stored.Body.Quantity, 1.0);
}

TEST_F(TransferTest, EditedTransferWithoutTabsStillFollowsItsAccounts)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    const uint32_t euros = base_.AddAccount("Euro card", kEuro);
    // The base rate from dollars to euros is 0.5. A transfer into Euro card takes it once that
    // account is chosen.
    ASSERT_TRUE(base_->SetExchangeRate(kDollar, kEuro, 0.5));
    const uint32_t id = base_.AddTransaction(EncodeDate(2024, 5, 2), kCash, card, Cents(5000));
    const Outcome saved = RunOpen(id, false, kPlain, [](TFormTransfer& f) {
        ASSERT_EQ(f.TabTransaction->TabCount(), 0);
        // Rows by name: Card, Cash, Euro card.
        ChooseRow(f.CBToAccount, 2);  // Card, Cash, Euro card
        // Choosing the other currency loads the base rate and enables the target sum: 50.00 × 0.5
        // = 25.00.
        EXPECT_EQ(Shown(f.EdQuantity), "0.5000");
        EXPECT_TRUE(f.EdSumm->isEnabled());
        EXPECT_EQ(Shown(f.EdSumm), "25.00");
        Click(f.BtOk);
    });
    const CTransactionRecord stored = base_->GetTransaction(saved.Id).Body;
    EXPECT_EQ(stored.ToAccountId, euros);
    EXPECT_EQ(stored.FromAmount, Cents(5000));
    // Only the target account and target amount changed; the source amount stays 50.00.
    EXPECT_EQ(stored.ToAmount, Cents(2500));
}

TEST_F(TransferTest, TransferAcrossCurrenciesTakesTheRateAndTheTargetSum)
{
    const uint32_t euros = base_.AddAccount("Euro card", kEuro);
    ASSERT_TRUE(base_->SetExchangeRate(kDollar, kEuro, 0.8525));
    const Outcome saved = RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        ClickTab(*f.TabTransaction, 2);
        // Rows by name: Cash, Euro card, so row 1 is the euro account.
        ChooseRow(f.CBToAccount, 1);  // Cash, Euro card
        EXPECT_EQ(Shown(f.EdQuantity), "0.8525");
        EXPECT_TRUE(f.EdQuantity->isEnabled());
        EXPECT_TRUE(f.EdSumm->isEnabled());
        Retype(f.EdPrice, "100");
        // 100 × 0.8525 = 85.25.
        EXPECT_EQ(Shown(f.EdSumm), "85.25");
        Retype(f.EdSumm, "90");  // the rate follows
        // A typed target sum puts the rate at the front: 90 / 100 = 0.9, shown in general format.
        // A rate loaded from the base shows four decimals.
        EXPECT_EQ(Shown(f.EdQuantity), "0.9");
        ChooseRow(f.CBToAccount, 0);  // back to one currency
        // Back to one currency: the rate is forced to 1 and the target sum disabled again.
        EXPECT_EQ(Shown(f.EdQuantity), "1.0000");
        EXPECT_FALSE(f.EdSumm->isEnabled());
        ChooseRow(f.CBToAccount, 1);
        // Returning to the euro account reloads the base rate; the 0.9 typed earlier is not kept.
        EXPECT_EQ(Shown(f.EdQuantity), "0.8525");
        Retype(f.EdPrice, "100");
        Retype(f.EdSumm, "80");
        // 80 / 100 = 0.8.
        EXPECT_EQ(Shown(f.EdQuantity), "0.8");
        Click(f.BtOk);
    });
    const CTransactionItem stored = base_->GetTransaction(saved.Id);
    EXPECT_EQ(stored.Body.ToAccountId, euros);
    EXPECT_EQ(stored.Body.FromAmount, Cents(10000));
    EXPECT_EQ(stored.Body.ToAmount, Cents(8000));
    // Across currencies the rate is kept only as the ratio of the two amounts (8000 / 10000); the
    // stored Quantity is still 1.
    EXPECT_EQ(stored.Body.Quantity, 1.0);
}

TEST_F(TransferTest, LeavingTheTransferTabPutsBackTheQuantityTheOtherTabsHad)
{
    const uint32_t euros = base_.AddAccount("Euro card", kEuro);
    ASSERT_TRUE(base_->SetExchangeRate(kDollar, kEuro, 0.9));
    // Each case types a price, optionally a quantity, opens the transfer tab and picks the euro
    // account (rate 0.9000). It then leaves to another tab and checks the quantity and sum the
    // editor puts back.
    const struct {
        const char* Case;
        const char* Quantity;  // typed on the expense tab before the transfer tab
        int Back;              // the tab left to
        const char* Sum;
    } cases[] = {
        {"back to the expense", nullptr, 0, "10.00"},
        {"back to the income", nullptr, 1, "10.00"},
        {"a quantity of its own", "3", 0, "30.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const Outcome saved = RunNew(kCash, 0, kPlain, [&c](TFormTransfer& f) {
            // The price keeps its typed text "10". Only recomputed fields get reformatted, which
            // is why the check below expects "10" and not "10.00".
            Retype(f.EdPrice, "10");
            if (c.Quantity)
                Retype(f.EdQuantity, c.Quantity);
            ClickTab(*f.TabTransaction, 2);
            ChooseRow(f.CBToAccount, 1);  // Cash, Euro card
            EXPECT_EQ(Shown(f.EdQuantity), "0.9000");
            ClickTab(*f.TabTransaction, c.Back);
            // The rate is dropped on leaving: the quantity typed before the transfer tab comes
            // back, or 1 if none was typed. The sum is then price × quantity.
            EXPECT_EQ(Shown(f.EdQuantity), c.Quantity ? c.Quantity : "1");
            EXPECT_EQ(Shown(f.EdPrice), "10");
            EXPECT_EQ(Shown(f.EdSumm), c.Sum);
            EXPECT_TRUE(f.EdQuantity->isEnabled());
            Click(f.BtOk);
        });
        ASSERT_EQ(saved.Kind, kPlain);
        const CTransactionRecord stored = base_->GetTransaction(saved.Id).Body;
        // 10 × 3 = 30.00 or 10 × 1 = 10.00; the stored quantity matches.
        EXPECT_EQ(stored.FromAmount, Cents(c.Quantity ? 3000 : 1000));
        EXPECT_EQ(stored.Quantity, c.Quantity ? 3.0 : 1.0);
    }
    // A copy of a transfer opens on the transfer tab: leaving it gives the quantity 1.
    const uint32_t transfer = base_.AddTransaction(EncodeDate(2024, 5, 2), kCash, euros, Cents(5000));
    // A copy has no quantity from another tab to restore, so leaving the transfer tab gives 1, and
    // the sum becomes 50.00 × 1.
    RunOpen(transfer, true, kPlain, [](TFormTransfer& f) {
        ClickTab(*f.TabTransaction, 0);
        EXPECT_EQ(Shown(f.EdQuantity), "1");
        EXPECT_EQ(Shown(f.EdSumm), "50.00");
        Click(f.BtCancel);
    });
}

// ---- New -------------------------------------------------------------------------------------

TEST_F(TransferTest, NewPresetsCategoryMemberOrSectionByTheRootOfTheGivenId)
{
    // Each entry is added under one of the roots these tests use: 1 income, 2 expense, 3 transfer,
    // 5 sections, 6 family members.
    const uint32_t income = base_.AddCategory(1, "Salary");
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t bread = base_.AddCategory(food, "Bread");
    const uint32_t fees = base_.AddCategory(3, "Fees");
    const uint32_t garden = base_.AddCategory(5, "Garden");
    const uint32_t anna = base_.AddCategory(6, "Anna");
    struct Case {
        const char* name;
        uint32_t given;
        uint32_t category;
        uint32_t member;
        uint32_t section;
        const char* shown;  // on the category button
    };
    // The root of the given id decides where it goes. Under 1, 2 or 3 it becomes the category;
    // under 5 the section; under 6 the member. A root id itself, or an id the base does not have,
    // presets nothing, and the category button shows none.
    const Case cases[] = {
        {"income category", income, income, 0, 0, "Salary"},
        {"expense category", food, food, 0, 0, "Food"},
        {"sub-category", bread, bread, 0, 0, "Bread"},
        {"transfer category", fees, fees, 0, 0, "Fees"},
        {"section", garden, 0, 0, garden, "<none>"},
        {"family member", anna, 0, anna, 0, "<none>"},
        {"a reserved id", 5, 0, 0, 0, "<none>"},
        {"an id not in the base", 9999, 0, 0, 0, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome saved = RunNew(kCash, c.given, kPlain, [&c](TFormTransfer& f) {
            // The member and section are preset and stored even while their panel stays hidden.
            EXPECT_FALSE(f.FullEdit);  // the panel of member and section is hidden
            EXPECT_FALSE(f.BtSelMember->isVisibleTo(&f));
            EXPECT_EQ(f.BtSelCategory->accessibleName(), QString::fromUtf8(c.shown));
            Click(f.BtOk);
        });
        ASSERT_EQ(saved.Kind, kPlain);
        const CTransactionRecord stored = base_->GetTransaction(saved.Id).Body;
        EXPECT_EQ(stored.CategoryId, c.category);
        EXPECT_EQ(stored.MemberId, c.member);
        EXPECT_EQ(stored.SectionId, c.section);
    }
}

TEST_F(TransferTest, NewOpensOnTheTabOfThePresetCategorysRoot)
{
    // Card is the target a transfer case picks, since it comes first by name.
    const uint32_t card = base_.AddAccount("Card", kDollar);
    const uint32_t salary = base_.AddCategory(1, "Salary");
    const uint32_t bonus = base_.AddCategory(salary, "Bonus");
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t fees = base_.AddCategory(3, "Fees");
    const uint32_t garden = base_.AddCategory(5, "Garden");
    const uint32_t anna = base_.AddCategory(6, "Anna");
    const struct {
        const char* Case;
        uint32_t Given;
        // Hint is the row kind passed to New as its last argument; 0 stands for no row.
        uint8_t Hint;  // the kind of the row the editor was asked from
        uint8_t RecordKind;
        // The expected tab: 0 expense, 1 income, 2 transfer.
        int Tab;
    } cases[] = {
        {"income category", salary, 0, kPlain, 1},
        {"income sub-category", bonus, 0, kPlain, 1},
        {"planned income", salary, 0, kPlanned, 1},
        {"expense category", food, 0, kPlain, 0},
        {"transfer category", fees, 0, kPlain, 2},
        {"a category decides over the row", salary, 2, kPlain, 1},
        {"family member of an income row", anna, 1, kPlain, 1},
        {"section of a transfer row", garden, 2, kPlain, 2},
        {"section without a row", garden, 0, kPlain, 0},
        {"nothing preset", 0, 1, kPlain, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TFormTransfer editor;
        UiScript script;
        script.OnForm<TFormTransfer>([&c](TFormTransfer& f) {
            EXPECT_EQ(f.TabTransaction->TabIndex(), c.Tab);
            EXPECT_EQ(f.TransactionKind, c.Tab);
            // The income tab hides the source account list, and the expense tab hides the target
            // one.
            EXPECT_EQ(f.CBFromAccount->isVisibleTo(&f), c.Tab != 1);
            EXPECT_EQ(f.CBToAccount->isVisibleTo(&f), c.Tab != 0);
            EXPECT_EQ(f.LbQuantity->text(), c.Tab == 2 ? QStringLiteral("Exchange rate") : QStringLiteral("Quantity"));
            if (c.Tab == 2)
                ChooseRow(f.CBToAccount, 0);  // Card, Cash by name
            Retype(f.EdPrice, "12");
            Click(f.BtOk);
        });
        // New is called directly here, to pass the hint argument RunNew does not take.
        const uint8_t kind = editor.New(kCash, &base_.Base(), c.Given, c.RecordKind, &skin_, c.Hint);
        ASSERT_EQ(kind, c.RecordKind);
        // A planned record stores the same body as a template inside its planned item.
        const CTransactionRecord stored = c.RecordKind == kPlain
                                              ? base_->GetTransaction(editor.WorkingRecord.Id).Body
                                              : base_->GetPlnTransaction(editor.WorkingRecord.Id).Body.Template;
        // Cash stands on the side the tab gives it: source for expense and transfer, target for
        // income. The transfer target is Card.
        EXPECT_EQ(stored.FromAccountId, c.Tab == 1 ? 0u : kCash);
        EXPECT_EQ(stored.ToAccountId, c.Tab == 0 ? 0u : c.Tab == 1 ? kCash : card);
        EXPECT_EQ(stored.FromAmount, Cents(1200));
        EXPECT_EQ(stored.ToAmount, Cents(1200));
        // Members and sections are stored in their own fields, so the category stays 0 for them.
        EXPECT_EQ(stored.CategoryId, c.Given == garden || c.Given == anna ? 0u : c.Given);
    }
}

TEST_F(TransferTest, ParentLoopInADamagedBaseEndsThePresetWalk)
{
    // After the edit below, A's parent is B and B's parent is A, so walking up from B never
    // reaches a root.
    const uint32_t a = base_.AddCategory(2, "A");
    const uint32_t b = base_.AddCategory(a, "B");
    CSubTypeItem looped = base_->GetSubType(a);
    looped.Body.ParentId = b;
    ASSERT_TRUE(base_->EditSubType(looped));
    const Outcome saved = RunNew(kCash, b, kPlain, [](TFormTransfer& f) { Click(f.BtOk); });
    ASSERT_EQ(saved.Kind, kPlain);
    // The walk ends without finding a root, so nothing is preset and the category stays 0. The run
    // returns instead of looping.
    EXPECT_EQ(base_->GetTransaction(saved.Id).Body.CategoryId, 0u);
}

TEST_F(TransferTest, NewExpenseShowsTheGivenAccountAndTheWorkingDate)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    // A stored working date wins over the clock's date in a new editor.
    settings_.Store().SetWorkingDate(EncodeDate(2024, 3, 3));
    const Outcome saved = RunNew(card, 0, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("New"));
        EXPECT_EQ(f.TabTransaction->TabCount(), 3);
        EXPECT_EQ(f.TabTransaction->TabIndex(), 0);
        EXPECT_FALSE(f.LbTransactionName->isVisibleTo(&f));
        EXPECT_TRUE(f.EDDate->isVisibleTo(&f));
        EXPECT_FALSE(f.BtSheduler->isVisibleTo(&f));
        EXPECT_TRUE(f.CBFromAccount->isVisibleTo(&f));
        EXPECT_FALSE(f.CBToAccount->isVisibleTo(&f));
        EXPECT_EQ(f.CBFromAccount->Text(), "Card");
        EXPECT_EQ(f.LbPrice->text(), QStringLiteral("Price"));
        EXPECT_EQ(f.LbQuantity->text(), QStringLiteral("Quantity"));
        EXPECT_EQ(f.EDDate->Date(), EncodeDate(2024, 3, 3));
        // Focus starts on the price field, so typing can begin there at once.
        EXPECT_EQ(f.focusWidget(), f.EdPrice);
        Retype(f.EdPrice, "3.20");
        TypeText(f.EdDescription, QStringLiteral("Bread"));
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    const CTransactionItem stored = base_->GetTransaction(saved.Id);
    EXPECT_EQ(stored.Description, "Bread");
    EXPECT_EQ(stored.Body.Date, EncodeDate(2024, 3, 3));
    EXPECT_EQ(stored.Body.FromAccountId, card);
    EXPECT_EQ(stored.Body.FromAmount, Cents(320));
    EXPECT_EQ(stored.Body.Quantity, 1.0);
    // Records made in the editor are marked as not booked from a planned one.
    EXPECT_EQ(stored.Body.BookedFromPlanned, 0);
}

TEST_F(TransferTest, IncomeShowsOnlyTheTargetAccountAndClearsTheCategory)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    // Food sits under the expense root, so the editor opens on the expense tab with it preset.
    const Outcome saved = RunNew(kCash, food, kPlain, [](TFormTransfer& f) {
        // Moving to the income tab drops the preset category, as it belongs to another root.
        ClickTab(*f.TabTransaction, 1);
        EXPECT_EQ(f.WorkingRecord.Body.CategoryId, 0u);
        EXPECT_EQ(f.BtSelCategory->accessibleName(), QStringLiteral("<none>"));
        EXPECT_FALSE(f.CBFromAccount->isVisibleTo(&f));
        EXPECT_TRUE(f.CBToAccount->isVisibleTo(&f));
        // With only the target list shown, it takes the row the source list uses.
        EXPECT_EQ(f.CBToAccount->y(), f.CBFromAccount->y());  // a lone account row takes the first row
        // The thousands separator is read, so 1,500 is 1500.00, stored as 150000 cents.
        Retype(f.EdSumm, "1,500");
        Click(f.BtOk);
    });
    const CTransactionRecord stored = base_->GetTransaction(saved.Id).Body;
    EXPECT_EQ(stored.FromAccountId, 0u);
    EXPECT_EQ(stored.ToAccountId, kCash);
    EXPECT_EQ(stored.FromAmount, Cents(150000));
    EXPECT_EQ(stored.ToAmount, Cents(150000));
    EXPECT_EQ(stored.CategoryId, 0u);
}

TEST_F(TransferTest, SavingATransactionProposesItsDateNextTimeAndAPlannedOneDoesNot)
{
    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.EDDate->Date(), kToday);
        // Saving a plain transaction stores its date as the working date, which the next new
        // editor proposes.
        f.EDDate->SetDate(EncodeDate(2024, 3, 3));
        Click(f.BtOk);
    });
    EXPECT_EQ(settings_.Store().GetWorkingDate(), EncodeDate(2024, 3, 3));
    // A planned record does not touch the working date.
    RunNew(kCash, 0, kPlanned, [](TFormTransfer& f) { Click(f.BtOk); });
    EXPECT_EQ(settings_.Store().GetWorkingDate(), EncodeDate(2024, 3, 3));
    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.EDDate->Date(), EncodeDate(2024, 3, 3));
        Click(f.BtCancel);
    });
}

TEST_F(TransferTest, NewPlannedTransactionShowsAndStoresItsRule)
{
    const Outcome saved = RunNew(kCash, 0, kPlanned, [](TFormTransfer& f) {
        // A planned record has no date of its own; the date controls give way to the schedule
        // button and its summary.
        EXPECT_FALSE(f.EDDate->isVisibleTo(&f));
        EXPECT_FALSE(f.LbDate->isVisibleTo(&f));
        EXPECT_TRUE(f.BtSheduler->isVisibleTo(&f));
        EXPECT_TRUE(f.LbShedule->isVisibleTo(&f));
        EXPECT_TRUE(f.LbSheduleStatus->isVisibleTo(&f));
        EXPECT_EQ(f.LbSheduleStatus->Caption(), "Not set");
        EXPECT_EQ(f.BtSheduler->toolTip(), QStringLiteral("Edit Schedule"));
        Retype(f.EdPrice, "40");
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlanned);
    const CPlnTransactionItem stored = base_->GetPlnTransaction(saved.Id);
    EXPECT_EQ(stored.Id, saved.Id);
    EXPECT_EQ(stored.Body.Schedule.PeriodKind, PeriodKind::NotSet);
    // A rule that was never set still gets the clock's date as its reference date.
    EXPECT_EQ(stored.Body.Schedule.ReferenceDate, kToday);
    EXPECT_EQ(stored.Body.Template.FromAmount, Cents(4000));
    EXPECT_EQ(stored.Body.Template.BookedFromPlanned, 0);
    // Only the planned list grows; no plain transaction is written.
    EXPECT_EQ(TransactionCount(), 0u);
}

TEST_F(TransferTest, ScheduleSummaryUsesTheWeekdayNamesOfTheLanguageOrTheEnglishOnes)
{
    // Chooses the weekly rule with Monday and Friday, then confirms the schedule dialog.
    const auto chooseMondayAndFriday = [](TFormEditSheduler& s) {
        Click(s.RBWeek);
        Click(s.CBMonday);
        Click(s.CBFriday);
        Click(s.BtOK);
    };
    {
        TFormTransfer editor;
        UiScript script;
        script
            .OnForm<TFormTransfer>([](TFormTransfer& f) {
                Click(f.BtSheduler);
                EXPECT_EQ(f.LbSheduleStatus->Caption(), "Every week: Monday, Friday");
                Click(f.BtOk);
            })
            .OnForm<TFormEditSheduler>(chooseMondayAndFriday);
        const uint8_t kind = editor.New(kCash, &base_.Base(), 0, kPlanned, &skin_);
        ASSERT_EQ(kind, kPlanned);
        const CPlnSchedule rule = base_->GetPlnTransaction(editor.WorkingRecord.Id).Body.Schedule;
        EXPECT_EQ(rule.PeriodKind, PeriodKind::Weekdays);
        // Index 0 of the weekday flags is Monday and index 4 Friday, as chosen.
        EXPECT_EQ(rule.Weekdays, (std::array<uint8_t, 7>{1, 0, 0, 0, 1, 0, 0}));
    }
    // Supplies translations for the strings the summary uses (Monday, Friday and the every-week
    // prefix), so the summary is built from the language's names.
    const LanguageScope language({{200, "Montag"}, {204, "Freitag"}, {2045, "Jede Woche:"}});
    TFormTransfer editor;
    UiScript script;
    script
        .OnForm<TFormTransfer>([](TFormTransfer& f) {
            Click(f.BtSheduler);
            EXPECT_EQ(f.LbSheduleStatus->Caption(), "Jede Woche: Montag, Freitag");
            Click(f.BtCancel);
        })
        .OnForm<TFormEditSheduler>(chooseMondayAndFriday);
    // This editor is cancelled after the rule is chosen, so New returns 0.
    EXPECT_EQ(editor.New(kCash, &base_.Base(), 0, kPlanned, &skin_), 0);
}

// ---- Open: edit and copy ---------------------------------------------------------------------

TEST_F(TransferTest, EditingAnExpenseShowsItsTitleAndNoTabsAndKeepsItsId)
{
    // A stored expense: 30.00 for quantity 3, so the loaded price is 30 / 3 = 10.00.
    const uint32_t id = StoreExpense(kCash, Cents(3000), 3.0, "Tea");
    const Outcome saved = RunOpen(id, false, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Edit"));
        EXPECT_EQ(f.TabTransaction->TabCount(), 0);
        EXPECT_TRUE(f.LbTransactionName->isVisibleTo(&f));
        EXPECT_TRUE(f.TransactionBevel->isVisibleTo(&f));
        EXPECT_EQ(f.LbTransactionName->text(), QStringLiteral("Expense"));
        EXPECT_EQ(f.EDDate->Date(), EncodeDate(2024, 5, 20));
        EXPECT_EQ(Shown(f.EdSumm), "30.00");
        EXPECT_EQ(Shown(f.EdQuantity), "3");
        EXPECT_EQ(Shown(f.EdPrice), "10.00");
        EXPECT_EQ(f.EdDescription->Text(), "Tea");
        // Sum is still at the front, so the quantity typed next recomputes the sum: 10 × 4 =
        // 40.00.
        EXPECT_EQ(f.EditOrder, (std::array<EFieldType, 3>{ftSum, ftPrice, ftQuantity}));  // loading is no edit
        Retype(f.EdQuantity, "4");
        EXPECT_EQ(Shown(f.EdSumm), "40.00");
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    EXPECT_EQ(saved.Id, id);
    // Editing rewrites the record under the same id; no second transaction appears.
    EXPECT_EQ(TransactionCount(), 1u);
    const CTransactionItem stored = base_->GetTransaction(id);
    EXPECT_EQ(stored.Body.FromAmount, Cents(4000));
    EXPECT_EQ(stored.Body.Quantity, 4.0);
    EXPECT_EQ(stored.Description, "Tea");
}

TEST_F(TransferTest, LoadedFieldsOfUnusualRecords)
{
    struct Case {
        const char* name;
        uint32_t from;
        uint32_t to;
        Currency fromAmount;
        Currency toAmount;
        double quantity;
        const char* price;
        const char* quantityText;
        const char* sum;
    };
    // The euro account gives the cross-currency case a rate other than 1 to derive.
    const uint32_t euros = base_.AddAccount("Euro card", kEuro);
    // Derived texts. Quantity 0 gives price "0", since 5 / 0 cannot be taken. 1.00 / 0.3333 ≈
    // 3.0003 shows 3.00. A zero source amount gives rate "0". 852 / 1000 = 0.852 shows in general
    // format.
    const Case cases[] = {
        {"expense of quantity 0", kCash, 0, Cents(500), Cents(500), 0.0, "0", "0", "5.00"},
        {"income of quantity 0.3333", 0, kCash, Cents(100), Cents(100), 0.3333, "3.00", "0.3333", "1.00"},
        {"transfer from nothing", kCash, euros, Cents(0), Cents(700), 1.0, "0.00", "0", "7.00"},
        {"transfer across currencies", kCash, euros, Cents(1000), Cents(852), 1.0, "10.00", "0.852", "8.52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTransactionItem item;
        item.Body.FromAccountId = c.from;
        item.Body.ToAccountId = c.to;
        item.Body.FromAmount = c.fromAmount;
        item.Body.ToAmount = c.toAmount;
        item.Body.Quantity = c.quantity;
        // Stored directly, so the editor sees the raw amounts and quantity unchanged.
        const uint32_t id = base_->AddTransaction(item);
        RunOpen(id, false, kPlain, [&c](TFormTransfer& f) {
            EXPECT_EQ(Shown(f.EdPrice), c.price);
            EXPECT_EQ(Shown(f.EdQuantity), c.quantityText);
            EXPECT_EQ(Shown(f.EdSumm), c.sum);
            Click(f.BtCancel);
        });
    }
}

TEST_F(TransferTest, CopyOpensAsANewRecordOfQuantityOneOnTheWorkingDate)
{
    const uint32_t id = StoreExpense(kCash, Cents(3000), 3.0, "Tea");
    // The copy takes this working date, not the date the record holds.
    settings_.Store().SetWorkingDate(EncodeDate(2024, 6, 1));
    const Outcome saved = RunOpen(id, true, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("New"));
        EXPECT_EQ(f.TabTransaction->TabCount(), 3);
        EXPECT_EQ(f.TabTransaction->TabIndex(), 0);
        EXPECT_FALSE(f.LbTransactionName->isVisibleTo(&f));
        EXPECT_EQ(f.EDDate->Date(), EncodeDate(2024, 6, 1));
        // A copy starts at quantity 1 and keeps the source record's price, so the sum is 10.00 × 1
        // and not the stored 30.00.
        EXPECT_EQ(Shown(f.EdQuantity), "1");
        EXPECT_EQ(Shown(f.EdPrice), "10.00");
        EXPECT_EQ(Shown(f.EdSumm), "10.00");
        // Quantity counts as the most recent edit, so later typing recomputes the sum or the price
        // before the quantity.
        EXPECT_EQ(f.EditOrder.back(), ftQuantity);
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    EXPECT_NE(saved.Id, id);
    const CTransactionItem copy = base_->GetTransaction(saved.Id);
    EXPECT_EQ(copy.Body.FromAmount, Cents(1000));
    EXPECT_EQ(copy.Body.Quantity, 1.0);
    EXPECT_EQ(copy.Body.Date, EncodeDate(2024, 6, 1));
    // The description is copied with the record.
    EXPECT_EQ(copy.Description, "Tea");
    EXPECT_EQ(base_->GetTransaction(id).Body.FromAmount, Cents(3000));  // the original stays
}

TEST_F(TransferTest, CopyOfATransferAndOfAnIncomeOpenOnTheirTabs)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    // Same-currency transfer from Cash to Card, 50.00.
    const uint32_t transfer = base_.AddTransaction(EncodeDate(2024, 5, 2), kCash, card, Cents(5000));
    // Income into Card, with no source account.
    const uint32_t income = base_.AddTransaction(EncodeDate(2024, 5, 3), 0, card, Cents(7000));
    RunOpen(transfer, true, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.TabTransaction->TabIndex(), 2);
        // The rate field keeps its four-decimal transfer format here.
        EXPECT_EQ(Shown(f.EdQuantity), "1.0000");  // the rate of one currency, not the quantity 1
        EXPECT_EQ(Shown(f.EdPrice), "50.00");
        EXPECT_EQ(Shown(f.EdSumm), "50.00");
        Click(f.BtCancel);
    });
    RunOpen(income, true, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(f.TabTransaction->TabIndex(), 1);
        // The copied income keeps its target account selected.
        EXPECT_EQ(f.CBToAccount->Text(), "Card");
        Click(f.BtCancel);
    });
}

TEST_F(TransferTest, EditingAPlannedTransactionKeepsItsRuleAndTheWorkingDate)
{
    CPlnTransactionItem item;
    item.Description = "Rent";
    item.Body.Schedule.PeriodKind = PeriodKind::DayOfMonth;
    // The editor builds the summary text checked below from this stored code.
    item.Body.Schedule.PeriodCode = 165;
    item.Body.Template.FromAccountId = kCash;
    item.Body.Template.FromAmount = Cents(50000);
    item.Body.Template.ToAmount = Cents(50000);
    const uint32_t id = base_->AddPlnTransaction(item);
    const Outcome saved = RunOpen(id, false, kPlanned, [](TFormTransfer& f) {
        EXPECT_EQ(f.LbSheduleStatus->Caption(), "Every day of month(s). Month: 3 day: 15");
        EXPECT_FALSE(f.EDDate->isVisibleTo(&f));
        // Sum at the front of the default order, so the typed sum is the new amount directly.
        Retype(f.EdSumm, "550");
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlanned);
    EXPECT_EQ(saved.Id, id);
    EXPECT_EQ(PlannedCount(), 1u);
    const CPlnTransactionItem stored = base_->GetPlnTransaction(id);
    EXPECT_EQ(stored.Body.Schedule.PeriodCode, 165);
    EXPECT_EQ(stored.Body.Template.FromAmount, Cents(55000));
    EXPECT_EQ(stored.Body.Template.BookedFromPlanned, 1);  // as the record held it
    EXPECT_EQ(stored.Description, "Rent");
    // Editing a planned record leaves the working date where the clock put it.
    EXPECT_EQ(settings_.Store().GetWorkingDate(), kToday);
}

TEST_F(TransferTest, HiddenPanelKeepsFamilyMemberSectionAndComment)
{
    const uint32_t anna = base_.AddCategory(6, "Anna");
    const uint32_t garden = base_.AddCategory(5, "Garden");
    CTransactionItem item;
    item.Body.FromAccountId = kCash;
    item.Body.MemberId = anna;
    item.Body.SectionId = garden;
    item.Comment = "seeds";
    const uint32_t id = base_->AddTransaction(item);
    // The panel setting starts off, so the comment, member and section controls stay hidden for
    // this run.
    ASSERT_FALSE(settings_.Store().GetFullEditWindow());
    RunOpen(id, false, kPlain, [](TFormTransfer& f) {
        EXPECT_FALSE(f.MComment->isVisibleTo(&f));
        // Only the sum is edited. The hidden member, section and comment must still be written
        // back as loaded.
        Retype(f.EdSumm, "2");
        Click(f.BtOk);
    });
    const CTransactionItem stored = base_->GetTransaction(id);
    EXPECT_EQ(stored.Body.MemberId, anna);
    EXPECT_EQ(stored.Body.SectionId, garden);
    EXPECT_EQ(stored.Comment, "seeds");
    EXPECT_EQ(stored.Body.FromAmount, Cents(200));
}

TEST_F(TransferTest, MoreFieldsShowsTheLowerPanelAndIsRemembered)
{
    const uint32_t anna = base_.AddCategory(6, "Anna");
    TFormTransfer editor;
    UiScript script;
    script
        .OnForm<TFormTransfer>([anna](TFormTransfer& f) {
            // The button label says which way the next click toggles the panel.
            EXPECT_EQ(f.BtMore->text(), QStringLiteral("More fields -->"));
            const int shortHeight = f.height();
            Click(f.BtMore);
            EXPECT_TRUE(f.FullEdit);
            EXPECT_EQ(f.BtMore->text(), QStringLiteral("Hide fields <--"));
            EXPECT_TRUE(f.MComment->isVisible());
            EXPECT_TRUE(f.BtSelMember->isVisible());
            EXPECT_TRUE(f.BtSelSection->isVisible());
            EXPECT_GT(f.height(), shortHeight);
            // The window grows far enough that the OK button sits below the comment box.
            EXPECT_GT(f.BtOk->y(), f.MComment->mapTo(&f, QPoint(0, f.MComment->height())).y());
            EXPECT_EQ(f.BtSelMember->accessibleName(), QStringLiteral("<none>"));
            TypeText(f.MComment, QStringLiteral("for the garden"));
            // Opens the type selector; its handler below picks the only family member.
            Click(f.BtSelMember);
            EXPECT_EQ(f.WorkingRecord.Body.MemberId, anna);
            EXPECT_EQ(f.BtSelMember->accessibleName(), QStringLiteral("Anna"));
            Click(f.BtOk);
        })
        .OnForm<TFormSelectType>([](TFormSelectType& s) {
            // Only the family-member root is offered when choosing a member.
            ASSERT_EQ(s.SubTypeTree->TopCount(), 1);  // the family members
            s.SubTypeTree->Select(s.SubTypeTree->Top(0));
            Click(s.BtOK);
        });
    ASSERT_EQ(editor.New(kCash, &base_.Base(), 0, kPlain, &skin_), kPlain);
    // The shown panel is saved as a setting once the editor closes.
    EXPECT_TRUE(settings_.Store().GetFullEditWindow());
    const CTransactionItem stored = base_->GetTransaction(editor.WorkingRecord.Id);
    EXPECT_EQ(stored.Comment, "for the garden");
    EXPECT_EQ(stored.Body.MemberId, anna);

    // The next editor reads the stored setting and opens with the panel shown.
    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        EXPECT_TRUE(f.FullEdit);  // the next editor opens with the panel
        EXPECT_TRUE(f.MComment->isVisible());
        Click(f.BtCancel);
    });
}

// ---- Cancelling and failures -----------------------------------------------------------------

TEST_F(TransferTest, CancelEscapeAndTheCloseBoxStoreNothing)
{
    const uint32_t id = StoreExpense(kCash, Cents(3000), 3.0, "Tea");
    // Three ways of closing, each tried against new, edit, copy and new planned runs after a date
    // and price have been typed.
    const std::pair<const char*, std::function<void(TFormTransfer&)>> ways[] = {
        {"Cancel", [](TFormTransfer& f) { Click(f.BtCancel); }},
        {"Escape", [](TFormTransfer& f) { PressEscape(f); }},
        {"close box", [](TFormTransfer& f) { CloseBox(f); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Binds close by reference for use inside the lambda, since a structured binding cannot be
        // captured directly here.
        const auto typeAndClose = [&close = close](TFormTransfer& f) {
            f.EDDate->SetDate(EncodeDate(2024, 1, 9));
            Retype(f.EdPrice, "99");
            close(f);
        };
        // Every run returns 0, whatever the mode.
        EXPECT_EQ(RunNew(kCash, 0, kPlain, typeAndClose).Kind, 0);
        EXPECT_EQ(RunOpen(id, false, kPlain, typeAndClose).Kind, 0);
        EXPECT_EQ(RunOpen(id, true, kPlain, typeAndClose).Kind, 0);
        EXPECT_EQ(RunNew(kCash, 0, kPlanned, typeAndClose).Kind, 0);
    }
    // Only the stored expense remains, unchanged, and the typed date never became the working
    // date.
    EXPECT_EQ(TransactionCount(), 1u);
    EXPECT_EQ(PlannedCount(), 0u);
    EXPECT_EQ(base_->GetTransaction(id).Body.FromAmount, Cents(3000));
    EXPECT_EQ(settings_.Store().GetWorkingDate(), kToday);
}

TEST_F(TransferTest, MissingBaseSkinOrRecordGiveZeroWithoutShowingAnything)
{
    // Captures log lines, so the test can tell the rejected calls apart from a load on an editor
    // never set up.
    const LogCapture log;
    TFormTransfer editor;
    // A null base or skin makes New and Open return 0 without showing a form; no script is
    // registered, because none appears.
    EXPECT_EQ(editor.New(kCash, nullptr, 0, kPlain, &skin_), 0);
    EXPECT_EQ(editor.New(kCash, &base_.Base(), 0, kPlain, nullptr), 0);
    EXPECT_EQ(editor.Open(nullptr, 101, false, kPlain, &skin_), 0);
    EXPECT_EQ(editor.Open(&base_.Base(), 101, false, kPlain, nullptr), 0);
    // An id with no record returns 0 too, for edit and for copy.
    EXPECT_EQ(editor.Open(&base_.Base(), 5555, false, kPlain, &skin_), 0);
    EXPECT_EQ(editor.Open(&base_.Base(), 5555, true, kPlanned, &skin_), 0);
    // None of the rejected calls reaches the record load that logs this.
    EXPECT_FALSE(log.Contains("[Transfer] not initialized!"));

    TFormTransfer unopened;
    // LoadRecord on an editor that New or Open never set up logs this message instead of loading.
    unopened.LoadRecord();
    EXPECT_TRUE(log.Contains("[Transfer] not initialized!"));
}

TEST_F(TransferTest, UnknownRecordKindIsLoggedAndStoresNothing)
{
    const LogCapture log;
    const uint32_t id = StoreExpense(kCash, Cents(100), 1.0);
    // 3 is neither of the two record kinds, so Open logs it and returns 0 even though OK is
    // clicked.
    EXPECT_EQ(RunOpen(id, false, 3, [](TFormTransfer& f) { Click(f.BtOk); }).Kind, 0);
    EXPECT_TRUE(log.Contains("[FormTransafer.Open] Unknown Type: 3"));
    EXPECT_EQ(TransactionCount(), 1u);
}

TEST_F(TransferTest, RecordTheBaseRefusesIsToldAndNotReportedAsStored)
{
    TFormTransfer editor;
    UiScript script;
    script
        .OnForm<TFormTransfer>([this](TFormTransfer& f) {
            // Closing the base makes the save fail once OK is clicked.
            base_->Close();
            Click(f.BtOk);
            // The failed save keeps the form open for the user.
            EXPECT_TRUE(f.isVisible());
            Click(f.BtCancel);
        })
        .OnMessage(mrOk);
    EXPECT_EQ(editor.New(kCash, &base_.Base(), 0, kPlain, &skin_), 0);
    // A refused save leaves the working record without an id.
    EXPECT_EQ(editor.WorkingRecord.Id, 0u);
    EXPECT_EQ(script.MessageTexts(), std::vector<AnsiString>{"The transaction was not saved.\nNo base is open."});
}

TEST_F(TransferTest, EmptyAccountListIsNeverIndexed)
{
    // Removes every account, so both account lists are empty.
    base_.Clear();
    const Outcome saved = RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        // With no rows the source list has no selection, rather than pointing at a row that does
        // not exist.
        EXPECT_EQ(f.CBFromAccount->ItemIndex(), -1);
        EXPECT_EQ(f.EdDescription->count(), 0);
        ClickTab(*f.TabTransaction, 2);
        // Without accounts no rate is looked up; the quantity stays 1 in general format.
        EXPECT_EQ(Shown(f.EdQuantity), "1");  // no rate without accounts
        Retype(f.EdPrice, "5");
        ClickTab(*f.TabTransaction, 1);
        Click(f.BtOk);
    });
    ASSERT_EQ(saved.Kind, kPlain);
    // The income is stored with no target account, since there is none to choose.
    EXPECT_EQ(base_->GetTransaction(saved.Id).Body.ToAccountId, 0u);
}

// ---- Descriptions and categories -------------------------------------------------------------

TEST_F(TransferTest, DescriptionsAreSuggestedFromTheAccountsAndCategory)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    const uint32_t food = base_.AddCategory(2, "Food");
    // Expenses from Cash with no category supply the expense suggestions; Bread appears twice and
    // is listed once.
    base_.AddTransaction(Day(2024, 6, 1), kCash, 0, Cents(100), "milk");
    base_.AddTransaction(Day(2024, 6, 2), kCash, 0, Cents(100), "Bread");
    base_.AddTransaction(Day(2024, 6, 3), kCash, 0, Cents(100), "Bread");
    // A transfer to Card and an income into Cash supply the transfer and income lists.
    base_.AddTransaction(Day(2024, 6, 4), kCash, card, Cents(100), "To the card");
    base_.AddTransaction(Day(2024, 6, 5), 0, kCash, Cents(100), "Salary");
    CTransactionItem cheese;
    cheese.Body.FromAccountId = kCash;
    cheese.Body.CategoryId = food;
    cheese.Description = "Cheese";
    // Carries the Food category, so it appears only when Food is preset.
    base_->AddTransaction(cheese);

    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        // Cheese is missing here, as the record's Food category does not match the empty one.
        EXPECT_EQ(Suggestions(*f.EdDescription), (std::vector<AnsiString>{"Bread", "milk"}));
        EXPECT_TRUE(f.EdDescription->AutoDropDown());
        ClickTab(*f.TabTransaction, 1);
        EXPECT_EQ(Suggestions(*f.EdDescription), (std::vector<AnsiString>{"Salary"}));
        ClickTab(*f.TabTransaction, 2);
        ChooseRow(f.CBToAccount, 0);  // Card
        // Leaving and re-entering the transfer tab after choosing Card lists that account pair's
        // descriptions.
        ClickTab(*f.TabTransaction, 0);
        ClickTab(*f.TabTransaction, 2);
        EXPECT_EQ(Suggestions(*f.EdDescription), (std::vector<AnsiString>{"To the card"}));
        Click(f.BtCancel);
    });
    RunNew(kCash, food, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(Suggestions(*f.EdDescription), (std::vector<AnsiString>{"Cheese"}));
        Click(f.BtCancel);
    });
    RunNew(card, 0, kPlain, [](TFormTransfer& f) {
        // Card has no expenses, so the list is empty and does not drop down by itself.
        EXPECT_EQ(f.EdDescription->count(), 0);
        EXPECT_FALSE(f.EdDescription->AutoDropDown());
        Click(f.BtCancel);
    });
    // Caps the number of suggestions; with 1, only Bread stays.
    settings_.Store().SetMaximumQuickExpenses(1);
    RunNew(kCash, 0, kPlain, [](TFormTransfer& f) {
        EXPECT_EQ(Suggestions(*f.EdDescription), (std::vector<AnsiString>{"Bread"}));
        Click(f.BtCancel);
    });
}

TEST_F(TransferTest, ChosenCategoryFiltersTheSuggestionsAndIsStored)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    base_.AddCategory(1, "Salary");
    CTransactionItem cheese;
    cheese.Body.FromAccountId = kCash;
    cheese.Body.CategoryId = food;
    cheese.Description = "Cheese";
    base_->AddTransaction(cheese);

    TFormTransfer editor;
    UiScript script;
    script
        .OnForm<TFormTransfer>([food](TFormTransfer& f) {
            TypeText(f.EdDescription, QStringLiteral("Gouda"));
            Click(f.BtSelCategory);
            EXPECT_EQ(f.WorkingRecord.Body.CategoryId, food);
            EXPECT_EQ(f.BtSelCategory->accessibleName(), QStringLiteral("Food"));
            // The chosen category filters the suggestions to Cheese and leaves the typed
            // description alone.
            EXPECT_EQ(Suggestions(*f.EdDescription), (std::vector<AnsiString>{"Cheese"}));
            EXPECT_EQ(f.EdDescription->Text(), "Gouda");  // the typed text stays
            // The second selector is answered with its empty button, which clears the category to
            // 0.
            Click(f.BtSelCategory);
            EXPECT_EQ(f.WorkingRecord.Body.CategoryId, 0u);
            // The third selector picks Food again, and that choice is stored.
            Click(f.BtSelCategory);
            Click(f.BtOk);
        })
        .OnForm<TFormSelectType>([](TFormSelectType& s) {
            ASSERT_EQ(s.SubTypeTree->TopCount(), 1);  // the expense categories
            s.SubTypeTree->Select(s.SubTypeTree->Top(0));
            Click(s.BtOK);
        })
        .OnForm<TFormSelectType>([](TFormSelectType& s) { Click(s.BtEmpty); })
        .OnForm<TFormSelectType>([](TFormSelectType& s) {
            s.SubTypeTree->Select(s.SubTypeTree->Top(0));
            Click(s.BtOK);
        });
    ASSERT_EQ(editor.New(kCash, &base_.Base(), 0, kPlain, &skin_), kPlain);
    const CTransactionItem stored = base_->GetTransaction(editor.WorkingRecord.Id);
    EXPECT_EQ(stored.Body.CategoryId, food);
    EXPECT_EQ(stored.Description, "Gouda");
}

// Entries deleted in the directory leave their ids in the records that named them; the editor
// shows them as none and must store them as none, whether the record is edited or copied.
TEST_F(TransferTest, EntriesDeletedBeforeTheRecordWasOpenedAreStoredAsNone)
{
    const uint32_t food = base_.AddCategory(2, "Food");
    const uint32_t anna = base_.AddCategory(6, "Anna");
    const uint32_t garden = base_.AddCategory(5, "Garden");
    // Three entries that are deleted below, one under each of the expense, member and section
    // roots.
    const uint32_t gone[] = {base_.AddCategory(2, "Old"), base_.AddCategory(6, "Bob"), base_.AddCategory(5, "Shed")};
    CTransactionRecord body;
    body.FromAccountId = kCash;
    body.FromAmount = body.ToAmount = Cents(500);
    CTransactionItem plain;
    plain.Body = body;
    CPlnTransactionItem planned;
    planned.Body.Template = body;
    // The records are added only after the deletions, so they name ids the directory no longer
    // has.
    for (const uint32_t id : gone)
        ASSERT_TRUE(base_->DelSubType(id, false));

    struct Case {
        const char* name;
        // The stored ids; each is either a kept entry or one of the deleted ones.
        uint32_t category, member, section;  // as the record holds them
    };
    const Case cases[] = {
        {"all three gone", gone[0], gone[1], gone[2]},
        {"category gone", gone[0], anna, garden},
        {"member and section gone", food, gone[1], gone[2]},
    };
    for (const Case& c : cases) {
        // Every case is run for plain and planned records, each edited and copied: 12 runs.
        for (const uint8_t kind : {kPlain, kPlanned}) {
            for (const bool copy : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (kind == kPlain ? ", transaction" : ", planned") +
                             (copy ? ", copy" : ", edit"));
                // The same item is reused and its fields reset each time, and every add creates a
                // new record.
                CTransactionRecord& record = kind == kPlain ? plain.Body : planned.Body.Template;
                record.CategoryId = c.category;
                record.MemberId = c.member;
                record.SectionId = c.section;
                const uint32_t id = kind == kPlain ? base_->AddTransaction(plain) : base_->AddPlnTransaction(planned);
                ASSERT_NE(id, 0u);
                const Outcome saved = RunOpen(id, copy, kind, [](TFormTransfer& f) {
                    Retype(f.EdSumm, "6");
                    Click(f.BtOk);
                });
                ASSERT_EQ(saved.Kind, kind);
                const CTransactionRecord stored = kind == kPlain ? base_->GetTransaction(saved.Id).Body
                                                                 : base_->GetPlnTransaction(saved.Id).Body.Template;
                EXPECT_EQ(stored.FromAmount, Cents(600));
                // A deleted id comes back as 0, and a kept one is stored unchanged.
                EXPECT_EQ(stored.CategoryId, c.category == food ? food : 0u);
                EXPECT_EQ(stored.MemberId, c.member == anna ? anna : 0u);
                EXPECT_EQ(stored.SectionId, c.section == garden ? garden : 0u);
            }
        }
    }
}

// A deleted account leaves the transfers it took part in behind, in the other account's list. Put
// in its place, the other account would send the money to itself and its balance would change
// behind the user's back: the side shows no account, and OK asks for one.
TEST_F(TransferTest, TransferWhoseAccountWasDeletedAsksForAnAccountInsteadOfTakingAnother)
{
    // Card is the only account left to pick once Old is deleted, and it is row 0 by name.
    const uint32_t card = base_.AddAccount("Card", kDollar);
    struct Case {
        const char* name;
        bool fromGone;  // else the target side is gone
        uint8_t kind;
        bool copy;
    };
    const Case cases[] = {
        {"source gone", true, kPlain, false},
        {"target gone", false, kPlain, false},
        {"source gone, copy", true, kPlain, true},
        {"target gone, planned", false, kPlanned, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh euro account per case, deleted below once a record names it.
        const uint32_t gone = base_.AddAccount("Old", kEuro);
        CTransactionRecord body;
        body.Date = EncodeDate(2024, 5, 20);
        // The deleted account is on the source side or the target side, as the case says.
        body.FromAccountId = c.fromGone ? gone : kCash;
        body.ToAccountId = c.fromGone ? kCash : gone;
        body.FromAmount = Cents(1000);
        body.ToAmount = Cents(1200);
        body.Quantity = 1.0;
        uint32_t id = 0;
        if (c.kind == kPlain) {
            CTransactionItem item;
            item.Body = body;
            id = base_->AddTransaction(item);
        } else {
            CPlnTransactionItem item;
            item.Body.Template = body;
            id = base_->AddPlnTransaction(item);
        }
        ASSERT_NE(id, 0u);
        // Deleting the account leaves the record behind, naming an account that no longer exists.
        ASSERT_TRUE(base_->DelAccount(gone));
        const auto stored = [&](uint32_t recordId) {
            return c.kind == kPlain ? base_->GetTransaction(recordId).Body
                                    : base_->GetPlnTransaction(recordId).Body.Template;
        };

        // Cancelled after the refusal: nothing changes.
        TFormTransfer cancelled;
        UiScript script;
        // The side that named the deleted account shows no selection. The kept side shows Cash at
        // row 1, after Card.
        script.OnForm<TFormTransfer>([&](TFormTransfer& f) {
            TComboBox* goneSide = c.fromGone ? f.CBFromAccount : f.CBToAccount;
            TComboBox* kept = c.fromGone ? f.CBToAccount : f.CBFromAccount;
            EXPECT_EQ(goneSide->ItemIndex(), -1);
            EXPECT_EQ(kept->ItemIndex(), 1);  // Card, Cash
            // The amounts load as stored, even though one side's account is gone.
            EXPECT_EQ(Shown(f.EdPrice), "10.00");
            EXPECT_EQ(Shown(f.EdSumm), "12.00");
            // OK is refused with the message below, and the form stays open.
            Click(f.BtOk);
            EXPECT_TRUE(f.isVisible());
            Click(f.BtCancel);
        });
        // Answers the refusal message box with OK.
        script.OnMessage(mrOk);
        EXPECT_EQ(cancelled.Open(&base_.Base(), id, c.copy, c.kind, &skin_), 0);
        EXPECT_EQ(script.MessageTexts(),
                  std::vector<AnsiString>{"The account of this record no longer exists. Choose an account."});
        // The run was cancelled, so the record still names the deleted account and its amounts.
        const CTransactionRecord unchanged = stored(id);
        EXPECT_EQ(unchanged.FromAccountId, body.FromAccountId);
        EXPECT_EQ(unchanged.ToAccountId, body.ToAccountId);
        EXPECT_EQ(unchanged.ToAmount, Cents(1200));

        // An account chosen by the user is stored.
        const Outcome saved = RunOpen(id, c.copy, c.kind, [&](TFormTransfer& f) {
            // Picking Card on the empty side makes OK accept the record.
            ChooseRow(c.fromGone ? f.CBFromAccount : f.CBToAccount, 0);
            Click(f.BtOk);
        });
        ASSERT_EQ(saved.Kind, c.kind);
        const CTransactionRecord chosen = stored(saved.Id);
        // Card takes the deleted side and Cash stays on the other.
        EXPECT_EQ(chosen.FromAccountId, c.fromGone ? card : kCash);
        EXPECT_EQ(chosen.ToAccountId, c.fromGone ? kCash : card);
    }
}
