#include "ui/dialogs/recordlist.h"

#include <QAction>

#include "platform/gui/controls.h"
#include "platform/gui/convert.h"
#include "platform/gui/desktop.h"
#include "platform/gui/form.h"
#include "services/include.h"

TRecordList::TRecordList(TListBox* list, QMenu* menu, const TRecordCommands& commands)
    : list_(list), menu_(menu), commands_(commands)
{
}

void TRecordList::TranslateCommands() const
{
    const QString add = ToQString(Translate(4, "Add"));
    commands_.Add->setText(add);
    commands_.AddItem->setText(add);
    const QString edit = ToQString(Translate(5, "Edit"));
    commands_.Edit->setText(edit);
    commands_.EditItem->setText(edit);
    const QString remove = ToQString(Translate(6, "Delete"));
    commands_.Delete->setText(remove);
    commands_.DeleteItem->setText(remove);
}

void TRecordList::Show(size_t count)
{
    count_ = count;
    list_->clear();
    for (size_t i = 0; i < count; ++i)
        list_->AddItem("");
    if (count > 0)
        list_->SetItemIndex(0);
    UpdateCommands();
}

int TRecordList::Selected() const
{
    const int row = list_->ItemIndex();
    return row >= 0 && static_cast<size_t>(row) < count_ ? row : -1;
}

void TRecordList::MouseDown(Qt::MouseButton button, const QPoint& point)
{
    if (button != Qt::RightButton)
        return;
    const int row = list_->ItemAtPos(point);
    if (row >= 0 && static_cast<size_t>(row) < count_)
        list_->SetItemIndex(row);
    UpdateCommands();
    PopupMenu(*menu_, list_->viewport()->mapToGlobal(point));
}

void TRecordList::UpdateCommands() const
{
    const bool selected = Selected() >= 0;
    commands_.Edit->setEnabled(selected);
    commands_.Delete->setEnabled(selected);
    commands_.EditItem->setEnabled(selected);
    commands_.DeleteItem->setEnabled(selected);
}
