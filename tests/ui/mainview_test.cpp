// The main window's transactions table, driven headless on real bases: the header and its column
// widths, what each row paints, the balance, the view of every account, and sorting by a column.
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "platform/gui/convert.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "ui/basebuilder.h"
#include "ui/main/smallicons.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/paintrecorder.h"

using namespace testing_support;

namespace {

// An expense of the account with what a row can show.
struct Expense {
    // The defaults describe a one-unit cash expense on a fixed day, with no category, member or
    // section. Each test sets only the fields it checks, using designated initializers.
    uint32_t Account = kCash;
    int64_t Cents = 0;
    AnsiString Description;
    uint32_t Category = 0;
    AnsiString Comment{};
    // A quantity of 0 makes the row show no unit price (see the Milk row below). Any other
    // quantity divides the sum, so 12.50 over 2.5 shows 5.00.
    double Quantity = 1.0;
    uint32_t Member = 0;
    uint32_t Section = 0;
    TDateTime Date = Day(2025, 3, 5);
    // Stored as BookedFromPlanned 1 or 0. A booked row is painted with the siBooked icon instead
    // of siTransaction.
    bool Booked = false;
};

// Copies the expense into a CTransactionItem and stores it through the builder's base. A zero id
// marks a failed insert. EXPECT lets the test go on, so the caller still gets the zero back.
uint32_t Add(BaseBuilder& base, const Expense& expense)
{
    CTransactionItem item;
    item.Body.Date = expense.Date;
    item.Body.FromAccountId = expense.Account;
    // The amount is built from whole cents, so 1250 is painted as "12.50".
    item.Body.FromAmount = Cents(expense.Cents);
    item.Body.Quantity = expense.Quantity;
    item.Body.CategoryId = expense.Category;
    item.Body.MemberId = expense.Member;
    item.Body.SectionId = expense.Section;
    item.Body.BookedFromPlanned = expense.Booked ? 1 : 0;
    item.Description = expense.Description;
    item.Comment = expense.Comment;
    const uint32_t id = base->AddTransaction(item);
    EXPECT_NE(id, 0u);
    return id;
}

// The columns shown after the name column, in this order; every other kind hidden. The window
// makes the settings store: it must exist first.
void ShowColumns(std::initializer_list<int> kinds)
{
    Settings::CSettingsStorage& settings = *GetSettings();
    // Copied into a vector so the kinds can be counted and indexed by position.
    std::vector<int> order(kinds);
    // A kind's show flag is 1 only if it appears in the list, so {3, 0, 10} shows kinds 0, 3 and
    // 10 and hides the rest.
    for (int kind = 0; kind < Settings::ColumnKindCount; ++kind)
        settings.SetInt(ShowColumns_ + IntToStr(kind), std::count(order.begin(), order.end(), kind) > 0 ? 1 : 0);
    // Every order slot is written, so no slot keeps a value from an earlier call. Slots past the
    // list get NameColumnKind: {3, 0, 10} stores 3, 0, 10 and then the name kind in every
    // remaining slot.
    for (int position = 0; position < Settings::ColumnKindCount; ++position) {
        const size_t at = static_cast<size_t>(position);
        settings.SetInt(ColumnsOrder_ + IntToStr(position), at < order.size() ? order[at] : Settings::NameColumnKind);
    }
}

// The names of a node's children in the order shown.
std::vector<AnsiString> ChildNames(const TTreeNode& item)
{
    // Every child is expected to carry a CTransactionNode; the names come from its Text.
    std::vector<AnsiString> names;
    for (int i = 0; i < item.Count(); ++i)
        names.push_back(item.Child(i)->DataAs<CTransactionNode>()->Text);
    return names;
}

// Same as ChildNames, but for the tree's top-level nodes, such as the incomings and expenses
// nodes.
std::vector<AnsiString> TopNames(const TTreeView& tree)
{
    std::vector<AnsiString> names;
    for (int i = 0; i < tree.TopCount(); ++i)
        names.push_back(tree.Top(i)->DataAs<CTransactionNode>()->Text);
    return names;
}

// Searches depth first, checking a node before its children, and returns the first match. A group
// therefore wins over its leaves of the same name: "Tea" finds the group, not one of the two Tea
// transactions.
TTreeNode* ItemNamed(TTreeNode* item, const AnsiString& name)
{
    if (item->DataAs<CTransactionNode>()->Text == name)
        return item;
    for (int i = 0; i < item->Count(); ++i)
        if (TTreeNode* found = ItemNamed(item->Child(i), name))
            return found;
    return nullptr;
}

// Tries each top node in turn. Returns nullptr when no node in the tree has the name.
TTreeNode* ItemNamed(const TTreeView& tree, const AnsiString& name)
{
    for (int i = 0; i < tree.TopCount(); ++i)
        if (TTreeNode* found = ItemNamed(tree.Top(i), name))
            return found;
    return nullptr;
}

// A set drops both order and repeats. Tests that compare it check which strings were painted, not
// how often or where.
std::set<QString> Strings(const PaintRecorder& device)
{
    std::set<QString> strings;
    for (const PaintRecorder::Text& text : device.Texts())
        strings.insert(text.String);
    return strings;
}

class MainViewTest : public MainWindowFixture {
protected:
    // A window on the base with these columns, grouping by description only, with the tree's
    // rows all laid out.
    std::unique_ptr<TFormMain> ShowBase(BaseBuilder& base, std::initializer_list<int> columns)
    {
        // The window comes first, because it creates the settings store that ShowColumns writes
        // into.
        auto window = MakeWindow();
        ShowColumns(columns);
        Show(*window, base);
        CTransactionsTree& tree = *window->TransactionsTree;
        // With only description grouping on, transactions sharing a description form one group, as
        // the two "Tea" expenses do below.
        tree.GroupBySections = tree.GroupByMembers = tree.GroupByTypes = false;
        tree.GroupByDescription = true;
        // The grouping flags are changed after Show, so the tree is rebuilt to apply them.
        // expandAll then gives every row, nested ones included, a node that can be found and
        // painted.
        window->BuildTransactionsTree(true);
        window->FundsTree->expandAll();
        return window;
    }

    std::unique_ptr<PaintRecorder> PaintRow(TFormMain& window, TTreeNode* item, unsigned state = 0)
    {
        // Rows are 20 pixels high, matching the 20-pixel bands of the row background strip checked
        // in RowsTakeTheirBandsIconsAndColours.
        const QRect row(0, 0, window.FundsTree->viewport()->width(), 20);
        auto device = std::make_unique<PaintRecorder>(row.size());
        // The painter finishes when it leaves scope at the return, so the caller reads a complete
        // recording.
        QPainter painter(device.get());
        // state carries draw flags such as odSelected straight to the window's item painter.
        window.FundsTreeCustomDrawItem(painter, *item, row, state);
        return device;
    }

    // Where a section's cell starts on a row. The recorder keeps the coordinates of the row's
    // picture, whose x 0 lies 7 pixels right of where the item's text starts in the tree; the
    // header's sections lie one pixel right of the tree's.
    static int SectionLeft(TFormMain& window, TTreeNode* item, int section)
    {
        // Worked example: if the item's text starts at x 30, the start is -1 - 37 = -38. With a
        // 150-wide name section, the cell of section 1 then starts at 112 in recorder coordinates.
        int left = -1 - (window.FundsTree->TextRect(item).left() + 7);
        for (int i = 0; i < section; ++i)
            left += window.FundsHeader->SectionWidth(i);
        return left;
    }
};

// ---- The header -------------------------------------------------------------------------------

TEST_F(MainViewTest, TheHeaderHoldsTheNameSectionAndTheShownColumnsInTheirOrder)
{
    auto window = MakeWindow();
    THeaderControl& header = *window->FundsHeader;

    // With no columns shown, only the name section remains: 150 wide, and no column kinds.
    ShowColumns({});
    window->BuildFundsHeader();
    ASSERT_EQ(header.SectionCount(), 1);
    EXPECT_EQ(header.SectionWidth(0), 150);
    EXPECT_TRUE(window->ColumnKinds.empty());

    // The order given is kept, not sorted. The name section always leads with an empty caption,
    // and each new column starts 100 wide.
    ShowColumns({3, 0, 10});
    window->BuildFundsHeader();
    EXPECT_EQ(window->ColumnKinds, (Settings::TColumnKinds{3, 0, 10}));
    ASSERT_EQ(header.SectionCount(), 4);
    const std::vector<std::pair<QString, int>> sections = {{"", 150},
                                                           {"Column #3", 100},
                                                           {"Column #0", 100},
                                                           {"Column #10", 100}};
    for (int i = 0; i < header.SectionCount(); ++i) {
        EXPECT_EQ(header.SectionCaption(i), sections[static_cast<size_t>(i)].first);
        EXPECT_EQ(header.SectionWidth(i), sections[static_cast<size_t>(i)].second);
    }
}

TEST_F(MainViewTest, AColumnKeepsItsWidthWhenTheColumnsAreReordered)
{
    auto window = MakeWindow();
    THeaderControl& header = *window->FundsHeader;
    ShowColumns({3, 5});
    window->BuildFundsHeader();
    // Section 0 is the name section. Section 2 holds kind 5 in this order.
    header.SetSectionWidth(0, 220);
    header.SetSectionWidth(2, 180);

    // Width follows the column kind, not the position. Kind 5 moves from section 2 to 1 and keeps
    // its 180, while the newly shown kind 0 gets the default 100.
    ShowColumns({5, 3, 0});
    window->BuildFundsHeader();

    ASSERT_EQ(header.SectionCount(), 4);
    EXPECT_EQ(header.SectionWidth(0), 220);
    EXPECT_EQ(header.SectionWidth(1), 180);  // kind 5
    EXPECT_EQ(header.SectionWidth(2), 100);  // kind 3
    EXPECT_EQ(header.SectionWidth(3), 100);  // kind 0, new
    // The width is also written to the settings under the column's kind.
    EXPECT_EQ(GetSettings()->GetColumnWidth(5, -1), 180);
}

// ---- Rows -------------------------------------------------------------------------------------

TEST_F(MainViewTest, ALeafShowsEveryColumnAndAGroupOnlyItsSums)
{
    BaseBuilder base;
    const uint32_t food = base.AddCategory(SubTypeRoot::Expense, "Food");
    const uint32_t ann = base.AddCategory(SubTypeRoot::Member, "Ann");
    const uint32_t home = base.AddCategory(SubTypeRoot::Section, "Home");
    // The total of all four expenses is 1250 + 300 + 200 + 250 = 2000 cents. That gives Bread
    // 1250/2000 = 62.5%, painted as 63%, and a unit price of 12.50 / 2.5 = 5.00.
    Add(base, {.Cents = 1250,
               .Description = "Bread",
               .Category = food,
               .Comment = "weekly",
               .Quantity = 2.5,
               .Member = ann,
               .Section = home});
    Add(base, {.Cents = 300, .Description = "Milk", .Quantity = 0});
    Add(base, {.Cents = 200, .Description = "Tea"});
    Add(base, {.Cents = 250, .Description = "Tea", .Quantity = 2});
    // Section i shows the kind at position i - 1 of this list, so section 5 holds kind 5 (the
    // notes) and section 1 holds kind 0 (the date).
    auto window = ShowBase(base, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10});

    TTreeNode* breadItem = ItemNamed(*window->FundsTree, "Bread");
    const auto bread = PaintRow(*window, breadItem);
    // The date shows day, month and year, so 5 March 2025 reads "05/03/2025".
    EXPECT_EQ(Strings(*bread), (std::set<QString>{"Bread", "05/03/2025", "2.5", "12.50", "5.00", "weekly", "Food",
                                                  "Ann", "Home", "Cash", "63%"}));
    // The date is right-aligned in the first column, the notes left-aligned in theirs.
    const PaintRecorder::Text* date = bread->TextOf("05/03/2025");
    ASSERT_NE(date, nullptr);
    // The date's right edge should fall 4 pixels short of where section 2 begins, give or take a
    // pixel of font rounding.
    EXPECT_NEAR(date->Baseline.x() + QFontMetricsF(date->Font).horizontalAdvance(date->String),
                SectionLeft(*window, breadItem, 2) - 4, 1.0);
    EXPECT_EQ(bread->TextOf("weekly")->Baseline.x(), SectionLeft(*window, breadItem, 5) + 4);

    // A quantity of 0 has no price.
    const auto milk = PaintRow(*window, ItemNamed(*window->FundsTree, "Milk"));
    // Milk has only 300 of the 2000 total, so it shows 15%. It has no category, member or section,
    // so no text is painted for them.
    EXPECT_EQ(Strings(*milk), (std::set<QString>{"Milk", "05/03/2025", "0", "3.00", "Cash", "15%"}));

    TTreeNode* teaGroup = ItemNamed(*window->FundsTree, "Tea");
    // Two transactions share "Tea", so the description grouping made this node a group.
    ASSERT_EQ(teaGroup->DataAs<CTransactionNode>()->Kind, NodeKind::Group);
    const auto group = PaintRow(*window, teaGroup);
    // A group row shows only the name, the summed quantity 1 + 2 = 3, the sum 4.50 and 450/2000 =
    // 22.5% painted as 23%.
    EXPECT_EQ(Strings(*group), (std::set<QString>{"Tea", "3", "4.50", "23%"}));
}

// A text wider than its cell is cut short and ends in an ellipsis, inside the cell; one that fits
// is shown whole.
TEST_F(MainViewTest, TextsThatDoNotFitTheirCellEndInAnEllipsis)
{
    BaseBuilder base;
    Add(base, {.Cents = 123456789,
               .Description = "A description far too long for the name column of the table",
               .Comment = "notes that run on and on, well past the end of their column"});
    Add(base, {.Cents = 250, .Description = "Tea", .Comment = "short"});
    auto window = ShowBase(base, {3, 5});
    // Section 1 holds kind 3, the sum. At 60 pixels it is too narrow for the large amount.
    window->FundsHeader->SetSectionWidth(1, 60);
    const QChar ellipsis(0x2026);

    // The long item is searched under both top nodes by the start of its text.
    TTreeNode* longItem = nullptr;
    for (TTreeNode* top : {window->FundsTree->Top(0), window->FundsTree->Top(1)})
        for (int i = 0; i < top->Count(); ++i)
            if (top->Child(i)->DataAs<CTransactionNode>()->Text.starts_with("A description"))
                longItem = top->Child(i);
    ASSERT_TRUE(longItem);
    const auto row = PaintRow(*window, longItem);
    struct TCell {
        const char* Starts;
        int Section;
    };
    // Each cell pairs the start of its painted text with its section. "1,2" is the start of the
    // amount drawn with thousands separators.
    for (const TCell& cell : {TCell{"A desc", 0}, TCell{"1,2", 1}, TCell{"notes", 2}}) {
        const PaintRecorder::Text* shown = nullptr;
        for (const PaintRecorder::Text& text : row->Texts())
            if (text.String.startsWith(QString::fromUtf8(cell.Starts)))
                shown = &text;
        ASSERT_TRUE(shown) << cell.Starts;
        EXPECT_TRUE(shown->String.endsWith(ellipsis)) << shown->String.toStdString();
        const double right = shown->Baseline.x() + QFontMetricsF(shown->Font).horizontalAdvance(shown->String);
        // The text's right edge must stay within the next section's start, plus one pixel for
        // rounding.
        EXPECT_LE(right, SectionLeft(*window, longItem, cell.Section + 1) + 1) << cell.Starts;
    }

    const auto tea = PaintRow(*window, ItemNamed(*window->FundsTree, "Tea"));
    // The short texts fit their cells, so they are painted whole, with no ellipsis.
    EXPECT_EQ(Strings(*tea), (std::set<QString>{"Tea", "2.50", "short"}));
}

// Scrolled sideways, the other columns move under the name column, which stays where it is with
// its caption.
TEST_F(MainViewTest, TheNameColumnKeepsItsPlaceWhenTheTableScrollsSideways)
{
    BaseBuilder base;
    Add(base, {.Cents = 1250, .Description = "Bread", .Comment = "weekly"});
    // Eight columns make the table wider than the viewport, so there is room to scroll.
    auto window = ShowBase(base, {0, 3, 5, 6, 7, 8, 9, 10});
    // The scroll range is recomputed first. The assert makes sure setValue(120) below is not
    // clamped.
    window->UpdateFundsScroll();
    ASSERT_GE(window->FundsScroll->maximum(), 120);
    TTreeNode* bread = ItemNamed(*window->FundsTree, "Bread");
    const auto still = PaintRow(*window, bread);

    window->FundsScroll->setValue(120);
    const auto scrolled = PaintRow(*window, bread);

    const int nameRight = SectionLeft(*window, bread, 1);
    EXPECT_EQ(scrolled->TextOf("Bread")->Baseline, still->TextOf("Bread")->Baseline);
    // Texts outside the name column move left by exactly the scroll offset.
    EXPECT_EQ(scrolled->TextOf("12.50")->Baseline.x(), still->TextOf("12.50")->Baseline.x() - 120);
    EXPECT_EQ(scrolled->TextOf("weekly")->Baseline.x(), still->TextOf("weekly")->Baseline.x() - 120);
    for (const PaintRecorder::Text& text : scrolled->Texts()) {
        if (text.String != "Bread") {
            // Each other text is clipped at or right of the name column's right edge, so nothing
            // paints over the name.
            EXPECT_GE(text.Clip.left(), nameRight) << text.String.toStdString();
        }
    }
    // The date column now lies under the name column, out of sight.
    EXPECT_LT(scrolled->TextOf("05/03/2025")->Baseline.x(), nameRight);

    THeaderControl& names = *window->FundsNameHeader;
    // The main header moves with the scroll, while the separate name header stays put and mirrors
    // the name section's caption and width.
    EXPECT_EQ(window->FundsHeader->x(), -120);
    EXPECT_EQ(names.x(), 0);
    ASSERT_EQ(names.SectionCount(), 1);
    EXPECT_EQ(names.SectionCaption(0), window->FundsHeader->SectionCaption(0));
    EXPECT_EQ(names.width(), window->FundsHeader->SectionWidth(0));
    // Either header's name section resizes the other's; a click on it sorts by name.
    names.SetSectionWidth(0, 210);
    EXPECT_EQ(window->FundsHeader->SectionWidth(0), 210);
    EXPECT_EQ(names.width(), 210);
    window->FundsHeader->SetSectionWidth(0, 170);
    EXPECT_EQ(names.SectionWidth(0), 170);
    EXPECT_EQ(names.width(), 170);
    // A non-zero sort column is set first, so the click on the name section visibly switches
    // sorting to column 0.
    window->SortColumn = 3;
    emit names.SectionClick(0);
    EXPECT_EQ(window->SortColumn, 0u);
}

TEST_F(MainViewTest, APercentageAbove100IsShownAs100)
{
    BaseBuilder base;
    Add(base, {.Cents = 300, .Description = "Milk"});
    auto window = ShowBase(base, {10});
    TTreeNode* milk = ItemNamed(*window->FundsTree, "Milk");

    // Percent is an int8_t. 120 is capped to "100%", 100 stays, and a negative value is painted as
    // it is.
    for (const auto& [percent, shown] : {std::pair<int8_t, const char*>{120, "100%"}, {100, "100%"}, {-5, "-5%"}}) {
        // The node's percent is written directly, skipping the computed value, to reach values no
        // real base would give.
        milk->DataAs<CTransactionNode>()->Percent = percent;
        EXPECT_NE(PaintRow(*window, milk)->TextOf(shown), nullptr) << shown;
    }
}

TEST_F(MainViewTest, RowsTakeTheirBandsIconsAndColours)
{
    BaseBuilder base;
    Add(base, {.Cents = 100, .Description = "A"});
    Add(base, {.Cents = 200, .Description = "B", .Booked = true});
    Add(base, {.Cents = 300, .Description = "C"});
    auto window = ShowBase(base, {});
    // Top(1) holds the expenses and Top(0) the incomings. Both top nodes exist here even though
    // the base has no income.
    TTreeNode* expenses = window->FundsTree->Top(1);
    ASSERT_EQ(expenses->Count(), 3);

    struct TCase {
        TTreeNode* Item;
        unsigned State;
        int Band;
        uint32_t Colour;
        int Icon;  // none: -1
    };
    // Top nodes use their own bands, white text and no icon. Leaves alternate even and odd bands
    // by position. Selection replaces the band and turns the text white, but keeps the booked
    // icon.
    const TCase cases[] = {
        {expenses, 0, sbExpenses, 0xFFFFFF, -1},
        {window->FundsTree->Top(0), 0, sbIncomings, 0xFFFFFF, -1},
        {expenses->Child(0), 0, sbRowEven, 0x000000, siTransaction},
        {expenses->Child(1), 0, sbRowOdd, 0x000000, siBooked},
        {expenses->Child(2), 0, sbRowEven, 0x000000, siTransaction},
        {expenses->Child(1), odSelected, sbSelected, 0xFFFFFF, siBooked},
    };
    for (const TCase& c : cases) {
        const auto device = PaintRow(*window, c.Item, c.State);
        const AnsiString name = c.Item->DataAs<CTransactionNode>()->Text;
        const auto background = device->PicturesOf(window->ImgLines);
        ASSERT_FALSE(background.empty()) << name;
        // The band is chosen by the source rectangle in ImgLines: band n starts at y n * 20.
        EXPECT_EQ(background.front().Source.top(), c.Band * 20) << name;
        const PaintRecorder::Text* text = device->TextOf(ToQString(name));
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->Colour, WinColor(c.Colour)) << name;
        // Text starts at x 8 without an icon and at x 22 when a 16-pixel-area icon sits at (2, 2).
        EXPECT_EQ(text->Baseline.x(), c.Icon < 0 ? 8 : 22) << name;
        if (c.Icon >= 0) {
            const auto icon = device->PicturesOf(window->SmallIconsSet.Image(c.Icon));
            ASSERT_EQ(icon.size(), 1u) << name;
            EXPECT_EQ(icon.front().Target.topLeft(), QPointF(2, 2)) << name;
        }
    }
}

// ---- Totals -----------------------------------------------------------------------------------

TEST_F(MainViewTest, TheBalanceLabelTotalsEveryAccountInTheChosenCurrency)
{
    struct TCase {
        int64_t CashCents;  // income into Cash, in dollars
        const char* Shown;
        uint32_t Colour;
    };
    // At 2 dollars per euro, the 10 euros spent count as -20 dollars. Cash of 2000, 2500 and 1000
    // cents then gives 0.00, 5.00 and -10.00. A zero balance takes the same colour as a positive
    // one.
    const TCase cases[] = {
        {2000, "0.00 $", 0x006000},
        {2500, "5.00 $", 0x006000},
        {1000, "-10.00 $", 0x0000CC},
    };
    for (const TCase& c : cases) {
        BaseBuilder base;
        ASSERT_TRUE(base->SetExchangeRate(kEuro, kDollar, 2.0));
        const uint32_t euros = base.AddAccount("Euros", kEuro);
        // Money leaves the euro account to account 0. The next line brings money from account 0
        // into Cash, so the cash side is income.
        base.AddTransaction(Day(2025, 3, 2), euros, 0, Cents(1000));
        base.AddTransaction(Day(2025, 3, 2), 0, kCash, Cents(c.CashCents));
        auto window = MakeWindow();
        Show(*window, base);

        TLabel& label = *window->LbBalanceValue;
        EXPECT_EQ(label.Caption(), c.Shown);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), WinColor(c.Colour)) << c.Shown;
        // The label's right edge stays at 205 whatever the caption's width, so the amount stays
        // right-aligned.
        EXPECT_EQ(label.x() + label.width(), 205) << c.Shown;
        EXPECT_TRUE(window->LbScheduledValue->isHidden());
        // Opening an empty path clears the balance caption.
        window->OpenBase("");
        EXPECT_EQ(label.Caption(), "");
    }
}

TEST_F(MainViewTest, TheSummaryTabShowsEveryAccountInTheChosenCurrency)
{
    BaseBuilder base;
    ASSERT_TRUE(base->SetExchangeRate(kEuro, kDollar, 1.5));
    const uint32_t euros = base.AddAccount("Euros", kEuro);
    Add(base, {.Cents = 500, .Description = "Lunch"});
    // 10 euros at 1.5 make 15 dollars. Added to the 5-dollar lunch, the expenses total 2000 cents.
    Add(base, {.Account = euros, .Cents = 1000, .Description = "Train"});
    // No account is chosen: the summary needs none.
    base->SetSelectedAccountIndex(9);
    auto window = MakeWindow();
    Show(*window, base);
    ASSERT_EQ(window->FundsTree->TopCount(), 0);

    window->AccountsPageControl->SetActivePageIndex(1);
    // The change handler is called by hand after the page index is set, to build the summary of
    // every account.
    window->AccountsPageControlChange();

    ASSERT_NE(window->TransactionsTree->Expenses(), nullptr);
    EXPECT_EQ(window->TransactionsTree->Expenses()->Total, Cents(2000));
    EXPECT_EQ(ItemNamed(*window->FundsTree, "Train")->DataAs<CTransactionNode>()->AccountText, "Euros");
    EXPECT_TRUE(window->BtNew->isEnabled());

    // In euros the dollars go at the reciprocal rate taken to 4 decimals, 0.6667.
    window->CurrenciesList->SetItemIndex(1);
    window->CurrenciesListClick();
    // 5 dollars at 0.6667 make 3.3335 euros. Added to the 10 euros of the train, that gives
    // 13.3335, held as raw 133335 at four decimals.
    EXPECT_EQ(window->TransactionsTree->Expenses()->Total, Currency::FromRaw(133335));
}

// ---- Sorting ----------------------------------------------------------------------------------

class MainViewSortTest : public MainViewTest {
protected:
    void SetUp() override
    {
        // Bread is the only expense with a category. With type grouping on, it sits under a "Food"
        // level, and that level stays first whatever the sort.
        const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food");
        Add(base_, {.Cents = 500, .Description = "Bread", .Category = food});
        Add(base_, {.Cents = 3000, .Description = "Apple", .Comment = "b"});
        Add(base_, {.Cents = 1000, .Description = "Cinema", .Comment = "c"});
        Add(base_, {.Cents = 2000, .Description = "Rent", .Comment = "a"});
        // The Wages income gives the tree an Incomings top node ahead of Expenses.
        base_.AddTransaction(Day(2025, 3, 1), 0, kCash, Cents(9000), "Wages");
        window_ = ShowBase(base_, {3, 5});
        // ShowBase turned type grouping off, so it is turned back on and the tree rebuilt.
        window_->TransactionsTree->GroupByTypes = true;
        window_->BuildTransactionsTree(true);
    }

    // Reads the expenses node's children afresh on each call, because rebuilds and sorts replace
    // the order.
    std::vector<AnsiString> Expenses() const { return ChildNames(*window_->FundsTree->Top(1)); }

    BaseBuilder base_;
    std::unique_ptr<TFormMain> window_;
};

TEST_F(MainViewSortTest, AHeaderClickSortsAscendingTheNextDescendingAndLevelsStayAboveLeaves)
{
    const std::vector<AnsiString> tops = {"Incomings", "Expenses"};
    struct TCase {
        int Section;
        std::vector<AnsiString> Order;
    };
    // The leaves sorted by sum are Cinema 10, Rent 20, Apple 30, and by notes Rent "a", Apple "b",
    // Cinema "c". A second click on the same section reverses the order. A click on a new section
    // starts ascending again.
    const TCase cases[] = {
        {1, {"Food", "Cinema", "Rent", "Apple"}},                                            // by sum, ascending
        {1, {"Food", "Apple", "Rent", "Cinema"}},                                            // descending
        {0, {"Food", "Apple", "Cinema", "Rent"}},                                            // by name, ascending
        {0, {"Food", "Rent", "Cinema", "Apple"}}, {2, {"Food", "Rent", "Apple", "Cinema"}},  // by notes, ascending
        {2, {"Food", "Cinema", "Apple", "Rent"}},
    };
    for (const TCase& c : cases) {
        window_->FundsHeaderSectionClick(c.Section);
        EXPECT_EQ(Expenses(), c.Order) << c.Section;
        // Sorting only reorders inside a node; the top nodes keep their order.
        EXPECT_EQ(TopNames(*window_->FundsTree), tops);
    }
}

TEST_F(MainViewSortTest, TheSchedulerFollowsTheChosenColumnToo)
{
    // The planned sums are Kim 5, Abe 10 and Zed 20. These transactions go straight into the
    // window's base and are shown after the rebuild below.
    const std::pair<int64_t, const char*> expenses[] = {{1000, "Abe"}, {2000, "Zed"}, {500, "Kim"}};
    for (const auto& [cents, description] : expenses) {
        CPlnTransactionItem planned;
        planned.Body.Schedule.PeriodKind = PeriodKind::Once;
        planned.Body.Schedule.OnceDate = Day(2025, 3, 20);
        planned.Body.Schedule.ReferenceDate = Day(2025, 3, 19);
        planned.Body.Template.FromAccountId = kCash;
        planned.Body.Template.FromAmount = Cents(cents);
        planned.Description = description;
        ASSERT_NE(window_->DataBase->AddPlnTransaction(planned), 0u);
    }
    window_->BuildTransactionsTree(true);
    // The scheduler tree is read again on each call, after every rebuild.
    const auto planned = [&] { return ChildNames(*window_->ShedulerTree->Top(1)); };
    EXPECT_EQ(planned(), (std::vector<AnsiString>{"Zed", "Kim", "Abe"}));

    // A sum click on the transactions tab sorts the planned list ascending too.
    window_->FundsHeaderSectionClick(1);
    EXPECT_EQ(planned(), (std::vector<AnsiString>{"Kim", "Abe", "Zed"}));
    // On the scheduler tab, a second click on the same section turns both lists descending, so the
    // sort state is shared between the two tabs.
    window_->TransactionsTab->SetTabIndex(1);
    window_->TransactionsTabChange();
    window_->FundsHeaderSectionClick(1);
    EXPECT_EQ(planned(), (std::vector<AnsiString>{"Zed", "Abe", "Kim"}));
    EXPECT_EQ(Expenses(), (std::vector<AnsiString>{"Food", "Apple", "Rent", "Cinema"}));
}

TEST_F(MainViewSortTest, TheSortOrderSurvivesARebuild)
{
    window_->FundsHeaderSectionClick(1);
    // Both kinds of rebuild keep the ascending sum order chosen before.
    window_->BuildTransactionsTree(true);
    EXPECT_EQ(Expenses(), (std::vector<AnsiString>{"Food", "Cinema", "Rent", "Apple"}));
    window_->BuildTransactionsTree(false);
    EXPECT_EQ(Expenses(), (std::vector<AnsiString>{"Food", "Cinema", "Rent", "Apple"}));
}

}  // namespace
