// Tree views: nodes that carry model pointers, geometry, custom sorting, owner drawing and
// dragging.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "platform/gui/drawing.h"
#include "platform/gui/treeview.h"

namespace {

struct TModelNode {
    int Key;
};

class TreeViewTest : public testing::Test {
protected:
    TreeViewTest()
    {
        tree.resize(300, 300);
        tree.setIndentation(19);
        // 30 { 10 { 50, 40 }, 20, 10 }, 10, 20
        top = Add(nullptr, 30);
        childA = Add(top, 10);
        Add(childA, 50);
        Add(childA, 40);
        Add(top, 20);
        Add(top, 10);
        Add(nullptr, 10);
        Add(nullptr, 20);
    }

    TTreeNode* Add(TTreeNode* parent, int key)
    {
        models.push_back(std::make_unique<TModelNode>(TModelNode{key}));
        return tree.AddChild(parent, std::to_string(key), models.back().get());
    }

    static std::string Keys(const TTreeNode* node)
    {
        std::string keys;
        for (int i = 0; i < node->Count(); ++i) {
            keys += (i ? " " : "") + std::to_string(node->Child(i)->DataAs<TModelNode>()->Key);
            if (node->Child(i)->Count() > 0)
                keys += " {" + Keys(node->Child(i)) + "}";
        }
        return keys;
    }
    std::string TopKeys() const
    {
        std::string keys;
        for (int i = 0; i < tree.TopCount(); ++i)
            keys += (i ? " " : "") + std::to_string(tree.Top(i)->DataAs<TModelNode>()->Key);
        return keys;
    }

    std::vector<std::unique_ptr<TModelNode>> models;
    TTreeView tree;
    TTreeNode* top = nullptr;
    TTreeNode* childA = nullptr;
};

// The comparators' rule: positive when node1 sorts after node2.
int Descending(TTreeNode* node1, TTreeNode* node2, intptr_t)
{
    return node1->DataAs<TModelNode>()->Key < node2->DataAs<TModelNode>()->Key ? 1 : 0;
}

}  // namespace

TEST_F(TreeViewTest, NodesPointAtTheirModel)
{
    EXPECT_EQ(tree.TopCount(), 3);
    EXPECT_EQ(top->Count(), 3);
    EXPECT_EQ(childA->Parent(), top);
    EXPECT_EQ(childA->Child(1)->Level(), 2);
    EXPECT_EQ(childA->Text(), "10");
    EXPECT_EQ(childA->DataAs<TModelNode>(), models[1].get());
    EXPECT_EQ(top->Parent(), nullptr);

    TTreeView::Delete(childA);
    EXPECT_EQ(Keys(top), "20 10");
    tree.Clear();
    EXPECT_EQ(tree.TopCount(), 0);
}

TEST_F(TreeViewTest, CustomSortAppliesTheComparatorAtEveryLevel)
{
    TTreeView::Expand(top);
    TTreeView::Expand(childA);
    tree.Select(childA);

    tree.CustomSort(Descending, 0, false);
    EXPECT_EQ(TopKeys(), "30 20 10");
    EXPECT_EQ(Keys(top), "10 {50 40} 20 10");  // not recursive: children keep their order

    tree.CustomSort([](TTreeNode* n1, TTreeNode* n2, intptr_t ascending) {
        return Descending(ascending ? n2 : n1, ascending ? n1 : n2, 0);
    }, 1);
    EXPECT_EQ(TopKeys(), "10 20 30");
    EXPECT_EQ(Keys(tree.Top(2)), "10 {40 50} 10 20");  // the two 10s keep their order
    EXPECT_EQ(tree.Top(2)->Child(0), childA);
    EXPECT_TRUE(childA->isExpanded());
    EXPECT_EQ(tree.Selected(), childA);
}

TEST_F(TreeViewTest, RowsTextRectanglesAndNodesAtPoints)
{
    tree.show();
    TTreeView::Expand(top);
    const QRect row = tree.RowRect(childA);
    const QRect text = tree.TextRect(childA);
    EXPECT_EQ(row.left(), 0);
    EXPECT_EQ(row.width(), tree.viewport()->width());
    EXPECT_EQ(text.top(), row.top());
    EXPECT_EQ(text.left() - tree.TextRect(top).left(), 19);
    EXPECT_EQ(tree.NodeAt(QPoint(2, row.center().y())), childA);  // in the indentation too
    EXPECT_EQ(tree.NodeAt(QPoint(2, 290)), nullptr);
    EXPECT_TRUE(tree.RowRect(childA->Child(0)).isEmpty());  // hidden in a collapsed node
}

TEST_F(TreeViewTest, OwnerDrawGetsTheWholeRowAndItsState)
{
    tree.SetItemHeight(20);
    std::map<TTreeNode*, std::pair<QRect, unsigned>> painted;
    tree.SetOnDrawNode([&](QPainter& painter, TTreeNode& node, const QRect& row, unsigned state) {
        painter.fillRect(row, (state & odSelected) ? Qt::blue : Qt::green);
        painted[&node] = {row, state};
    });
    TTreeView::Expand(top);
    tree.Select(childA);
    tree.show();
    const QImage image = tree.viewport()->grab().toImage();

    ASSERT_EQ(painted.count(childA), 1u);
    EXPECT_EQ(painted[childA].first, tree.RowRect(childA));
    EXPECT_EQ(painted[childA].first.height(), 20);
    EXPECT_NE(painted[childA].second & odSelected, 0u);
    EXPECT_EQ(painted[top].second & odSelected, 0u);
    EXPECT_EQ(image.pixelColor(250, tree.RowRect(childA).center().y()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(250, tree.RowRect(top).center().y()), QColor(Qt::green));
}

TEST_F(TreeViewTest, RightButtonSelectsBeforeMouseDown)
{
    tree.show();
    TTreeNode* selectedAtPress = nullptr;
    Qt::MouseButton pressed = Qt::NoButton;
    QObject::connect(&tree, &TTreeView::MouseDown, [&](Qt::MouseButton button, const QPoint& point) {
        pressed = button;
        selectedAtPress = tree.Selected();
        EXPECT_EQ(tree.NodeAt(point), tree.Top(1));
    });
    QTest::mouseClick(tree.viewport(), Qt::RightButton, Qt::NoModifier, tree.RowRect(tree.Top(1)).center());
    EXPECT_EQ(pressed, Qt::RightButton);
    EXPECT_EQ(selectedAtPress, tree.Top(1));
}

// Dragging a node: the view asks the program where a drop may go and hands the drop to it; it
// never moves an item itself and takes no drag from elsewhere.
TEST_F(TreeViewTest, DraggedNodeGoesWhereTheProgramAcceptsIt)
{
    EXPECT_FALSE(tree.dragEnabled());
    std::vector<std::pair<TTreeNode*, TTreeNode*>> asked;
    std::vector<std::pair<TTreeNode*, TTreeNode*>> dropped;
    TTreeNode* second = tree.Top(1);
    TTreeNode* third = tree.Top(2);
    tree.SetNodeDragging(
        [&](TTreeNode* source, TTreeNode* target) {
            asked.emplace_back(source, target);
            return target != second;
        },
        [&](TTreeNode* source, TTreeNode* target) { dropped.emplace_back(source, target); });
    EXPECT_TRUE(tree.dragEnabled());
    tree.show();

    // What the view says to one event of a drag; Qt delivers moves and the drop only to a view
    // that took the drag when it entered.
    const auto send = [&](QEvent::Type type, const QMimeData& carried, const QPoint& at) {
        if (type == QEvent::Drop) {
            QDropEvent event(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree.viewport(), &event);
            return event.isAccepted();
        }
        QDragMoveEvent event(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(tree.viewport(), &event);
        return event.isAccepted();
    };
    const auto dropAt = [&](const QMimeData& carried, const QPoint& at) {
        send(QEvent::DragEnter, carried, at);
        return send(QEvent::Drop, carried, at);
    };
    const std::unique_ptr<QMimeData> drag = tree.NodeDragData(third);
    const QPoint onTop = tree.TextRect(top).center();
    const QPoint onSecond = tree.TextRect(second).center();
    const QPoint belowRows(20, tree.viewport()->height() - 3);

    EXPECT_TRUE(send(QEvent::DragEnter, *drag, onTop));
    EXPECT_TRUE(send(QEvent::DragMove, *drag, onTop));
    EXPECT_FALSE(send(QEvent::DragMove, *drag, onSecond));
    EXPECT_FALSE(send(QEvent::Drop, *drag, onSecond));
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(dropAt(*drag, onTop));
    EXPECT_TRUE(dropAt(*drag, belowRows));
    using Pair = std::pair<TTreeNode*, TTreeNode*>;
    EXPECT_EQ(dropped, (std::vector<Pair>{{third, top}, {third, nullptr}}));
    EXPECT_EQ(asked.front(), (Pair{third, top}));
    EXPECT_EQ(TopKeys(), "30 10 20");  // the program moved nothing
    EXPECT_EQ(Keys(top), "10 {50 40} 20 10");

    // A drag of another view, a node that is gone, and foreign data are not taken.
    TTreeView other;
    TTreeNode* stranger = other.AddChild(nullptr, "x");
    const size_t askedBefore = asked.size();
    EXPECT_FALSE(send(QEvent::DragEnter, *other.NodeDragData(stranger), onTop));
    EXPECT_FALSE(dropAt(*other.NodeDragData(stranger), onTop));
    const std::unique_ptr<QMimeData> stale = tree.NodeDragData(third);
    TTreeView::Delete(third);
    EXPECT_FALSE(dropAt(*stale, onTop));
    QMimeData text;
    text.setText(QStringLiteral("30"));
    EXPECT_FALSE(dropAt(text, onTop));
    EXPECT_EQ(asked.size(), askedBefore);
    EXPECT_EQ(dropped.size(), 2u);

    tree.SetNodeDragging({}, {});
    EXPECT_FALSE(tree.dragEnabled());
}
