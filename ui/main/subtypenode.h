#pragma once
// The categories, family members or sections under one root as the category dialogs show them:
// a tree of nodes mirroring the base, each tied to its item of a tree view and carrying the look
// of its row, and the tree view that shows them owner-drawn from the skin picture.
#include <QRect>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "platform/ansistring.h"

class CDataBase;
class QPainter;
class QPixmap;
class TTreeNode;
class TTreeView;

class CSubTypeNode {
public:
    enum TFontStyle : uint8_t {
        fsBold = 1u << 0,
        fsItalic = 1u << 1,
        fsUnderline = 1u << 2,
        fsStrikeOut = 1u << 3,
    };

    CSubTypeNode() { Clear(); }
    CSubTypeNode(const CSubTypeNode&) = delete;
    CSubTypeNode& operator=(const CSubTypeNode&) = delete;

    // Destroys the whole subtree and puts the node back in its reset state (the name stays). The
    // tree view's items are left to the caller.
    void Clear();
    // Clears Used here and on every descendant.
    void Unmark();
    // The child of that id, marked used; a new one (existed false) is created in the reset state
    // and its Id, Name and Depth are the caller's to set.
    CSubTypeNode* GetChild(uint32_t id, bool& existed);
    CSubTypeNode* FindOrAddChild(uint32_t id);
    // Bottom-up, deletes every child that is unused and has no children left, with its item.
    void RemoveUnused();

    std::map<uint32_t, std::unique_ptr<CSubTypeNode>> Children;  // by category id
    uint32_t Depth = 0;                                          // 0 for the root
    AnsiString Name;
    uint32_t Id = 0;                // the category id; the root id for the root
    bool Used = true;               // met by the last fill
    TTreeNode* TreeNode = nullptr;  // none for the root
    CSubTypeNode* Parent = nullptr;
    uint32_t ImageIndex = 0;  // skin band behind the row when not selected
    uint32_t FontColor = 0;   // 0x00BBGGRR, when not selected
    uint32_t FontSize = 10;   // points
    uint8_t FontStyle = 0;    // TFontStyle flags
};

// The root (1 to 6) that an entry of the base hangs under; 0 for an id that names no entry (none,
// a root itself, an entry deleted meanwhile) and for an entry of a damaged base whose parents
// never reach a root.
uint32_t RootOfSubType(CDataBase& db, uint32_t id);
// The id while it names an entry of the base, else 0: what a dialog may keep or store.
uint32_t LiveSubTypeId(CDataBase& db, uint32_t id);
// Whether the entry may be moved below newParentId (an entry, or a root for the top level): both
// under the same root, the new parent neither the entry itself nor below it, and not the parent
// it has already.
bool CanMoveSubType(CDataBase& db, uint32_t id, uint32_t newParentId);
// Moves the entry below newParentId through the base's edit operation; false when the move is not
// allowed or the base does not take it.
bool MoveSubType(CDataBase& db, uint32_t id, uint32_t newParentId);

// A tree view showing the entries under one root: it keeps the root node and draws each row from
// a band of the skin picture.
class CSubTypeTree {
public:
    explicit CSubTypeTree(TTreeView* view);

    CSubTypeNode Root;

    const QPixmap* Skin() const { return skin_; }
    void SetSkin(const QPixmap* skin) { skin_ = skin; }

    // Empties the tree and the view.
    void Clear();
    // Builds the tree of rootId afresh and selects the item of selectId (0: none).
    void Rebuild(CDataBase& db, uint32_t rootId, uint32_t selectId);
    // Brings the tree of rootId up to date in place: nodes met again keep their items (so their
    // expansion and selection stay), new entries are appended after their siblings and entries
    // that left the base vanish.
    void Refresh(CDataBase& db, uint32_t rootId);

    // Gives a new node of its depth its look and its item, the last below the parent's item.
    void AttachNode(CSubTypeNode& node, CSubTypeNode& parent);

    // The node of the selected item; nullptr for none.
    CSubTypeNode* Selected() const;
    // The node of an entry anywhere in the tree; nullptr when the tree does not show it.
    CSubTypeNode* Find(uint32_t id);

    // Paints one item: the node's band (band 0 when selected) right of the indentation, stretched
    // to the row's end, and the name on it.
    void DrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state) const;

private:
    void FillTree(CDataBase& db, CSubTypeNode& node, uint32_t parentId, uint32_t depth, uint32_t selectId,
                  std::set<uint32_t>& met);

    TTreeView* view_;
    const QPixmap* skin_ = nullptr;
};
