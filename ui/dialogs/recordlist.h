#pragma once
// What the dialogs that list records (accounts, currencies) share: an owner-drawn list box with a
// row for each record, and Add, Edit and Delete as buttons beside it and as items of its popup
// menu, Edit and Delete enabled only while a row is selected.
#include <QPoint>
#include <cstddef>

class QAction;
class QMenu;
class TButton;
class TListBox;

struct TRecordCommands {
    TButton* Add;
    TButton* Edit;
    TButton* Delete;
    QAction* AddItem;
    QAction* EditItem;
    QAction* DeleteItem;
};

class TRecordList {
public:
    TRecordList(TListBox* list, QMenu* menu, const TRecordCommands& commands);

    // The captions of the commands, from the language file.
    void TranslateCommands() const;
    // A row for each of `count` records (the list's draw handler paints them), the first selected.
    void Show(size_t count);
    // The selected row; -1 when no row is selected.
    int Selected() const;
    // A right click selects the row under the mouse, then opens the popup menu there.
    void MouseDown(Qt::MouseButton button, const QPoint& point);
    void UpdateCommands() const;

private:
    TListBox* list_;
    QMenu* menu_;
    TRecordCommands commands_;
    size_t count_ = 0;
};
