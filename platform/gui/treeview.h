#pragma once
// Tree views whose items point at the program's model nodes, sorted by the program's own
// comparators and painted by the form's own draw handler. Qt's own API does the rest: the
// selection's change is currentItemChanged (it fires for the program's changes too, as the
// class library's OnChange does), setExpandsOnDoubleClick(false) leaves double clicks to the
// form, setRootIsDecorated(false) hides the top level's expand markers, setIndentation sets
// the indent.
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ansistring.h"

class QMimeData;
class TRowDelegate;

// One item of a TTreeView. Data points at the model node the item shows (not owned).
class TTreeNode : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    TTreeNode() : QTreeWidgetItem(kType) {}

    void* Data = nullptr;
    template <typename Node>
    Node* DataAs() const
    {
        return static_cast<Node*>(Data);
    }

    TTreeNode* Parent() const { return From(parent()); }
    TTreeNode* Child(int index) const { return From(child(index)); }
    int Count() const { return childCount(); }
    int Level() const;  // 0 for a top-level node

    AnsiString Text() const;
    void SetText(const AnsiString& text);

    // The node behind a Qt item of a TTreeView; nullptr for none.
    static TTreeNode* From(QTreeWidgetItem* item);

    // The order of CustomSort.
    bool operator<(const QTreeWidgetItem& other) const override;
};

class TTreeView : public QTreeWidget {
    Q_OBJECT

public:
    // Paints a row: `row` is the whole row across the view (viewport coordinates, the branch
    // area with Qt's expand markers included), state holds TOwnerDrawState flags.
    using TDrawNode = std::function<void(QPainter& painter, TTreeNode& node, const QRect& row, unsigned state)>;
    // Positive when node1 sorts after node2; anything else keeps node1 before node2. Equal nodes
    // keep their order.
    using TCompare = std::function<int(TTreeNode* node1, TTreeNode* node2, intptr_t data)>;

    explicit TTreeView(QWidget* parent = nullptr);

    // Appends a node as the last child of parent (a top-level node when parent is nullptr).
    TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text = AnsiString(), void* nodeData = nullptr);
    // Removes the node with everything below it.
    static void Delete(TTreeNode* node);
    void Clear() { clear(); }

    int TopCount() const { return topLevelItemCount(); }
    TTreeNode* Top(int index) const { return TTreeNode::From(topLevelItem(index)); }

    TTreeNode* Selected() const { return TTreeNode::From(currentItem()); }
    void Select(TTreeNode* node);  // nullptr selects nothing

    // Shows the node's children (not theirs).
    static void Expand(TTreeNode* node) { node->setExpanded(true); }

    // The node of the row at a point of the viewport; nullptr below the last row.
    TTreeNode* NodeAt(const QPoint& point) const;
    // The whole row of a shown node, and the part right of its indentation where its text
    // starts; both empty while the node is hidden in a collapsed parent.
    QRect RowRect(const TTreeNode* node) const;
    QRect TextRect(const TTreeNode* node) const;

    // Sorts the top-level nodes and, when recurse, the children of every node. Expansion and
    // selection are kept.
    void CustomSort(const TCompare& compare, intptr_t sortData, bool recurse = true);

    // Rows of a fixed height (0: from the font).
    void SetItemHeight(int height);
    // Owner drawing (the class library's OnCustomDrawItem with the default drawing off).
    void SetOnDrawNode(TDrawNode draw);

    // Dragging a node onto another (target nullptr: below the last row). While a drag moves over
    // the view, `accepts` says whether the node under the mouse takes the dragged one, which is
    // then framed; a drop where it does runs `drop`. The view never moves items itself: the
    // program does, in `drop`. Without both handlers nothing can be dragged.
    using TDragAccept = std::function<bool(TTreeNode* source, TTreeNode* target)>;
    using TDragDrop = std::function<void(TTreeNode* source, TTreeNode* target)>;
    void SetNodeDragging(TDragAccept accepts, TDragDrop drop);
    // What a drag of the node carries; another view does not take it.
    std::unique_ptr<QMimeData> NodeDragData(TTreeNode* node) const;

signals:
    void DblClick();
    // Any button pressed over the tree, after the press selected the node under it.
    void MouseDown(Qt::MouseButton button, const QPoint& point);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TTreeNode;
    bool SortsBefore(const TTreeNode& node1, const TTreeNode& node2) const;
    // The node a drag of this view carries while it is still one of the view's nodes.
    TTreeNode* DraggedNode(const QMimeData* carried) const;
    // The node under a point of the viewport that takes the dragged one; false when none does.
    bool DropTarget(const QMimeData* carried, const QPoint& point, TTreeNode*& source, TTreeNode*& target) const;
    void SetDropFrame(TTreeNode* target);

    TRowDelegate* delegate_;
    TDrawNode draw_;
    const TCompare* compare_ = nullptr;  // while CustomSort runs
    intptr_t compareData_ = 0;
    TDragAccept dragAccepts_;
    TDragDrop dragDrop_;
    QPersistentModelIndex dropFrame_;  // the row that would take the drag now
};
