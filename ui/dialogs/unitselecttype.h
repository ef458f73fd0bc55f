#pragma once
// The chooser of a category, family member or section under one root; it can also choose none
// and open the directory.
#include <cstdint>

#include "platform/gui/form.h"
#include "platform/gui/treeview.h"
#include "ui/main/subtypenode.h"

class CDataBase;
class QPixmap;

class TFormSelectType : public TForm {
    Q_OBJECT

public:
    explicit TFormSelectType(QWidget* owner = nullptr);

    // Shows the entries under rootId with currentId selected; skin is the main window's ImgLines.
    // Returns the entry chosen with OK, 0 for "None" (also Escape), else currentId while it still
    // names an entry (0 when it does not). Without a database or skin: 0, nothing shown. The
    // window's size is kept in the settings.
    uint32_t Execute(CDataBase* db, const QPixmap* skin, uint32_t currentId, uint32_t rootId);

    TButton* BtEmpty;
    TTreeView* SubTypeTree;
    TButton* BtEdit;
    TButton* BtOK;

    void SubTypeTreeCustomDrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state);
    void SubTypeTreeMouseDown(Qt::MouseButton button, const QPoint& point);
    void SubTypeTreeDblClick();
    void BtEditClick();

private:
    void PlaceControls();

    CDataBase* db_ = nullptr;
    CSubTypeTree tree_;
    uint32_t currentId_ = 0;
    uint32_t rootId_ = 0;
};
