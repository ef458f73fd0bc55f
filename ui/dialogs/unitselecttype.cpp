/*
 * Picks one entry from the tree under a given root. Execute rebuilds a CSubTypeTree under rootId
 * with currentId marked, restores the stored window size, shows the form modally and turns the
 * modal result into an id. BtEmpty is also the cancel button and has its own result, so it and
 * Escape both mean "no entry". BtEdit opens the directory and then rebuilds the tree. Because the
 * directory may remove the current entry, Execute checks that id against the base again before
 * returning it.
 */
#include "ui/dialogs/unitselecttype.h"

#include "database/plinqdb.h"
#include "platform/gui/anchors.h"
#include "platform/gui/convert.h"
#include "platform/gui/drawing.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/skin.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/dialogs/unittypes.h"

namespace {

// A modal result of its own, apart from mrOk and mrCancel, lets Execute tell "choose none" from
// any other way of closing.
constexpr int kChoseNone = 3;  // the modal result of BtEmpty

}  // namespace

TFormSelectType::TFormSelectType(QWidget* owner)
    : TForm(owner), BtEmpty(new TButton(this)), SubTypeTree(new TTreeView(this)), BtEdit(new TButton(this)),
      BtOK(new TButton(this)), tree_(SubTypeTree)
{
    SubTypeTree->setFont(FontPx(16));
    SubTypeTree->SetItemHeight(kBandHeight);
    SubTypeTree->setExpandsOnDoubleClick(false);  // the double click decides itself
    SubTypeTree->SetOnDrawNode([this](QPainter& painter, TTreeNode& item, const QRect& row, unsigned state) {
        SubTypeTreeCustomDrawItem(painter, item, row, state);
    });
    // As the cancel button, BtEmpty also answers Escape, so Escape returns 0 rather than the
    // current entry.
    BtEmpty->SetCancel(true);
    BtEmpty->SetModalResult(kChoseNone);
    BtOK->setDefault(true);
    BtOK->SetModalResult(mrOk);
    PlaceControls();

    setWindowTitle(ToQString(Translate(20000, "Select")));
    BtOK->setText(ToQString(Translate(1, "OK")));
    BtEmpty->setText(ToQString(Translate(2030, "Cancel")));
    BtEdit->setText(ToQString(Translate(5, "Edit")));

    connect(SubTypeTree, &TTreeView::MouseDown, this, &TFormSelectType::SubTypeTreeMouseDown);
    connect(SubTypeTree, &TTreeView::DblClick, this, &TFormSelectType::SubTypeTreeDblClick);
    connect(BtEdit, &TButton::Click, this, &TFormSelectType::BtEditClick);
}

void TFormSelectType::PlaceControls()
{
    setMinimumSize(305, 300);
    resize(339, 433);
    BtEmpty->setGeometry(8, 8, 323, 25);
    SubTypeTree->setGeometry(8, 41, 323, 351);
    BtEdit->setGeometry(8, 400, 90, 25);
    BtOK->setGeometry(241, 400, 90, 25);
    SetAnchors(BtEmpty, akLeft | akTop | akRight);
    SetAnchors(SubTypeTree, akLeft | akTop | akRight | akBottom);
    SetAnchors(BtEdit, akLeft | akBottom);
    SetAnchors(BtOK, akRight | akBottom);
}

uint32_t TFormSelectType::Execute(CDataBase* db, const QPixmap* skin, uint32_t currentId, uint32_t rootId)
{
    if (!db || !skin) {
        LogError("[Select Type] Not initialized!");
        return 0;
    }
    db_ = db;
    tree_.SetSkin(skin);
    currentId_ = currentId;
    rootId_ = rootId;
    tree_.Rebuild(*db_, rootId_, currentId_);
    // The stored size defaults to the size PlaceControls set, and FitToScreen keeps it within the
    // screen.
    resize(FitToScreen(QSize(GetSettings()->GetInt(Settings::Keys::CategoriesWindowWidth, width()),
                             GetSettings()->GetInt(Settings::Keys::CategoriesWindowHeight, height()))));

    const int result = ShowModal();
    // The size is saved however the window was closed.
    GetSettings()->SetInt(Settings::Keys::CategoriesWindowWidth, width());
    GetSettings()->SetInt(Settings::Keys::CategoriesWindowHeight, height());
    if (result == kChoseNone)
        return 0;
    const CSubTypeNode* selected = tree_.Selected();
    // OK with no node selected falls through to the current entry.
    if (result == mrOk && selected)
        return selected->Id;
    // The directory opened from here may have deleted the current entry.
    return LiveSubTypeId(*db_, currentId_);
}

void TFormSelectType::SubTypeTreeCustomDrawItem(QPainter& painter, TTreeNode& item, const QRect& row, unsigned state)
{
    tree_.DrawItem(painter, item, row, state);
}

void TFormSelectType::SubTypeTreeMouseDown(Qt::MouseButton, const QPoint& point)
{
    // Any mouse button selects the node under the pointer. A press on empty space keeps the
    // selection.
    if (TTreeNode* item = SubTypeTree->NodeAt(point))
        SubTypeTree->Select(item);
}

void TFormSelectType::SubTypeTreeDblClick()
{
    TTreeNode* item = SubTypeTree->Selected();
    if (!item)
        return;
    // A collapsed parent is opened. A leaf, or a parent that is already open, is chosen and closes
    // the window with OK.
    if (item->Count() > 0 && !item->isExpanded())
        TTreeView::Expand(item);
    else
        SetModalResult(mrOk);
}

void TFormSelectType::BtEditClick()
{
    if (!db_)
        return;  // not opened through Execute
    {
        // The directory is destroyed at the end of this block, before the tree is rebuilt from
        // what it left in the base.
        TFormTypes directory(this);
        directory.Execute(db_, tree_.Skin(), TabOfRoot(rootId_));
    }
    // Rebuilt with the same root and current id that Execute used.
    tree_.Rebuild(*db_, rootId_, currentId_);
    SubTypeTree->setFocus();
}
