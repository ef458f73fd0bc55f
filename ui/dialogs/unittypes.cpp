/*
 * Lists the categories, family members and sections of the base in a tree, one tab per root, and
 * lets the user add, edit, delete and drag entries. The constructor builds the tabs and wires the
 * buttons and the popup menu to the same handlers; Execute binds the base and skin, picks a tab
 * and runs modally. Every tab change, drag and delete goes through RefreshTree, which rebuilds
 * tree_ from the base for rootId_ and then re-enables the buttons that need a selection. Edits and
 * additions patch the selected node in place instead of refreshing.
 */
#include "ui/dialogs/unittypes.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProxyStyle>
#include <algorithm>
#include <array>

#include "database/plinqdb.h"
#include "platform/dialogs.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rows.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "ui/dialogs/refusal.h"
#include "ui/dialogs/unitedittype.h"

namespace {

// The position in this array is the tab index, so the tab order here must match the captions in
// TranslateTexts and the pictures in TabImage.
constexpr std::array<uint32_t, 5> kTabRoots = {SubTypeRoot::Income, SubTypeRoot::Expense, SubTypeRoot::Transfer,
                                               SubTypeRoot::Member, SubTypeRoot::Section};
constexpr int kTabImageSize = 16;

// Tabs with less room around their picture and caption, so that all five fit the form's width.
class TNarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        // Only the horizontal padding is halved; every other metric passes through, so tab height
        // and the tree's top edge are unchanged.
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

// The picture of each tab: income, expense, transfer, family members, sections.
QPixmap TabImage(int tab)
{
    // The disc below is inset by one pixel on a 16 pixel square, so the antialiased edge is not
    // cut at the border.
    QPixmap image(kTabImageSize, kTabImageSize);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(1, 1, 14, 14);
    const QPen mark(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (tab) {
    case 0:  // a plus on green
        painter.setPen(Qt::NoPen);
        painter.setBrush(WinColor(0x2E9E3C));
        painter.drawEllipse(disc);
        painter.setPen(mark);
        painter.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
        painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        break;
    case 1:  // a minus on red
        painter.setPen(Qt::NoPen);
        painter.setBrush(WinColor(0x3C3CD0));
        painter.drawEllipse(disc);
        painter.setPen(mark);
        painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
        break;
    case 2: {  // two opposite arrows on blue
        painter.setPen(Qt::NoPen);
        painter.setBrush(WinColor(0xC87832));
        painter.drawEllipse(disc);
        painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF right[] = {{4, 6}, {12, 6}, {9.5, 3.5}};
        const QPointF left[] = {{12, 10}, {4, 10}, {6.5, 12.5}};
        painter.drawPolyline(right, 3);
        painter.drawPolyline(left, 3);
        break;
    }
    case 3: {  // a person
        painter.setPen(Qt::NoPen);
        painter.setBrush(WinColor(0x5A4A3B));
        painter.drawEllipse(QRectF(5, 1.5, 6, 6));
        QPainterPath shoulders;
        shoulders.moveTo(2, 15);
        shoulders.cubicTo(2, 8.5, 14, 8.5, 14, 15);
        shoulders.closeSubpath();
        painter.drawPath(shoulders);
        break;
    }
    // Tab 4 and any other index get the folder.
    default:  // a folder
        painter.setPen(QPen(WinColor(0x1E78B4), 1));
        painter.setBrush(WinColor(0x50C8F0));
        painter.drawRect(QRectF(1.5, 4.5, 13, 9));
        painter.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    }
    return image;
}

}  // namespace

uint32_t RootOfTab(int tab)
{
    // An index that HasRow rejects, such as -1 or 5, gives 0 instead of reading past the array;
    // tab 3 gives SubTypeRoot::Member.
    return HasRow(kTabRoots, tab) ? kTabRoots[static_cast<size_t>(tab)] : 0;
}

int TabOfRoot(uint32_t rootId)
{
    // A root with no tab falls back to tab 0, which cannot be told apart from the income root's
    // own tab.
    for (size_t tab = 0; tab < kTabRoots.size(); ++tab) {
        if (kTabRoots[tab] == rootId)
            return static_cast<int>(tab);
    }
    return 0;
}

TFormTypes::TFormTypes(QWidget* owner)
    : TForm(owner), CategoryTab(new TTabControl(this)), SubTypeTree(new TTreeView(CategoryTab)),
      BtAdd(new TButton(this)), BtAddSub(new TButton(this)), BtEdit(new TButton(this)), BtDelete(new TButton(this)),
      BtExit(new TButton(this)), TypesMenu(new QMenu(this)), Add1(TypesMenu->addAction(QString())),
      AddSub1(TypesMenu->addAction(QString())), Edit1(TypesMenu->addAction(QString())),
      Delete1(TypesMenu->addAction(QString())), tree_(SubTypeTree)
{
    // Tabs start without captions, which TranslateTexts fills in; the icon is keyed by the index
    // AddTab returns, so it lines up with the captions.
    for (size_t tab = 0; tab < kTabRoots.size(); ++tab) {
        const int index = CategoryTab->AddTab(QString());
        CategoryTab->TabBar()->setTabIcon(index, QIcon(TabImage(index)));
    }
    // The style gets the tab control as its QObject parent so it is deleted with it.
    auto* tabStyle = new TNarrowTabStyle;
    tabStyle->setParent(CategoryTab);
    CategoryTab->TabBar()->setStyle(tabStyle);
    SubTypeTree->setIndentation(19);
    SubTypeTree->setFont(FontPx(16));
    SubTypeTree->SetItemHeight(kBandHeight);
    // Double click is taken by SubTypeTreeDblClick to open the editor, so it must not also expand
    // or collapse the node.
    SubTypeTree->setExpandsOnDoubleClick(false);  // a double click edits
    SubTypeTree->SetOnDrawNode([this](QPainter& painter, TTreeNode& item, const QRect& row, unsigned state) {
        SubTypeTreeCustomDrawItem(painter, item, row, state);
    });
    SubTypeTree->SetNodeDragging([this](TTreeNode* source,
                                        TTreeNode* target) { return SubTypeTreeDragOver(source, target); },
                                 [this](TTreeNode* source, TTreeNode* target) { SubTypeTreeEndDrag(source, target); });
    BtExit->setDefault(true);
    BtExit->SetModalResult(mrOk);
    // Called before anything is selected, so the buttons and menu items that need a selection
    // start disabled.
    SubTypeTreeGetSelectedIndex();
    PlaceControls();
    TranslateTexts();
    // Must follow PlaceControls and TranslateTexts: it reads the widths PlaceControls sets and the
    // tab bar width the translated captions produce.
    FitMinimumWidth();

    connect(CategoryTab, &TTabControl::Change, this, &TFormTypes::CategoryTabChange);
    connect(SubTypeTree, &TTreeView::MouseDown, this, &TFormTypes::SubTypeTreeMouseDown);
    connect(SubTypeTree, &TTreeView::DblClick, this, &TFormTypes::SubTypeTreeDblClick);
    // Keeps the enabled state of buttons and menu items in step with the selection however it
    // changes.
    connect(SubTypeTree, &QTreeWidget::currentItemChanged, this, &TFormTypes::SubTypeTreeGetSelectedIndex);
    connect(BtAdd, &TButton::Click, this, &TFormTypes::BtAddClick);
    connect(BtAddSub, &TButton::Click, this, &TFormTypes::BtAddSubClick);
    connect(BtEdit, &TButton::Click, this, &TFormTypes::BtEditClick);
    connect(BtDelete, &TButton::Click, this, &TFormTypes::BtDeleteClick);
    // The popup menu items run the same handlers as the buttons, so both act on the selected
    // entry.
    connect(Add1, &QAction::triggered, this, &TFormTypes::BtAddClick);
    connect(AddSub1, &QAction::triggered, this, &TFormTypes::BtAddSubClick);
    connect(Edit1, &QAction::triggered, this, &TFormTypes::BtEditClick);
    connect(Delete1, &QAction::triggered, this, &TFormTypes::BtDeleteClick);
}

void TFormTypes::PlaceControls()
{
    resize(603, 473);
    CategoryTab->setGeometry(8, 8, 474, 457);
    // The tree sits inside the tab control just under the tab bar; with a tab bar 24 pixels high
    // it starts at 28 and is 457 - 28 - 6 = 423 high.
    const int treeTop = CategoryTab->TabBar()->sizeHint().height() + 4;
    SubTypeTree->setGeometry(6, treeTop, 462, 457 - treeTop - 6);
    const int buttonTop = 8 + treeTop;
    // Buttons step down by 31 pixels: 25 high with a 6 pixel gap.
    BtAdd->setGeometry(490, buttonTop, 105, 25);
    BtAddSub->setGeometry(490, buttonTop + 31, 105, 25);
    BtEdit->setGeometry(490, buttonTop + 62, 105, 25);
    BtDelete->setGeometry(490, buttonTop + 93, 105, 25);
    BtExit->setGeometry(490, 440, 105, 25);

    // The tab control and tree grow with the form, the action buttons stay at the top right and
    // Close at the bottom right.
    SetAnchors(CategoryTab, akLeft | akTop | akRight | akBottom);
    SetAnchors(SubTypeTree, akLeft | akTop | akRight | akBottom);
    for (TButton* button : {BtAdd, BtAddSub, BtEdit, BtDelete})
        SetAnchors(button, akTop | akRight);
    SetAnchors(BtExit, akRight | akBottom);
}

// All five tabs stay in sight: the form is never narrower than they are beside the buttons.
void TFormTypes::FitMinimumWidth()
{
    // After PlaceControls this is 603 - 474 = 129; a tab bar that wants 400 pixels makes the
    // minimum width 529, and 450 is the floor.
    const int besideTabs = width() - CategoryTab->width();
    setMinimumSize(std::max(450, CategoryTab->TabBar()->sizeHint().width() + besideTabs), 450);
}

void TFormTypes::TranslateTexts()
{
    setWindowTitle(ToQString(Translate(7000, "Categories")));
    BtAddSub->setText(ToQString(Translate(7001, "AddSub...")));
    // Each menu item copies its button's text, so one translation serves both.
    AddSub1->setText(BtAddSub->text());
    BtExit->setText(ToQString(Translate(8, "Close")));
    BtAdd->setText(ToQString(Translate(4, "Add...")));
    Add1->setText(BtAdd->text());
    BtDelete->setText(ToQString(Translate(6, "Delete")));
    Delete1->setText(BtDelete->text());
    BtEdit->setText(ToQString(Translate(5, "Edit...")));
    Edit1->setText(BtEdit->text());
    const char* const tabs[] = {"Income", "Expense", "Transfer", "Family members", "Sections"};
    // Tab texts use translation ids 7002 to 7006 in tab order; the loop is bounded by TabCount,
    // which the constructor set to the five entries of tabs.
    for (int tab = 0; tab < CategoryTab->TabCount(); ++tab)
        CategoryTab->TabBar()->setTabText(tab, ToQString(Translate(7002 + static_cast<uint32_t>(tab), tabs[tab])));
    deleteItem_ = Translate(7007, "Delete item");
    deleteOnlyItem_ = Translate(7008, "Delete only item");
    deleteWithSubItems_ = Translate(7009, "or delete it with all sub items?");
    notMoved_ = Translate(7050, "The entry was not moved.");
    notDeleted_ = Translate(7051, "The entry was not deleted.");
}

void TFormTypes::Execute(CDataBase* db, const QPixmap* skin, int tab)
{
    if (!db || !skin) {
        LogError("[Types Directory] Not initialized!");
        return;
    }
    db_ = db;
    tree_.SetSkin(skin);
    // Drops the nodes of a previous call so nothing from an earlier base survives into the
    // refresh.
    tree_.Clear();
    if (tab >= 0 && tab < CategoryTab->TabCount())
        CategoryTab->SetTabIndex(tab);
    // Called directly so the tree loads even when the chosen tab is already the current one.
    CategoryTabChange();
    ShowModal();
}

void TFormTypes::CategoryTabChange()
{
    rootId_ = RootOfTab(CategoryTab->TabIndex());
    RefreshTree();
}

void TFormTypes::RefreshTree()
{
    if (!db_) {
        LogError("[Types Directory] NULL DataBase reference!");
        return;
    }
    tree_.Refresh(*db_, rootId_);
    // The refresh may remove the selected entry, so the selection-dependent controls are
    // re-evaluated.
    SubTypeTreeGetSelectedIndex();
}

void TFormTypes::SubTypeTreeCustomDrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state)
{
    tree_.DrawItem(painter, item, row, state);
}

void TFormTypes::SubTypeTreeMouseDown(Qt::MouseButton button, const QPoint& point)
{
    TTreeNode* item = SubTypeTree->NodeAt(point);
    // Clicks left of the text are left to the tree so its expand marker works without changing the
    // selection.
    if (!item || point.x() < SubTypeTree->TextRect(item).left())
        return;  // no item, or the indentation with its expand marker
    // Selecting before the menu pops up makes its items act on the clicked entry, not on the
    // earlier selection.
    SubTypeTree->Select(item);
    if (button == Qt::RightButton)
        PopupMenu(*TypesMenu, SubTypeTree->viewport()->mapToGlobal(point));
}

void TFormTypes::SubTypeTreeDblClick()
{
    BtEditClick();
}

void TFormTypes::SubTypeTreeGetSelectedIndex()
{
    const bool selected = tree_.Selected() != nullptr;
    BtAddSub->setEnabled(selected);
    BtEdit->setEnabled(selected);
    BtDelete->setEnabled(selected);
    AddSub1->setEnabled(selected);
    Edit1->setEnabled(selected);
    Delete1->setEnabled(selected);
}

void TFormTypes::BtAddClick()
{
    CSubTypeNode* selected = tree_.Selected();
    // With a selection the new entry becomes its sibling; without one it goes at the top level of
    // the current root.
    AddSubType(selected ? *selected->Parent : tree_.Root);
}

void TFormTypes::BtAddSubClick()
{
    if (CSubTypeNode* selected = tree_.Selected())
        AddSubType(*selected);
}

void TFormTypes::AddSubType(CSubTypeNode& parent)
{
    TFormEditType editor(this);
    const uint32_t id = editor.Execute(db_, parent.Id, 0);
    // An id of kLastReservedId or less means the editor stored nothing, so the tree is left as is.
    if (id > kLastReservedId) {
        // FindOrAddChild returns an existing child with that id instead of adding a second, and
        // the tree node is attached only when it does not exist yet.
        CSubTypeNode* child = parent.FindOrAddChild(id);
        child->Name = db_->GetSubType(id).Name;
        child->Id = id;
        child->Depth = parent.Depth + 1;
        if (!child->TreeNode)
            tree_.AttachNode(*child, parent);
    }
    // The parent is expanded even when the editor was cancelled.
    if (parent.TreeNode)
        TTreeView::Expand(parent.TreeNode);
    SubTypeTree->setFocus();
}

bool TFormTypes::SubTypeTreeDragOver(TTreeNode* source, TTreeNode* target)
{
    const CSubTypeNode* moved = source ? source->DataAs<CSubTypeNode>() : nullptr;
    // A null target means a drop below the last row, which is the top level of the current root.
    const CSubTypeNode* parent = target ? target->DataAs<CSubTypeNode>() : &tree_.Root;
    return db_ && moved && parent && CanMoveSubType(*db_, moved->Id, parent->Id);
}

void TFormTypes::SubTypeTreeEndDrag(TTreeNode* source, TTreeNode* target)
{
    // The drop is checked again, so a drop the drag-over check would refuse changes nothing.
    if (!SubTypeTreeDragOver(source, target))
        return;
    const uint32_t id = source->DataAs<CSubTypeNode>()->Id;
    // A drop at the top level reparents the entry to the current tab's root.
    const uint32_t parentId = target ? target->DataAs<CSubTypeNode>()->Id : rootId_;
    const bool moved = MoveSubType(*db_, id, parentId);
    // The entry comes back where the base has it, its sub-entries with it.
    RefreshTree();
    // The node is looked up again because the refresh may have replaced it; its parent is expanded
    // so the moved entry is visible when selected.
    if (const CSubTypeNode* node = tree_.Find(id); node && node->TreeNode) {
        if (node->Parent && node->Parent->TreeNode)
            TTreeView::Expand(node->Parent->TreeNode);
        SubTypeTree->Select(node->TreeNode);
    }
    SubTypeTree->setFocus();
    // The refusal is told after the refresh, so the dialog appears over a tree that shows the
    // entry where it still is.
    if (!moved)
        TellRefusal(*db_, notMoved_);
}

void TFormTypes::BtEditClick()
{
    if (CSubTypeNode* node = tree_.Selected()) {
        TFormEditType editor(this);
        // The name is re-read only when the editor reports a stored record; the repaint below
        // shows the new name without rebuilding the tree.
        if (editor.Execute(db_, node->Parent->Id, node->Id) > kLastReservedId)
            node->Name = db_->GetSubType(node->Id).Name;
        SubTypeTree->viewport()->update();
    }
    SubTypeTree->setFocus();
}

void TFormTypes::BtDeleteClick()
{
    if (const CSubTypeNode* node = tree_.Selected()) {
        const uint32_t id = node->Id;
        const AnsiString quoted = "\"" + node->Name + "\"";
        // A leaf is offered only OK or Cancel; an entry with sub-entries also gets All.
        if (node->Children.empty()) {
            if (MessageDlg(deleteItem_ + " " + quoted + "?", TMsgDlgType::Confirmation, mbOK | mbCancel) == mrOk) {
                if (!db_->DelSubType(id, false))
                    TellRefusal(*db_, notDeleted_);
                RefreshTree();
            }
        } else {
            const int answer = MessageDlg(deleteOnlyItem_ + " " + quoted + ", " + deleteWithSubItems_,
                                          TMsgDlgType::Confirmation, mbOK | mbCancel | mbAll);
            if (answer == mrOk || answer == mrAll) {
                // OK deletes the entry alone and All deletes it with its sub-entries; the tree is
                // refreshed even when the base refuses.
                if (!db_->DelSubType(id, answer == mrAll))
                    TellRefusal(*db_, notDeleted_);
                RefreshTree();
            }
        }
    }
    SubTypeTree->setFocus();
}
