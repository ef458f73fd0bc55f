/*
 * Implements a tree view whose items carry an untyped pointer to a model node, with sorting by a
 * program comparator, owner drawing, and dragging of a node within the same view. Sorting runs
 * through TTreeNode::operator<, which Qt calls during a sort; it reaches the comparator through
 * compare_, which is set only while CustomSort runs. Each row goes to draw_ when one is set,
 * otherwise to Qt's default drawing, and the drop frame is painted over it afterwards. A drag
 * carries the view's and the node's addresses as hex text in a private format. DraggedNode matches
 * them against the view's current items, dragAccepts_ decides each target, and dragDrop_ does the
 * move.
 */
#include "platform/gui/treeview.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidgetItemIterator>

#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rowdelegate.h"

int TTreeNode::Level() const
{
    // Counts the ancestors: a top-level item has no parent, so it gives 0, and a grandchild of a
    // top node gives 2.
    int level = 0;
    for (const QTreeWidgetItem* above = parent(); above; above = above->parent())
        ++level;
    return level;
}

AnsiString TTreeNode::Text() const
{
    return ToAnsi(text(0));
}

void TTreeNode::SetText(const AnsiString& text)
{
    setText(0, ToQString(text));
}

namespace {

// A node dragged within its view: the view and the node, as numbers that only their view reads.
constexpr char kNodeFormat[] = "application/x-tallybrook-tree-node";

}  // namespace

TTreeNode* TTreeNode::From(QTreeWidgetItem* item)
{
    // The type check keeps items of any other type from being cast to TTreeNode; a nullptr item
    // gives nullptr.
    return item && item->type() == kType ? static_cast<TTreeNode*>(item) : nullptr;
}

bool TTreeNode::operator<(const QTreeWidgetItem& other) const
{
    const auto* tree = qobject_cast<const TTreeView*>(treeWidget());
    const TTreeNode* node = From(const_cast<QTreeWidgetItem*>(&other));
    // Outside CustomSort compare_ is nullptr, so any other sort falls back to Qt's own comparison
    // of the item texts.
    if (!tree || !tree->compare_ || !node)
        return QTreeWidgetItem::operator<(other);
    return tree->SortsBefore(*this, *node);
}

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent), delegate_(new TRowDelegate(this))
{
    setItemDelegate(delegate_);
    setColumnCount(1);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const AnsiString& text, void* nodeData)
{
    auto* node = new TTreeNode;
    node->Data = nodeData;
    node->SetText(text);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void TTreeView::Delete(TTreeNode* node)
{
    delete node;
}

void TTreeView::Select(TTreeNode* node)
{
    if (node) {
        setCurrentItem(node);
        return;
    }
    setCurrentItem(nullptr);
    clearSelection();
}

TTreeNode* TTreeView::NodeAt(const QPoint& point) const
{
    return TTreeNode::From(itemAt(point));
}

QRect TTreeView::TextRect(const TTreeNode* node) const
{
    return visualItemRect(node);
}

QRect TTreeView::RowRect(const TTreeNode* node) const
{
    const QRect text = TextRect(node);
    if (text.isEmpty())
        return QRect();
    return QRect(0, text.top(), viewport()->width(), text.height());
}

bool TTreeView::SortsBefore(const TTreeNode& node1, const TTreeNode& node2) const
{
    // node1 comes first exactly when node2 sorts after it.
    return (*compare_)(const_cast<TTreeNode*>(&node2), const_cast<TTreeNode*>(&node1), compareData_) > 0;
}

void TTreeView::CustomSort(const TCompare& compare, intptr_t sortData, bool recurse)
{
    // The comparator is kept by pointer, so compare_ is cleared again once sorting returns and
    // never outlives the caller's object.
    compare_ = &compare;
    compareData_ = sortData;
    if (recurse)
        sortItems(0, Qt::AscendingOrder);
    else
        invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
    compare_ = nullptr;
}

void TTreeView::SetItemHeight(int height)
{
    delegate_->SetRowHeight(height);
    // Lays the rows out again, because with uniform row heights the view would otherwise keep
    // using the old height.
    doItemsLayout();
}

void TTreeView::SetOnDrawNode(TDrawNode draw)
{
    draw_ = std::move(draw);
    // Repaints so that rows already on screen use the new handler.
    viewport()->update();
}

void TTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TTreeNode* node = TTreeNode::From(itemFromIndex(index));
    if (!draw_ || !node) {
        QTreeWidget::drawRow(painter, option, index);
    } else {
        const QRect row = option.rect;
        // Where the item's own rectangle starts, which is also where its indentation ends;
        // anything to the left of it is the branch area that Qt draws with the expand markers.
        const int indentEnd = visualRect(index).left();
        // save and restore keep the handler's pen, clip and font changes from leaking into the
        // next row.
        painter->save();
        if (indentEnd > row.left())
            drawBranches(painter, QRect(row.left(), row.top(), indentEnd - row.left(), row.height()), index);
        unsigned state = 0;
        if (selectionModel()->isSelected(index))
            state |= odSelected;
        // The focus flag is set only while the tree itself has focus, so a tree without focus
        // never shows a focused row.
        if (index == currentIndex() && hasFocus())
            state |= odFocused;
        painter->setClipRect(row);
        painter->setFont(font());
        draw_(*painter, *node, row, state);
        painter->restore();
    }
    // The frame is drawn after the row's content on both paths, so it always lies on top. It runs
    // from the text start to the row's right edge with a 2-pixel pen, inset by 1 so the row's
    // edges do not cut it.
    if (dropFrame_.isValid() && index == dropFrame_) {
        const QRect text = visualRect(index);
        painter->save();
        painter->setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(text.left(), option.rect.top(), option.rect.right() - text.left(), option.rect.height())
                              .adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

void TTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    // The base class runs first, so the press has already selected the node under it before
    // MouseDown is emitted.
    emit MouseDown(event->button(), event->position().toPoint());
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void TTreeView::SetNodeDragging(TDragAccept accepts, TDragDrop drop)
{
    dragAccepts_ = std::move(accepts);
    dragDrop_ = std::move(drop);
    // A missing handler turns off both dragging and dropping.
    const bool on = dragAccepts_ && dragDrop_;
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDragDropMode(on ? DragDrop : NoDragDrop);
    setDropIndicatorShown(false);       // the frame of the target row shows where a drop goes
    // 700 ms over a collapsed node opens it, and -1 turns auto-expansion off.
    setAutoExpandDelay(on ? 700 : -1);  // a node held under the drag opens
}

std::unique_ptr<QMimeData> TTreeView::NodeDragData(TTreeNode* node) const
{
    auto carried = std::make_unique<QMimeData>();
    QByteArray payload;
    // The payload is "<view> <node>" in hex; for example, a view at 0x1a0 and a node at 0x2b0 give
    // "1a0 2b0".
    payload.append(QByteArray::number(reinterpret_cast<quintptr>(this), 16));
    payload.append(' ');
    payload.append(QByteArray::number(reinterpret_cast<quintptr>(node), 16));
    carried->setData(QString::fromLatin1(kNodeFormat), payload);
    return carried;
}

TTreeNode* TTreeView::DraggedNode(const QMimeData* carried) const
{
    if (!carried || !carried->hasFormat(QString::fromLatin1(kNodeFormat)))
        return nullptr;
    const QList<QByteArray> parts = carried->data(QString::fromLatin1(kNodeFormat)).split(' ');
    bool viewRead = false;
    bool nodeRead = false;
    // A payload from any other view is refused here. An unreadable view address reads as 0, and
    // viewRead catches that case below.
    if (parts.size() != 2 || parts[0].toULongLong(&viewRead, 16) != reinterpret_cast<quintptr>(this))
        return nullptr;
    const quintptr node = parts[1].toULongLong(&nodeRead, 16);
    if (!viewRead || !nodeRead)
        return nullptr;
    // Only a node the view still holds: the drag may have outlived it.
    for (QTreeWidgetItemIterator it(const_cast<TTreeView*>(this)); *it; ++it) {
        // The stored address is compared only with the addresses of live items and is never
        // dereferenced unless one of them matches.
        if (reinterpret_cast<quintptr>(*it) == node)
            return TTreeNode::From(*it);
    }
    return nullptr;
}

bool TTreeView::DropTarget(const QMimeData* carried, const QPoint& point, TTreeNode*& source, TTreeNode*& target) const
{
    source = DraggedNode(carried);
    target = NodeAt(point);
    // The target is nullptr when the point lies below the last row; the accept handler decides
    // whether that position takes the node.
    return source && dragAccepts_ && dragDrop_ && dragAccepts_(source, target);
}

void TTreeView::SetDropFrame(TTreeNode* target)
{
    // A persistent index follows the row when items move, and it turns invalid when the row is
    // removed.
    const QPersistentModelIndex index = target ? QPersistentModelIndex(indexFromItem(target)) : QPersistentModelIndex();
    // Returns early for an unchanged target, so a drag that moves within one row does not repaint
    // on every move.
    if (index == dropFrame_)
        return;
    dropFrame_ = index;
    viewport()->update();
}

void TTreeView::startDrag(Qt::DropActions)
{
    // Drags the current node, and only when both handlers are set.
    TTreeNode* node = Selected();
    if (!node || !dragAccepts_ || !dragDrop_)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(NodeDragData(node).release());
    const QRect row = TextRect(node);
    if (!row.isEmpty()) {
        // The picture runs from the text start to the viewport's right edge, so the indentation is
        // left out.
        drag->setPixmap(viewport()->grab(QRect(row.left(), row.top(), viewport()->width() - row.left(), row.height())));
        drag->setHotSpot(QPoint(-16, -row.height() / 2));  // beside the pointer: the target row stays in sight
    }
    // exec blocks until the drag ends, so any drop has already run and the frame can be cleared
    // afterwards.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    SetDropFrame(nullptr);
}

void TTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that carries one of this view's live nodes may enter.
    if (DraggedNode(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidget::dragMoveEvent(event);  // scrolls near the edges and opens a node held over
    TTreeNode* source = nullptr;
    TTreeNode* target = nullptr;
    const bool takes = DropTarget(event->mimeData(), event->position().toPoint(), source, target);
    SetDropFrame(takes ? target : nullptr);
    if (takes) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTreeWidget::dragLeaveEvent(event);
    SetDropFrame(nullptr);
}

void TTreeView::dropEvent(QDropEvent* event)
{
    // The base dropEvent is not called, so this clears the frame, the auto-scroll and the drag
    // state itself.
    SetDropFrame(nullptr);
    stopAutoScroll();
    setState(NoState);
    TTreeNode* source = nullptr;
    TTreeNode* target = nullptr;
    if (!DropTarget(event->mimeData(), event->position().toPoint(), source, target)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The event is accepted before the handler runs, and the handler does the move itself.
    dragDrop_(source, target);
}
