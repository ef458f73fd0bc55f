#pragma once
// The item delegate of the owner-drawn list box and tree view: fixed row heights and, for the
// list box, painting through the form's handler. Internal to the platform layer.
#include <QStyledItemDelegate>
#include <functional>

class TRowDelegate : public QStyledItemDelegate {
public:
    using TPaint = std::function<void(QPainter&, const QStyleOptionViewItem&, const QModelIndex&)>;

    explicit TRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    void SetRowHeight(int height) { rowHeight_ = height; }
    void SetPaint(TPaint paint) { paint_ = std::move(paint); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (paint_)
            paint_(*painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (rowHeight_ > 0)
            size.setHeight(rowHeight_);
        // An owner-drawn row is as wide as the list: the handler fits its texts into it, and a
        // long item text (which it may not even draw) never makes the list scroll sideways.
        if (paint_)
            size.setWidth(1);
        return size;
    }

private:
    TPaint paint_;
    int rowHeight_ = 0;  // 0: from the font
};
