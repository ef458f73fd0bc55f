// The grouped transaction tree, filled from small bases made by the database, in an offscreen
// tree view that is never painted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/plinqdb.h"
#include "services/include.h"
#include "ui/basebuilder.h"
#include "ui/dialogscopes.h"
#include "ui/main/node.h"

namespace {

using testing_support::BaseBuilder;
using testing_support::Cents;
using testing_support::Day;
using testing_support::kCash;
using testing_support::kDollar;
using testing_support::kEuro;
using testing_support::TransactionEntry;

// Renders a Currency as signed units with two decimals. Raw holds ten-thousandths, so dividing by
// 100 truncates to whole cents; for example, Raw 123583 gives 1235 cents and prints 12.35.
std::string Amount(Currency value)
{
    const long long cents = value.Raw / 100;
    char text[40];
    // The sign is printed separately and both parts use the absolute value, so -3000 cents prints
    // as -30.00 rather than putting a minus on the cents.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                  std::llabs(cents) % 100);
    return text;
}

// "Text total {children}" for every child in key order.
std::string Shape(const CTransactionNode& node)
{
    // Siblings are joined with commas in the order the Children map iterates its keys. Only nodes
    // that have children get a braced part, so a leaf reads as just its text and total.
    std::string shape;
    for (const auto& [key, child] : node.Children) {
        shape += (shape.empty() ? "" : ", ") + child->Text + " " + Amount(child->Total);
        if (!child->Children.empty())
            shape += " {" + Shape(*child) + "}";
    }
    return shape;
}

// Every node is shown by its own item under its parent's item, and the view shows nothing else.
void ExpectViewMirrors(const CTransactionNode& node, const QTreeWidgetItem* parentItem, const TTreeView& view)
{
    // A null parent item stands for the tree's root, whose children must match the view's
    // top-level items.
    const int items = parentItem ? parentItem->childCount() : view.topLevelItemCount();
    EXPECT_EQ(static_cast<size_t>(items), node.Children.size()) << "below " << node.Text;
    for (const auto& [key, child] : node.Children) {
        // ASSERT ends only this call, so a missing item stops the check of that subtree instead of
        // dereferencing null.
        ASSERT_NE(child->Item, nullptr) << child->Text;
        // Each item's Data points back to the node that owns it.
        EXPECT_EQ(child->Item->Data, child.get()) << child->Text;
        EXPECT_EQ(child->Item->parent(), parentItem) << child->Text;
        ExpectViewMirrors(*child, child->Item, view);
    }
}

// Each test gets fresh settings, a fresh base and a tree bound to its own view. The constructor
// limits every fill to March 2024.
class TransactionTreeTest : public testing::Test {
protected:
    TransactionTreeTest() { base_->SetInterval(Day(2024, 3, 1), Day(2024, 3, 31)); }

    // An entry without a date falls on March 10.
    static TransactionEntry Dated(TransactionEntry entry)
    {
        // A zero date counts as unset, so entries without one still land inside the March
        // interval.
        if (entry.Date == 0.0)
            entry.Date = Day(2024, 3, 10);
        return entry;
    }
    uint32_t Add(const TransactionEntry& entry) { return base_.AddTransaction(Dated(entry)); }
    // Stores a planned transaction whose template is built from the entry, and copies the
    // description onto the plan as well. A zero id means the base refused it.
    uint32_t AddPlanned(const TransactionEntry& entry)
    {
        CPlnTransactionItem item;
        item.Body.Template = testing_support::TransactionBody(Dated(entry));
        item.Description = entry.Description;
        const uint32_t id = base_->AddPlnTransaction(item);
        EXPECT_NE(id, 0u);
        return id;
    }
    // Rewrites a category's parent directly, which lets tests build parent chains such as cycles.
    void SetParent(uint32_t id, uint32_t parent)
    {
        CSubTypeItem item = base_->GetSubType(id);
        item.Body.ParentId = parent;
        ASSERT_TRUE(base_->EditSubType(item));
    }

    // Fills the tree for one account from the base's whole transaction index. With clear false it
    // refills in place, reusing nodes and items. With showEmpty it adds categories that have no
    // transactions.
    void Fill(uint32_t account, bool clear = true, bool showEmpty = false)
    {
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(base_->GetTransactionIndex(first, last));
        tree_.Fill(first, last, account, clear, showEmpty);
    }
    // Fills across all accounts, converting into the given currency through the base. Empty
    // categories are never shown here.
    void FillAll(uint32_t currency, bool clear = true)
    {
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(base_->GetTransactionIndex(first, last));
        tree_.FillAll(first, last, currency, &base_.Base(), clear, false);
    }
    // Stored in the settings scope, so the change takes effect at the next fill.
    void SetShowTransfers(bool on) { settings_.Store().SetInt(ShowTransfers, on ? 1 : 0); }
    // Turns all four grouping levels on or off together.
    void GroupBy(bool on)
    {
        tree_.GroupBySections = tree_.GroupByMembers = tree_.GroupByTypes = tree_.GroupByDescription = on;
    }

    // Uses at(), so a missing key throws and fails the test instead of reading a null child.
    CTransactionNode& Node(CTransactionNode& parent, uint32_t key) { return *parent.Children.at(key); }

    // Members are built in declaration order: the settings exist before the base, and both the
    // view and the base exist before the tree that is given them.
    testing_support::SettingsScope settings_;
    BaseBuilder base_;
    TTreeView view_;
    // The three captions become the texts of the Incomings, Expenses and Transfers top nodes.
    CTransactionsTree tree_{&view_, &base_.Base(), "Incomings", "Expenses", "Transfers"};
};

// ---- Levels, groups and leaves ----------------------------------------------------------------

TEST_F(TransactionTreeTest, LevelsNestSectionMemberCategoryPathAndDescriptionGroups)
{
    const uint32_t home = base_.AddCategory(SubTypeRoot::Section, "Home");
    const uint32_t ann = base_.AddCategory(SubTypeRoot::Member, "Ann");
    // Only Food is added with the third argument set. The Food node shows quantity, its Bakery
    // child does not, yet the leaves below do.
    const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food", true);
    const uint32_t bakery = base_.AddCategory(food, "Bakery");
    // This entry has quantity 2.5. The other two give none, and the group's 45000 shows that each
    // of them counts as 1, with quantities kept in ten-thousandths.
    const TransactionEntry bread{.Date = Day(2024, 3, 10),
                                 .From = kCash,
                                 .Amount = Cents(2000),
                                 .Description = "Bread",
                                 .Category = bakery,
                                 .Member = ann,
                                 .Section = home,
                                 .Quantity = 2.5};
    const uint32_t first = Add(bread);
    const uint32_t second = Add({.Date = Day(2024, 3, 12),
                                 .From = kCash,
                                 .Amount = Cents(1500),
                                 .Description = "Bread",
                                 .Category = bakery,
                                 .Member = ann,
                                 .Section = home});
    const uint32_t third = Add({.Date = Day(2024, 3, 14),
                                .From = kCash,
                                .Amount = Cents(500),
                                .Description = "Bread",
                                .Category = bakery,
                                .Member = ann,
                                .Section = home});

    Fill(kCash);

    // There is no Transfers node because ShowTransfers is not set. The levels run section, member,
    // category path, then a description group keyed by its first transaction. Its leaves are keyed
    // by transaction id, which gives the order 20, 15, 5.
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 40.00 {Home 40.00 {Ann 40.00 {Food 40.00 {Bakery 40.00 "
                            "{Bread 40.00 {Bread 20.00, Bread 15.00, Bread 5.00}}}}}}");
    CTransactionNode& section = Node(*tree_.Expenses(), home);
    CTransactionNode& member = Node(section, ann);
    CTransactionNode& category = Node(member, food);
    CTransactionNode& subcategory = Node(category, bakery);
    CTransactionNode& group = Node(subcategory, first);
    EXPECT_EQ(section.Kind, NodeKind::Section);
    EXPECT_EQ(member.Kind, NodeKind::Member);
    EXPECT_EQ(category.Kind, NodeKind::Category);
    EXPECT_EQ(group.Kind, NodeKind::Group);
    // Levels count their depth from 1 below the top node, while the group has depth 0.
    EXPECT_EQ(std::vector<uint32_t>({section.Depth, member.Depth, category.Depth, subcategory.Depth, group.Depth}),
              std::vector<uint32_t>({1, 2, 3, 4, 0}));
    EXPECT_EQ(section.RecordId, home);
    EXPECT_TRUE(category.ShowQuantity);
    EXPECT_FALSE(subcategory.ShowQuantity);
    EXPECT_EQ(group.TransactionId, 0u);
    EXPECT_EQ(group.Quantity, 45000);  // 2.5 + 1 + 1

    const CTransactionNode& leaf = Node(group, first);
    EXPECT_EQ(leaf.Kind, NodeKind::Leaf);
    EXPECT_EQ(leaf.TransactionId, first);
    EXPECT_EQ(leaf.AccountText, "Cash");
    EXPECT_EQ(leaf.Quantity, 25000);
    EXPECT_EQ(leaf.Date, bread.Date);
    EXPECT_TRUE(leaf.ShowQuantity);
    // Percent is taken of the parent's total: 20 of 40 is 50.
    EXPECT_EQ(leaf.Percent, 50);
    EXPECT_EQ(Node(group, second).TransactionId, second);
    EXPECT_EQ(Node(group, third).Percent, 13);  // 12.5 rounded half up
    ExpectViewMirrors(tree_, nullptr, view_);
    // Top nodes are expanded after a fill, while the levels below start collapsed.
    EXPECT_TRUE(tree_.Expenses()->Item->isExpanded());
    EXPECT_FALSE(section.Item->isExpanded());
}

TEST_F(TransactionTreeTest, WithoutGroupingLeavesHangUnderTheTopNodes)
{
    const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food");
    const uint32_t home = base_.AddCategory(SubTypeRoot::Section, "Home");
    Add({.From = kCash, .Amount = Cents(2000), .Description = "Bread", .Category = food, .Section = home});
    Add({.From = kCash, .Amount = Cents(1500), .Description = "Bread", .Category = food, .Section = home});
    // With grouping off the category adds no level, so Salary hangs directly under Incomings as
    // money into cash.
    Add({.To = kCash, .Amount = Cents(9000), .Description = "Salary", .Category = food});
    GroupBy(false);

    Fill(kCash);

    EXPECT_EQ(Shape(tree_), "Incomings 90.00 {Salary 90.00}, Expenses 35.00 {Bread 20.00, Bread 15.00}");
    ExpectViewMirrors(tree_, nullptr, view_);
}

TEST_F(TransactionTreeTest, DeletedCategoryLeavesTheTransactionOnTheEnclosingLevel)
{
    const uint32_t home = base_.AddCategory(SubTypeRoot::Section, "Home");
    const uint32_t gone = base_.AddCategory(SubTypeRoot::Expense, "Gone");
    const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food");
    Add({.Date = Day(2024, 3, 2),
         .From = kCash,
         .Amount = Cents(300),
         .Description = "Milk",
         .Category = food,
         .Section = home});
    Add({.Date = Day(2024, 3, 3),
         .From = kCash,
         .Amount = Cents(700),
         .Description = "Lost",
         .Category = gone,
         .Section = home});
    // The category is deleted after Lost was recorded, so Lost keeps a category id that the base
    // no longer has.
    ASSERT_TRUE(base_->DelSubType(gone, false));

    Fill(kCash);

    // Lost hangs as a leaf directly under the section, next to the Food level, because its
    // category path is empty.
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 10.00 {Home 10.00 {Food 3.00 {Milk 3.00}, Lost 7.00}}");
    EXPECT_EQ(Node(*tree_.Expenses(), home).Depth, 1u);  // the enclosing level keeps its depth
}

TEST_F(TransactionTreeTest, CategoryParentsInACycleEndThePath)
{
    const uint32_t a = base_.AddCategory(SubTypeRoot::Expense, "A");
    const uint32_t b = base_.AddCategory(a, "B");
    // A's parent is B and B's parent is A. Walking up from A stops at the repeat, so B is the
    // outermost level and A sits inside it.
    SetParent(a, b);  // A below B below A
    const uint32_t self = base_.AddCategory(SubTypeRoot::Expense, "Self");
    // A category that is its own parent gives a path of just itself.
    SetParent(self, self);
    Add({.From = kCash, .Amount = Cents(100), .Description = "x", .Category = a});
    Add({.From = kCash, .Amount = Cents(200), .Description = "y", .Category = self});

    Fill(kCash);

    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 3.00 {B 1.00 {A 1.00 {x 1.00}}, Self 2.00 {y 2.00}}");
}

TEST_F(TransactionTreeTest, EmptyCategoriesAreShownWithTheirWholeSubtrees)
{
    const uint32_t car = base_.AddCategory(SubTypeRoot::Expense, "Car");
    base_.AddCategory(car, "Fuel");
    base_.AddCategory(car, "Repairs");
    base_.AddCategory(SubTypeRoot::Expense, "Rent");
    base_.AddCategory(SubTypeRoot::Income, "Salary");

    // With showEmpty, every category in the base is built with a zero total, including the
    // children of an empty parent.
    Fill(kCash, true, true);

    EXPECT_EQ(Shape(tree_), "Incomings 0.00 {Salary 0.00}, Expenses 0.00 {Car 0.00 {Fuel 0.00, Repairs 0.00}, "
                            "Rent 0.00}");
    // Fuel was added right after Car, so its id is car + 1. It sits at depth 2, below Car.
    EXPECT_EQ(Node(Node(*tree_.Expenses(), car), car + 1).Depth, 2u);
    ExpectViewMirrors(tree_, nullptr, view_);
}

TEST_F(TransactionTreeTest, NamesAreKnownWithoutPaintingAndFollowARename)
{
    const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food");
    Add({.From = kCash, .Amount = Cents(100), .Description = "Bread", .Category = food});
    // Text is set during the fill, so it is known without painting the view.
    Fill(kCash);
    CTransactionNode& category = Node(*tree_.Expenses(), food);
    EXPECT_EQ(category.Text, "Food");

    CSubTypeItem renamed = base_->GetSubType(food);
    renamed.Name = "Groceries";
    ASSERT_TRUE(base_->EditSubType(renamed));
    // An in-place refill keeps the same category node and picks up the new name and its name id.
    Fill(kCash, false);

    EXPECT_EQ(&Node(*tree_.Expenses(), food), &category);
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 1.00 {Groceries 1.00 {Bread 1.00}}");
    EXPECT_EQ(category.TextId, base_->GetSubType(food).Body.NameId);
}

TEST_F(TransactionTreeTest, PlannedTransactionsArePlacedByTheirTemplate)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    const uint32_t rent = AddPlanned({.From = card, .Amount = Cents(50000), .Description = "Rent"});
    AddPlanned({.From = kCash, .Amount = Cents(100), .Description = "Other account"});

    TPlnTransactionInterval::const_iterator first;
    TPlnTransactionInterval::const_iterator last;
    ASSERT_TRUE(base_->GetPlnTransactionItems(first, last));
    // Only the plan that moves money from the card is placed; the cash plan is left out.
    tree_.FillPln(first, last, card, true, false);

    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 500.00 {Rent 500.00}");
    EXPECT_EQ(Node(*tree_.Expenses(), rent).TransactionId, rent);
    // The tree keeps the account it was filled for.
    EXPECT_EQ(tree_.AccountId, card);
}

// ---- Transfers and the all-accounts tree ------------------------------------------------------

TEST_F(TransactionTreeTest, TransfersFollowTheShowTransfersSetting)
{
    const uint32_t card = base_.AddAccount("Card", kDollar);
    Add({.From = kCash, .To = card, .Amount = Cents(3000), .Description = "To card"});
    // Two transfers between the same pair of dollar accounts, filled once from each side.
    Add({.From = card, .To = kCash, .Amount = Cents(1000), .Description = "Back"});
    struct Case {
        bool showTransfers;
        uint32_t account;
        std::string shape;
        std::string accountText;  // of the first leaf
    };
    // With ShowTransfers on, both transfers go under Transfers, signed from the filled account's
    // side: cash loses 30 and gains 10, for a total of -20. With it off, money in is income and
    // money out is expense. The leaves name the other account.
    const Case cases[] = {
        {true, kCash, "Incomings 0.00, Expenses 0.00, Transfers -20.00 {To card -30.00, Back 10.00}", "Card"},
        {true, card, "Incomings 0.00, Expenses 0.00, Transfers 20.00 {To card 30.00, Back -10.00}", "Cash"},
        {false, kCash, "Incomings 10.00 {Back 10.00}, Expenses 30.00 {To card 30.00}", "Card"},
        {false, card, "Incomings 30.00 {To card 30.00}, Expenses 10.00 {Back 10.00}", "Cash"},
    };
    // Each pass refills with clear on, so every case starts from an empty tree.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ShowTransfers " << c.showTransfers << ", account " << c.account);
        SetShowTransfers(c.showTransfers);
        Fill(c.account);
        EXPECT_EQ(Shape(tree_), c.shape);
        const CTransactionNode& top = c.showTransfers ? *tree_.Transfers() : *tree_.Incomings();
        const CTransactionNode& leaf = *top.Children.begin()->second;
        EXPECT_EQ(leaf.AccountText, c.accountText);
        // Percentages are shown only when transfers are not gathered under their own node.
        EXPECT_EQ(leaf.ShowPercent, !c.showTransfers);
        ExpectViewMirrors(tree_, nullptr, view_);
    }
}

TEST_F(TransactionTreeTest, AllAccountsConvertAtTheRoundedRateAndLeaveTransfersOut)
{
    SetShowTransfers(true);
    const uint32_t euros = base_.AddAccount("Euros", kEuro);
    ASSERT_TRUE(base_->SetExchangeRate(kEuro, kDollar, 1.23456));  // taken as 1.2346
    const uint32_t groceries =
        Add({.From = euros, .Amount = Cents(1001), .Description = "Groceries"});  // 10.01 x 1.2346 = 12.358346
    const uint32_t fortune =
        Add({.To = euros, .Amount = Currency::FromUnits(100'000'000'000), .Description = "Fortune"});
    Add({.From = kCash, .Amount = Cents(250), .Description = "Coffee"});
    Add({.From = kCash, .To = euros, .Amount = Cents(999), .Description = "Exchange"});

    FillAll(kDollar);

    // 12.358346 is kept as Raw 123583, and the leaf names the Euros account.
    EXPECT_EQ(Node(*tree_.Expenses(), groceries).Total.Raw, 123583);
    EXPECT_EQ(Node(*tree_.Expenses(), groceries).AccountText, "Euros");
    // The fortune of 100 billion converts exactly to 123.46 billion without overflow.
    EXPECT_EQ(Node(*tree_.Incomings(), fortune).Total, Currency::FromUnits(123'460'000'000));
    // The 2.50 dollar coffee is added unconverted. The cash-to-euros exchange is left out, so
    // Expenses has two children and no Transfers node exists despite the setting.
    EXPECT_EQ(tree_.Expenses()->Total.Raw, 123583 + 25000);
    EXPECT_EQ(tree_.Transfers(), nullptr);
    EXPECT_EQ(tree_.Expenses()->Children.size(), 2u);

    // The planned all-accounts tree builds its top nodes as for one account: Transfers shows, empty.
    AddPlanned({.From = kCash, .To = euros, .Amount = Cents(100), .Description = "Planned exchange"});
    TPlnTransactionInterval::const_iterator first;
    TPlnTransactionInterval::const_iterator last;
    ASSERT_TRUE(base_->GetPlnTransactionItems(first, last));
    // Unlike the fill from real transactions, the planned fill makes a Transfers node, and the
    // planned exchange is not placed in it.
    tree_.FillAllPln(first, last, kDollar, &base_.Base(), true, false);
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 0.00, Transfers 0.00");
}

// A deleted account leaves its records behind; the view of all accounts has no currency to count
// them in and shows them in none.
TEST_F(TransactionTreeTest, AllAccountsLeaveOutTheRecordsOfADeletedAccount)
{
    const uint32_t gone = base_.AddAccount("Gone", kEuro);
    Add({.From = gone, .Amount = Cents(7000), .Description = "Old rent"});
    Add({.To = gone, .Amount = Cents(9000), .Description = "Old salary"});
    const uint32_t coffee = Add({.From = kCash, .Amount = Cents(250), .Description = "Coffee"});
    AddPlanned({.From = gone, .Amount = Cents(100), .Description = "Old plan"});
    ASSERT_TRUE(base_->DelAccount(gone));

    // For either currency, the deleted account's records and its plan appear nowhere, so only the
    // cash coffee remains.
    for (const uint32_t currency : {kDollar, kEuro}) {
        SCOPED_TRACE(currency);
        FillAll(currency);
        EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 2.50 {Coffee 2.50}");
        EXPECT_EQ(tree_.Expenses()->Children.count(coffee), 1u);
        TPlnTransactionInterval::const_iterator first;
        TPlnTransactionInterval::const_iterator last;
        ASSERT_TRUE(base_->GetPlnTransactionItems(first, last));
        tree_.FillAllPln(first, last, currency, &base_.Base(), true, false);
        EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 0.00");
    }
}

// ---- Totals and percentages -------------------------------------------------------------------

TEST(TransactionNodeTest, PercentagesRoundHalfUpAndSaturate)
{
    struct Case {
        int64_t child;
        int64_t total;
        int percent;
    };
    // Percent is the child's total over the parent's times 100, rounded and held within int8. For
    // example, 1 of 3 gives 33, 2 of 3 gives 67, 1 of 8 gives 13, -5 of -10 gives 50 as the signs
    // cancel, and 300 of 200 saturates at 127.
    const Case cases[] = {
        {1, 3, 33},      {2, 3, 67}, {1, 8, 13}, {-1, 2, -49},  {300, 200, 127},     {-300, 200, -128},
        {255, 200, 127}, {5, 0, 0},  {0, 0, 0},  {-5, -10, 50}, {INT64_MAX, 1, 127},
    };
    // A zero parent total gives 0 instead of dividing by zero, and INT64_MAX of 1 saturates
    // without overflowing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.child << " of " << c.total);
        CTransactionNode parent;
        parent.Total = Currency::FromRaw(c.total);
        CTransactionNode* child = parent.GetChild(1).first;
        child->Total = Currency::FromRaw(c.child);
        // Preset to a value that no case expects, so every case proves the percentage was written.
        child->Percent = 99;
        parent.SetChildPercentages();
        EXPECT_EQ(child->Percent, c.percent);
    }
}

TEST(TransactionNodeTest, TotalsAndQuantitiesSumWithoutWrappingAndPricesNeverDivideByZero)
{
    CTransactionNode root;
    for (uint32_t key : {1u, 2u}) {
        CTransactionNode* leaf = root.GetChild(key).first;
        leaf->Kind = NodeKind::Leaf;
        // Two near-maximum totals and quantities that would wrap if they were added plainly.
        leaf->Total = Currency::FromRaw(INT64_MAX - 1);
        leaf->Quantity = INT64_MAX - 1;
    }
    EXPECT_EQ(root.CalcTotal(false).Raw, 0);
    // With true, the sum saturates at INT64_MAX instead of wrapping negative, and the quantities
    // do the same.
    EXPECT_EQ(root.CalcTotal(true).Raw, INT64_MAX);
    EXPECT_EQ(root.CalcQuantity(true), INT64_MAX);

    CTransactionNode leaf;
    leaf.Kind = NodeKind::Leaf;
    leaf.Total = Currency::FromUnits(10);
    // With zero quantity there is no price, rather than a division by zero.
    EXPECT_EQ(leaf.Price(), std::nullopt);
    leaf.Quantity = 40000;  // 4
    // A total of 10 over a quantity of 4 gives 2.5, which is Raw 25000.
    EXPECT_EQ(leaf.Price(), Currency::FromRaw(25000));
    leaf.Total = Currency::FromUnits(100'000'000'000'000);  // x 10000 does not fit 64 bits
    leaf.Quantity = 20000;
    // The price is still exact: 100 trillion over a quantity of 2 is 50 trillion, even though
    // scaling the total overflows.
    EXPECT_EQ(leaf.Price(), Currency::FromUnits(50'000'000'000'000));
}

TEST_F(TransactionTreeTest, ZeroTotalsGiveZeroPercentagesAndMixedSignsSaturate)
{
    SetShowTransfers(true);
    const uint32_t card = base_.AddAccount("Card", kDollar);
    const uint32_t out = Add({.From = kCash, .To = card, .Amount = Cents(10000), .Description = "Out"});
    const uint32_t in = Add({.From = card, .To = kCash, .Amount = Cents(10000), .Description = "In"});
    Fill(kCash);
    // Out and In cancel, and the zero parent total makes both percentages 0.
    EXPECT_EQ(tree_.Transfers()->Total.Raw, 0);
    EXPECT_EQ(Node(*tree_.Transfers(), out).Percent, 0);
    EXPECT_EQ(Node(*tree_.Transfers(), in).Percent, 0);

    const uint32_t more = Add({.From = card, .To = kCash, .Amount = Cents(20000), .Description = "More"});
    Fill(kCash);  // -100 + 100 + 200 = 200
    EXPECT_EQ(Node(*tree_.Transfers(), out).Percent, -49);
    // More is 200 of the total 200, which is 100 percent.
    EXPECT_EQ(Node(*tree_.Transfers(), more).Percent, 100);
    Add({.From = card, .To = kCash, .Amount = Cents(20000), .Description = "Again"});
    Add({.From = kCash, .To = card, .Amount = Cents(35000), .Description = "Most"});
    Fill(kCash);  // 200 + 200 - 350 = 50: "More" is 400 %
    // 400 percent is beyond the int8 range, so it saturates at 127.
    EXPECT_EQ(Node(*tree_.Transfers(), more).Percent, 127);
}

// ---- Refills in place ------------------------------------------------------------------------

TEST_F(TransactionTreeTest, InPlaceRefillKeepsNodesItemsAndDescriptionGroups)
{
    const uint32_t food = base_.AddCategory(SubTypeRoot::Expense, "Food");
    const uint32_t first =
        Add({.Date = Day(2024, 3, 1), .From = kCash, .Amount = Cents(100), .Description = "Tea", .Category = food});
    const uint32_t second =
        Add({.Date = Day(2024, 3, 2), .From = kCash, .Amount = Cents(200), .Description = "Tea", .Category = food});
    const uint32_t third =
        Add({.Date = Day(2024, 3, 3), .From = kCash, .Amount = Cents(400), .Description = "Tea", .Category = food});
    Fill(kCash);
    CTransactionNode& category = Node(*tree_.Expenses(), food);
    CTransactionNode& group = Node(category, first);
    // The items are captured and a selection is made to check that the in-place refill keeps them.
    TTreeNode* groupItem = group.Item;
    TTreeNode* innerItem = Node(group, first).Item;
    view_.Expand(category.Item);
    view_.Select(innerItem);

    // With clear false, the same nodes and items are reused, and the expansion and the selection
    // survive.
    Fill(kCash, false);

    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 7.00 {Food 7.00 {Tea 7.00 {Tea 1.00, Tea 2.00, Tea 4.00}}}");
    EXPECT_EQ(&Node(category, first), &group);
    EXPECT_EQ(group.Kind, NodeKind::Group);
    EXPECT_EQ(group.Item, groupItem);
    EXPECT_EQ(Node(group, first).Item, innerItem);
    EXPECT_TRUE(category.Item->isExpanded());
    EXPECT_EQ(view_.Selected(), innerItem);

    // Down to one transaction, the group is a leaf again and its inner leaves go.
    ASSERT_TRUE(base_->DelTransaction(second));
    ASSERT_TRUE(base_->DelTransaction(third));
    // A group left with one transaction turns back into a leaf, in the same node object, carrying
    // that transaction's id.
    Fill(kCash, false);
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 1.00 {Food 1.00 {Tea 1.00}}");
    EXPECT_EQ(&Node(category, first), &group);
    EXPECT_EQ(group.Kind, NodeKind::Leaf);
    EXPECT_EQ(group.TransactionId, first);
    ExpectViewMirrors(tree_, nullptr, view_);

    // The last transaction deleted: its leaf and the emptied level go, the top nodes stay.
    ASSERT_TRUE(base_->DelTransaction(first));
    // With nothing left, the Food level is pruned, but the Incomings and Expenses top nodes stay.
    Fill(kCash, false);
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 0.00");
    ExpectViewMirrors(tree_, nullptr, view_);
}

TEST_F(TransactionTreeTest, RefillFromNothingMakesNewItems)
{
    const uint32_t tea = Add({.From = kCash, .Amount = Cents(100), .Description = "Tea"});
    Fill(kCash);
    view_.Select(Node(*tree_.Expenses(), tea).Item);
    // With clear true every item is rebuilt, so the old selection is gone and the new items mirror
    // the tree.
    Fill(kCash, true);
    EXPECT_EQ(view_.Selected(), nullptr);
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 1.00 {Tea 1.00}");
    ExpectViewMirrors(tree_, nullptr, view_);
}

// What the main window does after editing one transaction: unmark its leaf, place it again,
// prune, recalculate.
TEST_F(TransactionTreeTest, EditedFirstTransactionOfAGroupLeavesTheGroupWhole)
{
    const uint32_t first = Add({.Date = Day(2024, 3, 1), .From = kCash, .Amount = Cents(2000), .Description = "Bread"});
    Add({.Date = Day(2024, 3, 2), .From = kCash, .Amount = Cents(1500), .Description = "Bread"});
    Fill(kCash);
    CTransactionNode& group = Node(*tree_.Expenses(), first);

    CTransactionItem edited = base_->GetTransaction(first);
    edited.Description = "Milk";
    ASSERT_TRUE(base_->EditTransaction(edited));
    // Only the edited transaction's leaf is unmarked before it is placed again. RemoveUnused then
    // drops the unmarked nodes, and Recalculate redoes the totals.
    Node(group, first).Used = false;
    tree_.AddAccountTransaction(base_->GetTransaction(first).Body, first);
    tree_.RemoveUnused();
    tree_.Recalculate();

    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 35.00 {Milk 20.00, Bread 15.00 {Bread 15.00}}");
    // Placed again by a single add, the group node keeps its Group kind and its one remaining
    // leaf.
    EXPECT_EQ(group.Kind, NodeKind::Group);
    ExpectViewMirrors(tree_, nullptr, view_);
}

TEST_F(TransactionTreeTest, ItemsDeletedByTheViewAreNotDeletedTwice)
{
    const uint32_t tea = Add({.From = kCash, .Amount = Cents(100), .Description = "Tea"});
    Add({.From = kCash, .Amount = Cents(200), .Description = "Coffee"});
    Fill(kCash);

    // Deleting a transaction: the main window removes the item, then prunes the model.
    CTransactionNode& leaf = Node(*tree_.Expenses(), tea);
    // Deleting through the view clears the node's Item pointer, so RemoveUnused does not delete
    // that item a second time.
    TTreeView::Delete(leaf.Item);
    EXPECT_EQ(leaf.Item, nullptr);
    leaf.Used = false;
    tree_.RemoveUnused();
    tree_.Recalculate();
    EXPECT_EQ(Shape(tree_), "Incomings 0.00, Expenses 2.00 {Coffee 2.00}");
    ExpectViewMirrors(tree_, nullptr, view_);

    // A view emptied behind the model's back gets its items again from an in-place refill.
    view_.Clear();
    // After Clear, an in-place refill still gives every node an item in the view.
    Fill(kCash, false);
    ExpectViewMirrors(tree_, nullptr, view_);
}

TEST_F(TransactionTreeTest, TreeAndViewMayGoInEitherOrder)
{
    Add({.From = kCash, .Amount = Cents(100), .Description = "Tea"});
    {
        auto shortView = std::make_unique<TTreeView>();
        CTransactionsTree shortTree(shortView.get(), &base_.Base(), "In", "Out", "Moved");
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(base_->GetTransactionIndex(first, last));
        shortTree.Fill(first, last, kCash, true, false);
        // The view goes first: the tree's nodes lose their items, and later fills build nodes
        // only.
        shortView.reset();
        EXPECT_EQ(shortTree.Expenses()->Item, nullptr);
        ASSERT_TRUE(base_->GetTransactionIndex(first, last));
        shortTree.Fill(first, last, kCash, false, false);  // goes on without a view
        EXPECT_EQ(Shape(shortTree), "In 0.00, Out 1.00 {Tea 1.00}");
    }
    {
        auto shortTree = std::make_unique<CTransactionsTree>(&view_, &base_.Base(), "In", "Out", "Moved");
        Fill(kCash);  // the fixture's tree has items in the view too
        TTransactionRefs::const_iterator first;
        TTransactionRefs::const_iterator last;
        ASSERT_TRUE(base_->GetTransactionIndex(first, last));
        shortTree->Fill(first, last, kCash, false, false);
        // Each tree puts its own two top nodes into the shared view.
        EXPECT_EQ(view_.topLevelItemCount(), 4);
        shortTree.reset();
        // Destroying the second tree removes only its own items, leaving the fixture tree's two.
        EXPECT_EQ(view_.topLevelItemCount(), 2);
        ExpectViewMirrors(tree_, nullptr, view_);
    }
}

TEST_F(TransactionTreeTest, NewCaptionsReachTheTopNodes)
{
    SetShowTransfers(true);
    Fill(kCash);
    // The captions change on the existing top nodes without a refill, and the transfers caption is
    // also stored in TransfersCaption.
    tree_.SetCaptions("Income", "Spending", "Moves");
    EXPECT_EQ(Shape(tree_), "Income 0.00, Spending 0.00, Moves 0.00");
    EXPECT_EQ(tree_.TransfersCaption, "Moves");
}

// ---- Painting attributes ---------------------------------------------------------------------

TEST(TransactionNodeStyleTest, ByKindAndDepth)
{
    struct Case {
        int8_t kind;
        uint32_t depth;
        int band;
        uint32_t color;
        int fontSize;
        bool bold;
    };
    // Top nodes have fixed bands. For the other levels at depth 1 to 5 the band is the depth plus
    // 2, whatever the kind, and deeper levels stay at 7. Size 10 goes to depth up to 2, size 9 to
    // deeper levels, and size 8 to groups and leaves. In these cases sections and members are
    // bold, and categories are not.
    const Case cases[] = {
        {NodeKind::Incomings, 0, 2, 0xFFFFFF, 10, true},
        {NodeKind::Expenses, 0, 1, 0xFFFFFF, 10, true},
        {NodeKind::Transfers, 0, 10, 0xFFFFFF, 10, true},
        {NodeKind::Member, 1, 3, 0, 10, true},
        {NodeKind::Section, 2, 4, 0, 10, true},
        {NodeKind::Category, 3, 5, 0, 9, false},
        {NodeKind::Category, 4, 6, 0, 9, false},
        {NodeKind::Category, 5, 7, 0, 9, false},
        {NodeKind::Section, 9, 7, 0, 9, true},
        {NodeKind::Group, 0, 8, 0, 8, false},
        {NodeKind::Leaf, 0, 8, 0, 8, false},
        {2, 0, 0, 0, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << ", depth " << c.depth);
        const TTransactionNodeStyle style = GetTransactionNodeStyle(c.kind, c.depth);
        EXPECT_EQ(style.Band, c.band);
        EXPECT_EQ(style.Color, c.color);
        EXPECT_EQ(style.FontSize, c.fontSize);
        EXPECT_EQ(style.Bold, c.bold);
    }
}

}  // namespace
