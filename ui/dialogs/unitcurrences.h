#pragma once
// The currencies of the base: full and short names in a striped list, with add, edit, delete and
// the exchange-rate dialog.
#include <QPixmap>

#include "database/plinqdb.h"
#include "platform/gui/controls.h"
#include "platform/gui/form.h"
#include "ui/dialogs/recordlist.h"

class QAction;
class QMenu;

class TFormCurrences : public TForm {
    Q_OBJECT

public:
    explicit TFormCurrences(QWidget* owner = nullptr);

    // Shows the currencies of the base, their rows drawn on the skin picture. Without a base or a
    // skin it logs an error and shows nothing.
    void Execute(CDataBase* base, const QPixmap* skin);

    TLabel* LbName;
    TLabel* LbShortName;
    TListBox* LBCurrences;
    TButton* BtAdd;
    TButton* BtEdit;
    TButton* BtDel;
    TButton* BtExRate;
    TButton* BtExit;
    QMenu* PopupMenu1;
    QAction* Add1;
    QAction* Edit1;
    QAction* Delete1;

    void LBCurrencesDrawItem(QPainter& painter, int index, const QRect& rect, unsigned state);
    void LBCurrencesClick();
    void LBCurrencesMouseDown(Qt::MouseButton button, const QPoint& point);
    void BtAddClick();
    void BtEditClick();
    void BtDelClick();
    void BtExRateClick();
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the currencies again and selects the first.
    void Refresh();
    // The currency of the selected row; nullptr when no row of the list is selected.
    const CCurrencyItem* SelectedCurrency() const;
    bool UsedByAnAccount(uint32_t currencyId) const;

    TRecordList rows_;
    CDataBase* base_ = nullptr;
    const QPixmap* skin_ = nullptr;
    TCurrencyItems currences_;  // row i shows element i
    TAccountItems accounts_;    // as the dialog opened; for the check before a delete
    AnsiString deleteQuestion_;
    AnsiString deleteRefusal_;
    AnsiString notDeleted_;  // a currency the base did not delete
};
