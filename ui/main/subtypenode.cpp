/*
 * Mirrors one root's subtypes from the base as a tree of owned nodes, each tied to a tree-view
 * item whose data points back at it, and paints those items from skin bands. Rebuild empties the
 * view and the nodes and fills both afresh. Refresh first marks every node unused. FillTree then
 * marks each node it meets again and attaches items only for new ones, and RemoveUnused deletes
 * what is left unmarked. The free functions follow the base's parent links to find an entry's root
 * and to check and carry out moves without creating loops.
 */
#include "ui/main/subtypenode.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <vector>

#include "database/plinqdb.h"
#include "platform/gui/drawing.h"
#include "platform/gui/skin.h"
#include "platform/gui/treeview.h"

namespace {

constexpr int kBandGap = 7;   // between the indentation and the row's band
constexpr int kTextLeft = 8;  // within the band
constexpr int kTextTop = 2;
constexpr uint32_t kSelectedTextColor = 0xFFFFFF;

QFont NodeFont(const CSubTypeNode& node)
{
    QFont font = FontPt(static_cast<int>(node.FontSize), node.FontStyle & CSubTypeNode::fsBold);
    font.setItalic(node.FontStyle & CSubTypeNode::fsItalic);
    font.setUnderline(node.FontStyle & CSubTypeNode::fsUnderline);
    font.setStrikeOut(node.FontStyle & CSubTypeNode::fsStrikeOut);
    return font;
}

}  // namespace

void CSubTypeNode::Clear()
{
    Children.clear();
    Depth = 0;
    Id = 0;
    Used = true;
    ImageIndex = 0;
    FontColor = 0;
    FontSize = 10;
    FontStyle = 0;
    TreeNode = nullptr;
    Parent = nullptr;
}

void CSubTypeNode::Unmark()
{
    Used = false;
    for (auto& [id, child] : Children)
        child->Unmark();
}

CSubTypeNode* CSubTypeNode::GetChild(uint32_t id, bool& existed)
{
    // operator[] inserts an empty pointer for an unknown id, so one lookup both finds and creates.
    // A new node leaves its constructor with Used already true.
    std::unique_ptr<CSubTypeNode>& child = Children[id];
    existed = child != nullptr;
    if (existed) {
        child->Used = true;
    } else {
        child = std::make_unique<CSubTypeNode>();
        child->Parent = this;
    }
    return child.get();
}

CSubTypeNode* CSubTypeNode::FindOrAddChild(uint32_t id)
{
    bool existed = false;
    return GetChild(id, existed);
}

void CSubTypeNode::RemoveUnused()
{
    // Each child's subtree is cleaned first: a child whose own children were all removed in that
    // call is empty and can go in this same pass.
    for (auto it = Children.begin(); it != Children.end();) {
        CSubTypeNode& child = *it->second;
        child.RemoveUnused();
        // An unused node that still has children is kept, so an entry that is gone stays while
        // entries below it remain.
        if (child.Used || !child.Children.empty()) {
            ++it;
            continue;
        }
        // The item holds a pointer to this node as its data, so it goes before the node is freed.
        if (child.TreeNode)
            TTreeView::Delete(child.TreeNode);
        it = Children.erase(it);
    }
}

uint32_t RootOfSubType(CDataBase& db, uint32_t id)
{
    // An id up to kLastReservedId is a root or none, and a lookup whose Id differs means no entry:
    // both give 0 without walking.
    if (id <= kLastReservedId || db.GetSubType(id).Id != id)
        return 0;
    // A damaged base may hold a loop of parents: each entry is met once.
    std::set<uint32_t> met;
    while (id > kLastReservedId) {
        if (!met.insert(id).second)
            return 0;
        const CSubTypeItem item = db.GetSubType(id);
        if (item.Id != id)
            return 0;  // a parent that is gone
        id = item.Body.ParentId;
    }
    // The walk stops at the first reserved id. Only an id in the Income to Member range counts as
    // a root, so a chain that ends at any other reserved id gives 0.
    return id >= SubTypeRoot::Income && id <= SubTypeRoot::Member ? id : 0;
}

uint32_t LiveSubTypeId(CDataBase& db, uint32_t id)
{
    return id > kLastReservedId && db.GetSubType(id).Id == id ? id : 0;
}

bool CanMoveSubType(CDataBase& db, uint32_t id, uint32_t newParentId)
{
    const uint32_t root = RootOfSubType(db, id);
    // Refused when the entry has no root, when it would become its own parent, or when the parent
    // would not change.
    if (root == 0 || newParentId == id || db.GetSubType(id).Body.ParentId == newParentId)
        return false;
    // A reserved parent means the top level, and it is allowed only under the entry's own root:
    // moving a category to the member root is refused.
    if (newParentId <= kLastReservedId)
        return newParentId == root;
    if (RootOfSubType(db, newParentId) != root)
        return false;
    // The new parent must not lie below the entry. The walk ends: RootOfSubType found the root.
    for (uint32_t above = newParentId; above > kLastReservedId; above = db.GetSubType(above).Body.ParentId) {
        if (above == id)
            return false;
    }
    return true;
}

bool MoveSubType(CDataBase& db, uint32_t id, uint32_t newParentId)
{
    if (!CanMoveSubType(db, id, newParentId))
        return false;
    CSubTypeItem item = db.GetSubType(id);
    item.Body.ParentId = newParentId;
    return db.EditSubType(item);
}

CSubTypeTree::CSubTypeTree(TTreeView* view) : view_(view) {}

void CSubTypeTree::Clear()
{
    view_->Clear();  // first: the items point at the nodes
    Root.Clear();
}

void CSubTypeTree::Rebuild(CDataBase& db, uint32_t rootId, uint32_t selectId)
{
    Clear();
    Root.Id = rootId;
    // met is shared by the whole recursion, so each entry id is taken once even when it shows up
    // under two parents.
    std::set<uint32_t> met{rootId};
    FillTree(db, Root, rootId, 0, selectId, met);  // the view scrolls to the selection, opening its parents
}

void CSubTypeTree::Refresh(CDataBase& db, uint32_t rootId)
{
    // The order matters: unmark, refill (which marks again every node it meets), then remove what
    // stayed unmarked.
    Root.Unmark();
    Root.Id = rootId;
    std::set<uint32_t> met{rootId};
    FillTree(db, Root, rootId, 0, 0, met);
    // An entry that left the base takes the selection with it instead of passing it on to a
    // neighbour (which Qt would make current without showing it selected).
    if (const CSubTypeNode* selected = Selected(); selected && !selected->Used)
        view_->Select(nullptr);
    // Runs after the selection check, because it frees the unused nodes that the items point at.
    Root.RemoveUnused();
}

void CSubTypeTree::FillTree(CDataBase& db, CSubTypeNode& node, uint32_t parentId, uint32_t depth, uint32_t selectId,
                            std::set<uint32_t>& met)
{
    const TSubTypeItems items = db.GetSubTypeItems(parentId);  // a copy: the recursion refills the base's list
    for (const CSubTypeItem& item : items) {
        if (!met.insert(item.Id).second)
            continue;  // a damaged base whose parents form a cycle
        bool existed = false;
        // Name and Depth are written on old nodes too, so a renamed entry shows its new name.
        CSubTypeNode* child = node.GetChild(item.Id, existed);
        child->Id = item.Id;
        child->Name = item.Name;
        child->Depth = depth + 1;
        // AttachNode appends below the parent's item, so an entry new since the last fill lands
        // after its existing siblings, whatever its place in the base.
        if (!existed)
            AttachNode(*child, node);
        if (selectId != 0 && item.Id == selectId && child->TreeNode)
            view_->Select(child->TreeNode);
        FillTree(db, *child, item.Id, depth + 1, selectId, met);
    }
}

void CSubTypeTree::AttachNode(CSubTypeNode& node, CSubTypeNode& parent)
{
    node.FontStyle = 0;
    node.FontColor = 0;
    // Rows at depth 1 and 2 use 10 points; deeper rows use 9.
    node.FontSize = node.Depth < 3 ? 10 : 9;
    // The band follows the depth, capped at sbLastCategory: depth 1 gives band 3, depth 2 gives
    // band 4, and deep rows share the last band.
    node.ImageIndex = std::min<uint32_t>(node.Depth + 2, sbLastCategory);
    node.TreeNode = view_->AddChild(parent.TreeNode, "", &node);
}

CSubTypeNode* CSubTypeTree::Find(uint32_t id)
{
    // Depth-first with an explicit stack. The root is skipped because its Id is the root id, not
    // an entry.
    std::vector<CSubTypeNode*> pending{&Root};
    while (!pending.empty()) {
        CSubTypeNode* node = pending.back();
        pending.pop_back();
        if (node != &Root && node->Id == id)
            return node;
        for (auto& [childId, child] : node->Children)
            pending.push_back(child.get());
    }
    return nullptr;
}

CSubTypeNode* CSubTypeTree::Selected() const
{
    const TTreeNode* item = view_->Selected();
    return item ? item->DataAs<CSubTypeNode>() : nullptr;
}

void CSubTypeTree::DrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state) const
{
    const auto* node = item.DataAs<CSubTypeNode>();
    if (!node || !skin_)
        return;
    // The band starts kBandGap right of where the view puts the item's text, so deeper rows start
    // further right. It runs to the row's right end.
    const int left = view_->TextRect(&item).left() + kBandGap;
    const int width = row.left() + row.width() - left;
    // A row indented past its own end draws nothing.
    if (width <= 0)
        return;
    const bool selected = state & odSelected;
    const QRect band(left, row.top(), width, row.height());
    // A selected row uses the sbSelected band and white text instead of the node's band and
    // colour.
    DrawBand(painter, *skin_, SkinBand(selected ? sbSelected : static_cast<int>(node->ImageIndex)), band, kRowCap);
    painter.setFont(NodeFont(*node));
    painter.setPen(WinColor(selected ? kSelectedTextColor : node->FontColor));
    // The name starts kTextLeft into the band and is cut with an ellipsis kTextLeft before the
    // band's right end.
    ElidedTextOut(painter, left + kTextLeft, row.top() + kTextTop, left + width - kTextLeft, node->Name);
}
