#pragma once
// The accounts of the base, each drawn as a card with its icon, name and balance, with add, edit
// and delete.
#include <QPixmap>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/drawing.h"
#include "platform/gui/form.h"
#include "ui/dialogs/recordlist.h"

class QAction;
class QMenu;

class TFormAccounts : public TForm {
    Q_OBJECT

public:
    explicit TFormAccounts(QWidget* owner = nullptr);

    // Shows the accounts of the base, their rows drawn on the skin picture with the icons. Without
    // any of the three it logs an error and shows nothing.
    void Execute(CDataBase* base, const QPixmap* skin, const TImageList* icons);

    TListBox* LBAccounts;
    TButton* BtAdd;
    TButton* BtEdit;
    TButton* BtDel;
    TButton* BtExit;
    QMenu* PopupMenu1;
    QAction* Add1;
    QAction* Edit1;
    QAction* Delete1;

    void LBAccountsDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void LBAccountsClick();
    void LBAccountsMouseDown(Qt::MouseButton button, const QPoint& point);
    void BtAddClick();
    void BtEditClick();
    void BtDelClick();
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the accounts again and selects the first.
    void Refresh();
    // The account of the selected row; nullptr when no row of the list is selected.
    const CAccountItem* SelectedAccount() const;

    TRecordList rows_;
    CDataBase* base_ = nullptr;
    const QPixmap* skin_ = nullptr;
    const TImageList* icons_ = nullptr;
    TAccountItems accounts_;  // row i shows element i
    AnsiString deleteQuestion_;
    AnsiString recordsStay_;  // what becomes of the records of an account that has some
    AnsiString noCurrencyRefusal_;
    AnsiString notDeleted_;  // an account the base did not delete
};
