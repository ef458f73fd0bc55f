/*
 * Shows section captions kept in a private item model and keeps a vector of minimum widths with
 * the same index as the sections. Width changes the view reports pass through Resized, which holds
 * each section at its minimum before emitting SectionResize.
 */
#include "ui/main/headercontrol.h"

#include <QStandardItemModel>
#include <algorithm>

#include "platform/gui/rows.h"

THeaderControl::THeaderControl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), captions_(new QStandardItemModel(this))
{
    // The header takes its section count and captions from this model's columns.
    setModel(captions_);
    setSectionResizeMode(QHeaderView::Interactive);
    setStretchLastSection(false);
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    // The view's own floor is one pixel, so the per-section minimums in minWidths_ decide.
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, &THeaderControl::SectionClick);
    connect(this, &QHeaderView::sectionResized, this,
            [this](int index, int, int newWidth) { Resized(index, newWidth); });
}

int THeaderControl::AddSection(const QString& caption, int width, int minWidth)
{
    const int index = captions_->columnCount();
    // A minimum below 1 becomes 1. It is stored before the column is added, so a resize reported
    // for the new index already finds it.
    minWidths_.push_back(std::max(minWidth, 1));
    captions_->setColumnCount(index + 1);
    captions_->setHorizontalHeaderItem(index, new QStandardItem(caption));
    // AddSection("Sum", 40, 60) opens the section at 60, not 40.
    resizeSection(index, std::max(width, minWidths_.back()));
    return index;
}

void THeaderControl::ClearSections()
{
    // The minimums are cleared with the columns so the indexes stay aligned.
    captions_->setColumnCount(0);
    minWidths_.clear();
}

QString THeaderControl::SectionCaption(int index) const
{
    const QStandardItem* item = captions_->horizontalHeaderItem(index);
    return item ? item->text() : QString();
}

void THeaderControl::SetSectionWidth(int index, int width)
{
    if (HasRow(minWidths_, index))
        resizeSection(index, std::max(width, minWidths_[static_cast<size_t>(index)]));
}

void THeaderControl::Resized(int index, int newWidth)
{
    if (!HasRow(minWidths_, index))
        return;
    const int minWidth = minWidths_[static_cast<size_t>(index)];
    // A drag to 30 on a section with minimum 50 is undone: resizeSection reports again with 50,
    // which then emits SectionResize. The too-small width is not emitted.
    if (newWidth < minWidth)
        resizeSection(index, minWidth);  // comes back here with the minimum
    else
        emit SectionResize(index);
}
