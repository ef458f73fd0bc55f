#include "platform/gui/treeview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "platform/gui/rowdelegate.h"

int TTreeNode::Level() const
{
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

TTreeNode* TTreeNode::From(QTreeWidgetItem* item)
{
    return item && item->type() == kType ? static_cast<TTreeNode*>(item) : nullptr;
}

bool TTreeNode::operator<(const QTreeWidgetItem& other) const
{
    const auto* tree = qobject_cast<const TTreeView*>(treeWidget());
    const TTreeNode* node = From(const_cast<QTreeWidgetItem*>(&other));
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
    doItemsLayout();
}

void TTreeView::SetOnDrawNode(TDrawNode draw)
{
    draw_ = std::move(draw);
    viewport()->update();
}

void TTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TTreeNode* node = TTreeNode::From(itemFromIndex(index));
    if (!draw_ || !node) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    const QRect row = option.rect;
    const int indentEnd = visualRect(index).left();
    painter->save();
    if (indentEnd > row.left())
        drawBranches(painter, QRect(row.left(), row.top(), indentEnd - row.left(), row.height()), index);
    unsigned state = 0;
    if (selectionModel()->isSelected(index))
        state |= odSelected;
    if (index == currentIndex() && hasFocus())
        state |= odFocused;
    painter->setClipRect(row);
    painter->setFont(font());
    draw_(*painter, *node, row, state);
    painter->restore();
}

void TTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    emit MouseDown(event->button(), event->position().toPoint());
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}
