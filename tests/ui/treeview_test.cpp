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

// The model record a node points at; its Key is both the node's text and what the comparators sort
// by.
struct TModelNode {
    int Key;
};

// Builds one tree for each test. Each test then checks it through Keys and TopKeys rather than
// through node texts, so a node that points at the wrong model shows up as a wrong key.
class TreeViewTest : public testing::Test {
protected:
    TreeViewTest()
    {
        tree_.resize(300, 300);
        // Checked in RowsTextRectanglesAndNodesAtPoints: a child's text starts exactly this many
        // pixels right of its parent's.
        tree_.setIndentation(19);
        // 30 { 10 { 50, 40 }, 20, 10 }, 10, 20
        top_ = Add(nullptr, 30);
        childA_ = Add(top_, 10);
        Add(childA_, 50);
        Add(childA_, 40);
        Add(top_, 20);
        Add(top_, 10);
        Add(nullptr, 10);
        Add(nullptr, 20);
    }

    // A null parent adds a top-level node. The model is owned by models_ and the node only gets
    // its address; that address stays put when the vector grows, because the vector holds
    // unique_ptrs and not the records themselves.
    TTreeNode* Add(TTreeNode* parent, int key)
    {
        models_.push_back(std::make_unique<TModelNode>(TModelNode{key}));
        return tree_.AddChild(parent, std::to_string(key), models_.back().get());
    }

    // Renders the children of node, not node itself, nesting each child's own children in braces
    // right after it. For top_ as built, this gives "10 {50 40} 20 10".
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
    // Top-level keys only, with no nesting; as built this gives "30 10 20".
    std::string TopKeys() const
    {
        std::string keys;
        for (int i = 0; i < tree_.TopCount(); ++i)
            keys += (i ? " " : "") + std::to_string(tree_.Top(i)->DataAs<TModelNode>()->Key);
        return keys;
    }

    // Declared before tree_, so it is destroyed after the tree and no node outlives the model it
    // points at.
    std::vector<std::unique_ptr<TModelNode>> models_;
    TTreeView tree_;
    TTreeNode* top_ = nullptr;
    TTreeNode* childA_ = nullptr;
};

// The comparators' rule: positive when node1 sorts after node2.
int Descending(TTreeNode* node1, TTreeNode* node2, intptr_t)
{
    // Gives 1 only when node1's key is smaller, so larger keys go first: 10 against 30 gives 1 and
    // 30 against 10 gives 0. Equal keys give 0, so neither counts as after the other.
    return node1->DataAs<TModelNode>()->Key < node2->DataAs<TModelNode>()->Key ? 1 : 0;
}

}  // namespace

TEST_F(TreeViewTest, NodesPointAtTheirModel)
{
    EXPECT_EQ(tree_.TopCount(), 3);
    EXPECT_EQ(top_->Count(), 3);
    EXPECT_EQ(childA_->Parent(), top_);
    // Levels count from 0 at the top, so a child of childA_ (itself a child of top_) is at level
    // 2.
    EXPECT_EQ(childA_->Child(1)->Level(), 2);
    EXPECT_EQ(childA_->Text(), "10");
    // childA_'s model was the second one created, after top_'s.
    EXPECT_EQ(childA_->DataAs<TModelNode>(), models_[1].get());
    EXPECT_EQ(top_->Parent(), nullptr);

    // Static: deletes the node together with its two children, leaving top_ with its other two.
    TTreeView::Delete(childA_);
    EXPECT_EQ(Keys(top_), "20 10");
    tree_.Clear();
    EXPECT_EQ(tree_.TopCount(), 0);
}

TEST_F(TreeViewTest, CustomSortAppliesTheComparatorAtEveryLevel)
{
    TTreeView::Expand(top_);
    TTreeView::Expand(childA_);
    tree_.Select(childA_);

    tree_.CustomSort(Descending, 0, false);
    EXPECT_EQ(TopKeys(), "30 20 10");
    EXPECT_EQ(Keys(top_), "10 {50 40} 20 10");  // not recursive: children keep their order

    tree_.CustomSort([](TTreeNode* n1, TTreeNode* n2,
                        intptr_t ascending) { return Descending(ascending ? n2 : n1, ascending ? n1 : n2, 0); },
                     1);
    EXPECT_EQ(TopKeys(), "10 20 30");
    EXPECT_EQ(Keys(tree_.Top(2)), "10 {40 50} 10 20");  // the two 10s keep their order
    // The node object itself moves, so pointers held to it stay valid.
    EXPECT_EQ(tree_.Top(2)->Child(0), childA_);
    EXPECT_TRUE(childA_->isExpanded());
    EXPECT_EQ(tree_.Selected(), childA_);
}

TEST_F(TreeViewTest, RowsTextRectanglesAndNodesAtPoints)
{
    // The view needs to be shown to lay its rows out, or the rectangles below have no geometry.
    tree_.show();
    TTreeView::Expand(top_);
    const QRect row = tree_.RowRect(childA_);
    const QRect text = tree_.TextRect(childA_);
    EXPECT_EQ(row.left(), 0);
    EXPECT_EQ(row.width(), tree_.viewport()->width());
    EXPECT_EQ(text.top(), row.top());
    EXPECT_EQ(text.left() - tree_.TextRect(top_).left(), 19);
    // A point near the bottom of the 300-pixel view, below the last row, hits no node.
    EXPECT_EQ(tree_.NodeAt(QPoint(2, row.center().y())), childA_);  // in the indentation too
    EXPECT_EQ(tree_.NodeAt(QPoint(2, 290)), nullptr);
    EXPECT_TRUE(tree_.RowRect(childA_->Child(0)).isEmpty());  // hidden in a collapsed node
}

TEST_F(TreeViewTest, OwnerDrawGetsTheWholeRowAndItsState)
{
    tree_.SetItemHeight(20);
    std::map<TTreeNode*, std::pair<QRect, unsigned>> painted;
    // Records, for each node, the last rectangle and state it was drawn with; it paints selected
    // rows blue and others green, so pixels can tell the two apart.
    tree_.SetOnDrawNode([&](QPainter& painter, TTreeNode& node, const QRect& row, unsigned state) {
        painter.fillRect(row, (state & odSelected) ? Qt::blue : Qt::green);
        painted[&node] = {row, state};
    });
    TTreeView::Expand(top_);
    tree_.Select(childA_);
    tree_.show();
    // Grabbing the viewport forces a paint, which runs the handler for the visible rows.
    const QImage image = tree_.viewport()->grab().toImage();

    // ASSERT first, because the operator[] calls below would otherwise insert an empty entry and
    // compare against it.
    ASSERT_EQ(painted.count(childA_), 1u);
    EXPECT_EQ(painted[childA_].first, tree_.RowRect(childA_));
    EXPECT_EQ(painted[childA_].first.height(), 20);
    EXPECT_NE(painted[childA_].second & odSelected, 0u);
    EXPECT_EQ(painted[top_].second & odSelected, 0u);
    // x = 250 lies far right of the text, so the colour there shows that the handler filled the
    // whole row width.
    EXPECT_EQ(image.pixelColor(250, tree_.RowRect(childA_).center().y()), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(250, tree_.RowRect(top_).center().y()), QColor(Qt::green));
}

TEST_F(TreeViewTest, RightButtonSelectsBeforeMouseDown)
{
    tree_.show();
    TTreeNode* selectedAtPress = nullptr;
    Qt::MouseButton pressed = Qt::NoButton;
    // Reads the selection inside the signal, so the test sees the state at the moment of the press
    // and not after the click finishes.
    QObject::connect(&tree_, &TTreeView::MouseDown, [&](Qt::MouseButton button, const QPoint& point) {
        pressed = button;
        selectedAtPress = tree_.Selected();
        EXPECT_EQ(tree_.NodeAt(point), tree_.Top(1));
    });
    // Right-clicks the middle of the second top-level row while nothing is selected.
    QTest::mouseClick(tree_.viewport(), Qt::RightButton, Qt::NoModifier, tree_.RowRect(tree_.Top(1)).center());
    EXPECT_EQ(pressed, Qt::RightButton);
    EXPECT_EQ(selectedAtPress, tree_.Top(1));
}

// Dragging a node: the view asks the program where a drop may go and hands the drop to it; it
// never moves an item itself and takes no drag from elsewhere.
TEST_F(TreeViewTest, DraggedNodeGoesWhereTheProgramAcceptsIt)
{
    // Dragging stays off until both dragging callbacks are given.
    EXPECT_FALSE(tree_.dragEnabled());
    std::vector<std::pair<TTreeNode*, TTreeNode*>> asked;
    std::vector<std::pair<TTreeNode*, TTreeNode*>> dropped;
    TTreeNode* second = tree_.Top(1);
    TTreeNode* third = tree_.Top(2);
    // The first callback answers whether source may be dropped on target and refuses only the
    // second top node; the second callback receives each accepted drop.
    tree_.SetNodeDragging(
        [&](TTreeNode* source, TTreeNode* target) {
            asked.emplace_back(source, target);
            return target != second;
        },
        [&](TTreeNode* source, TTreeNode* target) { dropped.emplace_back(source, target); });
    EXPECT_TRUE(tree_.dragEnabled());
    tree_.show();

    // What the view says to one event of a drag; Qt delivers moves and the drop only to a view
    // that took the drag when it entered.
    const auto send = [&](QEvent::Type type, const QMimeData& carried, const QPoint& at) {
        // A drop gets its own event type; DragEnter and DragMove share QDragMoveEvent, told apart
        // by type.
        if (type == QEvent::Drop) {
            QDropEvent event(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree_.viewport(), &event);
            return event.isAccepted();
        }
        QDragMoveEvent event(at, Qt::MoveAction, &carried, Qt::LeftButton, Qt::NoModifier, type);
        QApplication::sendEvent(tree_.viewport(), &event);
        return event.isAccepted();
    };
    // Enter then drop, since Qt delivers a drop only to a view that took the drag on entering.
    const auto dropAt = [&](const QMimeData& carried, const QPoint& at) {
        send(QEvent::DragEnter, carried, at);
        return send(QEvent::Drop, carried, at);
    };
    // Drag data for the third top node (key 20) as this view would carry it.
    const std::unique_ptr<QMimeData> drag = tree_.NodeDragData(third);
    const QPoint onTop = tree_.TextRect(top_).center();
    const QPoint onSecond = tree_.TextRect(second).center();
    // Three pixels above the viewport's bottom edge, below every row, so a drop there reaches the
    // program with a null target.
    const QPoint belowRows(20, tree_.viewport()->height() - 3);

    EXPECT_TRUE(send(QEvent::DragEnter, *drag, onTop));
    EXPECT_TRUE(send(QEvent::DragMove, *drag, onTop));
    // Refused because the question callback returns false for second.
    EXPECT_FALSE(send(QEvent::DragMove, *drag, onSecond));
    // A refused drop never reaches the drop callback, as the next line checks.
    EXPECT_FALSE(send(QEvent::Drop, *drag, onSecond));
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(dropAt(*drag, onTop));
    EXPECT_TRUE(dropAt(*drag, belowRows));
    using Pair = std::pair<TTreeNode*, TTreeNode*>;
    // Only the two accepted drops arrived, in order; the one below the rows came with a null
    // target.
    EXPECT_EQ(dropped, (std::vector<Pair>{{third, top_}, {third, nullptr}}));
    // The question was first asked on entering over top_.
    EXPECT_EQ(asked.front(), (Pair{third, top_}));
    EXPECT_EQ(TopKeys(), "30 10 20");  // the program moved nothing
    EXPECT_EQ(Keys(top_), "10 {50 40} 20 10");

    // A drag of another view, a node that is gone, and foreign data are not taken.
    TTreeView other;
    TTreeNode* stranger = other.AddChild(nullptr, "x");
    // None of the drags below may reach the question callback; the count must stay the same.
    const size_t askedBefore = asked.size();
    EXPECT_FALSE(send(QEvent::DragEnter, *other.NodeDragData(stranger), onTop));
    EXPECT_FALSE(dropAt(*other.NodeDragData(stranger), onTop));
    // Drag data made while third still exists and used after its deletion.
    const std::unique_ptr<QMimeData> stale = tree_.NodeDragData(third);
    TTreeView::Delete(third);
    EXPECT_FALSE(dropAt(*stale, onTop));
    QMimeData text;
    // Plain text that matches a key still carries no node.
    text.setText(QStringLiteral("30"));
    EXPECT_FALSE(dropAt(text, onTop));
    EXPECT_EQ(asked.size(), askedBefore);
    EXPECT_EQ(dropped.size(), 2u);

    // Empty callbacks turn dragging off again.
    tree_.SetNodeDragging({}, {});
    EXPECT_FALSE(tree_.dragEnabled());
}
