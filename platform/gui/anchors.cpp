/*
 * Keeps an anchored control at its measured distances from its parent's edges. A TAnchorKeeper,
 * owned by the control, filters the parent's resize events and recomputes the control's geometry
 * from the geometry and parent size it recorded when it was made. SetAnchors deletes any earlier
 * keeper first, so a control has at most one and its distances are measured afresh.
 */
#include "platform/gui/anchors.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace {

// Lives as a child of the control and watches the control's parent.
class TAnchorKeeper : public QObject {
    Q_OBJECT

public:
    TAnchorKeeper(QWidget* control, unsigned anchors)
        : QObject(control), control_(control), anchors_(anchors), start_(control->geometry()),
          startParent_(control->parentWidget()->size())
    {
        control->parentWidget()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == control_->parentWidget() && event->type() == QEvent::Resize)
            Follow(static_cast<QResizeEvent*>(event)->size());
        // Returns false so the parent still handles its own resize.
        return false;
    }

private:
    static void Span(bool nearEdge, bool farEdge, int start, int length, int startParent, int parent, int& position,
                     int& size)
    {
        // Start 10 and length 50 in a parent 100 wide leave farGap 40. At parent 150, both edges
        // stretch the size to 100, the far edge alone moves the position to 60, and otherwise the
        // position stays at 10.
        const int farGap = startParent - start - length;
        position = start;
        size = length;
        if (nearEdge && farEdge)
            size = parent - start - farGap;
        else if (farEdge)
            position = parent - farGap - length;
    }

    void Follow(const QSize& parent)
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        Span(anchors_ & akLeft, anchors_ & akRight, start_.x(), start_.width(), startParent_.width(), parent.width(), x,
             width);
        Span(anchors_ & akTop, anchors_ & akBottom, start_.y(), start_.height(), startParent_.height(), parent.height(),
             y, height);
        control_->setGeometry(x, y, width, height);
    }

    QWidget* control_;
    unsigned anchors_;
    QRect start_;
    QSize startParent_;
};

}  // namespace

void SetAnchors(QWidget* control, unsigned anchors)
{
    if (!control->parentWidget())
        return;
    delete control->findChild<TAnchorKeeper*>(QString(), Qt::FindDirectChildrenOnly);
    new TAnchorKeeper(control, anchors);
}

#include "anchors.moc"
