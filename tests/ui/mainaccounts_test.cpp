// The main window's accounts tree and currency summary, driven headless on real bases: the cards
// and their rows, what each row paints, choosing an account or a currency, and the selections the
// base keeps.
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

#include "platform/formatsettings.h"
#include "platform/gui/convert.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/uniteditaccount.h"
#include "ui/dialogs/unitexchangerate.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// An account row is painted into a 240 by 50 device, and the expected positions below are measured
// from this width. A balance whose right end sits 8 pixels in from the edge therefore ends at 232.
constexpr int kRowWidth = 240;
constexpr int kRowHeight = 50;

// Turns on the account's budget for the whole of March 2025 with the given limit and stores the
// edit. The account must already exist in the base. On failure the ASSERT ends only this helper,
// and the calling test goes on.
void SetBudget(BaseBuilder& base, uint32_t accountId, int64_t cents)
{
    CAccountItem account = base->GetAccount(accountId);
    account.Body.BudgetEnabled = 1;
    account.Body.BudgetBegin = Day(2025, 3, 1);
    account.Body.BudgetEnd = Day(2025, 3, 31);
    account.Body.BudgetSum = Cents(cents);
    ASSERT_TRUE(base->EditAccount(account));
}

// A planned expense due once, later this month: it counts into the account's planned sums.
void AddPlannedExpense(BaseBuilder& base, uint32_t accountId, int64_t cents)
{
    // The schedule fires once, on 20 March, a day after its reference date. The template takes the
    // same sum from the account on both sides and leaves the target account unset.
    CPlnTransactionItem item;
    item.Body.Schedule.PeriodKind = PeriodKind::Once;
    item.Body.Schedule.OnceDate = Day(2025, 3, 20);
    item.Body.Schedule.ReferenceDate = Day(2025, 3, 19);
    item.Body.Template.Date = Day(2025, 3, 20);
    item.Body.Template.FromAccountId = accountId;
    item.Body.Template.FromAmount = Cents(cents);
    item.Body.Template.ToAmount = Cents(cents);
    // A nonzero id shows that the base took the plan.
    ASSERT_NE(base->AddPlnTransaction(item), 0u);
}

// Reads back the kind that each row of a card carries in its Data field, in the order the rows
// stand. The tests compare these lists rather than painted output.
std::vector<intptr_t> RowKinds(const TTreeNode& card)
{
    std::vector<intptr_t> kinds;
    for (int i = 0; i < card.Count(); ++i)
        kinds.push_back(reinterpret_cast<intptr_t>(card.Child(i)->Data));
    return kinds;
}

// Where a text painted with its right end at `right` ends.
double RightEnd(const PaintRecorder::Text& text)
{
    // Adds the width that the text's own font gives the string to its baseline's x. A result of
    // 232 means the text stops 8 pixels short of a 240 wide row.
    return text.Baseline.x() + QFontMetricsF(text.Font).horizontalAdvance(text.String);
}

// The text of that string painted farthest right; nullptr when there is none.
const PaintRecorder::Text* RightmostTextOf(const PaintRecorder& device, const AnsiString& string)
{
    // The strict comparison keeps the first of two texts at the same x. Callers use this when the
    // same string can be painted more than once on a row.
    const PaintRecorder::Text* found = nullptr;
    for (const PaintRecorder::Text& text : device.Texts())
        if (text.String == ToQString(string) && (!found || text.Baseline.x() > found->Baseline.x()))
            found = &text;
    return found;
}

// Paints single rows through the window's own draw handlers, so what a row shows can be checked
// from the recorded texts and pictures without a screen.
class MainAccountsTest : public MainWindowFixture {
protected:
    // The row's rectangle starts at the origin, so recorded coordinates are relative to the row.
    // The state carries owner-draw flags such as odSelected, and 0 paints an unchosen row. The
    // recorder is returned owned, so its texts outlive the painter.
    std::unique_ptr<PaintRecorder> PaintAccountRow(TFormMain& window, TTreeNode* node, unsigned state = 0)
    {
        auto device = std::make_unique<PaintRecorder>(QSize(kRowWidth, kRowHeight));
        QPainter painter(device.get());
        window.AccountsTreeCustomDrawItem(painter, *node, QRect(0, 0, kRowWidth, kRowHeight), state);
        return device;
    }

    // Currency rows are 20 pixels high and are addressed by their index in the currency list
    // rather than by a tree node.
    std::unique_ptr<PaintRecorder> PaintCurrencyRow(TFormMain& window, int index, unsigned state = 0)
    {
        auto device = std::make_unique<PaintRecorder>(QSize(kRowWidth, 20));
        QPainter painter(device.get());
        window.CurrenciesListDrawItem(painter, index, QRect(0, 0, kRowWidth, 20), state);
        return device;
    }
};

// ---- Cards and their rows ---------------------------------------------------------------------

TEST_F(MainAccountsTest, EveryAccountHasACardWithItsCommentAndTheRowsItsSumsAskFor)
{
    BaseBuilder base;
    // Bank gets a comment and Card none. Cash comes from the builder's base itself, which is why
    // three cards are expected below.
    const uint32_t bank = base.AddAccount("Bank", kDollar, 2, "Savings");
    const uint32_t card = base.AddAccount("Card", kEuro);
    // The budget gives Bank a row of kind 2, and the planned expense gives Card a row of kind 3.
    SetBudget(base, bank, 10000);
    AddPlannedExpense(base, card, 3000);
    auto window = MakeWindow();
    Show(*window, base);

    TTreeView& tree = *window->AccountsTree;
    ASSERT_EQ(tree.TopCount(), 3);
    ASSERT_EQ(window->AccountList.size(), 3u);
    // Cards follow the names' order. Every card has a row of kind 1 even when its account has no
    // comment, as Card and Cash show.
    const std::vector<std::vector<intptr_t>> rows = {{1, 2}, {1, 3}, {1}};  // Bank, Card, Cash by name
    for (int i = 0; i < tree.TopCount(); ++i) {
        // Each card's Data is its index in AccountList, which is how a painted card finds its
        // account.
        EXPECT_EQ(reinterpret_cast<intptr_t>(tree.Top(i)->Data), i);
        EXPECT_EQ(RowKinds(*tree.Top(i)), rows[static_cast<size_t>(i)]) << window->AccountList[i].Name;
        EXPECT_TRUE(tree.Top(i)->isExpanded());
    }
    EXPECT_EQ(window->StatusBar1->PanelText(0), "Ready");
    EXPECT_EQ(window->StatusBar1->PanelText(1), base.Path());

    // Once the planned expense is gone, the next recalculation drops the card's planned row.
    window->DataBase->DelPlnTransaction(window->DataBase->PlnTransactionIndexes.begin()->first);
    // Deleting through DataBase alone changes no card; only Recalculate rebuilds the rows, and it
    // leaves Bank chosen.
    window->Recalculate();
    EXPECT_EQ(RowKinds(*tree.Top(1)), std::vector<intptr_t>{1});
    EXPECT_EQ(window->SelectedAccountRow, 0);
}

TEST_F(MainAccountsTest, TheBaseKeepsWhichAccountIsShown)
{
    struct TCase {
        uint32_t Stored;
        int32_t Shown;  // -1: none
    };
    // With Bank and the base's Cash there are two rows. Indexes 0 and 1 are kept as stored, while
    // 7 lies beyond the list and leaves no account chosen.
    for (const TCase c : {TCase{1, 1}, TCase{0, 0}, TCase{7, -1}}) {
        BaseBuilder base;
        base.AddAccount("Bank", kDollar);
        base->SetSelectedAccountIndex(c.Stored);
        auto window = MakeWindow();
        Show(*window, base);

        EXPECT_EQ(window->SelectedAccountRow, c.Shown) << c.Stored;
        TTreeNode* selected = window->AccountsTree->Selected();
        // With nothing selected, the check falls back to -1 so it can be compared with Shown.
        EXPECT_EQ(selected ? reinterpret_cast<intptr_t>(selected->Data) : -1, c.Shown) << c.Stored;
        // Without an account nothing is shown and nothing can be added.
        EXPECT_EQ(window->FundsTree->TopCount() > 0, c.Shown >= 0) << c.Stored;
        // The add button follows the same rule as the transactions tree.
        EXPECT_EQ(window->BtNew->isEnabled(), c.Shown >= 0) << c.Stored;
    }
}

// ---- Painting the cards -----------------------------------------------------------------------

TEST_F(MainAccountsTest, ABalanceBelowZeroIsRedOnEveryCardAndOtherwiseGreen)
{
    BaseBuilder base;
    const uint32_t bank = base.AddAccount("Bank", kDollar, 2);
    const uint32_t card = base.AddAccount("Card", kDollar);
    // Bank pays out 12.50 with no target account and Card receives 50.00 with no source. That
    // leaves balances of -12.50, 50.00 and Cash's untouched 0.00.
    base.AddTransaction(Day(2025, 3, 2), bank, 0, Cents(1250));
    base.AddTransaction(Day(2025, 3, 2), 0, card, Cents(5000));
    auto window = MakeWindow();
    Show(*window, base);
    // Clearing the tree's selection leaves the state argument alone to decide whether a row is
    // painted as chosen.
    window->AccountsTree->Select(nullptr);

    struct TCase {
        int Row;  // Bank, Card, Cash
        unsigned State;
        const char* Balance;
        uint32_t Colour;
        uint32_t NameColour;
        QRect Background;
    };
    // A negative balance keeps 0x0000CC in both states, while zero or more switches between
    // 0x007000 and 0xA0FFA0. The name turns from black to white, and the card band changes from
    // kCard to kCardSelected.
    const TCase cases[] = {
        {0, 0, "-12.50 $", 0x0000CC, 0x000000, kCard}, {0, odSelected, "-12.50 $", 0x0000CC, 0xFFFFFF, kCardSelected},
        {1, 0, "50.00 $", 0x007000, 0x000000, kCard},  {1, odSelected, "50.00 $", 0xA0FFA0, 0xFFFFFF, kCardSelected},
        {2, 0, "0.00 $", 0x007000, 0x000000, kCard},   {2, odSelected, "0.00 $", 0xA0FFA0, 0xFFFFFF, kCardSelected},
    };
    for (const TCase& c : cases) {
        const auto device = PaintAccountRow(*window, window->AccountsTree->Top(c.Row), c.State);
        const CAccountItem& account = window->AccountList[static_cast<size_t>(c.Row)];
        const PaintRecorder::Text* balance = device->TextOf(c.Balance);
        ASSERT_NE(balance, nullptr) << c.Balance;
        EXPECT_EQ(balance->Colour, WinColor(c.Colour)) << c.Balance << " " << c.State;
        // Balances are right-aligned 8 pixels inside the row, whatever their length.
        EXPECT_NEAR(RightEnd(*balance), kRowWidth - 8, 1.0) << c.Balance;
        const PaintRecorder::Text* name = device->TextOf(ToQString(account.Name));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->Colour, WinColor(c.NameColour));
        EXPECT_EQ(name->Font.pixelSize(), 16);
        EXPECT_TRUE(name->Font.bold());
        const auto background = device->PicturesOf(window->ImgLines);
        ASSERT_FALSE(background.empty());
        // Only the top of the band's source rectangle is compared, because that is what picks the
        // band within ImgLines.
        EXPECT_EQ(background.front().Source.top(), c.Background.top());
        // The icon is taken from AccountIcons at the account's IconIndex and is drawn exactly
        // once, at (9, 1).
        const auto icon = device->PicturesOf(window->AccountIcons.Image(static_cast<int>(account.Body.IconIndex)));
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_EQ(icon.front().Target.topLeft(), QPointF(9, 1));
    }
}

TEST_F(MainAccountsTest, AnAccountWhoseCurrencyIsGoneShowsTheBareSum)
{
    BaseBuilder base;
    const uint32_t pesos = base.AddCurrency("P", "Peso");
    const uint32_t account = base.AddAccount("Pesos", pesos);
    base.AddTransaction(Day(2025, 3, 2), 0, account, Cents(700));
    // The currency is removed after the account and its 7.00 receipt were stored, so the account
    // points at an id no longer in the base.
    ASSERT_TRUE(base->DelCurrency(pesos));
    auto window = MakeWindow();
    Show(*window, base);

    // Cash sorts before Pesos, so the Pesos card is the second top row. Its balance is painted as
    // a bare number with no currency sign.
    const auto device = PaintAccountRow(*window, window->AccountsTree->Top(1));
    EXPECT_NE(device->TextOf("7.00"), nullptr);
}

TEST_F(MainAccountsTest, TheRowsOfTheChosenCardShowItsSelection)
{
    BaseBuilder base;
    // Bank's comment and budget give its card two rows, so Child(1) is its last row; Cash's card
    // has one row.
    const uint32_t bank = base.AddAccount("Bank", kDollar, 0, "Savings for the roof");
    SetBudget(base, bank, 10000);
    auto window = MakeWindow();
    Show(*window, base);
    TTreeNode* bankCard = window->AccountsTree->Top(0);
    TTreeNode* cashCard = window->AccountsTree->Top(1);
    // After Show, the first card, Bank, is chosen.
    ASSERT_EQ(window->AccountsTree->Selected(), bankCard);

    // Only the chosen card's rows show the selection; the last row of a card closes it.
    struct TCase {
        TTreeNode* Chosen;
        TTreeNode* Row;
        QRectF Background;
    };
    // With Bank chosen, its rows take the selected child bands, the last one taking the closing
    // band, while Cash's row keeps the plain child band. With Cash chosen, Bank's rows are painted
    // with the source rectangles listed.
    const TCase cases[] = {
        {bankCard, bankCard->Child(0), kCardChildSelected}, {bankCard, bankCard->Child(1), kCardLastChildSelected},
        {bankCard, cashCard->Child(0), kCardChild},         {cashCard, bankCard->Child(0), QRectF(0, 420, 192, 25)},
        {cashCard, bankCard->Child(1), kCardChild},
    };
    for (const TCase& c : cases) {
        // The state flag stays 0 here, so the band depends only on which card is chosen when the
        // row is painted.
        window->AccountsTree->Select(c.Chosen);
        const auto device = PaintAccountRow(*window, c.Row);
        const auto background = device->PicturesOf(window->ImgLines);
        ASSERT_EQ(background.size(), 1u);
        EXPECT_EQ(background.front().Source, c.Background);
        // Whatever band is used, it is stretched over the whole 240 by 50 row.
        EXPECT_EQ(background.front().Target, QRectF(0, 0, kRowWidth, kRowHeight));
    }

    const auto comment = PaintAccountRow(*window, bankCard->Child(0));
    const PaintRecorder::Text* text = comment->TextOf("Savings for the roof");
    ASSERT_NE(text, nullptr);
    // The comment row paints the account's comment in 0x606060 at an 11 pixel font.
    EXPECT_EQ(text->Colour, WinColor(0x606060));
    EXPECT_EQ(text->Font.pixelSize(), 11);
}

TEST_F(MainAccountsTest, TheBudgetRowShowsWhatIsLeftWithItsBar)
{
    BaseBuilder base;
    const uint32_t bank = base.AddAccount("Bank", kDollar);
    SetBudget(base, bank, 10000);
    base.AddTransaction(Day(2025, 3, 3), bank, 0, Cents(5000));
    auto window = MakeWindow();
    Show(*window, base);
    // Bar lengths in the cases are fractions of this width; 50% of 122 gives the 61 pixel bar.
    const int barLength = window->GradientLine.width();
    ASSERT_EQ(barLength, 122);

    struct TCase {
        int64_t SumCents;
        std::optional<int64_t> SpentCents;  // none: what the base counted
        const char* Left;
        uint32_t LeftColour;
        const char* Percent;
        int Bar;  // pixels
    };
    // Left is the limit minus what was spent. For example, 100.00 minus 33.33 leaves 66.67, shown
    // as 67%, and 122 × 0.6667 = 81.3 is painted as 81 pixels. An overspent budget shows a
    // negative sum in 0x0000CC with 0% and no bar. A zero limit also gives 0% and no bar.
    const TCase cases[] = {
        {10000, std::nullopt, "50.00 $", 0x000000, "50%", 61},
        {10000, 0, "100.00 $", 0x000000, "100%", 122},
        {10000, 10000, "0.00 $", 0x000000, "0%", 0},
        {10000, 15000, "-50.00 $", 0x0000CC, "0%", 0},
        {0, 0, "0.00 $", 0x000000, "0%", 0},
        {10000, 3333, "66.67 $", 0x000000, "67%", 81},
        // Refunds beyond the spending leave more than the budget, but the bar stays in its frame.
        {10000, -2000, "120.00 $", 0x000000, "100%", 122},
    };
    for (const TCase& c : cases) {
        // Each case edits the window's copy of the account and repaints without a recalculation,
        // so nothing reaches the base. A case without SpentCents keeps the previous value, which
        // is why the case relying on the base's own count comes first.
        CAccountItem& account = window->AccountList[0];
        account.Body.BudgetSum = Cents(c.SumCents);
        if (c.SpentCents)
            account.BudgetSpent = Cents(*c.SpentCents);
        // Child(1) is Bank's budget row. The 50.00 the base counted comes from the 3 March
        // payment, which falls inside the March budget period.
        const auto device = PaintAccountRow(*window, window->AccountsTree->Top(0)->Child(1));

        EXPECT_NE(device->TextOf("Budget"), nullptr);
        const PaintRecorder::Text* left = device->TextOf(c.Left);
        ASSERT_NE(left, nullptr) << c.Left;
        EXPECT_EQ(left->Colour, WinColor(c.LeftColour)) << c.Left;
        EXPECT_TRUE(left->Font.bold());
        const PaintRecorder::Text* percent = device->TextOf(c.Percent);
        ASSERT_NE(percent, nullptr) << c.Left << " " << c.Percent;
        EXPECT_NEAR(RightEnd(*percent), kRowWidth - 8, 1.0);
        // The limit is written without decimals, so 10000 cents becomes 100. Its right end stands
        // at 133, the bar's width plus 11.
        const AnsiString limitText = CurrToStrF(Cents(c.SumCents), TFloatFormat::Number, 0);
        const PaintRecorder::Text* limit = RightmostTextOf(*device, limitText);
        ASSERT_NE(limit, nullptr);
        EXPECT_NEAR(RightEnd(*limit), barLength + 11, 1.0);
        const auto bar = device->PicturesOf(window->GradientLine);
        // A zero-length bar draws no picture at all. Otherwise the bar starts at (10, 26), is 5
        // pixels high, and takes the same width from the top left of GradientLine.
        if (c.Bar == 0) {
            EXPECT_TRUE(bar.empty()) << c.Left;
        } else {
            ASSERT_EQ(bar.size(), 1u) << c.Left;
            EXPECT_EQ(bar.front().Target, QRectF(10, 26, c.Bar, 5)) << c.Left;
            EXPECT_EQ(bar.front().Source, QRectF(0, 0, c.Bar, 6)) << c.Left;
        }
    }
}

TEST_F(MainAccountsTest, TheScheduledRowShowsThePlannedSums)
{
    BaseBuilder base;
    const uint32_t card = base.AddAccount("Card", kDollar);
    AddPlannedExpense(base, card, 3000);
    auto window = MakeWindow();
    Show(*window, base);
    // The planned expense gives the card a second row, the scheduled one.
    TTreeNode* row = window->AccountsTree->Top(0)->Child(1);

    const auto device = PaintAccountRow(*window, row);

    EXPECT_NE(device->TextOf("Scheduled"), nullptr);
    // The net planned sum is incoming minus outgoing, here 0.00 minus 30.00, painted in 0x0000CC.
    const PaintRecorder::Text* net = device->TextOf("-30.00 $");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->Colour, WinColor(0x0000CC));
    const PaintRecorder::Text* incoming = device->TextOf("0.00 $");
    ASSERT_NE(incoming, nullptr);
    // Incoming ends 4 pixels left of the row's middle, at 116. Outgoing ends 12 pixels inside the
    // right edge, at 228.
    EXPECT_NEAR(RightEnd(*incoming), kRowWidth / 2 - 4, 1.0);
    const PaintRecorder::Text* outgoing = device->TextOf("30.00 $");
    ASSERT_NE(outgoing, nullptr);
    EXPECT_NEAR(RightEnd(*outgoing), kRowWidth - 12, 1.0);

    // With 30.00 planned both ways, the net is 0.00. It is then the only "0.00 $" on the row and
    // is painted in 0x006000.
    window->AccountList[0].PlannedIncoming = Cents(3000);
    const auto balanced = PaintAccountRow(*window, row);
    const PaintRecorder::Text* zero = balanced->TextOf("0.00 $");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->Colour, WinColor(0x006000));
}

// ---- Choosing an account ----------------------------------------------------------------------

TEST_F(MainAccountsTest, ClickingAnyRowOfACardShowsItsAccountAndTheBaseRemembersIt)
{
    BaseBuilder base;
    const uint32_t bank = base.AddAccount("Bank", kDollar, 0, "Savings");
    // The receipt gives Cash a transaction of its own. The test itself checks only which account
    // the transactions tree shows.
    base.AddTransaction(Day(2025, 3, 2), 0, kCash, Cents(900), "Wages");
    auto window = MakeWindow();
    Show(*window, base);
    TTreeView& tree = *window->AccountsTree;
    // The tree needs a real size for RowRect to give a point that the click can land on.
    tree.resize(kRowWidth, 400);
    // Bank is the first card, so it is the account shown at start.
    ASSERT_EQ(window->TransactionsTree->AccountId, bank);

    TTreeNode* cashComment = tree.Top(1)->Child(0);
    // The click lands on the Cash card's first row, yet the card's top row becomes the selection,
    // and the choice is written back to the base.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.RowRect(cashComment).center());

    EXPECT_EQ(tree.Selected(), tree.Top(1));
    EXPECT_EQ(window->SelectedAccountRow, 1);
    EXPECT_EQ(window->TransactionsTree->AccountId, kCash);
    EXPECT_EQ(window->DataBase->GetSelectedAccountIndex(), 1u);

    // The keyboard chooses as well, and the base keeps that too.
    PressKey(&tree, Qt::Key_Up);  // the last row of the Bank card
    // Up from the Cash card's top moves onto Bank's last row, which chooses Bank again.
    EXPECT_EQ(window->SelectedAccountRow, 0);
    EXPECT_EQ(window->TransactionsTree->AccountId, bank);
    EXPECT_EQ(window->DataBase->GetSelectedAccountIndex(), 0u);
}

TEST_F(MainAccountsTest, ADoubleClickEditsTheAccountAndShowsTheChange)
{
    BaseBuilder base;
    base.AddAccount("Bank", kDollar);
    auto window = MakeWindow();
    Show(*window, base);
    {
        // UiScript answers the modal editor when it opens. The block ends this script before the
        // next one is set up.
        UiScript script;
        script.OnForm<TFormEditAccount>([](TFormEditAccount& editor) { Click(editor.BtCancel); });
        window->AccountsTreeDblClick();
    }
    // Cancel leaves the name as it was.
    EXPECT_EQ(window->AccountList[0].Name, "Bank");

    UiScript script;
    script.OnForm<TFormEditAccount>([](TFormEditAccount& editor) {
        editor.EdName->SetText("Savings bank");
        Click(editor.BtOk);
    });
    window->AccountsTreeDblClick();
    // After the rename Cash sorts first, so the edited account becomes the second entry. The cards
    // are rebuilt without any being added.
    EXPECT_EQ(window->AccountList[1].Name, "Savings bank");
    EXPECT_EQ(window->AccountsTree->TopCount(), 2);
}

// ---- The currency summary ---------------------------------------------------------------------

TEST_F(MainAccountsTest, AStoredCurrencyRowBeyondTheListChoosesTheFirst)
{
    struct TCase {
        uint32_t Stored;
        int Chosen;
    };
    // The base starts with two currencies and Peso makes three, so rows 0 to 2 are valid. A stored
    // 3 or 5 lies beyond the list and falls back to the first row.
    for (const TCase c : {TCase{5, 0}, TCase{2, 2}, TCase{3, 0}}) {
        BaseBuilder base;
        base.AddCurrency("P", "Peso");
        base->SetSelectedCurrencyRow(c.Stored);
        auto window = MakeWindow();
        Show(*window, base);
        ASSERT_EQ(window->CurrenciesList->Count(), 3);
        EXPECT_EQ(window->CurrenciesList->ItemIndex(), c.Chosen) << c.Stored;
        EXPECT_EQ(window->SelectedCurrencyRow, c.Chosen) << c.Stored;
    }
}

TEST_F(MainAccountsTest, ClickingAnotherCurrencyShowsItAndTheChosenOneChangesNothing)
{
    BaseBuilder base;
    auto window = MakeWindow();
    Show(*window, base);
    TListBox& list = *window->CurrenciesList;
    list.resize(kRowWidth, 200);
    ASSERT_EQ(list.ItemIndex(), 0);

    // The marker text shows whether the summary was rebuilt. Clicking the chosen row leaves it in
    // place, while choosing another row rewrites the panel to Ready.
    window->StatusBar1->SetPanelText(0, "untouched");
    ClickRow(&list, 0);
    EXPECT_EQ(window->StatusBar1->PanelText(0), "untouched");

    ClickRow(&list, 1);
    EXPECT_EQ(window->StatusBar1->PanelText(0), "Ready");
    EXPECT_EQ(window->SelectedCurrencyRow, 1);
    // The newly chosen row is stored in the base as well.
    EXPECT_EQ(window->DataBase->GetSelectedCurrencyRow(), 1u);
}

TEST_F(MainAccountsTest, EachCurrencyShowsItsRateAgainstTheChosenOne)
{
    BaseBuilder base;
    // The rate is stored for euros in dollars, and dollars are the chosen currency at row 0.
    ASSERT_TRUE(base->SetExchangeRate(kEuro, kDollar, 1.0851));
    auto window = MakeWindow();
    Show(*window, base);
    ASSERT_EQ(window->CurrencyList[0].FullName, "Dollar");
    ASSERT_EQ(window->CurrenciesList->ItemIndex(), 0);

    const auto euro = PaintCurrencyRow(*window, 1);
    // 1.0851 is painted with two decimals as 1.09, in black.
    const PaintRecorder::Text* rate = euro->TextOf("1.09");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->Colour, QColor(Qt::black));
    const PaintRecorder::Text* dollar = euro->TextOf("$");
    ASSERT_NE(dollar, nullptr);
    // The chosen currency's sign starts 36 pixels from the right edge. The rate ends 4 pixels to
    // its left, at 200.
    EXPECT_EQ(dollar->Baseline.x(), kRowWidth - 36);
    EXPECT_NEAR(rate->Baseline.x(), kRowWidth - 40 - QFontMetricsF(rate->Font).horizontalAdvance("1.09"), 1.0);
    ASSERT_NE(euro->TextOf("Euro"), nullptr);
    // Row 1 takes the odd row band.
    EXPECT_EQ(euro->PicturesOf(window->ImgLines).front().Source, QRectF(SkinBand(sbRowOdd)));

    const auto chosen = PaintCurrencyRow(*window, 0, odSelected);
    ASSERT_NE(chosen->TextOf("Dollar"), nullptr);
    EXPECT_EQ(chosen->TextOf("Dollar")->Colour, QColor(Qt::white));
    // The chosen currency's own row shows only its name, in white on the selected band, with no
    // rate.
    EXPECT_EQ(chosen->Texts().size(), 1u);
    EXPECT_EQ(chosen->PicturesOf(window->ImgLines).front().Source, QRectF(SkinBand(sbSelected)));
}

// A name wider than its place on a card or a currency row ends in an ellipsis before the card's
// edge or the rate.
TEST_F(MainAccountsTest, LongNamesEndInAnEllipsis)
{
    BaseBuilder base;
    const AnsiString longName = "The household's everyday account at the cooperative savings bank";
    // Cash and the euro are renamed in the base before Show, so the window loads the long names.
    CAccountItem cash = base->GetAccount(kCash);
    cash.Name = longName;
    ASSERT_TRUE(base->EditAccount(cash));
    CCurrencyItem euro = base->GetCurrency(kEuro);
    euro.FullName = "Euro of the member states of the economic and monetary union";
    ASSERT_TRUE(base->EditCurrency(euro));
    auto window = MakeWindow();
    Show(*window, base);
    const QChar ellipsis(0x2026);

    // Cash's card is found by id, because the long name changes its place in the sorted list.
    TTreeNode* card = nullptr;
    for (int i = 0; i < window->AccountsTree->TopCount(); ++i)
        if (window->AccountList[static_cast<size_t>(i)].Id == kCash)
            card = window->AccountsTree->Top(i);
    ASSERT_TRUE(card);
    const auto head = PaintAccountRow(*window, card);
    const PaintRecorder::Text* name = nullptr;
    // The painted name is shortened, so it is found by its start.
    for (const PaintRecorder::Text& text : head->Texts())
        if (text.String.startsWith(QStringLiteral("The household")))
            name = &text;
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->String.endsWith(ellipsis)) << name->String.toStdString();
    // The shortened name ends no more than 1 pixel past 232, where balances end.
    EXPECT_LE(RightEnd(*name), kRowWidth - 8 + 1);

    int euroRow = -1;
    for (size_t i = 0; i < window->CurrencyList.size(); ++i)
        if (window->CurrencyList[i].Id == kEuro)
            euroRow = static_cast<int>(i);
    ASSERT_GE(euroRow, 0);
    const auto row = PaintCurrencyRow(*window, euroRow);
    const PaintRecorder::Text* full = nullptr;
    // Every other text on the currency row counts as part of the rate block, and the name must end
    // left of the leftmost of them.
    double rateLeft = kRowWidth;  // the rate and the chosen currency's name stand right of the name
    for (const PaintRecorder::Text& text : row->Texts()) {
        if (text.String.startsWith(QStringLiteral("Euro of")))
            full = &text;
        else
            rateLeft = std::min(rateLeft, text.Baseline.x());
    }
    ASSERT_TRUE(full);
    // Three texts are painted: the shortened name, the rate and the chosen currency's sign.
    EXPECT_EQ(row->Texts().size(), 3u);
    EXPECT_TRUE(full->String.endsWith(ellipsis)) << full->String.toStdString();
    EXPECT_LT(RightEnd(*full), rateLeft);
}

TEST_F(MainAccountsTest, EditingTheExchangeRatesRebuildsTheSummaryInPlace)
{
    BaseBuilder base;
    auto window = MakeWindow();
    Show(*window, base);
    // The marker is replaced by Ready only if the summary is rebuilt after the dialog closes.
    window->StatusBar1->SetPanelText(0, "untouched");
    UiScript script;
    script.OnForm<TFormExchangeRate>([](TFormExchangeRate& dialog) { Click(dialog.BtExit); });

    window->BtExchangeRateClick();

    // Done confirms that the dialog actually opened and was closed by the handler.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(window->StatusBar1->PanelText(0), "Ready");
}

}  // namespace
