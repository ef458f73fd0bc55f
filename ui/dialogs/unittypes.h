#pragma once
// The directory of categories, family members and sections: one root per tab; entries are added
// beside or below the selected one, edited, deleted, and moved to another parent by dragging.
#include <cstdint>

#include "platform/ansistring.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "platform/gui/treeview.h"
#include "ui/main/subtypenode.h"

class CDataBase;
class QAction;
class QMenu;
class QPixmap;

// The tabs in order, and the root each shows: income 1, expense 2, transfer 3, family members 6,
// sections 5. A tab outside the range gives root 0; a root without a tab gives tab 0.
uint32_t RootOfTab(int tab);
int TabOfRoot(uint32_t rootId);

class TFormTypes : public TForm {
    Q_OBJECT

public:
    explicit TFormTypes(QWidget* owner = nullptr);

    // Shows the directory on a tab (0 income, 1 expense, 2 transfer categories, 3 family members,
    // 4 sections). skin is the main window's ImgLines. Without both nothing is shown.
    void Execute(CDataBase* db, const QPixmap* skin, int tab);

    TTabControl* CategoryTab;
    TTreeView* SubTypeTree;
    TButton* BtAdd;
    TButton* BtAddSub;
    TButton* BtEdit;
    TButton* BtDelete;
    TButton* BtExit;
    QMenu* TypesMenu;
    QAction* Add1;
    QAction* AddSub1;
    QAction* Edit1;
    QAction* Delete1;

    void CategoryTabChange();
    void SubTypeTreeCustomDrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state);
    void SubTypeTreeMouseDown(Qt::MouseButton button, const QPoint& point);
    void SubTypeTreeDblClick();
    void SubTypeTreeGetSelectedIndex();
    void BtAddClick();
    void BtAddSubClick();
    void BtEditClick();
    void BtDeleteClick();
    // Whether the entry of source may be dropped onto target (nullptr: below the last row, the
    // top level): only within its own root, never onto itself or below itself.
    bool SubTypeTreeDragOver(TTreeNode* source, TTreeNode* target);
    // Moves the entry of source below target through the base and shows it there.
    void SubTypeTreeEndDrag(TTreeNode* source, TTreeNode* target);

    // Brings the tree of the current root up to date with the base, in place.
    void RefreshTree();
    // Lets the user create an entry under parent and shows it there.
    void AddSubType(CSubTypeNode& parent);

private:
    void PlaceControls();
    void FitMinimumWidth();
    void TranslateTexts();

    CDataBase* db_ = nullptr;
    CSubTypeTree tree_;
    uint32_t rootId_ = 1;
    AnsiString deleteItem_;          // an entry without sub-entries
    AnsiString deleteOnlyItem_;      // an entry with sub-entries: the entry alone...
    AnsiString deleteWithSubItems_;  // ...or with everything below it
    AnsiString notMoved_;
    AnsiString notDeleted_;  // an entry the base did not delete
};
