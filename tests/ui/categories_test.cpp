// The category tree and the three category dialogs (directory, editor, chooser), driven through
// the real forms on a real base.
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/convert.h"
#include "platform/gui/skin.h"
#include "ui/basebuilder.h"
#include "ui/dialogs/unitedittype.h"
#include "ui/dialogs/unitselecttype.h"
#include "ui/dialogs/unittransfer.h"
#include "ui/dialogs/unittypes.h"
#include "ui/dialogscopes.h"
#include "ui/main/subtypenode.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// Dereferences the node stored as the item's data without a check, so the item must be non-null
// and must carry a CSubTypeNode; every tree built by the forms and by these tests does.
const CSubTypeNode& NodeOf(const TTreeNode* item)
{
    return *item->DataAs<CSubTypeNode>();
}

// The names of the items below parent (the top level for nullptr) as "A {B, C}, D".
std::string TreeText(const TTreeView& view, const TTreeNode* parent = nullptr)
{
    // A null parent counts the view's top-level items; otherwise the parent's own children. The
    // children are walked whether or not the item is expanded, so the text does not depend on what
    // the user has opened.
    const int count = parent ? parent->Count() : view.TopCount();
    std::string text;
    for (int i = 0; i < count; ++i) {
        const TTreeNode* item = parent ? parent->Child(i) : view.Top(i);
        // Only the first item goes without a separator. For example, Bonus with Monthly and Yearly
        // below it, followed by Salary, gives "Bonus {Monthly, Yearly}, Salary". The name is read
        // from the node's data, because the item's own text is left empty.
        text += (i ? ", " : "") + NodeOf(item).Name;
        // Only items with children recurse and get braces, so leaves appear as bare names.
        if (item->Count() > 0)
            text += " {" + TreeText(view, item) + "}";
    }
    return text;
}

// Searches depth-first, visiting each item before its children. It returns the first item whose
// node name matches, or nullptr when none does.
TTreeNode* FindItem(const TTreeView& view, const AnsiString& name, TTreeNode* parent = nullptr)
{
    const int count = parent ? parent->Count() : view.TopCount();
    for (int i = 0; i < count; ++i) {
        TTreeNode* item = parent ? parent->Child(i) : view.Top(i);
        // With duplicate names, the parent wins over its children and an earlier sibling wins over
        // a later one.
        if (NodeOf(item).Name == name)
            return item;
        // A match anywhere in this item's subtree is returned before the next sibling is looked
        // at.
        if (TTreeNode* below = FindItem(view, name, item))
            return below;
    }
    return nullptr;
}

// The user's mouse on an item's row (its parents opened first, as the user would).
QPoint RowPoint(TTreeView& view, TTreeNode* item)
{
    // Scrolls first so that TextRect is measured where the row is actually shown; a row out of
    // sight would give a point outside the viewport, and the click would hit nothing.
    view.scrollToItem(item);
    // Uses the centre of the name's text, so the click lands on the entry itself rather than on
    // the indentation or the empty space to the right.
    return view.TextRect(item).center();
}

void ClickItem(TTreeView& view, TTreeNode* item, Qt::MouseButton button = Qt::LeftButton)
{
    // Mouse events go to the viewport, the widget that receives them in a Qt item view. The right
    // button is used by the tests that open the context menu.
    QTest::mouseClick(view.viewport(), button, Qt::NoModifier, RowPoint(view, item));
}

void DoubleClickItem(TTreeView& view, TTreeNode* item)
{
    // In the directory a double click edits the entry. In the chooser it either expands a
    // collapsed entry or picks the entry.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(view, item));
}

// A base with income categories three levels deep, a few expense categories, family members
// and an empty transfer root.
class CategoriesTest : public ::testing::Test {
protected:
    // Each AddCategory returns the new entry's id, and several calls use an id made just before.
    // Members are built in declaration order, with base_ before the ids and the ids in the same
    // order as here, so bonus_ exists before yearly_ and monthly_ use it. The fixture's tree is
    // Income: Salary, Bonus {Yearly, Monthly {March}}; Expense: Food, Rent; Member: Anna; Section:
    // Garden; Transfer empty.
    CategoriesTest()
        : salary_(base_.AddCategory(SubTypeRoot::Income, "Salary")),
          bonus_(base_.AddCategory(SubTypeRoot::Income, "Bonus")), yearly_(base_.AddCategory(bonus_, "Yearly")),
          monthly_(base_.AddCategory(bonus_, "Monthly")), march_(base_.AddCategory(monthly_, "March")),
          food_(base_.AddCategory(SubTypeRoot::Expense, "Food")),
          rent_(base_.AddCategory(SubTypeRoot::Expense, "Rent")), anna_(base_.AddCategory(SubTypeRoot::Member, "Anna")),
          garden_(base_.AddCategory(SubTypeRoot::Section, "Garden"))
    {
    }

    // Runs the directory on a tab with `answer` as the user.
    void RunDirectory(int tab, std::function<void(TFormTypes&)> answer)
    {
        // The answer is queued before Execute because Execute does not return while the form is
        // open. It is moved in because the script keeps it until the form appears.
        script_.OnForm<TFormTypes>(std::move(answer));
        TFormTypes form;
        // Out-of-range tabs such as 5 or -1 fall back to the first tab, as the tab test checks.
        form.Execute(&base_.Base(), &skin_, tab);
    }

    // Answers the editor: types the name (when given) and clicks OK.
    void ExpectEditor(const QString& name)
    {
        // The name is captured by value because the lambda runs later, while the editor is open,
        // after ExpectEditor has already returned.
        script_.OnForm<TFormEditType>([name](TFormEditType& editor) {
            // Retype replaces whatever the field holds. For Add the field starts empty; for Edit
            // it holds the current name.
            Retype(editor.EdName, name);
            Click(editor.BtOk);
        });
    }

    // Returns the id the chooser hands back. Zero means nothing was chosen. currentId is the entry
    // selected when the chooser opens, and rootId limits the tree to one root.
    uint32_t RunChooser(uint32_t currentId, uint32_t rootId, std::function<void(TFormSelectType&)> answer)
    {
        script_.OnForm<TFormSelectType>(std::move(answer));
        TFormSelectType form;
        return form.Execute(&base_.Base(), &skin_, currentId, rootId);
    }

    // Reads the base directly rather than the form, so a check sees what was actually written. The
    // tests expect the names in name order regardless of the order the entries were added.
    std::vector<AnsiString> ChildNames(uint32_t parentId)
    {
        std::vector<AnsiString> names;
        for (const CSubTypeItem& item : base_->GetSubTypeItems(parentId))
            names.push_back(item.Name);
        return names;
    }

    // Collects log lines, which the missing-arguments test counts by text.
    LogCapture log_;
    // The settings store that the chooser's size tests write to before a run and read from after
    // it.
    SettingsScope settings_;
    BaseBuilder base_;
    // The band image from which rows are drawn by depth. Every dialog run is handed this same
    // image.
    const QPixmap skin_ = CreateImgLines();
    UiScript script_;
    // Declared after base_, so the base already exists when the initializer list calls
    // AddCategory.
    const uint32_t salary_, bonus_, yearly_, monthly_, march_, food_, rent_, anna_, garden_;
};

}  // namespace

// ---- The node tree ------------------------------------------------------------------------------

TEST(SubTypeNodeTest, ChildrenAreFoundOrMadeAndUnusedOnesArePrunedBottomUp)
{
    // The view only holds the items linked below, so the test can check that pruning a node also
    // removes its item.
    TTreeView view;
    CSubTypeNode root;
    root.Name = "kept";
    bool existed = true;
    // existed reports whether a child with this id was already present. A newly made child starts
    // out Used, with the default font size of 10.
    CSubTypeNode* a = root.GetChild(120, existed);
    EXPECT_FALSE(existed);
    EXPECT_EQ(a->Parent, &root);
    EXPECT_TRUE(a->Used);
    EXPECT_EQ(a->FontSize, 10u);
    // A second call with the same id returns the same node rather than making a duplicate.
    EXPECT_EQ(root.GetChild(120, existed), a);
    EXPECT_TRUE(existed);
    EXPECT_EQ(root.FindOrAddChild(120), a);

    // a { a1 { a11 } }, b: only a11 and b are met again.
    CSubTypeNode* a1 = a->FindOrAddChild(130);
    CSubTypeNode* a11 = a1->FindOrAddChild(140);
    CSubTypeNode* b = root.FindOrAddChild(110);
    // Parents are linked before their children, so node->Parent->TreeNode already exists for each
    // call. a and b land at the top level of the view, as TopCount shows later.
    for (CSubTypeNode* node : {a, a1, a11, b})
        node->TreeNode = view.AddChild(node->Parent->TreeNode, "", node);
    // Unmark clears Used throughout the subtree, down to a11, three levels below root.
    root.Unmark();
    EXPECT_FALSE(a11->Used);
    a11->Used = true;
    b->Used = true;
    // A node survives if it, or anything below it, is Used. a and a1 are unused themselves but
    // stay because a11 is Used.
    root.RemoveUnused();
    ASSERT_EQ(root.Children.size(), 2u);  // a stays for a11 below it
    EXPECT_EQ(a->Children.size(), 1u);

    a11->Used = false;
    root.RemoveUnused();  // a11 goes, then a1 and a, which are left empty
    ASSERT_EQ(root.Children.size(), 1u);
    // Children is keyed by id, so the one survivor is found under key 110.
    EXPECT_EQ(root.Children.begin()->first, 110u);
    ASSERT_EQ(view.TopCount(), 1);
    // Pruning removed the view items of a, a1 and a11 along with their nodes.
    EXPECT_EQ(view.Top(0)->DataAs<CSubTypeNode>(), b);

    root.Id = 6;
    root.Depth = 3;
    root.FontSize = 9;
    // Clear drops the children and resets Id, Depth and FontSize to their starting values, but
    // keeps Name.
    root.Clear();
    EXPECT_TRUE(root.Children.empty());
    EXPECT_EQ(root.Id, 0u);
    EXPECT_EQ(root.Depth, 0u);
    EXPECT_EQ(root.FontSize, 10u);
    EXPECT_EQ(root.Name, "kept");
}

TEST(SubTypeTreeTest, EntriesOfADamagedBaseWithACycleOfParentsAreShownOnce)
{
    LogCapture log;
    BaseBuilder base;
    const uint32_t first = base.AddCategory(SubTypeRoot::Income, "First");
    const uint32_t second = base.AddCategory(first, "Second");
    base.AddCategory(second, "Third");
    // Damage: the record of Second carries the root's id, so the root lies below First.
    const uint32_t offset = base->SubTypeIndexes.at(second)->Offset;
    // Closed so the file can be rewritten on disk and then opened again with the damage in place.
    base->Close();
    std::string bytes = testing_support::ReadFileBytes(base.Path());
    // Overwrites the four bytes that start four bytes into Second's record, which the comment
    // above describes as the parent reference.
    bytes.replace(offset + 4, 4, std::string("\x01\x00\x00\x00", 4));
    testing_support::WriteFileBytes(base.Path(), bytes);
    // Opening must still succeed; the damage only shows when the tree is walked.
    ASSERT_TRUE(base->Open(base.Path()));

    TTreeView view;
    CSubTypeTree tree(&view);
    // The walk has to end despite the cycle and must show First only once. Refresh below must not
    // add a second copy either.
    tree.Rebuild(base.Base(), SubTypeRoot::Income, 0);
    EXPECT_EQ(TreeText(view), "First");
    tree.Refresh(base.Base(), SubTypeRoot::Income);
    EXPECT_EQ(TreeText(view), "First");
}

// ---- The directory ------------------------------------------------------------------------------

TEST_F(CategoriesTest, DirectoryShowsTheTabsRootInNameOrderWithTheLookOfEachDepth)
{
    // Three more levels below March give depths 4 to 6, which reach the point where the band stops
    // growing.
    const uint32_t week = base_.AddCategory(march_, "Week");
    const uint32_t day = base_.AddCategory(week, "Day");
    base_.AddCategory(day, "Hour");
    RunDirectory(0, [&](TFormTypes& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Categories"));
        // With no stored settings, the directory opens at this size.
        EXPECT_EQ(form.size(), QSize(603, 473));
        // At least 450 x 450, and wide enough for the five tabs.
        EXPECT_EQ(form.minimumHeight(), 450);
        EXPECT_GE(form.minimumWidth(), 450);
        EXPECT_EQ(form.CategoryTab->TabIndex(), 0);
        // Siblings are sorted by name: Bonus comes before Salary and Monthly before Yearly,
        // although both were added in the other order.
        EXPECT_EQ(TreeText(*form.SubTypeTree), "Bonus {Monthly {March {Week {Day {Hour}}}}, Yearly}, Salary");
        struct Look {
            const char* name;
            uint32_t depth, band, size;
        };
        // The band is depth + 2, capped at 7: Day at depth 5 and Hour at depth 6 both use 7. The
        // font size is 10 for depths 1 and 2 and 9 for deeper entries.
        const Look looks[] = {{"Bonus", 1, 3, 10}, {"Monthly", 2, 4, 10}, {"March", 3, 5, 9},
                              {"Week", 4, 6, 9},   {"Day", 5, 7, 9},      {"Hour", 6, 7, 9}};
        for (const Look& look : looks) {
            SCOPED_TRACE(look.name);
            const TTreeNode* item = FindItem(*form.SubTypeTree, look.name);
            ASSERT_NE(item, nullptr);
            const CSubTypeNode& node = NodeOf(item);
            EXPECT_EQ(node.Depth, look.depth);
            EXPECT_EQ(node.ImageIndex, look.band);
            EXPECT_EQ(node.FontSize, look.size);
            EXPECT_EQ(node.FontColor, 0u);
            EXPECT_EQ(node.FontStyle, 0u);
            EXPECT_EQ(item->Text(), "");  // the name is drawn, not the item's text
        }
        // With nothing selected only Add is enabled, since every other action needs an entry to
        // work on.
        EXPECT_TRUE(form.BtAdd->isEnabled());
        EXPECT_FALSE(form.BtAddSub->isEnabled());
        EXPECT_FALSE(form.BtEdit->isEnabled());
        EXPECT_FALSE(form.BtDelete->isEnabled());
        // Selecting an entry enables the buttons and also the matching context-menu actions.
        ClickItem(*form.SubTypeTree, FindItem(*form.SubTypeTree, "Salary"));
        EXPECT_TRUE(form.BtEdit->isEnabled());
        EXPECT_TRUE(form.BtDelete->isEnabled());
        EXPECT_TRUE(form.BtAddSub->isEnabled());
        EXPECT_TRUE(form.Edit1->isEnabled());
        EXPECT_TRUE(form.AddSub1->isEnabled());
        Click(form.BtExit);
        // Exit closes the directory with mrOk.
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
}

TEST_F(CategoriesTest, EachTabShowsItsRootAndATabSwitchRebuildsTheTree)
{
    struct Case {
        int tab;
        int shownTab;
        const char* shown;
    };
    // Tabs 1 to 4 show the Expense, Transfer, Member and Section roots. Transfer is empty, so its
    // tree text is "". Tab 5 and tab -1 are out of range and show tab 0.
    const Case cases[] = {{1, 1, "Food, Rent"},
                          {2, 2, ""},
                          {3, 3, "Anna"},
                          {4, 4, "Garden"},
                          {5, 0, "Bonus {Monthly {March}, Yearly}, Salary"},
                          {-1, 0, "Bonus {Monthly {March}, Yearly}, Salary"}};
    for (const Case& c : cases) {
        // c is captured by reference; this is fine because RunDirectory finishes before the loop
        // moves on to the next case.
        RunDirectory(c.tab, [&c](TFormTypes& form) {
            EXPECT_EQ(form.CategoryTab->TabIndex(), c.shownTab) << c.tab;
            EXPECT_EQ(TreeText(*form.SubTypeTree), c.shown) << c.tab;
        });
    }
    RunDirectory(0, [&](TFormTypes& form) {
        TTreeNode* bonusItem = FindItem(*form.SubTypeTree, "Bonus");
        TTreeView::Expand(bonusItem);
        ClickItem(*form.SubTypeTree, bonusItem);
        // Switching tabs rebuilds the tree and drops the selection, so Edit becomes disabled.
        ClickTab(*form.CategoryTab, 3);
        EXPECT_EQ(TreeText(*form.SubTypeTree), "Anna");
        EXPECT_FALSE(form.BtEdit->isEnabled());
        ClickTab(*form.CategoryTab, 0);
        EXPECT_EQ(TreeText(*form.SubTypeTree), "Bonus {Monthly {March}, Yearly}, Salary");
        // Coming back rebuilds the tree from scratch, so Bonus's expansion and the earlier
        // selection are both gone.
        EXPECT_FALSE(FindItem(*form.SubTypeTree, "Bonus")->isExpanded());
        EXPECT_EQ(form.SubTypeTree->Selected(), nullptr);
    });
}

TEST_F(CategoriesTest, AddOnAnEmptyRootMakesATopLevelEntry)
{
    // Tab 2 is the Transfer root, which starts empty, so Add has no selection to place the new
    // entry next to.
    RunDirectory(2, [&](TFormTypes& form) {
        EXPECT_EQ(form.SubTypeTree->TopCount(), 0);
        // Registered inside the directory's answer, before the click on Add that opens the editor.
        script_.OnForm<TFormEditType>([](TFormEditType& editor) {
            EXPECT_EQ(editor.EdName->Text(), "");
            // OK stays disabled while the name is empty, and typing a name enables it.
            EXPECT_FALSE(editor.BtOk->isEnabled());
            TypeText(editor.EdName, "Loan");
            EXPECT_TRUE(editor.BtOk->isEnabled());
            Click(editor.BtOk);
        });
        Click(form.BtAdd);
        EXPECT_EQ(TreeText(*form.SubTypeTree), "Loan");
        // A top-level entry has depth 1.
        EXPECT_EQ(NodeOf(form.SubTypeTree->Top(0)).Depth, 1u);
    });
    // The entry is written under the Transfer root in the base.
    EXPECT_EQ(ChildNames(SubTypeRoot::Transfer), std::vector<AnsiString>{"Loan"});
}

TEST_F(CategoriesTest, AddPlacesTheNewEntryBesideTheSelectionAfterItsSiblings)
{
    RunDirectory(0, [&](TFormTypes& form) {
        TTreeView& tree = *form.SubTypeTree;
        // Add gives the new entry the same parent as the selection. April therefore goes under
        // Monthly, Daily under Bonus and Gift at the top level.
        ClickItem(tree, FindItem(tree, "March"));
        ExpectEditor("April");
        Click(form.BtAdd);
        ClickItem(tree, FindItem(tree, "Monthly"));
        ExpectEditor("Daily");  // sorts first by name, still shown last
        Click(form.BtAdd);
        ClickItem(tree, FindItem(tree, "Salary"));
        ExpectEditor("Gift");
        Click(form.BtAdd);
        // The tree appends each new entry after its siblings, while the base stores them in name
        // order, as the checks after the run show.
        EXPECT_EQ(TreeText(tree), "Bonus {Monthly {March, April}, Yearly, Daily}, Salary, Gift");
        // The parent of a new entry is opened so that the new entry is in sight.
        EXPECT_TRUE(FindItem(tree, "Monthly")->isExpanded());
        const CSubTypeNode& april = NodeOf(FindItem(tree, "April"));
        // April at depth 3 gets font size 9 and band 3 + 2 = 5, the same look as March, its
        // sibling.
        EXPECT_EQ(april.Depth, 3u);
        EXPECT_EQ(april.FontSize, 9u);
        EXPECT_EQ(april.ImageIndex, 5u);
        // Focus goes back to the tree after the editor closes.
        EXPECT_EQ(form.focusWidget(), &tree);
    });
    EXPECT_EQ(ChildNames(monthly_), (std::vector<AnsiString>{"April", "March"}));
    EXPECT_EQ(ChildNames(bonus_), (std::vector<AnsiString>{"Daily", "Monthly", "Yearly"}));
    EXPECT_EQ(ChildNames(SubTypeRoot::Income), (std::vector<AnsiString>{"Bonus", "Gift", "Salary"}));
}

TEST_F(CategoriesTest, AddSubPlacesTheNewEntryBelowTheSelection)
{
    RunDirectory(0, [&](TFormTypes& form) {
        TTreeView& tree = *form.SubTypeTree;
        EXPECT_FALSE(form.BtAddSub->isEnabled());  // nothing selected
        ClickItem(tree, FindItem(tree, "Salary"));
        ExpectEditor("Regular");
        Click(form.BtAddSub);
        // The parent is opened so that the new sub-entry is visible.
        EXPECT_TRUE(FindItem(tree, "Salary")->isExpanded());
        TTreeView::Expand(FindItem(tree, "Bonus"));
        // Queues the menu choice that the right click below will open. ExpectEditor then answers
        // the editor that this choice brings up.
        script_.OnMenu("AddSub...");  // the menu's AddSub does the same
        ExpectEditor("Christmas");
        // A right click first selects Yearly, so AddSub adds Christmas below Yearly rather than
        // below Salary, which was selected before.
        ClickItem(tree, FindItem(tree, "Yearly"), Qt::RightButton);
        EXPECT_EQ(TreeText(tree), "Bonus {Monthly {March}, Yearly {Christmas}}, Salary {Regular}");
        const CSubTypeNode& christmas = NodeOf(FindItem(tree, "Christmas"));
        // Christmas is at depth 3, so its band is 5.
        EXPECT_EQ(christmas.Depth, 3u);
        EXPECT_EQ(christmas.ImageIndex, 5u);
    });
    EXPECT_EQ(ChildNames(salary_), std::vector<AnsiString>{"Regular"});
    EXPECT_EQ(ChildNames(yearly_), std::vector<AnsiString>{"Christmas"});
}

TEST_F(CategoriesTest, EntriesMoveOnlyWithinTheirRootAndNeverBelowThemselves)
{
    // A damaged base: two entries whose parents form a loop reach no root.
    const uint32_t loopA = base_.AddCategory(SubTypeRoot::Expense, "Loop A");
    const uint32_t loopB = base_.AddCategory(loopA, "Loop B");
    CSubTypeItem a = base_->GetSubType(loopA);
    // Setting Loop A's parent to Loop B closes the loop: neither entry reaches the Expense root
    // any more.
    a.Body.ParentId = loopB;
    ASSERT_TRUE(base_->EditSubType(a));

    struct Case {
        const char* what;
        uint32_t id, newParent;
        bool allowed;
    };
    // A move is allowed only when both ids exist, both reach the same root through their parents,
    // and the target is neither the entry itself, its current parent, nor anything below it.
    const Case cases[] = {
        {"onto another entry", monthly_, salary_, true},
        {"to the top level", march_, SubTypeRoot::Income, true},
        {"onto a sibling", yearly_, monthly_, true},
        {"onto its own parent", monthly_, bonus_, false},
        {"onto itself", bonus_, bonus_, false},
        {"below itself", bonus_, march_, false},
        {"onto an income entry from the expenses", food_, salary_, false},
        {"to another root's top level", food_, SubTypeRoot::Income, false},
        {"a family member into the sections", anna_, garden_, false},
        {"an entry not in the base", 9999, salary_, false},
        {"onto an entry not in the base", salary_, 9999, false},
        {"out of a loop of parents", loopA, SubTypeRoot::Expense, false},
        {"into a loop of parents", rent_, loopB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanMoveSubType(base_.Base(), c.id, c.newParent), c.allowed);
    }

    // A refused move must leave the file byte for byte unchanged.
    const std::string before = testing_support::ReadFileBytes(base_.Path());
    EXPECT_FALSE(MoveSubType(base_.Base(), bonus_, march_));
    EXPECT_EQ(testing_support::ReadFileBytes(base_.Path()), before);
    EXPECT_TRUE(MoveSubType(base_.Base(), monthly_, salary_));
    // Reopening reads the result back from disk rather than from what is held in memory.
    base_.Reopen();
    EXPECT_EQ(base_->GetSubType(monthly_).Body.ParentId, salary_);
    EXPECT_EQ(base_->GetSubType(march_).Body.ParentId, monthly_);  // its sub-entries go with it
}

// Dragging in the directory: the drop target decides, the base is written, and the tree shows
// the entry with its sub-entries in the new place.
TEST_F(CategoriesTest, DraggingAnEntryOntoAnotherMovesItThere)
{
    RunDirectory(0, [&](TFormTypes& form) {
        TTreeView& tree = *form.SubTypeTree;
        TTreeView::Expand(FindItem(tree, "Bonus"));
        TTreeNode* monthlyItem = FindItem(tree, "Monthly");
        // Three drops are refused: an ancestor onto its own descendant, an entry onto its current
        // parent, and an entry onto itself.
        EXPECT_FALSE(form.SubTypeTreeDragOver(FindItem(tree, "Bonus"), FindItem(tree, "March")));
        EXPECT_FALSE(form.SubTypeTreeDragOver(monthlyItem, FindItem(tree, "Bonus")));
        EXPECT_FALSE(form.SubTypeTreeDragOver(monthlyItem, monthlyItem));
        // Dropping a refused pair anyway changes neither the tree nor the base.
        form.SubTypeTreeEndDrag(FindItem(tree, "Bonus"), FindItem(tree, "March"));  // refused: nothing happens
        EXPECT_EQ(TreeText(tree), "Bonus {Monthly {March}, Yearly}, Salary");

        ASSERT_TRUE(form.SubTypeTreeDragOver(monthlyItem, FindItem(tree, "Salary")));
        form.SubTypeTreeEndDrag(monthlyItem, FindItem(tree, "Salary"));
        // Monthly moves with March below it. The moved entry is selected, its new parent is
        // opened, and the depths are recomputed: Monthly becomes 2 and March 3.
        EXPECT_EQ(TreeText(tree), "Bonus {Yearly}, Salary {Monthly {March}}");
        ASSERT_NE(tree.Selected(), nullptr);
        EXPECT_EQ(NodeOf(tree.Selected()).Id, monthly_);
        EXPECT_EQ(NodeOf(tree.Selected()).Depth, 2u);
        EXPECT_TRUE(FindItem(tree, "Salary")->isExpanded());
        EXPECT_EQ(NodeOf(FindItem(tree, "March")).Depth, 3u);

        // Below the last row: the top level of the tab.
        ASSERT_TRUE(form.SubTypeTreeDragOver(FindItem(tree, "March"), nullptr));
        // A null target means the top level of the current tab.
        form.SubTypeTreeEndDrag(FindItem(tree, "March"), nullptr);
        EXPECT_EQ(TreeText(tree), "Bonus {Yearly}, Salary {Monthly}, March");
        EXPECT_EQ(form.focusWidget(), &tree);
    });
    EXPECT_EQ(base_->GetSubType(monthly_).Body.ParentId, salary_);
    EXPECT_EQ(base_->GetSubType(march_).Body.ParentId, SubTypeRoot::Income);
    EXPECT_EQ(ChildNames(bonus_), std::vector<AnsiString>{"Yearly"});
}

TEST_F(CategoriesTest, CancelledAddChangesNothing)
{
    RunDirectory(0, [&](TFormTypes& form) {
        script_.OnForm<TFormEditType>([](TFormEditType& editor) {
            TypeText(editor.EdName, "Never");
            // Escape cancels the editor, so the typed name is discarded.
            PressEscape(editor);
        });
        Click(form.BtAdd);
        EXPECT_EQ(TreeText(*form.SubTypeTree), "Bonus {Monthly {March}, Yearly}, Salary");
    });
    EXPECT_EQ(ChildNames(SubTypeRoot::Income), (std::vector<AnsiString>{"Bonus", "Salary"}));
}

TEST_F(CategoriesTest, EditRenamesTheEntryInPlaceAndKeepsItsParent)
{
    RunDirectory(0, [&](TFormTypes& form) {
        TTreeView& tree = *form.SubTypeTree;
        TTreeNode* item = FindItem(tree, "Monthly");
        TTreeView::Expand(FindItem(tree, "Bonus"));
        // Monthly is opened before the edit so the test can check that the rename keeps it open.
        TTreeView::Expand(item);
        script_.OnForm<TFormEditType>([](TFormEditType& editor) {
            EXPECT_EQ(editor.EdName->Text(), "Monthly");
            EXPECT_FALSE(editor.CBShowQuantity->Checked());
            Retype(editor.EdName, "Per month");
            // Clicking the label toggles the checkbox next to it.
            QTest::mouseClick(editor.LbShowQuantity, Qt::LeftButton);
            Click(editor.BtOk);
        });
        DoubleClickItem(tree, item);  // a double click edits, as Edit does
        // The same tree item now carries the new name: the entry is renamed in place rather than
        // rebuilt, so the item keeps its expansion and its selection.
        EXPECT_EQ(FindItem(tree, "Per month"), item);
        EXPECT_TRUE(item->isExpanded());
        EXPECT_EQ(tree.Selected(), item);

        script_.OnForm<TFormEditType>([](TFormEditType& editor) {
            TypeText(editor.EdName, " again");
            // Cancel discards the typed suffix, both in the tree and in the base.
            Click(editor.BtCancel);
        });
        Click(form.BtEdit);
        EXPECT_EQ(NodeOf(item).Name, "Per month");
    });
    const CSubTypeItem edited = base_->GetSubType(monthly_);
    EXPECT_EQ(edited.Name, "Per month");
    // The checked box is stored as 1.
    EXPECT_EQ(edited.Body.ShowTotalQuantity, 1);
    EXPECT_EQ(edited.Body.ParentId, bonus_);
}

TEST_F(CategoriesTest, DeletingAnEntryWithoutSubEntriesAsksOkOrCancel)
{
    // Cancel runs before OK on the same fixture base, so Yearly still exists when the OK pass
    // deletes it.
    for (const int answer : {mrCancel, mrOk}) {
        RunDirectory(0, [&](TFormTypes& form) {
            TTreeView& tree = *form.SubTypeTree;
            TTreeNode* bonusItem = FindItem(tree, "Bonus");
            TTreeView::Expand(bonusItem);
            ClickItem(tree, FindItem(tree, "Yearly"));
            // Answers the confirmation box that the Delete click raises.
            script_.OnMessage(answer);
            Click(form.BtDelete);
            EXPECT_EQ(TreeText(tree),
                      answer == mrOk ? "Bonus {Monthly {March}}, Salary" : "Bonus {Monthly {March}, Yearly}, Salary");
            EXPECT_EQ(FindItem(tree, "Bonus"), bonusItem);  // refreshed in place
            EXPECT_TRUE(bonusItem->isExpanded());
            // After a delete the selection is gone, so Delete becomes disabled. After a cancel the
            // selection, and Delete with it, stay.
            EXPECT_EQ(tree.Selected() != nullptr, answer == mrCancel);
            EXPECT_EQ(form.BtDelete->isEnabled(), answer == mrCancel);
            EXPECT_EQ(form.focusWidget(), &tree);
        });
        ASSERT_FALSE(script_.Messages().empty());
        EXPECT_EQ(script_.Messages().back().Text, "Delete item \"Yearly\"?");
        EXPECT_EQ(script_.Messages().back().Type, TMsgDlgType::Confirmation);
        EXPECT_EQ(script_.Messages().back().Buttons, mbOK | mbCancel);
        // An entry that no longer exists reads back with an id other than its own; the chooser
        // tests show that id is 0.
        EXPECT_EQ(base_->GetSubType(yearly_).Id == yearly_, answer == mrCancel);
    }
}

TEST_F(CategoriesTest, DeletingAnEntryWithSubEntriesOffersItAloneOrWithAll)
{
    struct Case {
        int answer;
        const char* shown;
    };
    // With mrOk, Monthly and Yearly move up to Bonus's parent, the top level, and are appended
    // after Salary. With mrAll, the whole subtree goes.
    const Case cases[] = {
        {mrCancel, "Bonus {Monthly {March}, Yearly}, Salary"},
        {mrOk, "Salary, Monthly {March}, Yearly"},  // the entry alone: its sub-entries move up a level
        {mrAll, "Salary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case gets a fresh base, because the OK and All cases delete entries that the next
        // case needs.
        BaseBuilder fresh;
        const uint32_t bonusId = fresh.AddCategory(SubTypeRoot::Income, "Bonus");
        const uint32_t monthlyId = fresh.AddCategory(bonusId, "Monthly");
        fresh.AddCategory(monthlyId, "March");
        fresh.AddCategory(bonusId, "Yearly");
        fresh.AddCategory(SubTypeRoot::Income, "Salary");
        UiScript local;
        local.OnForm<TFormTypes>([&](TFormTypes& form) {
            TTreeView& tree = *form.SubTypeTree;
            ClickItem(tree, FindItem(tree, "Monthly"));
            // Monthly, which has March below it, is asked about first and cancelled. That puts a
            // first message in the log and changes nothing.
            local.OnMessage(mrCancel);
            Click(form.BtDelete);  // Monthly has March below it
            ClickItem(tree, FindItem(tree, "Salary"));
            ClickItem(tree, FindItem(tree, "Bonus"));
            local.OnMessage(c.answer);
            Click(form.BtDelete);
            EXPECT_EQ(TreeText(tree), c.shown);
        });
        TFormTypes form;
        // Runs on the fresh base but with the fixture's skin.
        form.Execute(&fresh.Base(), &skin_, 0);
        ASSERT_EQ(local.Messages().size(), 2u);
        // The second message is the one for Bonus, offering OK, Cancel and All because Bonus has
        // sub-entries.
        EXPECT_EQ(local.Messages()[1].Text, "Delete only item \"Bonus\", or delete it with all sub items?");
        EXPECT_EQ(local.Messages()[1].Buttons, mbOK | mbCancel | mbAll);
        EXPECT_EQ(fresh->GetSubType(bonusId).Id == bonusId, c.answer == mrCancel);
    }
}

TEST_F(CategoriesTest, RightClickSelectsTheEntryAndOpensTheMenuOfTheButtons)
{
    RunDirectory(1, [&](TFormTypes& form) {
        TTreeView& tree = *form.SubTypeTree;
        // The choices chain: the menu picks Delete, and the confirmation box that follows is
        // answered OK.
        script_.OnMenu("Delete").OnMessage(mrOk);
        ClickItem(tree, FindItem(tree, "Rent"), Qt::RightButton);
        ASSERT_EQ(script_.Menus().size(), 1u);
        // The menu offers the same four actions as the buttons, in the same order.
        EXPECT_EQ(script_.Menus()[0], (std::vector<QString>{"Add...", "AddSub...", "Edit...", "Delete"}));
        EXPECT_EQ(TreeText(tree), "Food");

        // Below the last row no entry is hit: nothing is selected and no menu opens.
        QTest::mouseClick(tree.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(60, tree.viewport()->height() - 5));
        EXPECT_EQ(script_.Menus().size(), 1u);
    });
    EXPECT_EQ(script_.MessageTexts(), std::vector<AnsiString>{"Delete item \"Rent\"?"});
}

TEST_F(CategoriesTest, RowsAreDrawnFromTheSkinBandOfTheirDepthAndBandZeroWhenSelected)
{
    RunDirectory(0, [&](TFormTypes& form) {
        TTreeView& tree = *form.SubTypeTree;
        TTreeView::Expand(FindItem(tree, "Bonus"));
        TTreeView::Expand(FindItem(tree, "Monthly"));
        ClickItem(tree, FindItem(tree, "Salary"));
        // A grab of the viewport as drawn, compared pixel by pixel with the skin.
        const QImage shot = tree.viewport()->grab().toImage();
        const QImage bands = skin_.toImage();
        // Bonus, Monthly and March are at depths 1 to 3 and use bands 3 to 5. Salary is selected,
        // so it uses band 0.
        const std::pair<const char*, int> rows[] = {{"Bonus", 3}, {"Monthly", 4}, {"March", 5}, {"Salary", 0}};
        for (const auto& [name, band] : rows) {
            SCOPED_TRACE(name);
            const TTreeNode* item = FindItem(tree, name);
            const QRect text = tree.TextRect(item);
            // Ten pixels below the top of the name's text, inside the row.
            const int middleY = text.top() + 10;
            // The middle of the band, right of the name, stretched to the row's end.
            const QColor expected = bands.pixelColor(kSkinWidth / 2, band * kBandHeight + 10);
            // Thirty pixels left of the viewport's right edge lies in the stretched part of the
            // band.
            EXPECT_EQ(shot.pixelColor(tree.viewport()->width() - 30, middleY), expected);
            // Nothing of it in the 7 pixels after the indentation.
            EXPECT_NE(shot.pixelColor(text.left() + 3, middleY), expected);
        }
    });
}

TEST_F(CategoriesTest, DirectoryAndEditorTakeTheirTextsFromTheLanguageFile)
{
    // Each listed id's text comes back as "#" followed by the id, as the checks below expect.
    const LanguageScope language(
        IdTexts({1, 2, 4, 5, 6, 8, 9, 7000, 7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 8000, 8001}));
    RunDirectory(1, [&](TFormTypes& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("#7000"));
        const std::pair<QAbstractButton*, QAction*> pairs[] = {{form.BtAdd, form.Add1},
                                                               {form.BtAddSub, form.AddSub1},
                                                               {form.BtEdit, form.Edit1},
                                                               {form.BtDelete, form.Delete1}};
        // Each button and its matching menu action share one text id.
        const char* const ids[] = {"#4", "#7001", "#5", "#6"};
        for (size_t i = 0; i < std::size(pairs); ++i) {
            EXPECT_EQ(pairs[i].first->text(), QString::fromLatin1(ids[i]));
            EXPECT_EQ(pairs[i].second->text(), QString::fromLatin1(ids[i]));
        }
        EXPECT_EQ(form.BtExit->text(), QStringLiteral("#8"));
        for (int tab = 0; tab < 5; ++tab)
            EXPECT_EQ(form.CategoryTab->TabBar()->tabText(tab), QStringLiteral("#%1").arg(7002 + tab));
        script_.OnForm<TFormEditType>([](TFormEditType& editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("#8000"));
            EXPECT_EQ(editor.LbName->text(), QStringLiteral("#9"));
            EXPECT_EQ(editor.LbShowQuantity->text(), QStringLiteral("#8001"));
            EXPECT_EQ(editor.BtOk->text(), QStringLiteral("#1"));
            EXPECT_EQ(editor.BtCancel->text(), QStringLiteral("#2"));
            Click(editor.BtCancel);
        });
        Click(form.BtAdd);
        ClickItem(*form.SubTypeTree, FindItem(*form.SubTypeTree, "Food"));
        script_.OnMessage(mrCancel);
        // Food has no sub-entries yet, so the one-choice question using id 7007 is asked.
        Click(form.BtDelete);
        // Bread is added to the base behind the form's back, and RefreshTree picks it up. After
        // that, Food has a sub-entry, so the second Delete asks the two-choice question built from
        // 7008 and 7009.
        base_.AddCategory(food_, "Bread");
        form.RefreshTree();
        script_.OnMessage(mrCancel);
        Click(form.BtDelete);
    });
    EXPECT_EQ(script_.MessageTexts(), (std::vector<AnsiString>{"#7007 \"Food\"?", "#7008 \"Food\", #7009"}));
}

// ---- The editor ---------------------------------------------------------------------------------

TEST_F(CategoriesTest, EditorSavesANewEntryUnderItsParentOrAnExistingOneInPlace)
{
    // The editor is built on its own here, not through the directory.
    TFormEditType editor;
    EXPECT_EQ(editor.size(), QSize(353, 145));
    // Names are limited to 1023 characters.
    EXPECT_EQ(editor.EdName->MaxLength(), 1023);

    script_.OnForm<TFormEditType>([](TFormEditType& form) {
        EXPECT_EQ(form.focusWidget(), form.EdName);
        TypeText(form.EdName, "Pocket money");
        QTest::mouseClick(form.LbShowQuantity, Qt::LeftButton);
        EXPECT_TRUE(form.CBShowQuantity->Checked());
        PressEnter(form);
    });
    // An id of 0 adds a new entry under the given parent and returns the new id.
    const uint32_t added = editor.Execute(&base_.Base(), bonus_, 0);
    // The test expects new ids to be above 100.
    EXPECT_GT(added, 100u);
    CSubTypeItem item = base_->GetSubType(added);
    EXPECT_EQ(item.Name, "Pocket money");
    EXPECT_EQ(item.Body.ParentId, bonus_);
    EXPECT_EQ(item.Body.ShowTotalQuantity, 1);

    script_.OnForm<TFormEditType>([](TFormEditType& form) {
        EXPECT_TRUE(form.CBShowQuantity->Checked());
        form.EdName->selectAll();
        PressKey(form.EdName, Qt::Key_Delete);
        EXPECT_FALSE(form.BtOk->isEnabled());
        TypeText(form.EdName, "Allowance");
        Click(form.BtOk);
    });
    // A non-zero id edits that entry and returns the same id. The parent argument is written too,
    // which is how the entry moves from Bonus to the Income root.
    EXPECT_EQ(TFormEditType().Execute(&base_.Base(), SubTypeRoot::Income, added), added);
    item = base_->GetSubType(added);
    EXPECT_EQ(item.Name, "Allowance");
    EXPECT_EQ(item.Body.ParentId, SubTypeRoot::Income);

    script_.OnForm<TFormEditType>([](TFormEditType& form) { CloseBox(form); });
    // Closing with the close box returns 0, meaning nothing was saved.
    EXPECT_EQ(TFormEditType().Execute(&base_.Base(), SubTypeRoot::Income, added), 0u);
}

TEST_F(CategoriesTest, EditorReportsAnEntryTheBaseCannotSave)
{
    script_
        .OnForm<TFormEditType>([](TFormEditType& form) {
            TypeText(form.EdName, "Ghost");
            Click(form.BtOk);
            // The failed save keeps the editor open with the typed name; only Cancel ends it,
            // which is why the result is 0.
            EXPECT_TRUE(form.isVisible());  // kept open with what was typed
            EXPECT_EQ(form.EdName->Text(), "Ghost");
            Click(form.BtCancel);
        })
        .OnMessage(mrOk);
    EXPECT_EQ(TFormEditType().Execute(&base_.Base(), SubTypeRoot::Income, 5000), 0u);  // no entry 5000 in the base
    EXPECT_EQ(script_.MessageTexts(),
              std::vector<AnsiString>{"The entry was not saved.\nThe record is no longer in the base."});
    EXPECT_EQ(ChildNames(SubTypeRoot::Income), (std::vector<AnsiString>{"Bonus", "Salary"}));
}

// ---- The chooser --------------------------------------------------------------------------------

TEST_F(CategoriesTest, ChooserOpensOnTheCurrentEntry)
{
    // The chooser opens with March selected and its ancestors opened, so the current entry is in
    // sight.
    const uint32_t result = RunChooser(march_, SubTypeRoot::Income, [&](TFormSelectType& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select"));
        EXPECT_EQ(form.BtEmpty->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(form.BtEdit->text(), QStringLiteral("Edit"));
        EXPECT_EQ(form.minimumSize(), QSize(305, 300));
        TTreeView& tree = *form.SubTypeTree;
        EXPECT_EQ(TreeText(tree), "Bonus {Monthly {March}, Yearly}, Salary");
        ASSERT_NE(tree.Selected(), nullptr);
        EXPECT_EQ(NodeOf(tree.Selected()).Id, march_);
        EXPECT_TRUE(FindItem(tree, "Monthly")->isExpanded());  // the current entry is in sight
        PressEnter(form);
    });
    // Enter hands back the selected entry.
    EXPECT_EQ(result, march_);
}

TEST_F(CategoriesTest, ChooserScrollsALongListToTheCurrentEntry)
{
    uint32_t last = 0;
    // 26 entries in the Expense root.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        last = base_.AddCategory(SubTypeRoot::Expense, AnsiString("Shop ") + letter);
    // The stored height of 320 is too small to show all 26 rows, so the chooser has to scroll to
    // reach Shop Z.
    settings_.Store().SetInt("CategoriesWindowHeight", 320);
    RunChooser(last, SubTypeRoot::Expense, [](TFormSelectType& form) {
        TTreeView& tree = *form.SubTypeTree;
        ASSERT_NE(tree.Selected(), nullptr);
        EXPECT_EQ(NodeOf(tree.Selected()).Name, "Shop Z");
        EXPECT_TRUE(tree.viewport()->rect().contains(tree.TextRect(tree.Selected())));
    });
}

TEST_F(CategoriesTest, ChooserResultFollowsHowItWasClosed)
{
    struct Case {
        const char* what;
        uint32_t current;
        std::function<void(TFormSelectType&)> answer;
        uint32_t expected;
    };
    // Builds an answer that clicks the named entry; the cases below combine it with different ways
    // of closing.
    const auto pick = [](const char* name) {
        return [name](TFormSelectType& form) { ClickItem(*form.SubTypeTree, FindItem(*form.SubTypeTree, name)); };
    };
    // None and Escape give 0. The close box hands back the current entry and ignores a pick. OK
    // hands back the pick, or the current entry when nothing is selected. A current id that is
    // missing or is a root gives 0. A double click on a leaf picks it.
    const Case cases[] = {
        {"None", food_, [](TFormSelectType& form) { Click(form.BtEmpty); }, 0},
        {"Escape", food_, [](TFormSelectType& form) { PressEscape(form); }, 0},
        {"close box after a pick", food_,
         [&](TFormSelectType& form) {
             pick("Rent")(form);
             CloseBox(form);
         },
         food_},
        {"OK on a pick", food_,
         [&](TFormSelectType& form) {
             pick("Rent")(form);
             Click(form.BtOK);
         },
         rent_},
        {"OK without a selection", rent_,
         [](TFormSelectType& form) {
             form.SubTypeTree->Select(nullptr);
             Click(form.BtOK);
         },
         rent_},
        // An id that names no entry is never handed back.
        {"OK without a selection, current id not in the base", 9999, [](TFormSelectType& form) { Click(form.BtOK); },
         0},
        {"close box, current id not in the base", 9999, [](TFormSelectType& form) { CloseBox(form); }, 0},
        {"close box, current id a root", SubTypeRoot::Expense, [](TFormSelectType& form) { CloseBox(form); }, 0},
        {"double click on a leaf", 0,
         [](TFormSelectType& form) { DoubleClickItem(*form.SubTypeTree, FindItem(*form.SubTypeTree, "Food")); }, food_},
    };
    // Each case runs on the fixture base, and none of them changes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunChooser(c.current, SubTypeRoot::Expense, c.answer), c.expected);
    }
}

TEST_F(CategoriesTest, ChooserDoubleClickOpensACollapsedEntryFirst)
{
    const uint32_t result = RunChooser(0, SubTypeRoot::Income, [&](TFormSelectType& form) {
        TTreeView& tree = *form.SubTypeTree;
        TTreeNode* bonusItem = FindItem(tree, "Bonus");
        // The first double click only opens Bonus, which has sub-entries, and the chooser stays
        // open with mrNone. The second double click picks Bonus.
        DoubleClickItem(tree, bonusItem);
        EXPECT_TRUE(bonusItem->isExpanded());
        EXPECT_EQ(form.ModalResult(), mrNone);
        DoubleClickItem(tree, bonusItem);
    });
    EXPECT_EQ(result, bonus_);
}

TEST_F(CategoriesTest, ChooserEditOpensTheDirectoryOnTheRootsTabAndReturnsToTheCurrentEntry)
{
    const std::pair<uint32_t, int> rootTabs[] = {{SubTypeRoot::Income, 0},   {SubTypeRoot::Expense, 1},
                                                 {SubTypeRoot::Transfer, 2}, {SubTypeRoot::Member, 3},
                                                 {SubTypeRoot::Section, 4},  {77, 0}};
    // Each root maps to its tab, and an id that is not a root, such as 77, maps to tab 0.
    for (const auto& [root, tab] : rootTabs)
        EXPECT_EQ(TabOfRoot(root), tab) << root;

    base_.AddCategory(SubTypeRoot::Member, "Carl");
    const uint32_t result = RunChooser(anna_, SubTypeRoot::Member, [&](TFormSelectType& form) {
        script_.OnForm<TFormTypes>([&](TFormTypes& directory) {
            // The directory opens on the Member tab, the tab of the chooser's root.
            EXPECT_EQ(directory.CategoryTab->TabIndex(), 3);
            ExpectEditor("Ben");
            Click(directory.BtAdd);
            Click(directory.BtExit);
        });
        ClickItem(*form.SubTypeTree, FindItem(*form.SubTypeTree, "Carl"));
        Click(form.BtEdit);
        // The chooser's tree is rebuilt after the directory closes, so Ben shows up.
        EXPECT_EQ(TreeText(*form.SubTypeTree), "Anna, Ben, Carl");
        ASSERT_NE(form.SubTypeTree->Selected(), nullptr);
        // The selection goes back to the current entry, Anna, and not to Carl, who was clicked
        // before Edit.
        EXPECT_EQ(NodeOf(form.SubTypeTree->Selected()).Id, anna_);
        EXPECT_EQ(form.focusWidget(), form.SubTypeTree);
        Click(form.BtOK);
    });
    EXPECT_EQ(result, anna_);
}

TEST_F(CategoriesTest, ChooserNeverReturnsTheCurrentEntryDeletedThroughItsDirectory)
{
    const std::pair<const char*, std::function<void(TFormSelectType&)>> closings[] = {
        {"OK", [](TFormSelectType& form) { Click(form.BtOK); }},
        {"close box", [](TFormSelectType& form) { CloseBox(form); }},
    };
    for (const auto& [what, close] : closings) {
        SCOPED_TRACE(what);
        // A new Doomed entry is made on each pass, because the previous pass deleted its own.
        const uint32_t doomed = base_.AddCategory(SubTypeRoot::Expense, "Doomed");
        // The init-capture copies the structured binding into the lambda.
        const uint32_t result = RunChooser(doomed, SubTypeRoot::Expense, [&, close = close](TFormSelectType& form) {
            script_.OnForm<TFormTypes>([&](TFormTypes& directory) {
                ClickItem(*directory.SubTypeTree, FindItem(*directory.SubTypeTree, "Doomed"));
                script_.OnMessage(mrOk);
                Click(directory.BtDelete);
                Click(directory.BtExit);
            });
            Click(form.BtEdit);
            // The current entry is gone after the directory closes, so nothing is selected.
            EXPECT_EQ(form.SubTypeTree->Selected(), nullptr);
            close(form);
        });
        // The deleted entry reads back with id 0.
        EXPECT_EQ(base_->GetSubType(doomed).Id, 0u);
        EXPECT_EQ(result, 0u);
    }
}

// Any entry the record names can go in the chooser's directory, not only the one being chosen.
TEST_F(CategoriesTest, EditorStoresNoEntryThatWasDeletedWhileItWasOpen)
{
    CTransactionItem item;
    item.Body.FromAccountId = kCash;
    item.Body.FromAmount = item.Body.ToAmount = Cents(500);
    item.Body.CategoryId = food_;
    item.Body.MemberId = anna_;
    item.Body.SectionId = garden_;
    const uint32_t id = base_->AddTransaction(item);
    ASSERT_NE(id, 0u);

    // Clicking the category button opens the chooser, whose answer below deletes Food and Anna
    // through the directory. After it returns, both deleted ids are cleared from the working
    // record, while Garden is kept.
    script_.OnForm<TFormTransfer>([&](TFormTransfer& editor) {
        Click(editor.BtSelCategory);
        EXPECT_EQ(editor.WorkingRecord.Body.CategoryId, 0u);
        EXPECT_EQ(editor.WorkingRecord.Body.MemberId, 0u);
        EXPECT_EQ(editor.WorkingRecord.Body.SectionId, garden_);
        EXPECT_EQ(editor.BtSelCategory->accessibleName(), QStringLiteral("<none>"));
        EXPECT_EQ(editor.BtSelMember->accessibleName(), QStringLiteral("<none>"));
        Click(editor.BtOk);
    });
    // Registered second, but it runs while the transfer editor's answer is clicking BtSelCategory.
    script_.OnForm<TFormSelectType>([&](TFormSelectType& chooser) {
        script_.OnForm<TFormTypes>([&](TFormTypes& directory) {
            ClickItem(*directory.SubTypeTree, FindItem(*directory.SubTypeTree, "Food"));
            script_.OnMessage(mrOk);
            Click(directory.BtDelete);
            ClickTab(*directory.CategoryTab, 3);
            ClickItem(*directory.SubTypeTree, FindItem(*directory.SubTypeTree, "Anna"));
            script_.OnMessage(mrOk);
            Click(directory.BtDelete);
            Click(directory.BtExit);
        });
        Click(chooser.BtEdit);
        Click(chooser.BtOK);
    });
    TFormTransfer editor;
    // Open shows the editor for the existing record and drives the answers queued above.
    ASSERT_EQ(editor.Open(&base_.Base(), id, false, RecordType::Transaction, &skin_), RecordType::Transaction);
    const CTransactionRecord stored = base_->GetTransaction(id).Body;
    // The record stored after OK holds 0 for both deleted entries.
    EXPECT_EQ(stored.CategoryId, 0u);
    EXPECT_EQ(stored.MemberId, 0u);
    EXPECT_EQ(stored.SectionId, garden_);
}

TEST_F(CategoriesTest, ChooserKeepsTheWindowSizeTheUserGaveIt)
{
    RunChooser(0, SubTypeRoot::Income, [](TFormSelectType& form) {
        // This is the size when nothing is stored in the settings.
        EXPECT_EQ(form.size(), QSize(339, 433));
        // The user's size is stored when the chooser closes and restored the next time it opens.
        form.resize(420, 510);
    });
    EXPECT_EQ(settings_.Store().GetInt("CategoriesWindowWidth", 0), 420);
    EXPECT_EQ(settings_.Store().GetInt("CategoriesWindowHeight", 0), 510);
    RunChooser(0, SubTypeRoot::Income, [](TFormSelectType& form) {
        EXPECT_EQ(form.size(), QSize(420, 510));
        // The OK button stays 9 pixels from the right edge after the resize.
        EXPECT_EQ(form.BtOK->geometry().right(), 420 - 9);  // anchored to the corner
        Click(form.BtEmpty);
    });

    // Junk in the settings gives the smallest size the window allows.
    settings_.Store().SetInt("CategoriesWindowWidth", -40);
    settings_.Store().SetInt("CategoriesWindowHeight", 12);
    // Junk sizes fall back to the minimum of 305 x 300.
    RunChooser(0, SubTypeRoot::Income, [](TFormSelectType& form) { EXPECT_EQ(form.size(), QSize(305, 300)); });
    // A size beyond the screen is cut to it.
    settings_.Store().SetInt("CategoriesWindowWidth", 1000000);
    settings_.Store().SetInt("CategoriesWindowHeight", 2000000000);
    RunChooser(0, SubTypeRoot::Income, [](TFormSelectType& form) {
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The size is cut to the available screen area, but never below the minimum, hence
        // expandedTo.
        EXPECT_EQ(form.size(), screen.expandedTo(QSize(305, 300)));
    });
}

// ---- Missing arguments ----------------------------------------------------------------------------

TEST_F(CategoriesTest, DialogsWithoutDatabaseOrSkinShowNothing)
{
    TFormTypes directory;
    // Without a base or a skin, the directory logs the problem and shows nothing. Each of the two
    // calls adds one log line.
    directory.Execute(nullptr, &skin_, 0);
    directory.Execute(&base_.Base(), nullptr, 0);
    EXPECT_EQ(log_.Count("[Types Directory] Not initialized!"), 2);

    TFormSelectType chooser;
    // The chooser likewise shows nothing and returns 0 for each missing argument.
    EXPECT_EQ(chooser.Execute(nullptr, &skin_, food_, SubTypeRoot::Expense), 0u);
    EXPECT_EQ(chooser.Execute(&base_.Base(), nullptr, food_, SubTypeRoot::Expense), 0u);
    EXPECT_EQ(log_.Count("[Select Type] Not initialized!"), 2);

    EXPECT_EQ(TFormEditType().Execute(nullptr, SubTypeRoot::Income, salary_), 0u);
    EXPECT_TRUE(log_.Contains("[Edit type form] NULL database reference!"));

    // RefreshTree on a directory that never got a base logs its own message.
    directory.RefreshTree();
    EXPECT_TRUE(log_.Contains("[Types Directory] NULL DataBase reference!"));
}
